#pragma once
// A vell nym's option flags, as its create message asks for them: an
// options text holds each flag as a blank, "+" (on) or "-" (off) and the
// flag's name, in a fixed order. The subject line record keeps the text
// under "options", beside the nym's Anon-To gateways under "anonto".
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fhr {

inline constexpr std::array<std::string_view, 5> kNymOptionFlags = {"acksend", "cryptrecv", "nobcc", "signsend",
                                                                    "fingerkey"};
using NymOptionSwitches = std::array<bool, kNymOptionFlags.size()>;

// Which flags `options` turns on: a flag is on when the text holds "+" and
// its name.
NymOptionSwitches ReadNymOptions(const std::string& options);

// The options text of the switches: " +name" or " -name" for each flag in
// the fixed order.
std::string NymOptionsText(const NymOptionSwitches& on);

// `options` changed by words such as "+acksend -nobcc" (each a "+" or "-"
// and a flag name), as the options text of the result; nothing when a word
// is not of that form.
std::optional<std::string> ChangeNymOptions(const std::string& options, const std::string& words);

inline constexpr const char* kAnonToRequiredText = "Anon-To is a required field!   ";

}  // namespace fhr
