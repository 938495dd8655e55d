#pragma once
// The Message-IDs of the articles retrieval has stored, so that an article
// read again (a lowered last article, a second account on a server that
// carries the same group) is not stored a second time. Kept in order of
// arrival and bounded: past kLimit IDs the oldest are forgotten, which only
// a user with more messages than that in one group's reach would notice.
// Look-ups and additions take constant time whatever the size.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/stringlist.h"

namespace fhr {

class MessageIdSet {
 public:
  static constexpr std::size_t kLimit = 100000;

  MessageIdSet() = default;
  // From the stored lines, oldest first; empty lines and repeats are skipped.
  explicit MessageIdSet(const StringList& lines);
  MessageIdSet(const MessageIdSet&) = delete;
  MessageIdSet& operator=(const MessageIdSet&) = delete;

  bool Contains(std::string_view id) const { return ids_.count(id) > 0; }
  // Adds `id` as the newest, forgetting the oldest beyond kLimit. False
  // when it was there already.
  bool Add(const std::string& id);
  std::size_t size() const { return order_.size(); }
  // The lines to store, oldest first.
  StringList Lines() const;

 private:
  // The strings live in the deque, which never moves an element when one
  // is added at the back or taken from the front; the set refers to them.
  std::deque<std::string> order_;
  std::unordered_set<std::string_view> ids_;
};

}  // namespace fhr
