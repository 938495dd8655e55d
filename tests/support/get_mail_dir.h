#pragma once
// A data directory from which the main window can start a get pass, for the
// tests that run one against a news server of their own.
#include <string>

#include "core/paths.h"

namespace fhr::test {

// Names `group` and the account `account` in the settings and the keyrings
// in gpg's configuration, stores the account's record (the server at
// 127.0.0.1:`port`, nothing read yet, then `recordTail` as it stands) and
// one active ESUB subject line "desk nym" (phrase "desk pass") whose key is
// on no keyring. False when the database cannot be written.
bool PrepareGetMailDir(const ResolvedPaths& paths, const std::string& group, const std::string& account, int port,
                       const std::string& recordTail = "");

}  // namespace fhr::test
