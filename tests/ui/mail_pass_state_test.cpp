// The main window's pass, timer and error state.
#include "ui/mail_pass_state.h"

#include <gtest/gtest.h>

namespace fhr {
namespace {

// ErrorArrived adds the kErrorPending step, which blocks a timed check. BeginGetMail clears that
// step and adds kGetMailAsking, which blocks a second Get Mail until EndGetMail.
TEST(MailPassState, GetMailAndAPendingErrorAreStepsForTheGate) {
  MailPassState state;
  EXPECT_FALSE(state.Steps().Has(ModalStep::kGetMailAsking));
  state.ErrorArrived("line 1\nline 2");
  EXPECT_TRUE(state.Steps().Has(ModalStep::kErrorPending));
  EXPECT_FALSE(MayStart(GatedCommand::kTimedCheck, state.Steps()));
  // A new Get Mail reports on its own: the old error no longer waits.
  state.BeginGetMail();
  EXPECT_TRUE(state.Steps().Has(ModalStep::kGetMailAsking));
  EXPECT_FALSE(state.Steps().Has(ModalStep::kErrorPending));
  EXPECT_FALSE(MayStart(GatedCommand::kGetMail, state.Steps())) << "a second Get Mail inside the first";
  state.EndGetMail();
  EXPECT_TRUE(MayStart(GatedCommand::kGetMail, state.Steps()));
}

// Each of the kShakeTicks calls to NextShake moves the notice away from kErrorNotice, and the call
// after them returns it to rest and marks the shake done. A new error restarts the shake.
// OpenError succeeds once per pending error, and the lines stay available for the dialog.
TEST(MailPassState, AnErrorShakesUntilItRestsAndOpensOnce) {
  MailPassState state;
  EXPECT_FALSE(state.OpenError()) << "nothing to open";
  state.ErrorArrived("first\nsecond");
  EXPECT_EQ(state.ErrorLines().size(), 2u);
  std::string shown = kErrorNotice;
  for (int tick = 1; tick <= kShakeTicks; ++tick) {
    shown = state.NextShake(shown);
    EXPECT_FALSE(state.ShakeDone()) << "tick " << tick;
    EXPECT_NE(shown, kErrorNotice) << "tick " << tick << " moves the text";
  }
  shown = state.NextShake(shown);
  EXPECT_TRUE(state.ShakeDone());
  EXPECT_EQ(shown, kErrorNotice);
  // A second error shakes from the start again.
  state.ErrorArrived("third");
  EXPECT_FALSE(state.ShakeDone());
  EXPECT_NE(state.NextShake(kErrorNotice), kErrorNotice);
  EXPECT_TRUE(state.OpenError());
  EXPECT_FALSE(state.ErrorPending());
  EXPECT_FALSE(state.OpenError()) << "opened once";
  EXPECT_EQ(state.ErrorLines().size(), 1u) << "the lines stay for the dialog";
}

// Two minutes pass toward a period of five. The start timer then fires while a dialog step is
// open, so it is refused, yet the count still restarts. Four more waiting minutes follow, and the
// fifth gives kCheckNow.
TEST(MailPassState, TheStartTimerRestartsTheCountAndAsksTheGate) {
  MailPassState state;
  EXPECT_EQ(state.CheckMinute(true, 5, {}), MailCheckSchedule::Tick::kWait);
  EXPECT_EQ(state.CheckMinute(true, 5, {}), MailCheckSchedule::Tick::kWait);
  EXPECT_FALSE(state.StartTimerFired({ModalStep::kDialog}));
  // Counting starts over: five more minutes before the next check.
  for (int minute = 1; minute < 5; ++minute) {
    EXPECT_EQ(state.CheckMinute(true, 5, {}), MailCheckSchedule::Tick::kWait) << minute;
  }
  EXPECT_EQ(state.CheckMinute(true, 5, {}), MailCheckSchedule::Tick::kCheckNow);
  EXPECT_TRUE(state.StartTimerFired({}));
}

TEST(MailPassState, TheCheckMailSettingMovesTheTimers) {
  using Change = MailPassState::TimerChange;
  struct Case {
    bool checkmail;
    bool checkTimerActive;
    Change want;
  };
  const Case cases[] = {
      {true, false, Change::kStartStartTimer},
      {true, true, Change::kNone},
      {false, true, Change::kStopCheckTimer},
      {false, false, Change::kNone},
  };
  for (const Case& c : cases) {
    // A timer only moves on a mismatch. With checking turned on and no timed check counting, the
    // start timer starts. With checking turned off while one is counting, the check timer stops.
    EXPECT_EQ(MailPassState::ForCheckMailSetting(c.checkmail, c.checkTimerActive), c.want)
        << "checkmail " << c.checkmail << ", timed check counting " << c.checkTimerActive;
  }
}

}  // namespace
}  // namespace fhr
