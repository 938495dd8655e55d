#pragma once
// The account, proxy and nymserver commands are one command over kinds of
// keyed record: the verbs add, set, ls, rm and use, the options that set
// fields, passwords read from stdin or --passphrase-fd (never from the
// command line), the dialog's checks and questions before anything is
// stored, and the current record chosen in the settings file (a kind
// without a settings entry has no current record and no "use"). Each kind's
// command file gives what differs in a RecordCommand.
#include <span>
#include <string>
#include <vector>

#include "cli/command.h"
#include "core/stringlist.h"
#include "nntp/keyed_records.h"

namespace fhr {
class TFHRDB;
}

namespace fhr::cli {

// An option of add and set that sets one field.
struct RecordOption {
  const char* option;  // "--host"
  const char* field;   // "host"
  const char* value;   // the value it sets; nullptr: it takes the next argument
};

struct RecordCommand {
  const RecordKind& kind;
  const char* usage;
  const char* noun;    // "news account"
  const char* plural;  // "news accounts"
  std::span<const RecordOption> options;  // besides --name NEW and --password
  const char* requiredOnAdd;              // a field add cannot go without; nullptr: none
  const char* passwordPrompt;             // nullptr: the kind has no password (no --password)
  // The name proposed when add is given none (nullptr: a name is needed).
  // Such a kind prints the name of every record it adds.
  std::string (*proposeName)(const std::vector<std::string>& names);
  // The usage error for an option's value, or empty when it is good.
  std::string (*checkValue)(const std::string& field, const std::string& value);
  // Completes and checks the record as the kind's dialog does, asking its
  // questions; `otherNames` are the names of the other records. The error
  // to show, or empty when the record can be stored.
  std::string (*complete)(StringList& record, const std::vector<std::string>& otherNames);
  // The line ls shows for a record, after the current-record mark.
  std::string (*listLine)(const std::string& name, const StringList& record);
  bool listsNone;  // ls starts with a line for "none"
  bool renames;    // set takes --name NEW; otherwise a record keeps its name
  // Brings the stored records up to date before any verb (nullptr: none);
  // false when they cannot be read or written.
  bool (*prepare)(TFHRDB& db) = nullptr;
};

// Runs the verb in `args` (the arguments after the command's name): checks
// the verb and its arguments, opens the database, runs it and saves the
// database when the verb changed it. Returns the exit status.
int RunRecordCommand(Context& ctx, const std::vector<std::string>& args, const RecordCommand& command);

}  // namespace fhr::cli
