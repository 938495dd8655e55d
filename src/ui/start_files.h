#pragma once
// The files the desktop program needs beside itself, checked before it loads
// anything, and the leftovers of older releases it removes there.
#include <optional>
#include <string>
#include <vector>

#include "core/paths.h"

namespace fhr {

// In the order they are checked: the encrypted-subject library, the erasing
// library, the defaults file.
std::vector<std::string> CompanionFileNames();

// "Problem! The file '<name>' is missing from my home directory!   Reinstalling
// the program should solve the problem."
std::string MissingCompanionFileText(const std::string& name);

// The text for the first companion file missing from the program
// directory, or nothing when all are there.
std::optional<std::string> MissingCompanionFile(const ResolvedPaths& paths);

// Removes the servers file an older release left beside the program, and
// the old defaults file when the current one is there. A program directory
// that cannot be written (an installation) keeps them: nothing relies on
// their removal.
void RemoveLeftoverServersFile(const ResolvedPaths& paths);
void RemoveOldDefaultsFile(const ResolvedPaths& paths);

}  // namespace fhr
