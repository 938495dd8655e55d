// fhr-cli nymserver: the list of known nymservers (add, change, list,
// remove). An empty list is given the default servers first, and lines of
// older releases are upgraded, as the desktop program does at start-up.
#include "cli/commands.h"
#include "cli/record_commands.h"
#include "core/text_helpers.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"

namespace fhr::cli {
namespace {

std::string MissingText(const std::string& domain) { return "there is no nymserver " + domain; }

StringList NewRecord() { return {}; }

// Nymservers as a kind of keyed record, named by their domain; none of them
// is the current one.
const RecordKind kNymserverKind = {
    .nameField = "server", .fields = kNymserverFields, .settingName = nullptr,
    .read = &TFHRDB::ReadNymservers, .write = &TFHRDB::WriteNymservers, .newRecord = NewRecord,
    .renameMakesCurrent = false, .deleteClearsCurrent = false, .firstAddedBecomesCurrent = false,
    .missingText = MissingText,
    .nameInUseText = {"Sorry, the nymserver ", " already exists!   "},
    .deleteQuestion = {"", ""}, .deletedCurrentNotice = "", .listSaveQuestion = "", .editorSaveQuestion = ""};

bool OneOf(const std::string& value, std::span<const std::string_view> known) {
  for (std::string_view k : known) {
    if (SameNameIgnoringCase(value, k)) return true;
  }
  return false;
}

std::string CheckValue(const std::string& field, const std::string& value) {
  constexpr std::string_view kTypes[] = {kVellType, kTydeType};
  if (field == "type" && !OneOf(value, kTypes)) return "--type takes vell or tyde, not '" + value + "'";
  if (field == "enckey" && !OneOf(value, kNymserverCiphers)) {
    return "--enckey takes 3DES, CAST or IDEA, not '" + value + "'";
  }
  return {};
}

constexpr RecordOption kOptions[] = {{"--type", "type", nullptr}, {"--enckey", "enckey", nullptr}};

// The nymserver dialog's checks of the domain; the record as it is stored.
std::string Complete(StringList& server, const std::vector<std::string>& otherNames) {
  const NymserverCheck check = CheckNymserverDomain(server.Value("server"), otherNames);
  if (check.problem != NymserverProblem::kNone) return check.message;
  server.SetValue("server", check.domain);
  CompleteNymserverRecord(server);
  return {};
}

std::string ListLine(const std::string& domain, const StringList& server) {
  const std::string cipher = server.Value("enckey");
  return domain + " " + server.Value("type") + (cipher.empty() ? std::string() : " enckey=" + cipher);
}

const RecordCommand kNymserverCommand = {
    .kind = kNymserverKind,
    .usage = "usage: fhr-cli nymserver add DOMAIN --type vell|tyde [--enckey 3DES|CAST|IDEA] | "
             "set DOMAIN [--type vell|tyde] [--enckey 3DES|CAST|IDEA] | ls | rm DOMAIN",
    .noun = "nymserver", .plural = "nymservers", .options = kOptions,
    .requiredOnAdd = "type", .passwordPrompt = nullptr, .proposeName = nullptr,
    .checkValue = CheckValue, .complete = Complete, .listLine = ListLine, .listsNone = false,
    .renames = false, .prepare = PrepareNymserverTable};

}  // namespace

int RunNymserver(Context& ctx, const std::vector<std::string>& args) {
  return RunRecordCommand(ctx, args, kNymserverCommand);
}

}  // namespace fhr::cli
