#pragma once
// The line that names the nym at the top of a reply (and of the text a nym
// decryption works on): "Nym: " + the nym's user ID up to its first ":" +
// "; keyid=" + the key ID + "; type=" + the nymserver type + ";".
#include <optional>
#include <string>

#include "gnupg/gpg_setup.h"
#include "storage/fhrdb.h"

namespace fhr {

// The nym header for the stored message under the list key `key`: the key
// ID of the subject line the key names, its user ID from the keyring, and
// the type of the nymserver of the user ID's address. nullopt after a box
// when the subject line has no key ("Problem: there isn't a PGP key for
// this nym. ...") or the nymserver list has no type for the domain ("PROBLEM!
// I don't have a nymserver type for: ...").
std::optional<std::string> BuildNymHeader(const GpgSetup& setup, TFHRDB& db, const std::string& key);

// The nymserver domain of the nym whose key is `keyid` (the domain of the
// address in its user ID), when the nymserver list has no type for it;
// nullopt when it has one.
std::optional<std::string> DomainWithoutNymserverType(const GpgSetup& setup, TFHRDB& db, const std::string& keyid);

// The error box's text for a nym whose domain has no nymserver type.
std::string NoNymserverTypeText(const std::string& domain);

}  // namespace fhr
