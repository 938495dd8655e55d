/*
 * Turns help topics into page files of the help folder, or into the message explaining why none
 * can be shown. HelpPageOfTopic reduces a topic to a bare page name. HelpPages::Start fixes the
 * folder and whether help is installed, and Find then checks the page file on each request.
 */
#include "core/help_topics.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "core/paths.h"

namespace fhr {
namespace {

constexpr std::string_view kPagePrefix = "::/html/";
constexpr std::string_view kPageSuffix = ".htm";
constexpr const char* kNoHelp = "Sorry, there is no program help available!     \n";

bool IsPlainPageName(std::string_view name) {
  // The stem must be non-empty, so ".htm" alone is refused. "/" and "." are not allowed in the
  // stem, so a name like "../x.htm" never passes.
  if (name.size() <= kPageSuffix.size() || !name.ends_with(kPageSuffix)) return false;
  const std::string_view stem = name.substr(0, name.size() - kPageSuffix.size());
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> HelpPageOfTopic(std::string_view topic) {
  if (!topic.starts_with(kPagePrefix)) return std::string(kHelpContentsPage);
  std::string_view page = topic.substr(kPagePrefix.size());
  // "::/html/options.htm>optshelp" becomes "options.htm". Without a ">", the whole rest is kept.
  page = page.substr(0, page.find('>'));
  if (!IsPlainPageName(page)) return std::nullopt;
  return std::string(page);
}

std::string HelpFolderOf(const std::string& appDir) { return IncludeTrailingSeparator(appDir) + "help/"; }

void HelpPages::Start(std::string folder) {
  folder_ = IncludeTrailingSeparator(std::move(folder));
  started_ = true;
  // Checked only here: a folder created or removed later does not change Available until Start
  // runs again.
  available_ = IsDirectory(folder_);
}

void HelpPages::End() {
  started_ = false;
  available_ = false;
}

HelpLookup HelpPages::Find(std::string_view topic) const {
  if (!available_) return {.pageFile = {}, .problem = std::string(kNoHelp) + "HTML help is not installed on this PC."};
  const std::optional<std::string> page = HelpPageOfTopic(topic);
  // When the topic names no usable page, the message quotes the whole topic instead.
  const std::string name = page.value_or(std::string(topic));
  if (!page || !IsRegularFile(folder_ + *page)) {
    return {.pageFile = {}, .problem = std::string(kNoHelp) + "The help file " + name + " is missing."};
  }
  return {.pageFile = folder_ + *page, .problem = {}};
}

}  // namespace fhr
