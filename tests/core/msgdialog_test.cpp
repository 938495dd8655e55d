/*
 * Tests how MakeMsgBox turns text, a kind and a button bit value into a box with buttons, a
 * default, a caption and padded text. It also tests how MsgDialog and ShowMsgBox pass boxes to
 * whichever host is installed last. Scoped ScriptedMsgDialog objects stack: leaving the inner one
 * brings back the outer, and leaving both leaves no host. The double answers boxes from its script
 * in order. A box it was not told of takes its default button, but the test fails once with a list
 * of every such box. Without any host, MsgDialog returns the button that does not agree.
 */
#include "core/msgdialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/caught_failures.h"
#include "support/scripted_msgdialog.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using Buttons = std::vector<int>;

// Index is the button bit value. Bit 0 alone gives OK/Cancel, bit 2 gives Yes/No, and bits 0 and 1
// together give Yes/No/Cancel, for example value 3.
TEST(MsgBox, ButtonSetsFollowTheBitsInYesNoOkCancelOrder) {
  const Buttons expected[8] = {
      {kMrOk},                    // 0
      {kMrOk, kMrCancel},         // 1
      {kMrOk},                    // 2: bit 1 alone means nothing
      {kMrYes, kMrNo, kMrCancel}, // 3
      {kMrYes, kMrNo},            // 4
      {kMrYes, kMrNo},            // 5: bit 2 wins over bit 0
      {kMrYes, kMrNo},            // 6
      {kMrYes, kMrNo, kMrCancel}, // 7: bits 0 and 1 win over bit 2
  };
  for (int value = 0; value < 8; ++value) {
    const MsgBox box = MakeMsgBox("t", MsgKind::Warning, value);
    EXPECT_EQ(box.buttons, expected[value]) << value;
    // The default button is always the first of the set, such as kMrYes for value 3.
    EXPECT_EQ(box.default_button, expected[value].front()) << value;
  }
}

TEST(MsgBox, CaptionsFollowTheKind) {
  // Confirmation is captioned "Confirm", and an out-of-range kind such as 9 falls back to
  // "Information".
  const std::pair<MsgKind, const char*> cases[] = {{MsgKind::Warning, "Warning"},
                                                   {MsgKind::Error, "Error"},
                                                   {MsgKind::Information, "Information"},
                                                   {MsgKind::Confirmation, "Confirm"},
                                                   {static_cast<MsgKind>(9), "Information"}};
  for (const auto& [kind, caption] : cases) EXPECT_EQ(MakeMsgBox("t", kind, kMbOk).caption, caption);
}

// Only blanks at the very end are stripped, tab, CR and LF included; blanks inside the text stay.
// Five spaces are then appended, so empty or all-blank text becomes exactly five spaces.
TEST(MsgBox, TextLosesTrailingBlanksAndGetsFiveSpaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"Abc  \n", "Abc     "},
      {"Line one   \nLine two", "Line one   \nLine two     "},
      {"\t\r\n ", "     "},
      {"", "     "},
      {"Caf\xe9\xa0", "Caf\xe9\xa0     "},  // 0xA0 is a character, not a blank
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(MakeMsgBox(text, MsgKind::Error, kMbOk).text, shown);
}

// The inner host, installed last, receives both boxes. Its scripted No answers the first box, and
// TakeDefault lets the second take its default OK.
TEST(MsgDialog, GoesThroughTheInstalledHostAndRestoresThePreviousOne) {
  {
    test::ScriptedMsgDialog outer;
    {
      test::ScriptedMsgDialog inner;
      inner.Answer(kMrNo);
      inner.TakeDefault();
      EXPECT_EQ(MsgDialog("Delete it?", MsgKind::Confirmation, kMbYesNo), kMrNo);
      EXPECT_EQ(MsgDialog("Go on?", MsgKind::Confirmation, kMbOkCancel), kMrOk);
      EXPECT_EQ(inner.texts(), (std::vector<std::string>{"Delete it?", "Go on?"}));
      EXPECT_EQ(inner.boxes()[0].caption, "Confirm");
    }
    // Destroying the inner host reinstates the outer one.
    EXPECT_EQ(CurrentMsgDialogHost(), &outer);
    outer.Answer(kMrOk);
    MsgDialog("Done", MsgKind::Information, kMbOk);
    EXPECT_EQ(outer.boxes().size(), 1u);
  }
  EXPECT_EQ(CurrentMsgDialogHost(), nullptr);
}

// Two boxes were not scripted. The test expects a single failure message that counts them, lists
// each as [caption] "text", and omits the scripted box.
TEST(ScriptedMsgDialog, FailsTheTestOnceForTheBoxesItWasNotToldOfNamingEach) {
  const std::vector<std::string> failures = test::FailuresOf([] {
    test::ScriptedMsgDialog boxes;
    boxes.Answer(kMrYes);
    EXPECT_EQ(MsgDialog("Delete it?", MsgKind::Confirmation, kMbYesNo), kMrYes);
    // Unexpected boxes still take their default button, so the code goes on.
    EXPECT_EQ(MsgDialog("Go on?", MsgKind::Confirmation, kMbOkCancel), kMrOk);
    EXPECT_EQ(MsgDialog("Disk full", MsgKind::Error, kMbOk), kMrOk);
  });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(test::Contains(failures[0], "2 message box(es)")) << failures[0];
  EXPECT_TRUE(test::Contains(failures[0], "[Confirm] \"Go on?\"")) << failures[0];
  EXPECT_TRUE(test::Contains(failures[0], "[Error] \"Disk full\"")) << failures[0];
  EXPECT_FALSE(test::Contains(failures[0], "Delete it?")) << "the scripted box is no failure";
}

// A test that reads the boxes back checks them itself; a box shown after
// that is unexpected again.
TEST(ScriptedMsgDialog, ReadingTheBoxesBackExpectsThoseShownSoFar) {
  // After texts() is read, "Saved." counts as checked, so only the later "Disk full" is reported,
  // as 1 box.
  const std::vector<std::string> failures = test::FailuresOf([] {
    test::ScriptedMsgDialog boxes;
    MsgDialog("Saved.", MsgKind::Information, kMbOk);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Saved."});
    MsgDialog("Disk full", MsgKind::Error, kMbOk);
  });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(test::Contains(failures[0], "1 message box(es)")) << failures[0];
  EXPECT_TRUE(test::Contains(failures[0], "[Error] \"Disk full\"")) << failures[0];
  // Reading boxes() also marks the shown boxes as checked, so nothing fails.
  EXPECT_EQ(test::FailuresOf([] {
              test::ScriptedMsgDialog boxes;
              MsgDialog("Saved.", MsgKind::Information, kMbOk);
              EXPECT_EQ(boxes.boxes().size(), 1u);
            }),
            std::vector<std::string>{});
}

// Script entries are used in order. TakeDefault serves the first box, whose default was changed to
// No, and the scripted Cancel serves the second box.
TEST(ScriptedMsgDialog, ScriptedBoxesAndDefaultsTakenOnPurposeAreNoFailure) {
  EXPECT_EQ(test::FailuresOf([] {
              test::ScriptedMsgDialog boxes;
              boxes.TakeDefault();
              boxes.Answer(kMrCancel);
              MsgBox safer = MakeMsgBox("Overwrite?", MsgKind::Confirmation, kMbYesNo);
              safer.default_button = kMrNo;
              EXPECT_EQ(ShowMsgBox(safer), kMrNo);
              EXPECT_EQ(MsgDialog("Go on?", MsgKind::Confirmation, kMbOkCancel), kMrCancel);
            }),
            std::vector<std::string>{});
}

// Yes is scripted for a box that has only OK. The failure names that box.
TEST(ScriptedMsgDialog, AnAnswerThatIsNotAButtonOfTheBoxFailsTheTest) {
  const std::vector<std::string> failures = test::FailuresOf([] {
    test::ScriptedMsgDialog boxes;
    boxes.Answer(kMrYes);
    MsgDialog("Saved.", MsgKind::Information, kMbOk);
  });
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(test::Contains(failures[0], "[Information] \"Saved.\"")) << failures[0];
}

// Fails if an earlier test left a host installed. Each set answers its most cautious button: OK
// when OK is the only one, Cancel whenever it is present, and otherwise No.
TEST(MsgDialog, WithoutAHostNeverAgrees) {
  ASSERT_EQ(CurrentMsgDialogHost(), nullptr);
  const std::pair<int, int> cases[] = {
      {kMbOk, kMrOk}, {kMbOkCancel, kMrCancel}, {kMbYesNoCancel, kMrCancel}, {kMbYesNo, kMrNo}};
  for (const auto& [buttons, answer] : cases) EXPECT_EQ(MsgDialog("q", MsgKind::Confirmation, buttons), answer);
}

}  // namespace
}  // namespace fhr
