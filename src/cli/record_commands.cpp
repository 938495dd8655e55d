/*
 * Runs the add, set, ls, rm and use verbs for one kind of keyed record, reading and writing that
 * kind's stored lines through the RecordKind's member-function pointers on the database.
 * RunRecordCommand checks the verb and its argument count, opens the database, runs the optional
 * prepare hook, dispatches to Edit, List, Remove or Choose, and saves the database if it changed.
 * Edit parses the options with ParseEdit, builds a new record or the stored one, may read a
 * password, lets the kind's complete hook check the record, writes all lines back, and keeps the
 * settings file's current-record name in step. Stored lines and record copies are overwritten with
 * WipeText once they have been used.
 */
#include "cli/record_commands.h"

#include <optional>
#include <ostream>
#include <utility>

#include "cli/commands.h"
#include "cli/secret_input.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "nntp/name_boxes.h"
#include "storage/fhrdb.h"

namespace fhr::cli {
namespace {

// The changes that add or set asked for. Repeated options stay in sets in argument order, so when
// they are applied a later value for the same field overwrites an earlier one.
struct RecordEdit {
  std::optional<std::string> name;                        // --name NEW
  std::vector<std::pair<std::string, std::string>> sets;  // field, value, in the order given
  bool newPassword = false;                               // --password
};

// Reads the options from args[from] on; false on a usage error.
bool ParseEdit(const RecordCommand& command, const std::vector<std::string>& args, std::size_t from,
               RecordEdit* edit) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Taken before any branch: only options that consume the next argument look at it.
    const bool hasValue = i + 1 < args.size();
    // --password and --name are recognised only when the kind allows them; otherwise they fall
    // through to the option table and, unless listed there, are usage errors.
    if (arg == "--password" && command.passwordPrompt != nullptr) {
      edit->newPassword = true;
      continue;
    }
    if (arg == "--name" && command.renames) {
      if (!hasValue) return false;
      edit->name = args[++i];
      continue;
    }
    const RecordOption* known = nullptr;
    // The loop does not stop at a match, so when two options share a spelling the last one wins.
    for (const RecordOption& option : command.options) {
      if (arg == option.option) known = &option;
    }
    // A flag option (value set) consumes nothing. A value option needs a following argument:
    // "--host h" yields ("host", "h") and skips "h", while "--host" as the last argument fails.
    if (known == nullptr || (known->value == nullptr && !hasValue)) return false;
    edit->sets.emplace_back(known->field, known->value != nullptr ? std::string(known->value) : args[++i]);
  }
  return true;
}

// Tells whether any parsed option sets `field`; add uses it for the kind's required field.
bool Sets(const RecordEdit& edit, const std::string& field) {
  for (const auto& set : edit.sets) {
    if (set.first == field) return true;
  }
  return false;
}

// Overwrites each string in place; the list keeps its size.
void WipeLines(StringList& lines) {
  for (std::string& line : lines) WipeText(line);
}

int Edit(Context& ctx, TFHRDB& db, const std::vector<std::string>& args, bool adding, const RecordCommand& command) {
  const RecordKind& kind = command.kind;
  StringList stored;
  if (!(db.*kind.read)(stored)) return Fail(ctx, std::string("I can't read the ") + command.plural);

  std::size_t from = 1;
  std::string name;
  // A first argument starting with "--" is an option, not a name. For set a name is always
  // required. For add without a name, only kinds with proposeName get one, chosen with every
  // stored name in view.
  if (args.size() > 1 && !args[1].starts_with("--")) {
    name = args[1];
    from = 2;
  } else if (adding && command.proposeName != nullptr) {
    name = command.proposeName(StoredNamesExcept(stored, ""));
  } else {
    return Fail(ctx, command.usage, 2);
  }
  RecordEdit edit;
  // add takes its name positionally or from the proposal, so --name is a usage error there.
  if (!ParseEdit(command, args, from, &edit) || (adding && edit.name)) return Fail(ctx, command.usage, 2);
  for (const auto& [field, value] : edit.sets) {
    const std::string problem = command.checkValue(field, value);
    if (!problem.empty()) return Fail(ctx, problem, 2);
  }

  const int index = stored.IndexOfName(name);
  // Taken before the record is added, so FirstAddedToChoose can compare it with the names
  // afterwards.
  const std::vector<std::string> namesBefore = StoredNamesExcept(stored, "");
  StringList record;
  if (adding) {
    if (index >= 0) return Fail(ctx, kind.nameInUseText(name));
    if (command.requiredOnAdd != nullptr && !Sets(edit, command.requiredOnAdd)) return Fail(ctx, command.usage, 2);
    record = kind.newRecord();
  } else {
    if (index < 0) return Fail(ctx, std::string("there is no ") + command.noun + " " + name);
    record = RecordFromLine(kind, stored, static_cast<std::size_t>(index));
  }
  // The stored spelling of the edited name, or empty for add. It leaves the record itself out of
  // the clash check and follows a rename in the settings.
  const std::string oldName = adding ? std::string() : stored.Name(static_cast<std::size_t>(index));
  // --name wins; otherwise add uses the given or proposed name and set keeps the stored name.
  record.SetValue(std::string(kind.nameField), edit.name.value_or(adding ? name : oldName));
  for (const auto& [field, value] : edit.sets) record.SetValue(field, value);
  // add asks for a password whenever the record ends up with auth "1", whether that comes from the
  // new record or from an option. The secret is wiped right after it is copied into the record.
  if (edit.newPassword || (adding && record.Value("auth") == "1")) {
    auto secret = ReadSecretLines(ctx, {command.passwordPrompt});
    if (!secret) return 1;
    record.SetValue("password", (*secret)[0]);
    WipeSecretLines(*secret);
  }

  // For add, oldName is empty, so every stored name counts as another record's.
  const std::string problem = command.complete(record, StoredNamesExcept(stored, oldName));
  if (!problem.empty()) {
    WipeLines(record);
    return Fail(ctx, problem);
  }
  // Read after complete, which may have changed the record.
  const std::string storedName = record.Value(std::string(kind.nameField));
  const std::string line = RecordLine(kind, record);
  if (index >= 0) {
    stored[static_cast<std::size_t>(index)] = line;
  } else {
    stored.Add(line);
  }
  // The result is held so the record can be wiped before failure is handled.
  const bool written = (db.*kind.write)(stored);
  WipeLines(record);
  if (!written) {
    WipeLines(stored);
    return Fail(ctx, std::string("I can't store the ") + command.plural);
  }
  // Settings change only for kinds with a current record, and only when a record was added or
  // renamed.
  if (kind.settingName != nullptr && (adding || edit.name)) {
    Settings settings(ctx.paths.IniFileName());
    const std::string current = settings.Text(kind.settingName);
    if (adding) {
      // The first one added, with none current, is the one to use.
      const std::string first = FirstAddedToChoose(kind, namesBefore, StoredNamesExcept(stored, ""), current);
      std::string error;
      // On failure the records are already written; the caller still saves them because the
      // database changed.
      if (!first.empty() && !settings.SetText(kind.settingName, first, &error)) {
        WipeLines(stored);
        return Fail(ctx, error);
      }
    } else if (SameNameIgnoringCase(current, oldName)) {
      // A renamed current record stays the current one.
      settings.SetText(kind.settingName, storedName);
    }
  }
  WipeLines(stored);
  // Only kinds that propose names print the stored name, so the caller learns what was chosen.
  if (adding && command.proposeName != nullptr) ctx.out << storedName << "\n";
  return 0;
}

int List(Context& ctx, TFHRDB& db, const RecordCommand& command) {
  const RecordKind& kind = command.kind;
  StringList stored;
  if (!(db.*kind.read)(stored)) return Fail(ctx, std::string("I can't read the ") + command.plural);
  const bool hasCurrent = kind.settingName != nullptr;
  // Without a settings entry, current is "none": no record is ever marked and no mark column is
  // printed.
  const std::string current = hasCurrent ? Settings(ctx.paths.IniFileName()).Text(kind.settingName) : kNoneName;
  // The "none" line is marked only on an exact match with kNoneName.
  if (command.listsNone) ctx.out << (current == kNoneName ? "* " : "  ") << kNoneName << "\n";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    StringList record = RecordFromLine(kind, stored, i);
    // "none" itself always means no record, whatever is stored under it.
    const bool isCurrent = current != kNoneName && SameNameIgnoringCase(stored.Name(i), current);
    if (hasCurrent) ctx.out << (isCurrent ? "* " : "  ");
    ctx.out << command.listLine(stored.Name(i), record) << "\n";
    WipeLines(record);
  }
  WipeLines(stored);
  return 0;
}

int Remove(Context& ctx, TFHRDB& db, const std::string& name, const RecordCommand& command) {
  const RecordKind& kind = command.kind;
  StringList stored;
  if (!(db.*kind.read)(stored)) return Fail(ctx, std::string("I can't read the ") + command.plural);
  const int index = stored.IndexOfName(name);
  if (index < 0) return Fail(ctx, std::string("there is no ") + command.noun + " " + name);
  // The line is wiped before it leaves the list.
  WipeText(stored[static_cast<std::size_t>(index)]);
  stored.Delete(static_cast<std::size_t>(index));
  if (!(db.*kind.write)(stored)) return Fail(ctx, std::string("I can't store the ") + command.plural);
  if (kind.settingName == nullptr) return 0;
  Settings settings(ctx.paths.IniFileName());
  const std::string current = settings.Text(kind.settingName);
  // If the removed record was current, the setting becomes "none" and the kind's notice is shown,
  // unless that notice is empty.
  if (current != kNoneName && SameNameIgnoringCase(current, name)) {
    settings.SetText(kind.settingName, kNoneName);
    if (*kind.deletedCurrentNotice != '\0') MsgDialog(kind.deletedCurrentNotice, MsgKind::Warning, kMbOk);
  }
  return 0;
}

// Makes `name` (or "none") the current one, spelled as it is stored.
int Choose(Context& ctx, TFHRDB& db, const std::string& name, const RecordCommand& command) {
  // "none" needs no lookup and is stored as kNoneName.
  std::string chosen = kNoneName;
  if (name != kNoneName) {
    StringList stored;
    if (!(db.*command.kind.read)(stored)) return Fail(ctx, std::string("I can't read the ") + command.plural);
    const int index = stored.IndexOfName(name);
    if (index < 0) return Fail(ctx, std::string("there is no ") + command.noun + " " + name);
    chosen = stored.Name(static_cast<std::size_t>(index));
  }
  std::string error;
  // settingName is non-null here, because RunRecordCommand accepts use only for kinds that have
  // one.
  if (!Settings(ctx.paths.IniFileName()).SetText(command.kind.settingName, chosen, &error)) return Fail(ctx, error);
  return 0;
}

}  // namespace

int RunRecordCommand(Context& ctx, const std::vector<std::string>& args, const RecordCommand& command) {
  const std::string verb = args.empty() ? "" : args[0];
  const bool chooses = command.kind.settingName != nullptr;
  // rm and use take exactly one name, for example "rm x". use exists only for kinds with a current
  // record.
  const bool oneName = (verb == "rm" || (verb == "use" && chooses)) && args.size() == 2;
  // add and set take any arguments and check them in Edit. ls takes none, so "ls x" is a usage
  // error with status 2.
  if (verb != "add" && verb != "set" && !(verb == "ls" && args.size() == 1) && !oneName) {
    return Fail(ctx, command.usage, 2);
  }
  std::unique_ptr<TFHRDB> db = OpenMailDatabase(ctx.paths.DbFileName());
  if (!db) return Fail(ctx, "I can't open the database " + ctx.paths.DbFileName());
  // prepare runs before every verb, ls included.
  if (command.prepare != nullptr && !command.prepare(*db)) {
    return Fail(ctx, std::string("I can't read the ") + command.plural);
  }
  int status = 0;
  if (verb == "add" || verb == "set") status = Edit(ctx, *db, args, verb == "add", command);
  if (verb == "ls") status = List(ctx, *db, command);
  if (verb == "rm") status = Remove(ctx, *db, args[1], command);
  if (verb == "use") status = Choose(ctx, *db, args[1], command);
  // The save follows the database's changed flag, not the status, so records written before a
  // later failure are kept.
  if (db->Changed() && !db->SaveDatabase()) return Fail(ctx, "I couldn't save the database");
  return status;
}

}  // namespace fhr::cli
