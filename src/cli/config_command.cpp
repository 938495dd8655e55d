// fhr-cli config: the message that creates or deletes a nym at its
// nymserver, printed to standard output or, with --handoff, handed to the
// companion program. A vell create takes the nym's
// Anon-To gateways and options from its subject line (or the defaults), as
// changed by --anon-to and --options; the result is stored back as the
// desktop's options dialog does. The nym's secrets come from the database
// (in secure mode opened with the passphrase from the terminal or
// --passphrase-fd), never from the command line.
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli_handoff.h"
#include "cli/commands.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_setup.h"
#include "nymconfig/config_message_lines.h"
#include "nymconfig/config_messages.h"
#include "nymconfig/nym_options.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"

namespace fhr::cli {
namespace {

constexpr const char* kUsage =
    "usage: fhr-cli config create|delete NYM [--anon-to GATEWAYS] [--options \"+acksend -nobcc ...\"] "
    "[--handoff]";

struct OptionChanges {
  std::optional<std::string> anonTo;
  std::optional<std::string> words;
  bool handOff = false;
};

// Answers the engine as the terminal can: options from the command line,
// the message to standard output, explanations to standard error.
class CliConfigHost : public ConfigMessageHost {
 public:
  CliConfigHost(Context& ctx, OptionChanges changes) : ctx_(ctx), changes_(std::move(changes)) {}

  bool EditNymOptions(const std::string&, std::string* anonTo, std::string* options) override {
    const std::optional<std::string> changed = ChangeNymOptions(*options, changes_.words.value_or(""));
    if (!changed) {
      Fail(ctx_, "--options takes words such as +acksend or -nobcc, of the flags acksend, cryptrecv, nobcc, "
                 "signsend and fingerkey");
      return false;
    }
    if (changes_.anonTo) *anonTo = std::string(Trim(*changes_.anonTo, " "));
    if (anonTo->empty()) {
      Fail(ctx_, std::string(Trim(kAnonToRequiredText, " ")));
      return false;
    }
    *options = *changed;
    return true;
  }

  void ShowBadComma(const std::string& header) override {
    ctx_.err << BadCommaTitle(header) << "\n" << BadCommaText(header) << "\n";
  }

  // The message goes to standard output, or with --handoff to the
  // companion program (standard output again when there is none, or when
  // the hand-off failed and the clipboard question is answered yes).
  bool HandOff(const StringList& lines, HandOffKind kind) override {
    if (!changes_.handOff) {
      for (const std::string& line : lines) ctx_.out << line << "\n";
      ctx_.out.flush();
      return true;
    }
    StdoutClipboard clipboard(ctx_.out);
    if (HandOffMessage(HandOffSetupFor(ctx_.paths.appDir, StatusOnStderr(ctx_), &clipboard), lines, kind)) return true;
    Fail(ctx_, "the configuration message reached neither the companion program nor the clipboard");
    return false;
  }

 private:
  Context& ctx_;
  OptionChanges changes_;
};

}  // namespace

int RunConfig(Context& ctx, const std::vector<std::string>& args) {
  if (args.size() < 2 || (args[0] != "create" && args[0] != "delete")) return Fail(ctx, kUsage, 2);
  const ConfigAction action = args[0] == "create" ? ConfigAction::kCreate : ConfigAction::kDelete;
  const std::string& nym = args[1];
  OptionChanges changes;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--anon-to" && i + 1 < args.size() && action == ConfigAction::kCreate) {
      changes.anonTo = args[++i];
    } else if (args[i] == "--options" && i + 1 < args.size() && action == ConfigAction::kCreate) {
      changes.words = args[++i];
    } else if (args[i] == "--handoff") {
      changes.handOff = true;
    } else {
      return Fail(ctx, kUsage, 2);
    }
  }

  std::unique_ptr<TFHRDB> db = OpenMailDatabase(ctx.paths.DbFileName());
  if (!db) return Fail(ctx, "I can't open the database " + ctx.paths.DbFileName());
  if (!PrepareNymserverTable(*db)) return Fail(ctx, "I can't read the nymserver list");
  const GpgSetup setup = GpgSetupFor(ctx.paths);
  std::vector<ConfigurableNym> nyms = ListConfigurableNyms(*db, setup);
  const auto found = std::find_if(nyms.begin(), nyms.end(),
                                  [&nym](const ConfigurableNym& n) { return SameNameIgnoringCase(n.nym, nym); });
  int status = 0;
  if (found == nyms.end()) {
    status = Fail(ctx, "no active subject line has a key for the nym " + nym);
  } else {
    StringList record;
    record.SetCommaText(found->record);
    Settings settings(ctx.paths.IniFileName());
    CliConfigHost host(ctx, changes);
    NymConfigEnvironment env{.db = *db, .settings = settings, .setup = setup, .host = host};
    if (!MakeConfigMessage(env, action, found->nym, record)) status = 1;
    for (std::string& field : record) WipeText(field);
  }
  if (db->Changed() && !db->SaveDatabase()) return Fail(ctx, "I couldn't save the database");
  return status;
}

}  // namespace fhr::cli
