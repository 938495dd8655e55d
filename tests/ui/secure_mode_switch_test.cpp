// File > Secure mode from the desktop: the switch saves at once, and its
// notice is told only after a successful save.
#include "ui/secure_mode_switch.h"

#include <gtest/gtest.h>

namespace fhr {
namespace {

TEST(SecureModeSwitch, SavesAtOnceAndTellsTheNoticeOnlyAfterTheSave) {
  struct Case {
    const char* name;
    bool switched;
    std::string notice;
    bool saved;
    bool wantSave;
    std::string wantNotice;
  };
  const Case cases[] = {
      {"switched and saved", true, "Secure mode is on.", true, true, "Secure mode is on."},
      {"switched, nothing to tell", true, "", true, true, ""},
      {"switched, save failed", true, "Secure mode is on.", false, true, ""},
      {"cancelled", false, "", true, false, ""},
  };
  for (const Case& c : cases) {
    int saves = 0;
    const std::string told = SwitchSecureModeAndSave({
        [&c](std::string* notice) {
          *notice = c.notice;
          return c.switched;
        },
        [&c, &saves] {
          ++saves;
          return c.saved;
        },
    });
    EXPECT_EQ(saves, c.wantSave ? 1 : 0) << c.name;
    EXPECT_EQ(told, c.wantNotice) << c.name;
  }
}

}  // namespace
}  // namespace fhr
