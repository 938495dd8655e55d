/*
 * Builds the decrypted message's list key from the old one, then stores the text before renaming
 * the record.
 */
#include "decrypt/save_decrypted.h"

#include "core/text_helpers.h"
#include "articles/list_key.h"
#include "articles/message_text.h"

namespace fhr {

std::string DecryptedMessageKey(const std::string& key, const StringList& lines, const MessageVerdict& verdict) {
  std::string newKey = WithVerdict(WithReadFlag(key, true), verdict);
  const std::string sender = ExtractSender(lines);
  // Field index 3 counts from zero, so it is the fourth field, "From:".
  if (!sender.empty()) newKey = ReplaceField(3, newKey, kKeySeparator, MakeKeyField(sender));
  return newKey;
}

std::string SaveDecryptedMessage(TFHRDB& db, const std::string& key, const StringList& lines,
                                 const MessageVerdict& verdict) {
  if (!db.WriteMessage(key, lines)) return {};
  const std::string newKey = DecryptedMessageKey(key, lines, verdict);
  // The rename is skipped when the key is unchanged; when the rename fails, the text is already
  // written under the old key, so that key is returned.
  if (newKey == key || !db.RenameMessage(key, newKey)) return key;
  return newKey;
}

}  // namespace fhr
