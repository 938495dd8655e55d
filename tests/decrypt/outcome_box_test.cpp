// Which box a window shows after decrypting a stored message: one for each
// way the decryption stops before gpg runs, none when the workflow has
// already told the user (gpg or the user stopped it) or nothing went wrong.
#include <gtest/gtest.h>

#include "decrypt/outcome_box.h"
#include "support/scripted_msgdialog.h"

namespace fhr {
namespace {

TEST(OutcomeBox, EachOutcomeHasItsBoxOrNone) {
  const std::string noType =
      "PROBLEM! I don't have a nymserver type for: nym.example   \nThat won't work. Are you sure it's a nymserver? "
      "Maybe you need    \nto added it to the list of nymservers.   \n\nI can't prepare the message. Copy failed!.";
  const struct Case {
    StoredDecryptStatus status;
    bool shown;
    std::string text;
    std::string caption;
  } cases[] = {
      {StoredDecryptStatus::kNothingToDecrypt, true, "Nothing to decrypt!", "Information"},
      {StoredDecryptStatus::kNoNymKey, true, "Problem: there isn't a PGP key for this nym.   \nPossibly you deleted it...",
       "Information"},
      {StoredDecryptStatus::kNoNymserverType, true, noType, "Error"},
      {StoredDecryptStatus::kFailed, false, "", ""},
      {StoredDecryptStatus::kDecrypted, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.empty() ? "no box" : c.text);
    const std::optional<OutcomeBox> box = OutcomeBoxFor(c.status, "nym.example");
    ASSERT_EQ(box.has_value(), c.shown);
    if (box) {
      EXPECT_EQ(box->text, c.text);
      EXPECT_EQ(MakeMsgBox(box->text, box->kind, kMbOk).caption, c.caption);
    }

    // Showing it puts exactly that box, with OK alone, through the installed host.
    test::ScriptedMsgDialog boxes;
    if (c.shown) boxes.Answer(kMrOk);
    EXPECT_EQ(ShowOutcomeBox(c.status, "nym.example"), c.shown);
    if (c.shown) {
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
      EXPECT_EQ(boxes.boxes().front().caption, c.caption);
      EXPECT_EQ(boxes.boxes().front().buttons, std::vector<int>{kMrOk});
    } else {
      EXPECT_TRUE(boxes.boxes().empty());
    }
  }
}

}  // namespace
}  // namespace fhr
