// fhr-cli proxy: the SOCKS proxies (add, change, list, remove, choose the
// active one). A proxy password comes from stdin or --passphrase-fd.
#include "cli/commands.h"
#include "cli/record_commands.h"
#include "core/stringlist.h"
#include "nntp/proxy_record.h"

namespace fhr::cli {
namespace {

std::string CheckValue(const std::string& field, const std::string& value) {
  // Only --socks values are checked, and the match ignores case, so "4A" passes. "no" is accepted
  // as well.
  if (field != "socks") return {};
  for (const char* known : {"no", "4", "4a", "5"}) {
    if (SameNameIgnoringCase(value, known)) return {};
  }
  return "--socks takes 4, 4a or 5, not '" + value + "'";
}

// An option with a third value is a flag that stores that value: --tor stores tor=1 and --no-tor
// stores tor=0. Options with nullptr have no fixed value.
constexpr RecordOption kOptions[] = {
    {"--host", "host", nullptr}, {"--port", "port", nullptr}, {"--socks", "socks", nullptr},
    {"--user", "userid", nullptr}, {"--tor", "tor", "1"}, {"--no-tor", "tor", "0"},
    {"--auth", "auth", "1"}, {"--no-auth", "auth", "0"}};

// The proxy dialog's checks and Tor questions; the marks are stored "0"
// when not set.
std::string Complete(StringList& proxy, const std::vector<std::string>& otherNames) {
  // The record checks come first. If AskTorQuestions returns false, an error is returned and
  // nothing is changed.
  const ProxyCheck check = CheckProxyRecord(proxy, otherNames);
  if (check.problem != ProxyProblem::kNone) return check.message;
  if (!AskTorQuestions(proxy)) return "nothing was changed";
  // Unset marks are stored as "0", so each proxy has a definite value; ListLine treats anything
  // but "1" as off.
  if (proxy.Value("tor").empty()) proxy.SetValue("tor", "0");
  if (proxy.Value("auth").empty()) proxy.SetValue("auth", "0");
  return {};
}

std::string ListLine(const std::string& name, const StringList& proxy) {
  // Example: proxy p1 at host h, port 9050, socks 5 with tor=1 lists as "p1 h 9050 socks=5 tor".
  // The user ID appears only when auth is "1".
  return name + " " + proxy.Value("host") + " " + proxy.Value("port") + " socks=" + proxy.Value("socks") +
         (proxy.Value("tor") == "1" ? " tor" : "") +
         (proxy.Value("auth") == "1" ? " auth user=" + proxy.Value("userid") : std::string());
}

// Unlike the nymserver command, proxies can be renamed, get a proposed name from NextProxyName,
// have a password prompt and need no field on add.
const RecordCommand kProxyCommand = {
    .kind = kProxyKind,
    .usage = "usage: fhr-cli proxy add [NAME] --host HOST --port N --socks 4|4a|5 [--tor] [--user ID --auth] | "
             "set NAME [--name NEW] [--host HOST] [--port N] [--socks V] [--tor|--no-tor] [--user ID] "
             "[--auth|--no-auth] [--password] | ls | rm NAME | use NAME|none",
    .noun = "proxy", .plural = "proxies", .options = kOptions,
    .requiredOnAdd = nullptr, .passwordPrompt = "Proxy password", .proposeName = NextProxyName,
    .checkValue = CheckValue, .complete = Complete, .listLine = ListLine, .listsNone = true,
    .renames = true};

}  // namespace

// All argument parsing and storage is done by RunRecordCommand, driven by kProxyCommand.
int RunProxy(Context& ctx, const std::vector<std::string>& args) { return RunRecordCommand(ctx, args, kProxyCommand); }

}  // namespace fhr::cli
