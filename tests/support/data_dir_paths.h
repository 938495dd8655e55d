#pragma once
// The paths of a data directory in a temporary folder, run from the build's
// program directory (where the libraries, the help pages and the defaults
// file lie) unless another is given; gpg's home is the data directory.
#include <string>

#include "core/paths.h"
#include "support/temp_dir.h"

namespace fhr::test {

inline ResolvedPaths DataDirPaths(const TempDir& dir, const std::string& appDir = FHR_BIN_DIR "/") {
  ResolvedPaths paths;
  paths.appDir = appDir;
  paths.dataDir = dir.path() + "/";
  paths.gnupgHome = dir.path();
  return paths;
}

}  // namespace fhr::test
