#pragma once
// The database opened for a command on one stored message (show, rm, reply,
// decrypt), and that message found by its arrival stamp.
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "storage/fhrdb.h"

namespace fhr::cli {

struct StoredMessage {
  std::unique_ptr<TFHRDB> db;
  std::string key;  // the message's list key in the inbox
};

// Opens the data directory's database and finds the message stored with
// `stamp`. When the database cannot be opened, its list cannot be read or
// no message has that stamp, it says so and returns nothing, with the
// exit status in `status`.
std::optional<StoredMessage> OpenStoredMessage(Context& ctx, const std::string& stamp, int* status);

}  // namespace fhr::cli
