#pragma once
// The help pages and the topics that open them. A window that offers help
// names its topic as "::/html/<page>.htm><layout>": the page is an HTML file
// of the help folder ("help/" in the program directory) and the layout names
// a help window style, which means nothing here since one help window shows
// every page. A topic without a page (">fhrhelp") opens the contents page.
// The engine decides which file a topic opens and what to tell the user when
// there is none; the desktop shows the page.
#include <optional>
#include <string>
#include <string_view>

namespace fhr {

namespace help_topic {
inline constexpr const char* kStart = "::/html/start.htm>fhrhelp";
inline constexpr const char* kContents = ">fhrhelp";
inline constexpr const char* kOptions = "::/html/options.htm>optshelp";
inline constexpr const char* kKeyrings = "::/html/keyrings.htm>keyshelp";
inline constexpr const char* kConfigMessages = "::/html/nymcfgmsgs.htm>cfgmsghelp";
inline constexpr const char* kNymOptions = "::/html/nymoptions.htm>cfgmsghelp";
inline constexpr const char* kNewsAccount = "::/html/nntphost.htm>newshelp";
inline constexpr const char* kNewsAccounts = "::/html/nntpman.htm>newshelp";
inline constexpr const char* kProxy = "::/html/proxyhost.htm>proxyhelp";
inline constexpr const char* kProxies = "::/html/proxyman.htm>proxyhelp";
inline constexpr const char* kSubjectLine = "::/html/subjectlines.htm>newshelp";
inline constexpr const char* kSubjectLines = "::/html/subjectman.htm>newshelp";
inline constexpr const char* kNymservers = "::/html/nymservers.htm>nymsrvhelp";
}  // namespace help_topic

// The page a topic without one opens: the list of every help page.
inline constexpr const char* kHelpContentsPage = "index.htm";

// The page file a topic opens ("options.htm"); kHelpContentsPage for a topic
// that names no page. nullopt when the named page is not a plain file name
// of letters, digits, "-" and "_" ending in ".htm": nothing a topic says can
// reach a file outside the help folder.
std::optional<std::string> HelpPageOfTopic(std::string_view topic);

// The help folder of a program directory (which ends with "/").
std::string HelpFolderOf(const std::string& appDir);

// What asking for a topic comes to: the page to show, or the text that
// tells the user why there is none.
struct HelpLookup {
  std::string pageFile;  // full path of the page; empty when `problem` is set
  std::string problem;   // an information message; empty when a page is found
};

// The help pages of one program run. Help counts as installed when the help
// folder exists as start-up finds it; each page is looked for when it is
// asked for, so a page removed later is reported rather than shown blank.
class HelpPages {
 public:
  void Start(std::string folder);
  void End();
  bool Started() const { return started_; }
  bool Available() const { return available_; }
  // The help folder, ending with "/".
  const std::string& Folder() const { return folder_; }
  HelpLookup Find(std::string_view topic) const;

 private:
  std::string folder_;
  bool started_ = false;
  bool available_ = false;
};

}  // namespace fhr
