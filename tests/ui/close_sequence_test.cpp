// The main window's close and save sequence.
#include "ui/close_sequence.h"

#include <gtest/gtest.h>

namespace fhr {
namespace {

// A close is refused only while a message command is under way; CloseWhenIdle then reports true
// once, and the next close that is allowed clears the waiting step again.
TEST(CloseSequence, ACloseWaitsForAMessageCommandOnly) {
  CloseSequence close;
  EXPECT_TRUE(close.MayCloseNow({}));
  EXPECT_TRUE(close.MayCloseNow({ModalStep::kPass, ModalStep::kDialog, ModalStep::kGetMailAsking}))
      << "a pass is ended by the close itself";
  EXPECT_FALSE(close.CloseWhenIdle());
  EXPECT_FALSE(close.MayCloseNow({ModalStep::kMessageCommand}));
  EXPECT_TRUE(close.CloseWhenIdle());
  EXPECT_TRUE(close.Steps().Has(ModalStep::kCloseWaiting));
  // The command ended and the window is closed again: nothing waits now.
  EXPECT_TRUE(close.MayCloseNow({}));
  EXPECT_FALSE(close.CloseWhenIdle());
  EXPECT_FALSE(close.Steps().Has(ModalStep::kCloseWaiting));
}

TEST(CloseSequence, WhatARefusedCloseLeavesBehind) {
  struct Case {
    const char* name;
    bool waiting;        // the refused close waits for a message command
    bool withoutQuestions;  // CloseWithoutQuestions rather than Exit
    bool askingAfter;
    bool quitWhenClosed;
  };
  // Across the rows, QuitWhenClosed follows waiting, and asking stays off after a refusal only for
  // the close without questions that waits on a message command.
  const Case cases[] = {
      {"signal during a decryption", true, true, false, true},
      {"signal, failed save", false, true, true, false},
      {"exit during a decryption", true, false, true, true},
      {"exit, declined or failed save", false, false, true, false},
  };
  for (const Case& c : cases) {
    CloseSequence close;
    close.MayCloseNow(c.waiting ? ModalSteps{ModalStep::kMessageCommand} : ModalSteps{});
    if (c.withoutQuestions) {
      // Asking is read before StopAsking turns it off, and that earlier value is what the refused
      // close is told.
      const bool asked = close.Asking();
      close.StopAsking();
      close.CloseWithoutQuestionsRefused(asked);
    } else {
      close.ExitRefused();
    }
    EXPECT_EQ(close.Asking(), c.askingAfter) << c.name;
    EXPECT_EQ(close.QuitWhenClosed(), c.quitWhenClosed) << c.name;
  }
}

// Each deletion asks for one pack; a save made by a pass (PackAtSave(true)) leaves the request in
// place, and the first save that may pack, or PackAtClose, uses it up.
TEST(CloseSequence, ADeletionPacksAtTheNextSaveThatMayPack) {
  CloseSequence close;
  EXPECT_FALSE(close.PackAtSave(false)) << "nothing deleted";
  EXPECT_FALSE(close.PackAtClose());
  close.MessageRemoved();
  EXPECT_FALSE(close.PackAtSave(true)) << "a pass stores into the database object";
  EXPECT_TRUE(close.PackAtSave(false));
  EXPECT_FALSE(close.PackAtSave(false)) << "packed once";
  close.MessageRemoved();
  EXPECT_TRUE(close.PackAtClose());
  EXPECT_FALSE(close.PackAtClose());
}

}  // namespace
}  // namespace fhr
