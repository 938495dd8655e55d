/*
 * Reads and writes the Options dialog's settings as one group and judges the typed news-server
 * time-out. Three tables pair each setting's catalog name with its OptionValues member, so one
 * loop per table covers reading and writing. ReadOptions goes through Settings' typed getters, so
 * integers come back clamped to the catalog's ranges. WriteOptions hands all fourteen lines to the
 * settings file in a single call.
 */
#include "core/options.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/integer_text.h"
#include "core/settings.h"
#include "core/text_helpers.h"

namespace fhr {
namespace {

using O = OptionValues;

// Each setting of the dialog once, with the member that holds it.
constexpr std::array<std::pair<std::string_view, bool O::*>, 7> kFlags = {{
    {"usetray", &O::usetray},
    {"savedecrypted", &O::savedecrypted},
    {"notifyfhl", &O::notifyfhl},
    {"checkmail", &O::checkmail},
    {"hideacctsel", &O::hideacctsel},
    {"hideprxysel", &O::hideprxysel},
    {"maskgpgversion", &O::maskgpgversion},
}};
constexpr std::array<std::pair<std::string_view, int O::*>, 4> kIntegers = {{
    {"checkmailmins", &O::checkmailmins},
    {"loglines", &O::loglines},
    {"cachemins", &O::cachemins},
    {"nntptimeout", &O::nntptimeout},
}};
constexpr std::array<std::pair<std::string_view, std::string O::*>, 3> kFonts = {{
    {"dialogfont", &O::dialogfont},
    {"windowfont", &O::windowfont},
    {"editorfont", &O::editorfont},
}};

// The same bounds as the catalog's nntptimeout entry, 10 to 900.
constexpr int kMinTimeout = 10;
constexpr int kMaxTimeout = 900;

}  // namespace

OptionValues ReadOptions(const Settings& settings) {
  OptionValues values;
  for (const auto& [name, member] : kFlags) values.*member = settings.Flag(name);
  for (const auto& [name, member] : kIntegers) values.*member = settings.Int(name);
  for (const auto& [name, member] : kFonts) values.*member = settings.Text(name);
  return values;
}

bool WriteOptions(Settings& settings, const OptionValues& values, std::string* error) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Lines go out in table order: flags, then integers, then fonts. Integers are not clamped here;
  // an out-of-range value is stored as given and clamped only when it is read back.
  for (const auto& [name, member] : kFlags) lines.emplace_back(name, values.*member ? "1" : "0");
  for (const auto& [name, member] : kIntegers) lines.emplace_back(name, std::to_string(values.*member));
  for (const auto& [name, member] : kFonts) lines.emplace_back(name, values.*member);
  return settings.file().WriteAll(kSettingsSection, lines, error);
}

TimeoutCheck CheckNntpTimeout(std::string_view typed) {
  const std::string_view text = Trim(typed, " ");
  // Digits too many for an int are a number far above the limit, not 0.
  const bool allDigits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  // For example, "  45 " is trimmed and taken as 45, and "abc" counts as 0 and becomes 10 with a
  // notice. A digit run that ParseInteger gives no value for counts as 901 and becomes 900.
  const int number = ParseInteger(text).value_or(allDigits ? kMaxTimeout + 1 : 0);
  if (number < kMinTimeout) {
    return {kMinTimeout, "NNTP timeout must be at least " + std::to_string(kMinTimeout) + " seconds!"};
  }
  if (number > kMaxTimeout) {
    return {kMaxTimeout, "NNTP timeout can be no greater than " + std::to_string(kMaxTimeout) + " seconds!"};
  }
  return {number, {}};
}

}  // namespace fhr
