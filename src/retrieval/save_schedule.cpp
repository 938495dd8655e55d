/*
 * Decides when a pass saves: Due fires on a new match once enough matches or enough time have
 * built up, then restarts both counts.
 */
#include "retrieval/save_schedule.h"

#include <algorithm>

namespace fhr {

SaveSchedule::SaveSchedule(int every_matches, std::chrono::milliseconds interval, Clock now)
    : every_matches_(std::max(every_matches, 1)),
      interval_(std::max(interval, std::chrono::milliseconds(1))),
      now_(std::move(now)),
      last_save_(now_()) {}

bool SaveSchedule::Due(int matches) {
  if (matches <= saved_matches_) return false;
  const std::chrono::steady_clock::time_point now = now_();
  // With every_matches 10 and 5 saved, 12 waits for the interval, but 15 is due at once.
  if (matches - saved_matches_ < every_matches_ && now - last_save_ < interval_) return false;
  saved_matches_ = matches;
  last_save_ = now;
  return true;
}

}  // namespace fhr
