// The command line's don't-show-again notice and `fhr-cli notices`.
#include "cli/cli_dont_show_again.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_msgdialog.h"
#include "core/settings.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr::cli {
namespace {

// Each case uses a fresh settings file. Its typed lines answer the box first and the tick question
// second. A given --yes or --no answers without reading them, and with no terminal the box is
// refused.
TEST(CliDontShowAgain, AnswersAndTheTickComeFromTheTerminalNeverFromOptions) {
  struct Case {
    const char* name;
    std::optional<bool> yes;
    bool interactive;
    const char* typed;
    int result;
    std::string dontshow;  // "dontshow" afterwards
  } cases[] = {
      {"terminal: OK, then silence it", std::nullopt, true, "ok\ny\n", kMrOk, "commas"},
      {"terminal: Cancel, then silence it", std::nullopt, true, "c\nyes\n", kMrCancel, "commas"},
      {"terminal: OK, keep showing it", std::nullopt, true, "o\nn\n", kMrOk, ""},
      {"terminal: nothing typed for the tick keeps it", std::nullopt, true, "o\n", kMrOk, ""},
      {"--yes is OK and silences nothing", true, true, "", kMrOk, ""},
      {"--no is Cancel", false, false, "", kMrCancel, ""},
      {"no terminal refuses", std::nullopt, false, "o\ny\n", kMrCancel, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Settings settings(dir.file("fhr.ini"));
    std::istringstream in(c.typed);
    std::ostringstream err;
    CliMsgDialogHost boxes(in, err, c.yes, c.interactive);
    ScopedMsgDialogHost boxesInstalled(&boxes);
    // The notice host is built over the message box host, so boxes must exist first.
    CliDontShowAgainHost notices(boxes, c.yes, c.interactive);
    ScopedDontShowAgainHost noticesInstalled(&notices);
    // The key "commas" is the word added to the "dontshow" setting when the notice is silenced.
    const DontShowAgainNotice notice{"commas", "Encrypt-Key Comma Usage", "Commas separate passwords.", true};
    EXPECT_EQ(ShowDontShowAgain(settings, notice), c.result);
    EXPECT_EQ(settings.Text("dontshow"), c.dontshow);
    EXPECT_NE(err.str().find("Encrypt-Key Comma Usage: Commas separate passwords."), std::string::npos) << err.str();
    // Once silenced, the notice is not shown again.
    std::ostringstream().swap(err);
    ShowDontShowAgain(settings, notice);
    EXPECT_EQ(err.str().empty(), !c.dontshow.empty()) << err.str();
  }
}

TEST(NoticesCli, ListsAndResetsWhatDontShowSilences) {
  test::TempDir dir;
  // Three notices are silenced before any command runs; ls prints one per line, in the stored
  // order.
  Settings(dir.file("fhr.ini")).SetText("dontshow", "chkmail,commas,symmetric");
  auto ls = test::RunCliIn(dir.path(), {"notices", "ls"});
  EXPECT_EQ(ls.status, 0) << ls.err;
  EXPECT_EQ(ls.out, "chkmail\ncommas\nsymmetric\n");

  // "Commas" resets the stored "commas". Resetting "commas" right after fails only because it is
  // already gone.
  auto one = test::RunCliIn(dir.path(), {"notices", "reset", "Commas"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(test::RunCliIn(dir.path(), {"notices", "ls"}).out, "chkmail\nsymmetric\n");

  auto unknown = test::RunCliIn(dir.path(), {"notices", "reset", "commas"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "fhr-cli: the notice 'commas' is not silenced\n");

  // Reset with no key clears every silenced notice.
  auto all = test::RunCliIn(dir.path(), {"notices", "reset"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(test::RunCliIn(dir.path(), {"notices", "ls"}).out, "");

  // An unknown subcommand is a usage error with status 2, and --help lists the same form.
  auto bad = test::RunCliIn(dir.path(), {"notices", "rm"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "fhr-cli: usage: fhr-cli notices ls | reset [KEY]\n");
  EXPECT_NE(test::RunCli({"--help"}).out.find("notices ls | reset [KEY]"), std::string::npos);
}

}  // namespace
}  // namespace fhr::cli
