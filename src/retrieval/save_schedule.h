#pragma once
// When a get pass asks the front end to save the database while it runs:
// after a number of matches or a stretch of time since the last save,
// whichever comes first, and only when a match is waiting to be saved. A
// pass that stores many matches then loses little to a kill, and the saves
// stay few however fast the server is.
#include <chrono>
#include <functional>

namespace fhr {

class SaveSchedule {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `every_matches` and `interval` above zero; the stretch of time starts now.
  SaveSchedule(int every_matches, std::chrono::milliseconds interval,
               Clock now = [] { return std::chrono::steady_clock::now(); });

  // After an article was examined, with the pass's match count so far: true
  // when a save is due now (the schedule then starts again from here).
  bool Due(int matches);

 private:
  int every_matches_;
  std::chrono::milliseconds interval_;
  Clock now_;
  int saved_matches_ = 0;
  std::chrono::steady_clock::time_point last_save_;
};

}  // namespace fhr
