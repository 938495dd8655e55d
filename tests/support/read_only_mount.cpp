/*
 * Makes a folder read-only for one process in a mount namespace of its own. CanMountReadOnly tries
 * this in a forked child, so the caller's mounts stay unchanged.
 */
#include "support/read_only_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fhr::test {

bool MountReadOnlyForThisProcess(const std::string& dir) {
  // Marking / as recursively private keeps the bind mounts from reaching other namespaces.
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool CanMountReadOnly(const std::string& dir) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(MountReadOnlyForThisProcess(dir) ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fhr::test
