#pragma once
// A folder made read-only for one process alone, as on a read-only file
// system: a mount namespace of the process's own, with a read-only bind
// mount of the folder on itself. Needs the right to mount (root here).
#include <string>

namespace fhr::test {

// Makes `dir` read-only for the calling process (meant for a child about
// to run a program). False when the system does not allow it.
bool MountReadOnlyForThisProcess(const std::string& dir);

// Whether MountReadOnlyForThisProcess works here, tried in a child.
bool CanMountReadOnly(const std::string& dir);

}  // namespace fhr::test
