#pragma once
// What both front ends check before they use a data directory: it holds the
// user's mail, keys and settings, so it must be the user's own, nobody else
// may write to it, and the program's files in it must be regular files (a
// symbolic link planted there would send a save, or the plain database that
// secure mode erases, wherever it points), and a settings file that is there
// must be readable (one taken for the defaults would be saved over).
#include <optional>

#include "core/paths.h"

namespace fhr {

// Nothing when the data directory of `paths` is fit for use; otherwise the
// refusal to show, naming the fix (chmod 700 DIR, ...). The directory itself
// may be reached through a symbolic link: it is the user's choice where it
// lies, and what is checked is the directory the link leads to.
std::optional<PathProblem> CheckDataDirectory(const ResolvedPaths& paths);

}  // namespace fhr
