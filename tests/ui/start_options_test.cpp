// The desktop program's command line: which arguments are answered with a
// text instead of a window, and the minimised start.
#include "ui/start_options.h"

#include <gtest/gtest.h>

#include "core/version.h"

namespace fhr {
namespace {

TEST(StartOptions, HelpAndVersionAreAnsweredWithoutAWindow) {
  const std::string help = *CommandLineAnswer({"--help"});
  const std::string version = "fhr " + std::string(kVersion) + " (" + ProgramTitle() + ")\n";
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> answer;
  } cases[] = {
      {{}, std::nullopt},
      {{"-minimized"}, std::nullopt},
      {{"--HELP"}, std::nullopt},  // only the exact spellings
      {{"help"}, std::nullopt},
      {{"-h"}, help},
      {{"-minimized", "--help"}, help},
      {{"--version"}, version},
      {{"-V"}, version},
      {{"-V", "--help"}, version},  // the first one asked for
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(CommandLineAnswer(c.args), c.answer) << shown;
  }
  EXPECT_TRUE(help.starts_with("usage: fhr [-minimized]\n")) << help;
  EXPECT_NE(help.find("-V, --version"), std::string::npos) << help;
}

}  // namespace
}  // namespace fhr
