// fhr-cli account: the news accounts (add, change, list, remove, choose the
// active one). Passwords come from stdin or --passphrase-fd, never from the
// command line.
#include "cli/commands.h"
#include "cli/record_commands.h"
#include "core/text_helpers.h"
#include "nntp/news_account.h"

namespace fhr::cli {
namespace {

// An empty lastarticle value is let through, as --no-lastarticle writes ""; any other value must
// be all decimal digits, so "12a" is refused. A field that passes this test goes on to
// CheckCertificateField.
std::string CheckValue(const std::string& field, const std::string& value) {
  if (field == "lastarticle" && !value.empty() && !AllDecimalDigits(value)) {
    return "--lastarticle needs an article number, not '" + value + "'";
  }
  return CheckCertificateField(field, value);
}

// Options with a third member take no argument and write that value to their field: --auth writes
// "1", --no-auth writes "0" and --no-lastarticle writes an empty value.
constexpr RecordOption kOptions[] = {
    {"--host", "host", nullptr}, {"--port", "port", nullptr}, {"--tls", "tls", nullptr}, {"--user", "userid", nullptr},
    {"--auth", "auth", "1"}, {"--no-auth", "auth", "0"},
    {"--lastarticle", "lastarticle", nullptr}, {"--no-lastarticle", "lastarticle", ""},
    {"--verify", "verify", nullptr}, {"--pin", "pin", nullptr}};

// The account dialog's completion, port-563 question and checks.
std::string Complete(StringList& account, const std::vector<std::string>& otherNames) {
  CompleteAccountRecord(account);
  // The record's tls becomes "TLS" only when the port suggests implicit TLS and the user says yes.
  if (PortSuggestsImplicitTls(account) && AskSwitchToImplicitTls()) account.SetValue("tls", "TLS");
  return CheckAccountRecord(account, otherNames).message;
}

std::string ListLine(const std::string& name, const StringList& account) {
  // An empty field prints as "-", which keeps every field in its place on the space-separated
  // line.
  auto shown = [&account](const char* field) {
    const std::string value = account.Value(field);
    return value.empty() ? std::string("-") : value;
  };
  // auth shows 1 only for exactly "1"; any other value, empty included, shows 0.
  return name + " " + shown("host") + " " + shown("port") + " tls=" + shown("tls") +
         " auth=" + (account.Value("auth") == "1" ? "1" : "0") + " user=" + shown("userid") +
         " lastarticle=" + shown("lastarticle") + " verify=" + shown("verify") + " pin=" + shown("pin");
}

// This table is all RunAccount passes to RunRecordCommand: the usage, the options, the field
// required on add, the password prompt and the three hooks above.
const RecordCommand kAccountCommand = {
    .kind = kNewsAccountKind,
    .usage = "usage: fhr-cli account add NAME --host HOST [--port N] [--tls none|SSL|TLS] [--user ID --auth] "
             "[--lastarticle N] [--verify system|pin|none] [--pin SHA256] | set NAME [--name NEW] [--host HOST] "
             "[--port N] [--tls MODE] [--user ID] [--auth|--no-auth] [--password] [--lastarticle N|--no-lastarticle] "
             "[--verify system|pin|none] [--pin SHA256] | ls | rm NAME | use NAME|none",
    .noun = "news account", .plural = "news accounts",
    .options = kOptions, .requiredOnAdd = "host", .passwordPrompt = "Password", .proposeName = nullptr,
    .checkValue = CheckValue, .complete = Complete, .listLine = ListLine, .listsNone = false,
    .renames = true};

}  // namespace

int RunAccount(Context& ctx, const std::vector<std::string>& args) {
  return RunRecordCommand(ctx, args, kAccountCommand);
}

}  // namespace fhr::cli
