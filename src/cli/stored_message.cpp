#include "cli/stored_message.h"

#include "articles/list_key.h"

namespace fhr::cli {

std::optional<StoredMessage> OpenStoredMessage(Context& ctx, const std::string& stamp, int* status) {
  StoredMessage found{OpenMailDatabase(ctx.paths.DbFileName()), ""};
  if (!found.db) {
    *status = Fail(ctx, "I couldn't open the database " + ctx.paths.DbFileName());
    return std::nullopt;
  }
  StringList keys;
  if (!found.db->ListInbox(keys)) {
    *status = Fail(ctx, "I couldn't read the list of stored messages");
    return std::nullopt;
  }
  // Arrival stamps are unique in the inbox, so the first match is the one.
  for (const std::string& key : keys) {
    if (StampOf(key) == stamp) {
      found.key = key;
      return found;
    }
  }
  *status = Fail(ctx, "no stored message has the stamp " + stamp + " (see fhr-cli ls)");
  return std::nullopt;
}

}  // namespace fhr::cli
