// What a terminal gets of a message's text: its control bytes shown as
// escapes, everything else as it is.
#include "cli/message_output.h"

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr::cli {
namespace {

TEST(MessageOutput, TerminalSafeLine) {
  struct Case {
    std::string line;
    std::string shown;
  } cases[] = {
      {"plain text, tabs\tstay", "plain text, tabs\tstay"},
      {"\x1b[8A\x1b[Jerased", "\\x1B[8A\\x1B[Jerased"},            // cursor up, erase below
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},                    // window title, bell
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"back\bspace\x7f", "back\\x08space\\x7F"},
      {"over\rwrite", "over\\x0Dwrite"},                             // a CR inside a line
      {"line end\r", "line end\r"},                                  // CR LF stays a line end
      {"C1 \xc2\x9b" "2J and \xc2\x85", "C1 \\xC2\\x9B2J and \\xC2\\x85"},  // CSI and NEL in UTF-8
      {"UTF-8 \xc3\xa9\xc2\xa0\xe2\x82\xac stays", "UTF-8 \xc3\xa9\xc2\xa0\xe2\x82\xac stays"},
      {"Latin-1 \xe9 stays", "Latin-1 \xe9 stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalSafeLine(c.line), c.shown) << c.line;
}

// A refusal that quotes what it was given shows that name's control bytes
// instead of sending them to the terminal.
TEST(MessageOutput, RefusalsQuoteNamesWithTheirControlBytesShown) {
  test::TempDir dir;
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"account", "rm", "ev\x1b]0;owned\x07il"}, "ev\\x1B]0;owned\\x07il"},
      {{"nymserver", "rm", "ev\x1b[2Jil"}, "ev\\x1B[2Jil"},
  };
  for (const auto& c : cases) {
    const test::CliResult r = test::RunCliIn(dir.path(), c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace fhr::cli
