// The main window's tray state: entering and leaving, the icons and the
// new-mail count, and when minimising, closing or starting lead there.
#include "ui/tray_state.h"

#include <gtest/gtest.h>

namespace fhr {
namespace {

TEST(TrayState, EnteringCountingAndLeaving) {
  TrayState tray;
  // Enter(false) leaves the object outside the tray, so each of the following calls returns
  // nothing and changes no state.
  EXPECT_FALSE(tray.Enter(false)) << "no notification area";
  EXPECT_FALSE(tray.NewMail()) << "outside the tray nothing counts";
  EXPECT_FALSE(tray.Error());
  EXPECT_FALSE(tray.Reshow());
  EXPECT_FALSE(tray.Leave());

  const auto entered = tray.Enter(true);
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->index, kTrayIconIdle);
  EXPECT_EQ(entered->tip, "") << "the caption";
  EXPECT_FALSE(tray.Enter(true)) << "already there";
  // Each NewMail adds one to the count and builds the tip from it: 1 gives "email", 2 gives the
  // plural "emails", and the icon switches to the new-mail index.
  EXPECT_EQ(tray.NewMail()->tip, "You have 1 new email");
  const auto second = tray.NewMail();
  EXPECT_EQ(second->index, kTrayIconNewMail);
  EXPECT_EQ(second->tip, "You have 2 new emails");
  EXPECT_EQ(tray.NewMailCount(), 2);
  EXPECT_EQ(tray.Error()->index, kTrayIconError);
  // A new tray host shows the icon the old one showed.
  EXPECT_EQ(tray.Reshow()->index, kTrayIconError);
  EXPECT_EQ(tray.IconIndex(), kTrayIconError);

  // Leave resets the count to zero, which is why re-entering below starts idle and counts from 1
  // again.
  EXPECT_TRUE(tray.Leave());
  EXPECT_FALSE(tray.InTray());
  EXPECT_EQ(tray.NewMailCount(), 0);
  // Back in the tray the count starts again.
  tray.Enter(true);
  EXPECT_EQ(tray.IconIndex(), kTrayIconIdle);
  EXPECT_EQ(tray.NewMail()->tip, "You have 1 new email");
}

TEST(TrayState, MinimiseAndCloseLeadIntoTheTrayOnlyWhenItCanBeUsed) {
  struct Case {
    TrayChoice choice;
    bool inTray;
    bool minimizeGoes;
    bool closeOffers;
  };
  // Minimising goes to the tray only with usetray and usable both set and the window not yet in
  // the tray; closing also needs checkmail, as row two shows (minimise true, close false).
  const Case cases[] = {
      {{.usetray = true, .checkmail = true, .usable = true}, false, true, true},
      {{.usetray = true, .checkmail = false, .usable = true}, false, true, false},
      {{.usetray = false, .checkmail = true, .usable = true}, false, false, false},
      {{.usetray = true, .checkmail = true, .usable = false}, false, false, false},
      {{.usetray = true, .checkmail = true, .usable = true}, true, false, false},
  };
  for (const Case& c : cases) {
    // A fresh TrayState per case, so one row's Enter cannot carry over into the next row.
    TrayState tray;
    if (c.inTray) tray.Enter(true);
    // Labels every failure with the row's flags, since all rows fail at the same line otherwise.
    SCOPED_TRACE(testing::Message() << "usetray " << c.choice.usetray << ", checkmail " << c.choice.checkmail
                                    << ", usable " << c.choice.usable << ", in tray " << c.inTray);
    EXPECT_EQ(tray.MinimizeGoesToTray(c.choice), c.minimizeGoes);
    EXPECT_EQ(tray.CloseOffersTray(c.choice), c.closeOffers);
  }
}

TEST(TrayState, HowTheWindowShowsAtStart) {
  using Show = TrayState::StartShow;
  struct Case {
    bool firstRun;
    bool minimized;
    TrayChoice choice;
    Show want;
  };
  const TrayChoice all{.usetray = true, .checkmail = true, .usable = true};
  // A first run or a start that is not minimised shows the window normally; usetray without
  // checkmail shows it normally with a notice; without usetray or a usable tray it starts
  // minimised.
  const Case cases[] = {
      {false, false, all, Show::kNormal},
      {true, true, all, Show::kNormal},
      {false, true, all, Show::kTray},
      {false, true, {.usetray = true, .checkmail = false, .usable = true}, Show::kNormalWithNotice},
      {false, true, {.usetray = false, .checkmail = true, .usable = true}, Show::kMinimized},
      {false, true, {.usetray = true, .checkmail = true, .usable = false}, Show::kMinimized},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrayState::AtStart(c.firstRun, c.minimized, c.choice), c.want)
        << "first run " << c.firstRun << ", minimised " << c.minimized << ", usetray " << c.choice.usetray
        << ", checkmail " << c.choice.checkmail << ", usable " << c.choice.usable;
  }
}

}  // namespace
}  // namespace fhr
