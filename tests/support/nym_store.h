#pragma once
// A data directory whose mail database holds nym messages of the decryption
// fixtures for alice's subject line (number 2000), as a retrieval would
// have stored them, for tests of the windows that show and decrypt them.
#include <string>
#include <vector>

#include "core/paths.h"
#include "storage/fhrdb.h"
#include "support/decrypt_fixtures.h"
#include "support/temp_dir.h"

namespace fhr::test {

// The list key of an unread message that arrived at `stamp` (15 digits)
// with the article subject `subject`, for alice's subject line, not opened.
std::string NymMessageKey(const std::string& stamp, const std::string& subject);

struct StoredNymMessage {
  std::string key;
  std::string fixture;  // a file of the fixtures, or "" for a plain text letter
};

// Lists the nyms' domain, nym.example, as a vell nymserver, as the list of
// someone who reads that nymserver's mail has it.
bool StoreFixtureNymserver(TFHRDB& db);

// Paths of a data directory in `dir` (gpg's home is the fixtures') whose
// database holds `messages` (each with its "Subject-No: 2000" header) and
// alice's subject line (with Encrypt-Key "kp one" when `ekey`).
ResolvedPaths PrepareNymStore(const DecryptFixtures& fx, const TempDir& dir,
                              const std::vector<StoredNymMessage>& messages, bool ekey = true);

}  // namespace fhr::test
