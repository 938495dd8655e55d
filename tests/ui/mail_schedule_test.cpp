// The rules of unattended checks and of the retrieval notices.
#include <gtest/gtest.h>

#include "ui/mail_schedule.h"

namespace fhr {
namespace {

TEST(MailScheduleTest, TheTimedCheckCountsMinutesAndWaitsForTheGate) {
  using Tick = MailCheckSchedule::Tick;
  MailCheckSchedule schedule;
  schedule.Restart();
  EXPECT_EQ(schedule.OnMinute(false, 2, {}), Tick::kStop);
  EXPECT_EQ(schedule.OnMinute(true, 2, {}), Tick::kWait);
  EXPECT_EQ(schedule.OnMinute(true, 2, {}), Tick::kCheckNow);
  EXPECT_EQ(schedule.minutes(), 0);
  // A check that falls due while an error is pending waits, and runs at
  // the first minute the error has been opened, not a whole period later.
  EXPECT_EQ(schedule.OnMinute(true, 2, {}), Tick::kWait);
  EXPECT_EQ(schedule.OnMinute(true, 2, {ModalStep::kErrorPending}), Tick::kWait);
  EXPECT_EQ(schedule.OnMinute(true, 2, {ModalStep::kPass}), Tick::kWait);
  EXPECT_EQ(schedule.minutes(), 2) << "the count stops at the period instead of growing without end";
  EXPECT_EQ(schedule.OnMinute(true, 2, {}), Tick::kCheckNow);
}

TEST(MailScheduleTest, TheErrorTextShakesTwentyTimesAndComesToRest) {
  std::string shown = kErrorNotice;
  std::vector<std::string> seen;
  for (int counter = 1; counter <= kShakeTicks + 1; ++counter) {
    shown = ShakenErrorText(shown, counter);
    seen.push_back(shown);
  }
  EXPECT_EQ(seen[0], "  ERROR! Click here!");
  EXPECT_EQ(seen[1], "ERROR! Click here!  ");
  EXPECT_EQ(seen[2], "  ERROR! Click here!");
  EXPECT_EQ(seen.back(), "ERROR! Click here!");
}

TEST(MailScheduleTest, TrayTipsCountTheNewMail) {
  EXPECT_EQ(NewMailTip(1), "You have 1 new email");
  EXPECT_EQ(NewMailTip(3), "You have 3 new emails");
}

}  // namespace
}  // namespace fhr
