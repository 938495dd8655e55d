/*
 * Helpers a crash test uses to learn whether a crash will leave a core file it can find: reading
 * the kernel's core_pattern, raising this process's core size limit, reading another process's
 * limit from /proc and listing the core files in a folder.
 */
#include "support/core_files.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fhr::test {

bool CoreFilesLandInTheFolder() {
  std::ifstream pattern("/proc/sys/kernel/core_pattern");
  std::string line;
  // A pattern starting with '|' sends the core to a program. A pattern that cannot be read, or is
  // empty, also counts as no file.
  return std::getline(pattern, line) && !line.empty() && line[0] != '|';
}

bool AllowCoreFiles() {
  struct rlimit limit {};
  // With a hard limit of 0 the soft limit can go no higher, so no core file could be written.
  if (::getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max == 0) return false;
  limit.rlim_cur = limit.rlim_max;
  return ::setrlimit(RLIMIT_CORE, &limit) == 0;
}

std::string CoreSizeLimitOf(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  const std::string name = "Max core file size";
  for (std::string line; std::getline(limits, line);) {
    if (!line.starts_with(name)) continue;
    std::istringstream fields(line.substr(name.size()));
    std::string soft, hard, unit;
    fields >> soft >> hard >> unit;
    // A line such as "Max core file size  0  unlimited  bytes" gives "0 unlimited bytes".
    return soft + " " + hard + " " + unit;
  }
  return std::string();
}

std::vector<std::string> CoreFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // Passing ec keeps a missing or unreadable folder from throwing: the iterator then starts at its
  // end, and the list comes back empty.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("core")) names.push_back(name);
  }
  return names;
}

}  // namespace fhr::test
