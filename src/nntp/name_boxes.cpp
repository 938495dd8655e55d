/*
 * Builds the choices for the account and proxy name boxes, and the warnings shown when a saved
 * choice no longer has a record. Both NameBoxEntries overloads filter their names first. They then
 * hand them to SortedAfterNone, which sorts them and puts kNoneName at the head.
 */
#include "nntp/name_boxes.h"

#include <algorithm>

#include "core/text_helpers.h"

namespace fhr {
namespace {

// The comparison lowers ASCII letters only. stable_sort keeps names that differ only in case in
// their given order. kNoneName goes in after sorting, so it leads even when a name would sort
// before it.
std::vector<std::string> SortedAfterNone(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return AsciiLowered(a) < AsciiLowered(b); });
  names.insert(names.begin(), kNoneName);
  return names;
}

}  // namespace

std::vector<std::string> NameBoxEntries(const StringList& keyed, bool skipBlankNames) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    std::string name = keyed.Name(i);
    // With skipBlankNames only blank names are dropped. Without it, only lines lacking '=' are
    // dropped, so a line such as "=x" still adds an empty name.
    if (skipBlankNames && IsBlankLine(name)) continue;
    if (!skipBlankNames && keyed[i].find('=') == std::string::npos) continue;
    names.push_back(std::move(name));
  }
  return SortedAfterNone(std::move(names));
}

std::vector<std::string> NameBoxEntries(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return IsBlankLine(name); });
  return SortedAfterNone(std::move(names));
}

std::string MissingAccountText(const std::string& name) {
  return "The NNTP host you've been using, " + name + ", is missing! You  \ndon't currently have a host assigned.";
}

std::string MissingProxyText(const std::string& name) {
  return "The NNTP proxy you've been using, " + name + ", is missing! You  \ndon't currently have a proxy assigned.";
}

std::string GoneAccountText(const std::string& name) {
  return "Problem! Your previously active news account, '" + name +
         "', is   \nmissing. Currently, you don't have an active account. You'll need to   \nselect one, before you "
         "can continue.";
}

}  // namespace fhr
