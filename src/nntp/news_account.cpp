/*
 * Defines how news accounts are stored as keyed records, and converts and checks them.
 * kNewsAccountKind ties the field list to the "hosts" storage and the "account" setting.
 * NewAccountRecord and CompleteAccountRecord fill in defaults. NewsServerFromAccount turns a
 * record into the connection details a session uses. CheckAccountRecord runs the save checks in a
 * fixed order and stops at the first problem.
 */
#include "nntp/news_account.h"

#include "core/msgdialog.h"
#include "core/random_bytes.h"
#include "core/text_helpers.h"
#include "nntp/name_boxes.h"
#include "nntp/record_fields.h"
#include "storage/fhrdb.h"

namespace fhr {

const RecordKind kNewsAccountKind = {
    .nameField = "key", .fields = kAccountFields, .settingName = "account",
    .read = &TFHRDB::ReadHosts, .write = &TFHRDB::WriteHosts, .newRecord = NewAccountRecord,
    .renameMakesCurrent = true, .deleteClearsCurrent = false, .firstAddedBecomesCurrent = true,
    .missingText = MissingAccountText,
    .nameInUseText = {"Sorry, the name '", "' value already exists!   \nIt must be unique!   "},
    .deleteQuestion = {"Delete the smtp host: ", "?   "},
    .deletedCurrentNotice = "", .listSaveQuestion = "Your SMTP hosts info is modified. Save your changes?   ",
    .editorSaveQuestion = "Your host info is modified. Save your changes? "};

StringList NewAccountRecord() {
  StringList account;
  account.SetValue("port", "119");
  account.SetValue("tls", "none");
  account.SetValue("verify", "pin");
  return account;
}

NewsServer NewsServerFromAccount(const StringList& account) {
  NewsServer server;
  server.account = account.Value("key");
  server.host = account.Value("host");
  int port = IntValueOf(account, "port", kDefaultNntpPort);
  // Port "0", "70000" or a value IntValueOf cannot read gives 119.
  server.port = port > 0 && port <= 65535 ? port : kDefaultNntpPort;
  server.user = account.Value("userid");
  server.password = account.Value("password");
  // After lowering, "tls" selects implicit TLS and "none" or a missing field sets tls_none. Any
  // other word, such as "starttls", sets neither flag.
  std::string tls = AsciiLowered(ValueOf(account, "tls", "none"));
  server.implicit_tls = tls == "tls";
  server.tls_none = tls == "none";
  const std::string verify = account.Value("verify");
  // Only an empty "verify" marks the account as stored before checks. An empty or unknown word
  // checks by pin, and a pin NormalizePin rejects becomes empty.
  server.certificate.stored_before_checks = verify.empty();
  server.certificate.check = ParseCertificateCheck(verify).value_or(CertificateCheck::kPin);
  server.certificate.pin = NormalizePin(account.Value("pin")).value_or("");
  server.tor_user = account.Value("toruser");
  server.tor_password = account.Value("torpassword");
  return server;
}

bool AddTorCredentials(StringList& account) {
  // Returns false only when both values are already set. If just one is set, both are replaced.
  if (!account.Value("toruser").empty() && !account.Value("torpassword").empty()) return false;
  unsigned char random[32];
  if (!FillRandomBytes(random, sizeof random)) return false;
  static const char kHex[] = "0123456789abcdef";
  std::string user, password;
  for (std::size_t i = 0; i < sizeof random; ++i) {
    // Of the 32 random bytes, the first 16 make the user and the last 16 the password, each as 32
    // lower-case hex digits. If the random source fails the record is left unchanged.
    std::string& into = i < 16 ? user : password;
    into += kHex[random[i] >> 4];
    into += kHex[random[i] & 0x0F];
  }
  account.SetValue("toruser", user);
  account.SetValue("torpassword", password);
  return true;
}

std::string CheckCertificateField(const std::string& field, const std::string& value) {
  if (field == "verify" && !ParseCertificateCheck(value)) {
    return "--verify takes system, pin or none, not '" + value + "'";
  }
  // An empty pin is accepted; only a non-empty pin must normalize.
  if (field == "pin" && !value.empty() && !NormalizePin(value)) {
    return "--pin needs a SHA-256 fingerprint of 64 hexadecimal digits, not '" + value + "'";
  }
  return {};
}

std::string AccountRecordCommaText(const StringList& account) { return RecordCommaText(kNewsAccountKind, account); }

void CompleteAccountRecord(StringList& account) {
  // If both the name and the host are empty, the name stays empty.
  if (account.Value("key").empty() && !account.Value("host").empty()) {
    account.SetValue("key", account.Value("host"));
  }
  if (account.Value("port").empty()) {
    // An empty port also resets the TLS mode: tls "TLS" with no port is saved as "none".
    account.SetValue("port", "119");
    account.SetValue("tls", "none");
  }
  // A pin is kept in the form the check compares; one given to an account
  // stored before certificates were checked makes it check by pin.
  if (auto check = ParseCertificateCheck(account.Value("verify"))) {
    // A "verify" word that ParseCertificateCheck rejects is left as written, and so is a pin
    // NormalizePin rejects.
    account.SetValue("verify", CertificateCheckName(*check));
  }
  if (auto pin = NormalizePin(account.Value("pin"))) {
    account.SetValue("pin", *pin);
    if (account.Value("verify").empty()) account.SetValue("verify", "pin");
  }
}

bool PortSuggestsImplicitTls(const StringList& account) {
  // The match is on the exact text "563". A TLS mode of "tls" in any letter case does not ask.
  return account.Value("port") == "563" && AsciiLowered(account.Value("tls")) != "tls";
}

bool AskSwitchToImplicitTls() {
  if (MsgDialog("You have set the NNTP port to 563 but TLS/SSL is not set to TLS.  \nThis probably won't work. "
                "Shall I change it to TLS?",
                MsgKind::Confirmation, kMbYesNo) == kMrYes) {
    return true;
  }
  MsgDialog("Ok, but if the connection doesn't work, this is the first   \nthing you need to look at.",
            MsgKind::Information, kMbOk);
  return false;
}

// Checks run in the order of the returns below. `other_names` must leave out this record's own
// name, or the name check always fails.
AccountCheck CheckAccountRecord(const StringList& account, const std::vector<std::string>& other_names) {
  if (FieldCheck bad = CheckRecordFields(kNewsAccountKind, account); !bad.field.empty()) {
    return {AccountProblem::kBadField, std::move(bad.message), std::move(bad.field)};
  }
  const std::string host = account.Value("host");
  if (host.find(':') != std::string::npos) {
    return {AccountProblem::kColonInHost,
            "Sorry, colons ':' not allowed in the Server field. If you   \nare attempting to enter an "
            "IPv6 ip address, I'm sorry,   \nFHR doesn't currently support IPv6. It's coming, but   \n"
            "I can't give you a date. Hopefully sometime   \nduring 2012.",
            "host"};
  }
  if (host.empty()) {
    return {AccountProblem::kNoServer,
            "Problem! You have to provide an NNTP server to retrieve  your   \nNNTP mail. If you're not "
            "sure what it is, check your regular   \nnewsreader program.",
            "host"};
  }
  // Credentials are required only when "auth" is exactly "1".
  if (account.Value("auth") == "1" && (account.Value("userid").empty() || account.Value("password").empty())) {
    return {AccountProblem::kAuthWithoutCredentials,
            "Problem! You have NNTP Authentication enabled. That also \nrequires you provide User ID and "
            "Password.",
            "userid"};
  }
  if (!account.Value("pin").empty() && !NormalizePin(account.Value("pin"))) {
    return {AccountProblem::kBadPin,
            "The certificate pin must be a SHA-256 fingerprint: 64 hexadecimal digits   \n(pairs may be "
            "separated by colons). Leave it empty to take the server's certificate on first contact.",
            "pin"};
  }
  const std::string name = account.Value("key");
  for (const std::string& other : other_names) {
    if (SameNameIgnoringCase(other, name)) {
      return {AccountProblem::kNameInUse, kNewsAccountKind.nameInUseText(name), "key"};
    }
  }
  return {};
}

}  // namespace fhr
