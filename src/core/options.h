#pragma once
// The settings the Options dialog edits, read and written together, and the
// check of the news-server time-out typed into it.
#include <string>
#include <string_view>

namespace fhr {

class Settings;

// One value per setting of the dialog, as the program reads it (flags as
// booleans, integers clamped into their ranges, font strings as stored).
struct OptionValues {
  bool usetray = false;
  bool savedecrypted = false;
  bool notifyfhl = true;
  bool checkmail = false;
  int checkmailmins = 30;
  int loglines = 1000;
  bool hideacctsel = false;
  bool hideprxysel = false;
  std::string dialogfont;
  std::string windowfont;
  std::string editorfont;
  int cachemins = 0;
  bool maskgpgversion = false;
  int nntptimeout = 30;

  bool operator==(const OptionValues&) const = default;
};

OptionValues ReadOptions(const Settings& settings);

// Writes every value in one replacement of the settings file: flags as "1"
// or "0", integers in decimal, fonts as their strings. False with `*error`
// set when the file could not be written; it is then left as it was.
bool WriteOptions(Settings& settings, const OptionValues& values, std::string* error);

// The time-out typed into the dialog, judged when the field is left: text
// that is not a number counts as 0; below 10 or above 900 the value becomes
// that limit and `notice` says why (empty when the number was taken).
struct TimeoutCheck {
  int value = 0;
  std::string notice;
};
TimeoutCheck CheckNntpTimeout(std::string_view typed);

}  // namespace fhr
