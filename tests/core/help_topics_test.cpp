// Which page a help topic opens, what the user is told when help or the page
// is missing, and the pages themselves: every local link reaches a page of
// the folder and nothing is fetched from elsewhere.
#include "core/help_topics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/temp_dir.h"

namespace fhr {
namespace {

TEST(HelpTopics, NameTheirPageFile) {
  const struct {
    const char* topic;
    std::optional<std::string> page;
  } cases[] = {
      {help_topic::kOptions, "options.htm"},
      {help_topic::kNewsAccount, "nntphost.htm"},
      {help_topic::kContents, "index.htm"},
      {"", "index.htm"},
      {"::/html/start.htm", "start.htm"},
      // Nothing a topic says leaves the help folder or names another kind of file.
      {"::/html/../secret.htm>x", std::nullopt},
      {"::/html/sub/page.htm>x", std::nullopt},
      {"::/html//etc/passwd>x", std::nullopt},
      {"::/html/.htm>x", std::nullopt},
      {"::/html/page.html>x", std::nullopt},
      {"::/html/page.htm.sh>x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpPageOfTopic(c.topic), c.page) << c.topic;
}

TEST(HelpTopics, FindThePageOrSayWhyNot) {
  test::TempDir t;
  t.write("help/options.htm", "<html></html>");
  mkdir(t.file("help/keyrings.htm").c_str(), 0755);  // a folder is no page

  HelpPages help;
  help.Start(t.file("help"));
  EXPECT_TRUE(help.Available());
  EXPECT_EQ(help.Find(help_topic::kOptions).pageFile, t.file("help/options.htm"));
  EXPECT_EQ(help.Find(help_topic::kOptions).problem, "");
  const std::string noHelp = "Sorry, there is no program help available!     \n";
  EXPECT_EQ(help.Find(help_topic::kProxy).problem, noHelp + "The help file proxyhost.htm is missing.");
  EXPECT_EQ(help.Find(help_topic::kKeyrings).problem, noHelp + "The help file keyrings.htm is missing.");
  EXPECT_EQ(help.Find("::/html/../options.htm>x").problem,
            noHelp + "The help file ::/html/../options.htm>x is missing.");

  HelpPages none;
  none.Start(t.file("nowhere"));
  EXPECT_FALSE(none.Available());
  EXPECT_EQ(none.Find(help_topic::kOptions).problem, noHelp + "HTML help is not installed on this PC.");
  help.End();
  EXPECT_FALSE(help.Available());
  EXPECT_EQ(help.Find(help_topic::kOptions).problem, noHelp + "HTML help is not installed on this PC.");
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pages as they are shipped: every topic a window asks for is there,
// every local link and image of a page reaches a file of the folder, and no
// page loads anything from elsewhere (an outside link opens only when the
// user follows it).
TEST(HelpPagesAsShipped, AreWholeAndLocal) {
  const std::filesystem::path folder = std::filesystem::path(FHR_SOURCE_DIR) / "data" / "help";
  for (const char* topic :
       {help_topic::kStart, help_topic::kContents, help_topic::kOptions, help_topic::kKeyrings,
        help_topic::kConfigMessages, help_topic::kNymOptions, help_topic::kNewsAccount, help_topic::kNewsAccounts,
        help_topic::kProxy, help_topic::kProxies, help_topic::kSubjectLine, help_topic::kSubjectLines,
        help_topic::kNymservers}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / *HelpPageOfTopic(topic))) << topic;
  }
  const std::regex reference(R"re(<(\w+)[^>]*?\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    const std::string text = ReadText(entry.path());
    const std::string name = entry.path().filename().string();
    EXPECT_NE(text.find("<title>"), std::string::npos) << name;
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      const std::string tag = (*it)[1].str();
      const std::string target = (*it)[2].str();
      const bool outside = target.find("://") != std::string::npos || target.starts_with("mailto:") ||
                           target.starts_with("//");
      if (outside) {
        EXPECT_EQ(tag, "a") << name << " loads " << target;
        continue;
      }
      const std::string file = target.substr(0, target.find('#'));
      if (file.empty()) continue;  // a place on the same page
      EXPECT_EQ(file.find('/'), std::string::npos) << name << " -> " << target;
      EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << name << " -> " << target;
    }
  }
  EXPECT_GE(pages, 13);
}

}  // namespace
}  // namespace fhr
