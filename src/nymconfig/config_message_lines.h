#pragma once
// The lines of nym configuration messages, built from what is already known
// about the nym: no GnuPG and no database here, so every layout can be
// checked line by line. Two formats, one per nymserver type: a vell server
// reads a "Config:" block with "Nym-Commands:", a tyde server an "hsub:" or
// "delete:" line. The first line of every message ("Pgp:") tells the
// companion program which keys sign and encrypt it; the "::", "##", "**" and
// "~~" lines are markers that the nymservers and remailers read.
#include <string>

#include "core/stringlist.h"

namespace fhr {

// The nym's address in a key's user ID: the text between the first "<" and
// the ">" after it; "" when either is missing.
std::string NymAddressOf(const std::string& userId);

// The display name of a user ID: its text before "<", trimmed; "" when the
// user ID has no "<".
std::string DisplayNameOf(const std::string& userId);

// The nymserver of a nym: the text after the first "@" of its address.
std::string NymDomain(const std::string& nym);

// The vell header that asks for an Encrypt-Key layer, from the server's
// cipher in any letter case: "Encrypt-3DES:", "Encrypt-CAST:", else (IDEA,
// none) "Encrypt-Key:".
std::string EncryptKeyHeader(const std::string& cipher);

// The "Nym-Commands:" line of a vell create message, one line or two:
// "create?", the options text and name="display name". With a display name
// a value longer than 50 characters is folded once, at the last blank
// before "name=" or before the 50th character, so the continuation line
// starts with that blank.
StringList NymCommandsLines(const std::string& options, const std::string& displayName);

// Puts "Version: N/A" in a key block's armor headers instead of gpg's own
// version: an existing "Version:" header is replaced, otherwise the line is
// inserted right after the armor line, so the blank line that ends the
// headers stays (without it the armor no longer imports).
void MaskGpgVersion(StringList& keyBlock);

// The explanation the bad-comma dialog shows for an Encrypt-Key password
// with a comma; `header` as EncryptKeyHeader gives it.
std::string BadCommaText(const std::string& header);
// Its one-line title: the header without ":" and ": No Commas Allowed".
std::string BadCommaTitle(const std::string& header);

// What the four messages are made of. `record` is the nym's subject line
// record ("subject", "esub", "ephrase", "ekey", "kphrase").
struct ConfigMessageFacts {
  std::string nym;          // the nym's address
  std::string nymKeyId;     // the subject line's "keyid": signs the message
  std::string serverKeyId;  // the nymserver's key: the message is encrypted to it
  StringList keyBlock;      // the nym's exported public key (create only)
  std::string options;      // vell create: the options text
  std::string anonTo;       // vell create: the Anon-To gateways
  std::string displayName;  // vell create: the display name
  std::string encryptKeyHeader;  // vell create: EncryptKeyHeader of the server's cipher
};

StringList VellCreateLines(const ConfigMessageFacts& facts, const StringList& record);
StringList VellDeleteLines(const ConfigMessageFacts& facts);
StringList TydeCreateLines(const ConfigMessageFacts& facts, const StringList& record);
StringList TydeDeleteLines(const ConfigMessageFacts& facts);

}  // namespace fhr
