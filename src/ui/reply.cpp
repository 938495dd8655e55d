/*
 * Prepares a copy of a message to reply to and hands it off. If the copy holds a PGP message and
 * its subject line has an Encrypt-Key, the symmetric layers are removed first. The nym header
 * built for the key then goes on top, and the result goes to HandOffMessage. Every path that gives
 * up wipes the copy with WipeLines, and the finished reply is wiped after the hand-off.
 */
#include "ui/reply.h"

#include "articles/list_key.h"
#include "core/dont_show_again.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "decrypt/nym_header.h"
#include "gnupg/pgp_markers.h"
#include "subjects/subject_line.h"

namespace fhr {
namespace {

void Status(const ReplyEnvironment& env, const std::string& text) {
  // The status callback is optional, and without it status texts are dropped.
  if (env.handOff.showStatus) env.handOff.showStatus(text);
}

SubjectLine SubjectLineOf(TFHRDB& db, const std::string& key) {
  const std::string subno = ParseListKey(key).subno;
  StringList record;
  // With no subject number, or no stored subject line for it, the record is emptied, so
  // ParseSubjectLine gets empty text.
  if (subno.empty() || !db.GetSubjectLine(subno, record)) record.Clear();
  std::string text = record.CommaText();
  SubjectLine line = ParseSubjectLine(text);
  // The text and record hold the subject line's fields, kphrase among them, and are passed to
  // WipeText and WipeLines once parsed.
  WipeText(text);
  WipeLines(record);
  return line;
}

// Opens the Encrypt-Key layers of the copy with the subject line's
// passwords, after the notice that says so.
bool PeelSymmetricLayers(const ReplyEnvironment& env, const SubjectLine& subject, StringList& copy) {
  // The notice goes through the "symmetric" don't-show-again key and has no Cancel, so peeling
  // always follows it.
  ShowDontShowAgain(env.settings,
                    DontShowAgainNotice{.key = "symmetric",
                                        .caption = "Symmetric Encryption",
                                        .text = "I see this message has symmetric encryption. Since I have the "
                                                "password(s), I'll decrypt the symmetric layer(s) before copying.",
                                        .withCancel = false});
  if (!StripSymmetricLayers(env.decrypt, copy, subject.kphrase)) return false;
  StripDecryptedBanners(copy);
  return true;
}

}  // namespace

void WipeLines(StringList& lines) {
  for (std::string& line : lines) WipeText(line);
  lines.Clear();
}

std::optional<StringList> PrepareReply(const ReplyEnvironment& env, const std::string& key, const StringList& lines) {
  StringList copy = lines;
  if (copy.IndexOf(std::string(BeginPGPMessage)) >= 0) {
    const SubjectLine subject = SubjectLineOf(env.db, key);
    // Layers are peeled only when a PGP message line is present and the subject line has ekey. A
    // failure wipes the copy and abandons the reply.
    if (subject.ekey && !PeelSymmetricLayers(env, subject, copy)) {
      WipeLines(copy);
      return std::nullopt;
    }
  }
  Status(env, "Copying sender's message... ");
  const std::optional<std::string> header = BuildNymHeader(env.decrypt.setup, env.db, key);
  // Without a nym header the copying status is cleared and the reply is abandoned.
  if (!header) {
    Status(env, "");
    WipeLines(copy);
    return std::nullopt;
  }
  // The whole header goes in as the copy's first element.
  copy.Insert(0, *header);
  return copy;
}

bool ReplyToMessage(const ReplyEnvironment& env, const std::string& key, const StringList& lines) {
  std::optional<StringList> reply = PrepareReply(env, key, lines);
  if (!reply) return false;
  const bool delivered = HandOffMessage(env.handOff, *reply, HandOffKind::kReply);
  // The status is cleared and the reply wiped whatever the hand-off returned.
  Status(env, "");
  WipeLines(*reply);
  return delivered;
}

}  // namespace fhr
