// The don't-show-again rule: when a notice is shown, what it answers, and
// when its key goes into "dontshow".
#include "core/dont_show_again.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/caught_failures.h"
#include "support/faulty_file_layer.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_notice.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

// Fixture giving each test its own temporary directory, a settings file inside it and a scripted
// notice host. The test without a host removes that host explicitly.
class DontShowAgain : public ::testing::Test {
 protected:
  // Every notice built here has the key "commas". withCancel decides whether Cancel is a button.
  // The last table row shows that a Cancel reply to a notice without Cancel comes back as kMrOk.
  DontShowAgainNotice Notice(bool withCancel) { return {"commas", "Encrypt-Key Comma Usage", "text", withCancel}; }
  test::TempDir dir_;
  // Members are built in declaration order, so dir_ exists before the settings file path is taken
  // from it.
  Settings settings_{dir_.file("fhr.ini")};
  test::ScriptedNotice host_;
};

TEST_F(DontShowAgain, RuleTable) {
  struct Case {
    const char* what;
    std::string stored;  // "dontshow" before
    bool withCancel;
    DontShowAgainReply reply;
    // Whether the host must be asked at all. It is false only when "dontshow" already holds the
    // key.
    bool shown;
    // What ShowDontShowAgain must return, which is not always the scripted reply.
    int result;
    std::string after;  // "dontshow" after
  } cases[] = {
      {"absent, OK", "", true, {kMrOk, false}, true, kMrOk, ""},
      {"absent, Cancel", "chkmail", true, {kMrCancel, false}, true, kMrCancel, "chkmail"},
      {"tick and OK", "chkmail", true, {kMrOk, true}, true, kMrOk, "chkmail,commas"},
      {"tick and Cancel still stores", "", true, {kMrCancel, true}, true, kMrCancel, "commas"},
      {"present counts as OK", "chkmail,commas", true, {kMrCancel, false}, false, kMrOk, "chkmail,commas"},
      {"present in another case", "COMMAS", true, {kMrCancel, false}, false, kMrOk, "COMMAS"},
      {"a longer key is another key", "commas2", true, {kMrOk, false}, true, kMrOk, "commas2"},
      {"closed without Cancel is OK", "", false, {kMrCancel, false}, true, kMrOk, ""},
  };
  // The key matches whole entries, case aside. "COMMAS" silences the notice, but "commas2" does
  // not. A tick appends the key after a comma, so "chkmail" becomes "chkmail,commas", and it does
  // so even when the answer is Cancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(settings_.SetText("dontshow", c.stored));
    // The host outlives the rows, so its record of shown keys is emptied before each one.
    host_.shown.clear();
    // An answer is scripted only for rows where the notice must appear.
    if (c.shown) host_.Answer(c.reply);
    EXPECT_EQ(ShowDontShowAgain(settings_, Notice(c.withCancel)), c.result);
    EXPECT_EQ(host_.shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(settings_.Text("dontshow"), c.after);
  }
}

// Only one answer is scripted. The second call must return kMrOk from the stored key alone,
// without reaching the host.
TEST_F(DontShowAgain, TickedOnceIsNeverShownAgain) {
  host_.Answer({kMrOk, true});
  EXPECT_EQ(ShowDontShowAgain(settings_, Notice(true)), kMrOk);
  EXPECT_EQ(ShowDontShowAgain(settings_, Notice(true)), kMrOk);
  EXPECT_EQ(host_.shown, std::vector<std::string>({"commas"}));
}

// With no notice host, the notice falls back to an ordinary message box with the notice's caption
// and OK/Cancel. That box has no tick, so Cancel stores nothing.
TEST_F(DontShowAgain, WithoutAHostTheNoticeIsAPlainBoxThatCannotBeTicked) {
  InstallDontShowAgainHost(nullptr);
  test::ScriptedMsgDialog dialogs;
  dialogs.Answer(kMrCancel);
  EXPECT_EQ(ShowDontShowAgain(settings_, Notice(true)), kMrCancel);
  ASSERT_EQ(dialogs.boxes().size(), 1u);
  EXPECT_EQ(dialogs.boxes()[0].caption, "Encrypt-Key Comma Usage");
  EXPECT_EQ(dialogs.boxes()[0].buttons, std::vector<int>({kMrOk, kMrCancel}));
  EXPECT_EQ(settings_.Text("dontshow"), "");
}

// Writes fail with ENOSPC. The user's Cancel is still returned, one box reports the failed write,
// and the key stays out of "dontshow".
TEST_F(DontShowAgain, ATickThatCannotBeWrittenIsReportedAndTheAnswerStands) {
  test::ScriptedMsgDialog dialogs;
  test::FaultyFileLayer disk;
  disk.Fail(test::FileOp::kWrite, ENOSPC);
  host_.Answer({kMrCancel, true});
  EXPECT_EQ(ShowDontShowAgain(settings_, Notice(true)), kMrCancel);
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_TRUE(dialogs.texts()[0].starts_with("I couldn't remember not to show this notice again")) << dialogs.texts()[0];
  EXPECT_EQ(settings_.Text("dontshow"), "");
}

// The inner ScriptedNotice has no answer. FailuresOf must collect exactly one failure naming the
// key, the bracketed caption and the quoted text, while the call still yields kMrOk.
TEST_F(DontShowAgain, ANoticeTheTestDidNotScriptFailsItByName) {
  int result = 0;
  const std::vector<std::string> failures = test::FailuresOf([&] {
    test::ScriptedNotice notices;
    result = ShowDontShowAgain(settings_, Notice(true));
  });
  EXPECT_EQ(result, kMrOk);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(test::Contains(failures[0], "commas [Encrypt-Key Comma Usage] \"text\"")) << failures[0];
}

// SilencedNotices keeps stored order and case. Resetting "commas" removes "Commas" and keeps the
// rest joined by commas. A second reset of the same key fails with the quoted message, and nullopt
// empties the whole list.
TEST_F(DontShowAgain, ResetShowsOneOrEveryNoticeAgain) {
  ASSERT_TRUE(settings_.SetText("dontshow", "chkmail,Commas,symmetric"));
  EXPECT_EQ(SilencedNotices(settings_), StringList({"chkmail", "Commas", "symmetric"}));
  std::string error;
  EXPECT_TRUE(ResetNotices(settings_, "commas", &error)) << error;
  EXPECT_EQ(settings_.Text("dontshow"), "chkmail,symmetric");
  EXPECT_FALSE(ResetNotices(settings_, "commas", &error));
  EXPECT_EQ(error, "the notice 'commas' is not silenced");
  EXPECT_TRUE(ResetNotices(settings_, std::nullopt, &error)) << error;
  EXPECT_EQ(settings_.Text("dontshow"), "");
  EXPECT_FALSE(NoticeSilenced(settings_, "chkmail"));
}

}  // namespace
}  // namespace fhr
