// What a terminal gets of a message's text: its control bytes shown as
// escapes, everything else as it is.
#include "cli/message_output.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fhr::cli
