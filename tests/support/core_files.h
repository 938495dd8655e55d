#pragma once
// What a test needs to tell whether a crash wrote a core file.
#include <sys/types.h>

#include <string>
#include <vector>

namespace fhr::test {

// True when the kernel writes core files as files named by core_pattern
// (relative ones in the crashing process's folder); false when it pipes
// them to a handler program, which a test cannot look into.
bool CoreFilesLandInTheFolder();

// Sets this process's core size limit to its hard limit, as
// `ulimit -c unlimited` does in a shell; children start with it.
// False when the hard limit allows no core file at all.
bool AllowCoreFiles();

// The "Max core file size" a running process has, as /proc/PID/limits
// shows it ("0 0 bytes", "unlimited unlimited bytes"); empty when unknown.
std::string CoreSizeLimitOf(pid_t pid);

// The names in `dir` that begin with "core".
std::vector<std::string> CoreFilesIn(const std::string& dir);

}  // namespace fhr::test
