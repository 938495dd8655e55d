/*
 * Reads, names and checks proxy records, each a StringList of name=value fields. SocksFromProxies
 * turns a stored record into the SocksSettings a connection uses; NextProxyName, the Tor questions
 * and CheckProxyRecord serve the proxy dialog, the check applying the shared field rules through
 * kProxyKind before its own.
 */
#include "nntp/proxy_record.h"

#include "core/msgdialog.h"
#include "core/text_helpers.h"
#include "nntp/name_boxes.h"
#include "nntp/news_account.h"
#include "nntp/record_fields.h"
#include "storage/fhrdb.h"

namespace fhr {

StringList NewProxyRecord() {
  StringList proxy;
  proxy.SetValue("socks", "no");
  return proxy;
}

const RecordKind kProxyKind = {
    .nameField = "proxy", .fields = kProxyFields, .settingName = "nntpproxy", .read = &TFHRDB::ReadProxies,
    .write = &TFHRDB::WriteProxies, .newRecord = NewProxyRecord, .renameMakesCurrent = false,
    .deleteClearsCurrent = true, .firstAddedBecomesCurrent = false, .missingText = MissingProxyText,
    .nameInUseText = {"The name you've chosen for this proxy, ", ",  \nalready exists!"},
    .deleteQuestion = {"Delete the proxy, ", "?  \n"},
    .deletedCurrentNotice = "That was your default NNTP proxy. Now, there's none assigned.  ",
    .listSaveQuestion = "Your proxy info has been modified. Save your changes?   \n",
    .editorSaveQuestion = "Your proxy info is modified. Save your changes? "};

std::optional<SocksSettings> SocksFromProxies(const std::string& proxy_name, const StringList& proxies) {
  SocksSettings socks;
  // Tested before any lookup, so a record named exactly "none" is never used; the result is a
  // default-constructed SocksSettings.
  if (proxy_name == kNoProxy) return socks;
  int line = proxies.IndexOfName(proxy_name);
  if (proxy_name.empty() || line < 0) return std::nullopt;
  std::string value = proxies.ValueFromIndex(static_cast<std::size_t>(line));
  // A name listed with an empty value counts as missing too.
  if (value.empty()) return std::nullopt;
  StringList record;
  record.SetCommaText(value);
  socks.host = record.Value("host");
  int port = IntValueOf(record, "port", kDefaultNntpPort);
  // Example: a port of 70000 falls back to kDefaultNntpPort, as one that is not a number does.
  socks.port = port > 0 && port <= 65535 ? port : kDefaultNntpPort;
  std::string version = AsciiLowered(record.Value("socks"));
  // Any other text leaves the version as the default-constructed settings hold it.
  if (version == "4") socks.version = SocksVersion::k4;
  if (version == "4a") socks.version = SocksVersion::k4a;
  if (version == "5") socks.version = SocksVersion::k5;
  socks.tor = record.Value("tor") == "1";
  // Without auth "1" the user and password stay empty even when the record holds them.
  if (record.Value("auth") == "1") {
    socks.auth = true;
    socks.user = record.Value("userid");
    socks.password = record.Value("password");
  }
  return socks;
}

std::string ProxyRecordCommaText(const StringList& proxy) { return RecordCommaText(kProxyKind, proxy); }

std::string NextProxyName(const std::vector<std::string>& names) {
  // Ends within names.size() + 1 tries, since each name can block at most one candidate. Example:
  // names "Proxy1" and "proxy3" give "proxy2".
  for (int n = 1;; ++n) {
    std::string candidate = "proxy" + std::to_string(n);
    bool used = false;
    for (const std::string& name : names) used = used || SameNameIgnoringCase(name, candidate);
    if (!used) return candidate;
  }
}

bool LooksLikeTor(const StringList& proxy) {
  // Plain string compares: "localhost" or a port of "09050" does not match.
  return proxy.Value("host") == "127.0.0.1" && proxy.Value("port") == "9050" && proxy.Value("tor") != "1";
}

bool TorWithoutSocks4a(const StringList& proxy) {
  return proxy.Value("tor") == "1" && AsciiLowered(proxy.Value("socks")) != "4a";
}

bool AskTorQuestions(StringList& proxy) {
  if (LooksLikeTor(proxy) &&
      MsgDialog("Your host is '127.0.0.1' and your NNTP port is '9050'.  \nIs this a TOR proxy?", MsgKind::Confirmation,
                kMbYesNo) == kMrYes) {
    proxy.SetValue("tor", "1");
    proxy.SetValue("socks", "4a");
  }
  // Tested after the first question, so a Yes there (which sets SOCKS 4a) skips this one; No here
  // keeps the version and still returns true.
  if (TorWithoutSocks4a(proxy)) {
    const int answer = MsgDialog(
        "You've indicated this is a TOR proxy but you haven't chosen  \nSocks Level 4a. TOR requires Socks 4a. "
        "Shall I correct that?   ",
        MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return false;
    if (answer == kMrYes) proxy.SetValue("socks", "4a");
  }
  return true;
}

ProxyCheck CheckProxyRecord(const StringList& proxy, const std::vector<std::string>& other_names) {
  // The checks run in a fixed order and the first failure is returned; an empty port passes
  // CheckRecordFields and is caught below.
  if (FieldCheck bad = CheckRecordFields(kProxyKind, proxy); !bad.field.empty()) {
    return {ProxyProblem::kBadField, std::move(bad.message), std::move(bad.field)};
  }
  const std::string name = proxy.Value("proxy");
  for (const std::string& other : other_names) {
    if (SameNameIgnoringCase(other, name)) {
      return {ProxyProblem::kNameInUse, kProxyKind.nameInUseText(name), "proxy"};
    }
  }
  if (proxy.Value("host").empty()) return {ProxyProblem::kNoHost, "Sorry, Host is a required field!   ", "host"};
  if (proxy.Value("port").empty()) return {ProxyProblem::kNoPort, "An NNTP port number is required!   ", "port"};
  std::string socks = AsciiLowered(proxy.Value("socks"));
  // Only an empty version or "no" is refused here; any other text passes.
  if (socks.empty() || socks == "no") {
    return {ProxyProblem::kNoSocks, "NNTP requires Socks Level of 4a!   ", "socks"};
  }
  // The field named is the user ID when it is empty, else the password.
  if (proxy.Value("auth") == "1" && (proxy.Value("userid").empty() || proxy.Value("password").empty())) {
    return {ProxyProblem::kAuthWithoutCredentials,
            "Since you've enabled Authentication, both User ID and Password are required.",
            proxy.Value("userid").empty() ? "userid" : "password"};
  }
  return {};
}

}  // namespace fhr
