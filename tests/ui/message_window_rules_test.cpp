// The message window's caption and cascade, and the selection a command on
// the shown message starts from.
#include "ui/message_window_rules.h"

#include <gtest/gtest.h>

#include "articles/list_key.h"
#include "ui/command_state.h"

namespace fhr {
namespace {

const std::string kSep(1, kKeySeparator);

TEST(MessageWindowCaption, SenderTwoBlanksAndTheKeysSubject) {
  const std::string key = std::string("170305142201000") + '\x80' + '\x80' + kSep + "hello there" + kSep + "1500" +
                          kSep + "nobody@nym.example" + kSep + "5" + kSep + "line" + kSep + "2000" + kSep + "alice";
  StringList decrypted;
  decrypted.SetText("From: someone <who@example.org>\r\nSubject: x\r\n\r\nbody\r\n");
  EXPECT_EQ(MessageWindowCaption(key, decrypted), "who@example.org  hello there");
  // An article whose text names no sender still shows its subject.
  StringList plain;
  plain.SetText("Newsgroups: alt.anonymous.messages\r\n\r\nbody\r\n");
  EXPECT_EQ(MessageWindowCaption(key, plain), "  hello there");
  // A key with fewer fields than it should have is no reason to fail.
  EXPECT_EQ(MessageWindowCaption("170305142201000", plain), "  ");
}

TEST(WindowCascade, StepsDiagonallyAndRestartsBeforeTheScreensEdges) {
  struct Case {
    const char* name;
    WindowPoint main;
    int width, height, screenWidth, screenHeight;
    std::vector<WindowPoint> want;
  } cases[] = {
      {"three in a row", {100, 50}, 400, 300, 1920, 1080, {{125, 75}, {150, 100}, {175, 125}}},
      // 175+400 > 590-25 for the third: its left edge goes back.
      {"right edge", {100, 50}, 400, 100, 590, 1080, {{125, 75}, {150, 100}, {125, 125}, {150, 150}}},
      // The bottom edge restarts the row but keeps stepping right.
      {"bottom edge", {0, 0}, 100, 500, 1920, 560, {{25, 25}, {50, 25}, {75, 25}}},
      // A window larger than the screen stays at the origin.
      {"larger than the screen", {0, 0}, 2000, 2000, 800, 600, {{25, 25}, {25, 25}}},
  };
  for (const Case& c : cases) {
    WindowCascade cascade;
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      // The main window's position counts only for the first window.
      const WindowPoint main{c.main.x + static_cast<int>(i) * 300, c.main.y};
      const WindowPoint got = cascade.Next(main, c.width, c.height, c.screenWidth, c.screenHeight);
      EXPECT_EQ(got, c.want[i]) << c.name << " window " << i << ": " << got.x << "," << got.y;
    }
  }
}

TEST(EnsureSelection, SelectsTheShownMessagesRowOnlyWhenNothingIsSelected) {
  struct Case {
    int selected, currentRow;
    SelectionPlan want;
  } cases[] = {
      {1, -1, {-1, true}},  // a selection is kept as it is
      {3, 2, {-1, true}},
      {0, 4, {4, true}},    // the shown message's row is selected again
      {0, -1, {-1, false}}, // nothing shown, nothing selected: beep
  };
  for (const Case& c : cases) {
    const SelectionPlan got = EnsureSelection(c.selected, c.currentRow);
    EXPECT_EQ(got.selectRow, c.want.selectRow) << c.selected << " " << c.currentRow;
    EXPECT_EQ(got.ok, c.want.ok) << c.selected << " " << c.currentRow;
  }
}

}  // namespace
}  // namespace fhr
