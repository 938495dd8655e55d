// fhr-cli ls, show, rm and reply: the stored messages of the inbox, found by
// their arrival stamps.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>

#include "cli/cli_decrypt_prompts.h"
#include "cli/commands.h"
#include "cli/cli_handoff.h"
#include "cli/message_output.h"
#include "cli/stored_message.h"
#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "core/settings.h"
#include "decrypt/stored_message_decrypt.h"
#include "gnupg/gpg_setup.h"
#include "handoff/companion.h"
#include "storage/fhrdb.h"
#include "ui/header_filter.h"
#include "ui/reply.h"

namespace fhr::cli {
namespace {

// The inbox's keys in the message list's order: newest first.
bool NewestFirst(TFHRDB& db, std::vector<std::string>* keys) {
  // The order ListInbox returns is discarded: the keys are sorted in descending string order
  // instead.
  StringList listed;
  if (!db.ListInbox(listed)) return false;
  keys->assign(listed.begin(), listed.end());
  std::sort(keys->begin(), keys->end(), std::greater<>());
  return true;
}

// A listing field safe for a tab-separated line: control bytes, DEL and the
// backslash are written \xHH; bytes from 0x80 up pass, so UTF-8 stays
// readable.
std::string ListingField(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Example: a tab in a subject becomes "\x09", so it cannot split the field. A backslash
    // becomes "\x5C", so a literal "\x09" typed in the text stays distinct from an escape.
    if (byte < 0x20 || byte == 0x7F || c == '\\') {
      char escaped[5];
      // Four characters plus the terminating NUL fill the five-byte buffer exactly.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

int RunListMessages(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(ctx, "ls takes no arguments", 2);
  auto db = OpenMailDatabase(ctx.paths.DbFileName());
  if (!db) return Fail(ctx, "I couldn't open the database " + ctx.paths.DbFileName());
  std::vector<std::string> keys;
  if (!NewestFirst(*db, &keys)) return Fail(ctx, "I couldn't read the list of stored messages");
  for (const std::string& key : keys) {
    const ListKeyFields f = ParseListKey(key);
    // Each message gives one line of six tab-separated fields: stamp, read or new, display date,
    // sender, subject and text length. Every field except the date goes through ListingField.
    ctx.out << ListingField(f.stamp) << '\t' << (f.read ? "read" : "new") << '\t' << StampDisplayDate(f.stamp)
            << '\t' << ListingField(f.from) << '\t' << ListingField(f.subject) << '\t'
            << ListingField(f.textLength) << '\n';
  }
  return 0;
}

int RunShowMessage(Context& ctx, const std::vector<std::string>& args) {
  // Anything but exactly one 15-digit stamp is a command-line mistake and returns 2.
  if (args.size() != 1 || !IsStamp(args[0])) return Fail(ctx, "usage: fhr-cli show STAMP (15 digits)", 2);
  int status = 0;
  // When the message can't be opened, OpenStoredMessage has set the exit status, and it is
  // returned unchanged.
  const std::optional<StoredMessage> found = OpenStoredMessage(ctx, args[0], &status);
  if (!found) return status;
  StringList lines;
  if (!found->db->ReadMessage(found->key, lines)) return Fail(ctx, "I couldn't read the message " + args[0]);
  // The verdict is taken from the lines before the subject-number header is deleted from them.
  const MessageVerdict verdict = StoredVerdict(found->key, lines);
  TMsgManager(lines).DeleteHeader(kSubjectNoHeader);
  PrintMessageLines(ctx, lines);
  PrintVerdict(ctx, verdict);
  return 0;
}

int RunRemoveMessage(Context& ctx, const std::vector<std::string>& args) {
  if (args.size() != 1 || !IsStamp(args[0])) return Fail(ctx, "usage: fhr-cli rm STAMP (15 digits)", 2);
  int status = 0;
  const std::optional<StoredMessage> found = OpenStoredMessage(ctx, args[0], &status);
  if (!found) return status;
  TFHRDB& db = *found->db;
  if (!db.DeleteMessage(found->key)) return Fail(ctx, "I couldn't delete the message " + args[0]);
  // A failed save returns 1, even though the delete itself succeeded.
  if (!db.SaveDatabase()) {
    // The failure was shown and the old file is intact; closing must not
    // try, and report, the same save again.
    db.SetChanged(false);
    return Fail(ctx, "the message " + args[0] + " was not deleted");
  }
  return 0;
}

int RunReply(Context& ctx, const std::vector<std::string>& args) {
  constexpr const char* kUsage = "usage: fhr-cli reply STAMP [--handoff]";
  std::string stamp;
  bool handOff = false;
  for (const std::string& arg : args) {
    if (arg == "--handoff") {
      handOff = true;
    } else if (stamp.empty() && IsStamp(arg)) {
      stamp = arg;
    } else {
      return Fail(ctx, kUsage, 2);
    }
  }
  // The stamp may come before or after --handoff, but only one stamp is accepted.
  if (stamp.empty()) return Fail(ctx, kUsage, 2);
  int status = 0;
  const std::optional<StoredMessage> found = OpenStoredMessage(ctx, stamp, &status);
  if (!found) return status;
  const std::string& key = found->key;
  StringList lines;
  if (!found->db->ReadMessage(key, lines)) return Fail(ctx, "I couldn't read the message " + stamp);
  TMsgManager(lines).DeleteHeader(kSubjectNoHeader);
  // A reply needs the message already stored decrypted; the lines are wiped before this early
  // return as on every later path.
  if (NeedsDecryption(lines)) {
    WipeLines(lines);
    return Fail(ctx, "the message " + stamp + " still needs decrypting: reply after fhr-cli decrypt " + stamp +
                         " --save");
  }

  CliDecryptPrompts prompts(ctx);
  const DecryptEnvironment decrypt{.setup = GpgSetupFor(ctx.paths), .prompts = &prompts, .cache = nullptr};
  Settings settings(ctx.paths.IniFileName());
  StdoutClipboard clipboard(ctx.out);
  const HandOffSetup setup =
      HandOffSetupFor(ctx.paths.appDir, handOff ? StatusOnStderr(ctx) : ShowHandOffStatus{}, &clipboard);
  const ReplyEnvironment env{decrypt, settings, *found->db, setup};
  if (handOff) {
    // With --handoff the reply goes to the companion program or the clipboard, and nothing of it
    // is printed by this command.
    const bool delivered = ReplyToMessage(env, key, lines);
    WipeLines(lines);
    if (delivered) return 0;
    return Fail(ctx, "the reply to " + stamp + " reached neither the companion program nor the clipboard");
  }
  // Without --handoff the reply is only prepared, printed to standard output and then wiped. A
  // missing reply returns 1.
  std::optional<StringList> reply = PrepareReply(env, key, lines);
  WipeLines(lines);
  if (!reply) return Fail(ctx, "no reply to " + stamp + " was made");
  PrintMessageLines(ctx, *reply);
  WipeLines(*reply);
  return 0;
}

}  // namespace fhr::cli
