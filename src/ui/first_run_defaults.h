#pragma once
// The defaults a new installation starts with: the defaults file beside the
// program ("fhr.defs.txt", an INI text) gives settings, news accounts and
// nymservers, taken over once, on the first run, after the database opened.
//
// The file is read, not trusted: a setting is taken only under a name the
// program knows and with a value it would have written itself; an account or
// nymserver only when it passes the checks its dialog makes. Nothing the user
// already has is replaced: a setting already in the settings file stays, and
// accounts and nymservers are taken only into an empty list. Anything else
// is skipped, with its reason in the result, and never stops the start.
#include <string>
#include <string_view>
#include <vector>

namespace fhr {

class Settings;
class TFHRDB;

inline constexpr std::string_view kDefaultsNntpHostsSection = "nntphosts";
inline constexpr std::string_view kDefaultsNymserversSection = "nymservers";

// Largest defaults file read; a bigger one is not a defaults file.
inline constexpr std::size_t kDefaultsFileLimit = 256 * 1024;

struct FirstRunDefaults {
  int settings = 0;    // settings written
  int accounts = 0;    // news accounts stored
  int nymservers = 0;  // nymservers stored
  // One sentence per line or section left out: what and why.
  std::vector<std::string> skipped;
  bool saved = false;  // the database was written to its file
};

// Why `value` cannot be the default of the setting `name`, or empty when it
// can: the name must be in the settings catalog; a flag is 0 or 1, an
// integer lies in its range, a font is written as the program writes fonts;
// window placements belong to one screen and are never defaults.
std::string DefaultSettingProblem(std::string_view name, std::string_view value);

// Takes over the defaults of the INI text `defaults` into `settings` and
// `db`, and saves the database when anything went into it.
FirstRunDefaults ApplyFirstRunDefaults(std::string_view defaults, Settings& settings, TFHRDB& db);

// The same, reading the defaults file at `path`; a file that cannot be read
// or is too big is skipped as a whole.
FirstRunDefaults TakeFirstRunDefaults(const std::string& path, Settings& settings, TFHRDB& db);

}  // namespace fhr
