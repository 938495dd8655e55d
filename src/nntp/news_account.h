#pragma once
// The news account record: one news server with its connection details and
// how far the user has read the newsgroup there. A StringList of name=value
// fields, stored under the account's name in the "hosts" record.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/stringlist.h"
#include "nntp/certificate_trust.h"
#include "nntp/keyed_records.h"

namespace fhr {

// The fields in the order in which accounts are stored. Those after
// "lastarticle" came later: a record stored without them reads as before.
// "verify" and "pin" say how the server's certificate is checked
// (certificate_trust.h); "toruser" and "torpassword" are the account's own
// random SOCKS credentials for a Tor proxy, so Tor keeps its circuits apart
// from other accounts'.
inline constexpr std::array<std::string_view, 12> kAccountFields = {
    "key", "host",        "userid", "port", "auth",    "password",
    "tls", "lastarticle", "verify", "pin",  "toruser", "torpassword"};

inline constexpr int kDefaultNntpPort = 119;

// Accounts as a kind of keyed record: stored in "hosts", the current one
// named by "account".
extern const RecordKind kNewsAccountKind;

// A fresh record: port "119", tls "none" and verify "pin", nothing else.
StringList NewAccountRecord();

// What a session needs from an account. `implicit_tls` comes from `tls`
// "TLS" in any letter case; any other value means STARTTLS when the server
// offers it, and `tls_none` records that the user asked for no TLS at all
// (the one case in which a STARTTLS refused or not offered may continue in
// plain text).
struct NewsServer {
  std::string account;  // the account's name, for the texts that name it
  std::string host;
  int port = kDefaultNntpPort;
  std::string user;
  std::string password;
  bool implicit_tls = false;
  bool tls_none = true;
  CertificateRule certificate;
  // The account's Tor stream-isolation credentials (empty: none yet).
  std::string tor_user;
  std::string tor_password;
};

// The connection details of an account. A port that is empty, not a
// number or outside 1..65535 reads as 119. Without "verify" the account
// was stored before certificates were checked (a pin is offered); a
// "verify" that is no known word checks by pin.
NewsServer NewsServerFromAccount(const StringList& account);

// The record as it is stored: the comma text of its fields in stored order
// (fields it does not have are left out).
std::string AccountRecordCommaText(const StringList& account);

// Completes a record the way saving it does: an empty name takes the
// server's name; an empty port becomes "119" and the TLS mode "none";
// "verify" is written in lower case; a pin is written as NormalizePin gives it, and makes an account without
// "verify" check by pin.
void CompleteAccountRecord(StringList& account);

// Gives the account Tor stream-isolation credentials when it has none yet:
// random, from the operating system. True when it got them.
bool AddTorCredentials(StringList& account);

// The usage error for --verify or --pin, or empty when `value` is good.
std::string CheckCertificateField(const std::string& field, const std::string& value);

// True when the port is "563" but the TLS mode is not "TLS": the user is
// asked whether to switch to implicit TLS before the record is saved.
bool PortSuggestsImplicitTls(const StringList& account);
// Asks that question; on No tells the user where to look if the connection
// fails. True when the user wants implicit TLS.
bool AskSwitchToImplicitTls();

enum class AccountProblem {
  kNone, kBadField, kColonInHost, kNoServer, kAuthWithoutCredentials, kNameInUse, kBadPin
};

// The first reason, in the order the account dialog checks them, why the
// record cannot be saved, with the text the user is shown and the field at
// fault; kNone and empty texts when it can. First comes a field that the
// stored record cannot hold or a port out of range (CheckRecordFields).
// `other_names` are the names of the other accounts (compared without regard
// to letter case).
struct AccountCheck {
  AccountProblem problem = AccountProblem::kNone;
  std::string message;
  std::string field;
};
AccountCheck CheckAccountRecord(const StringList& account, const std::vector<std::string>& other_names);

}  // namespace fhr
