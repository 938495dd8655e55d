// The secure-mode passphrase dialog's rules without widgets: the quality
// meter and what pressing OK does in each form.
#include "storage/secmode_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/msgdialog.h"
#include "support/caught_failures.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_passphrase_prompt.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

// Quality is scored from the classes of characters used and the length. Each row's comment gives
// the bits, and the expected score is lower (47 bits score 36). Upper- and lower-case letters each
// count as a 26-symbol class, and bytes from 80 to FF are counted one by one.
TEST(PassphraseQuality, BitsFromTheCharacterClassesUsed) {
  const std::pair<std::string, int> rows[] = {
      {"", 0},
      {"a", 3},            // 26 letters: 4 bits
      {"abcdefghij", 36},  // 47 bits
      {"a1", 8},           // a digit counts as 20-40: 59 symbols, 11 bits
      {"A", 3},
      {"\x01", 3},         // 32 symbols: 5 bits
      {"\xC3\xA9", 10},    // two bytes from 80-FF: 14 bits
      {std::string(40, 'x') + "Y1{", 100},
  };
  for (const auto& [text, quality] : rows) EXPECT_EQ(PassphraseQuality(text), quality) << text;
}

struct Press {
  std::string phrase, confirmation;
  bool quit = false;
};

// Presses OK with each entry in turn; returns the check of the last.
TDBSecModeDlg::Check PressAll(TDBSecModeDlg& dialog, const std::vector<Press>& presses) {
  TDBSecModeDlg::Check check;
  for (const Press& p : presses) {
    SecModeEntry entry{p.phrase, p.confirmation, p.quit};
    check = dialog.PressOk(entry);
    EXPECT_TRUE(entry.phrase.empty() && entry.confirmation.empty()) << "the entry is wiped";
  }
  return check;
}

// In set-up and change, the current passphrase passed in is not checked. An empty entry, five
// characters, a mismatched confirmation and three two-byte characters are each refused with a box.
// Length is counted in characters, so six bytes are still too short, and a too-short entry also
// asks for the quality meter to be reset.
TEST(SecModeDialog, SetUpAndChangeCheckLengthAndConfirmation) {
  for (SecModeDlgMode mode : {SecModeDlgMode::kSetUp, SecModeDlgMode::kChange}) {
    test::ScriptedMsgDialog dialogs;
    TDBSecModeDlg dialog(mode, "ignored");
    EXPECT_TRUE(dialog.Accepted().empty());
    auto check = PressAll(dialog, {{"", ""}});
    EXPECT_FALSE(check.close);
    check = PressAll(dialog, {{"five5", "five5"}});
    EXPECT_FALSE(check.close);
    EXPECT_TRUE(check.resetQuality);
    check = PressAll(dialog, {{"sixsix", "sixsiX"}});
    EXPECT_FALSE(check.close);
    check = PressAll(dialog, {{"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}});
    EXPECT_FALSE(check.close) << "three characters, though six bytes";
    check = PressAll(dialog, {{"sixsix", "sixsix"}});
    EXPECT_TRUE(check.close);
    EXPECT_EQ(check.result, kMrOk);
    EXPECT_EQ(dialog.Accepted(), "sixsix");
    // Four boxes for the four refusals; the accepted press shows none.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Enter a passphrase or click Cancel!",
                                                         "Your passphrase needs to be at least 6 characters long!",
                                                         "Your passphrase entries don't match.",
                                                         "Your passphrase needs to be at least 6 characters long!"}));
  }
}

// Opening checks neither length nor confirmation: three characters with an empty confirmation
// close the dialog.
TEST(SecModeDialog, OpenTakesAnyNonEmptyPassphrase) {
  test::ScriptedMsgDialog dialogs;
  TDBSecModeDlg dialog(SecModeDlgMode::kOpen);
  EXPECT_FALSE(PressAll(dialog, {{"", ""}}).close);
  const auto check = PressAll(dialog, {{"abc", ""}});
  EXPECT_TRUE(check.close);
  EXPECT_EQ(dialog.Accepted(), "abc");
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Enter a passphrase or click Cancel!"});
}

// When permission is asked, each wrong passphrase shows "Bad passphrase!" and the third closes the
// dialog as cancelled. Asking to quit with the right passphrase first asks for confirmation: No
// keeps the dialog open, and Yes closes it with the quit result.
TEST(SecModeDialog, PermissionCountsBadAttemptsAndConfirmsQuitting) {
  {
    test::ScriptedMsgDialog dialogs;
    TDBSecModeDlg dialog(SecModeDlgMode::kPermission, "current");
    EXPECT_FALSE(PressAll(dialog, {{"bad", ""}, {"worse", ""}}).close);
    const auto check = PressAll(dialog, {{"worst", ""}});
    EXPECT_TRUE(check.close);
    EXPECT_EQ(check.result, kMrCancel);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>(3, "Bad passphrase!"));
  }
  {
    test::ScriptedMsgDialog dialogs;
    TDBSecModeDlg dialog(SecModeDlgMode::kPermission, "current");
    // Scripts the reply to the confirmation box that the quit request raises.
    dialogs.Answer(kMrNo);
    EXPECT_FALSE(PressAll(dialog, {{"current", "", true}}).close);
    dialogs.Answer(kMrYes);
    const auto quit = PressAll(dialog, {{"current", "", true}});
    EXPECT_TRUE(quit.close);
    EXPECT_EQ(quit.result, kSecModeQuitResult);
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].kind, MsgKind::Confirmation);
  }
  test::ScriptedMsgDialog dialogs;
  TDBSecModeDlg dialog(SecModeDlgMode::kPermission, "current");
  const auto ok = PressAll(dialog, {{"current", ""}});
  EXPECT_TRUE(ok.close);
  EXPECT_EQ(ok.result, kMrOk);
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST(SecModeDialog, WithoutAPromptTheDialogIsCancelled) {
  // With the prompt set to null there is nothing to show the dialog on, and it comes back
  // cancelled.
  ScopedPassphrasePrompt none(nullptr);
  TDBSecModeDlg dialog(SecModeDlgMode::kOpen);
  EXPECT_EQ(ShowSecModeDialog(dialog), kMrCancel);
}

// The scripted prompt answers a dialog from its script; a dialog the script
// leaves open is cancelled and fails the test, unless the test scripted the
// Cancel itself.
TEST(ScriptedPassphrasePrompt, ADialogTheScriptLeavesOpenFailsTheTest) {
  const struct {
    const char* what;
    std::function<void(test::ScriptedPassphrasePrompt&)> script;
    bool refused;  // the script's first entry is refused with a box
    int result;
    // Whether exactly one test failure is expected from the case.
    bool fails;
  } cases[] = {
      {"nothing scripted", [](test::ScriptedPassphrasePrompt&) {}, false, kMrCancel, true},
      {"too short, then nothing", [](test::ScriptedPassphrasePrompt& p) { p.Type("short"); }, true, kMrCancel, true},
      {"too short, then Cancel",
       [](test::ScriptedPassphrasePrompt& p) {
         p.Type("short");
         p.Cancel();
       },
       true, kMrCancel, false},
      {"accepted", [](test::ScriptedPassphrasePrompt& p) { p.TypeTwice("correct horse"); }, false, kMrOk, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    // FailuresOf collects the test failures raised inside instead of letting them fail this test,
    // so the expected one can be counted.
    const std::vector<std::string> failures = test::FailuresOf([&] {
      test::ScriptedMsgDialog boxes;
      test::ScriptedPassphrasePrompt prompt;
      c.script(prompt);
      // The refused entry raises a box, answered OK here so the script can go on.
      if (c.refused) boxes.Answer(kMrOk);
      TDBSecModeDlg dialog(SecModeDlgMode::kSetUp);
      result = ShowSecModeDialog(dialog);
    });
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(failures.size(), c.fails ? 1u : 0u);
    if (c.fails) {
      EXPECT_TRUE(test::Contains(failures[0], "[ Secure Mode ]")) << failures[0];
    }
  }
}

}  // namespace
}  // namespace fhr
