#pragma once
// The start-up check of the GnuPG program: it must run and be GnuPG 1.x,
// since every operation is built around gpg1's command line and status
// lines. A gpg 2 answers many of the same commands differently, so it is
// refused before it can misjudge a message or the database.
#include <optional>
#include <string>
#include <string_view>

#include "core/paths.h"

namespace fhr {

// The version that a "--version" output names on its first line, as in
// "gpg (GnuPG) 1.4.23"; nullopt when the first line is not GnuPG's.
std::optional<std::string> GnuPGVersion(std::string_view versionOutput);

// Runs the program this data directory would use with "--version". Returns
// nullopt when it runs and is GnuPG 1.x; otherwise the error text to show:
// the program's name, what is wrong with it, and every place the program
// was looked for ("[gpg] program", beside the program, gpg1 on the PATH)
// with what was found there.
std::optional<std::string> CheckGpgProgram(const ResolvedPaths& paths);

}  // namespace fhr
