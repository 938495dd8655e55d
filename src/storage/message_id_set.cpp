/*
 * Fills the bounded ID set from stored lines and lists it back oldest first.
 */
#include "storage/message_id_set.h"

namespace fhr {

MessageIdSet::MessageIdSet(const StringList& lines) {
  for (const std::string& line : lines) {
    if (!line.empty()) Add(line);
  }
}

bool MessageIdSet::Add(const std::string& id) {
  if (Contains(id)) return false;
  order_.push_back(id);
  ids_.insert(order_.back());
  while (order_.size() > kLimit) {
    // Erase the view before popping, while the string it points to still exists.
    ids_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

StringList MessageIdSet::Lines() const {
  StringList lines;
  for (const std::string& id : order_) lines.Add(id);
  return lines;
}

}  // namespace fhr
