/*
 * Checks that the program's companion files sit in the program directory and deletes files left by
 * older releases there, using stat to test whether a path exists.
 */
#include "ui/start_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "eraser/eraser.h"
#include "subjects/subject_library.h"

namespace fhr {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::vector<std::string> CompanionFileNames() { return {kSubjectLibraryFile, kEraserLibraryFile, "fhr.defs.txt"}; }

std::string MissingCompanionFileText(const std::string& name) {
  return "Problem! The file '" + name + "' is missing from my home directory!   " +
         "Reinstalling the program should solve the problem.";
}

// Stops at the first missing name in CompanionFileNames order, so only one file is reported even
// when several are gone.
std::optional<std::string> MissingCompanionFile(const ResolvedPaths& paths) {
  for (const std::string& name : CompanionFileNames()) {
    if (!Exists(paths.appDir + name)) return MissingCompanionFileText(name);
  }
  return std::nullopt;
}

// The result of unlink is ignored, so a file that is absent or cannot be removed leaves nothing to
// report.
void RemoveLeftoverServersFile(const ResolvedPaths& paths) { unlink(paths.ServersFileName().c_str()); }

void RemoveOldDefaultsFile(const ResolvedPaths& paths) {
  // The old defaults file is kept while the current one is absent.
  if (Exists(paths.DefsFileName())) unlink(paths.OldDefsFileName().c_str());
}

}  // namespace fhr
