/*
 * Converts a vell nym's options text to and from an array of switches, one per flag in
 * kNymOptionFlags. ChangeNymOptions reads the text, applies the user's words, then writes it back
 * in the fixed flag order.
 */
#include "nymconfig/nym_options.h"

#include <sstream>

namespace fhr {

NymOptionSwitches ReadNymOptions(const std::string& options) {
  NymOptionSwitches on{};
  for (std::size_t i = 0; i < kNymOptionFlags.size(); ++i) {
    // This is a substring search, so a flag that is absent or written with "-" reads as off.
    on[i] = options.find("+" + std::string(kNymOptionFlags[i])) != std::string::npos;
  }
  return on;
}

std::string NymOptionsText(const NymOptionSwitches& on) {
  std::string text;
  for (std::size_t i = 0; i < kNymOptionFlags.size(); ++i) {
    text += on[i] ? " +" : " -";
    text += kNymOptionFlags[i];
  }
  return text;
}

std::optional<std::string> ChangeNymOptions(const std::string& options, const std::string& words) {
  NymOptionSwitches on = ReadNymOptions(options);
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) return std::nullopt;
    std::size_t i = 0;
    while (i < kNymOptionFlags.size() && kNymOptionFlags[i] != std::string_view(word).substr(1)) ++i;
    if (i == kNymOptionFlags.size()) return std::nullopt;
    // A later word for the same flag wins, so "+nobcc -nobcc" leaves nobcc off.
    on[i] = word[0] == '+';
  }
  return NymOptionsText(on);
}

}  // namespace fhr
