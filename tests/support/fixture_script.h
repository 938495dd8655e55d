#pragma once
// What the GnuPG and decryption fixtures share: running the script that
// makes them, reading the key ids it wrote, and reading their files.
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "gnupg/gpg_setup.h"
#include "support/temp_dir.h"

namespace fhr::test {

// Runs tests/support/`script` with `args`, its output kept in `*log`; then
// reads the one line of "NAME=id" pairs it wrote to `dir`/ids.env into
// `*ids`. True when the script succeeded.
bool RunFixtureScript(const std::string& script, const std::vector<std::string>& args, const TempDir& temp,
                      const std::string& dir, std::string* log, std::string* ids);

// The id given as `name` in `ids`, or "" when it is not there.
std::string IdFrom(const std::string& ids, const std::string& name);

// The lines of the file at `path`.
StringList FileLines(const std::string& path);

// gpg1 in `home`; the settings file (in `dir`) does not exist, so the
// built-in templates apply.
GpgSetup FixtureGpgSetup(const std::string& home, const std::string& dir);

}  // namespace fhr::test
