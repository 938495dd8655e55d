#pragma once
// The local socket through which a second start of the desktop program asks
// the running one to show itself. One socket per data directory, in the
// user's private runtime directory.
#include <functional>
#include <optional>
#include <string>

namespace fhr {

// The user's private runtime directory: $XDG_RUNTIME_DIR when it is an
// absolute directory owned by this user and closed to others, else
// /tmp/fhr-<uid>, created with mode 0700. nullopt when neither is private.
// The program's local sockets (this one, the companion hand-off's) live there.
std::optional<std::string> PrivateRuntimeDirectory(
    const std::function<std::optional<std::string>(const std::string&)>& getenv);

// The socket's path for `dataDir` in PrivateRuntimeDirectory; the file name carries a digest of the data
// directory's real path, so every spelling of one directory gives one socket. nullopt when no private directory can be had, in which case
// the second start is refused rather than using a shared place.
std::optional<std::string> InstanceSocketPath(
    const std::string& dataDir, const std::function<std::optional<std::string>(const std::string&)>& getenv);

}  // namespace fhr
