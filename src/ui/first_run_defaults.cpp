/*
 * Parses the defaults INI text once and takes over three sections in turn: settings into the
 * settings file, then news accounts and nymservers into the database. Each section's lines are
 * split into name and value and checked by the program's own rules. An entry that passes is stored
 * and counted in FirstRunDefaults; one that fails goes into its skipped list with a reason.
 * Accounts and nymservers are gathered into a whole list and written in one call, and only into an
 * empty list. The database is saved once at the end, and only if either list was written.
 */
#include "ui/first_run_defaults.h"

#include <sys/stat.h>

#include "core/atomic_file.h"
#include "core/font_string.h"
#include "core/ini_document.h"
#include "core/integer_text.h"
#include "core/settings.h"
#include "core/stringlist.h"
#include "core/text_helpers.h"
#include "nntp/news_account.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

// The name=value lines of a section, split at the first "=".
struct Entry {
  std::string name;
  std::string value;
};

std::vector<Entry> SectionEntries(const IniDocument& doc, std::string_view section) {
  std::vector<Entry> entries;
  for (const std::string& line : doc.ReadSection(section)) {
    // A line without "=" gives npos here, so the name is the whole line; npos + 1 wraps to 0, so
    // the value is the whole line as well.
    const std::size_t eq = line.find('=');
    entries.push_back({line.substr(0, eq), line.substr(eq + 1)});
  }
  return entries;
}

// For example, section "nntphosts", name "news" and reason "not a usable account name" give
// "[nntphosts] news: not a usable account name".
std::string Skipped(std::string_view section, const Entry& entry, std::string_view why) {
  return "[" + std::string(section) + "] " + entry.name + ": " + std::string(why);
}

// A record's name may not carry what separates fields or record lines.
bool UsableName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == 0x87 || c == 0xff || c == ',' || c == '"') return false;
  }
  return true;
}

void TakeSettings(const IniDocument& doc, Settings& settings, FirstRunDefaults& result) {
  for (const Entry& entry : SectionEntries(doc, kSettingsSection)) {
    // A non-empty problem means the name is unknown or the value is not one the program would
    // write itself.
    if (std::string problem = DefaultSettingProblem(entry.name, entry.value); !problem.empty()) {
      result.skipped.push_back(Skipped(kSettingsSection, entry, problem));
      continue;
    }
    // DefaultSettingProblem returns empty only on paths where FindSetting found the name, so
    // setting is non-null here.
    const SettingSpec* setting = FindSetting(entry.name);
    // A value already present is kept, so a default never replaces what the user has. The lookup
    // uses the catalog's name for the setting, not the line's spelling.
    if (settings.file().Read(kSettingsSection, setting->name)) {
      result.skipped.push_back(Skipped(kSettingsSection, entry, "already set, kept"));
      continue;
    }
    std::string error;
    // Settings::Write can still refuse the value, and its error text becomes the skip reason.
    if (settings.Write(kSettingsSection, setting->name, entry.value, &error)) {
      ++result.settings;
    } else {
      result.skipped.push_back(Skipped(kSettingsSection, entry, error));
    }
  }
}

// Accounts pass the account dialog's checks and are stored as it stores them.
bool TakeAccounts(const IniDocument& doc, TFHRDB& db, FirstRunDefaults& result) {
  const std::vector<Entry> entries = SectionEntries(doc, kDefaultsNntpHostsSection);
  // An absent or empty section leaves the database untouched and adds nothing to skipped.
  if (entries.empty()) return false;
  StringList hosts;
  // A failed read is handled like a list that already has accounts, so nothing is written over
  // hosts that could not be read.
  if (!db.ReadHosts(hosts) || !hosts.empty()) {
    result.skipped.push_back("[" + std::string(kDefaultsNntpHostsSection) + "]: the database already has accounts");
    return false;
  }
  std::vector<std::string> names;
  for (const Entry& entry : entries) {
    if (!UsableName(entry.name)) {
      result.skipped.push_back(Skipped(kDefaultsNntpHostsSection, entry, "not a usable account name"));
      continue;
    }
    // Fields the line leaves out keep a new account's values.
    StringList account = NewAccountRecord();
    StringList given;
    given.SetCommaText(entry.value);
    // Each name=value pair of the line's comma text overwrites only that field of the new-account
    // record.
    for (std::size_t i = 0; i < given.size(); ++i) account.SetValue(given.Name(i), given.ValueFromIndex(i));
    // The key is set last from the line's name, so the value cannot give the account a different
    // key.
    account.SetValue("key", entry.name);
    // Each accepted name is passed along in names with the next record's check.
    const AccountCheck check = CheckAccountRecord(account, names);
    if (check.problem != AccountProblem::kNone) {
      result.skipped.push_back(Skipped(kDefaultsNntpHostsSection, entry, check.message));
      continue;
    }
    CompleteAccountRecord(account);
    hosts.Add(entry.name + "=" + AccountRecordCommaText(account));
    names.push_back(entry.name);
  }
  // If every line was skipped, nothing is written, and returning false means this section alone
  // never triggers a save.
  if (hosts.empty() || !db.WriteHosts(hosts)) return false;
  // The list was empty before, so its size is the number of accounts taken.
  result.accounts = static_cast<int>(hosts.size());
  return true;
}

// Nymservers pass the nymserver dialog's checks; a bare type keyword (the
// older form) is taken as the server's type.
bool TakeNymservers(const IniDocument& doc, TFHRDB& db, FirstRunDefaults& result) {
  const std::vector<Entry> entries = SectionEntries(doc, kDefaultsNymserversSection);
  if (entries.empty()) return false;
  StringList lines;
  if (!db.ReadNymservers(lines) || !lines.empty()) {
    result.skipped.push_back("[" + std::string(kDefaultsNymserversSection) +
                             "]: the database already has nymservers");
    return false;
  }
  std::vector<std::string> domains;
  for (const Entry& entry : entries) {
    const NymserverCheck check = CheckNymserverDomain(entry.name, domains);
    if (check.problem != NymserverProblem::kNone) {
      result.skipped.push_back(Skipped(kDefaultsNymserversSection, entry, check.message));
      continue;
    }
    StringList record;
    // A value without "=" is the bare type keyword. Otherwise the value is read as comma text of
    // fields.
    if (entry.value.find('=') == std::string::npos) {
      record.SetValue("type", entry.value);
    } else {
      record.SetCommaText(entry.value);
    }
    // The server is always the checked domain, replacing any server the value gave.
    record.SetValue("server", check.domain);
    CompleteNymserverRecord(record);
    // The type is read after CompleteNymserverRecord, so the value the completed record holds is
    // the one tested.
    const std::string type = record.Value("type");
    if (type != kVellType && type != kTydeType) {
      result.skipped.push_back(Skipped(kDefaultsNymserversSection, entry, "the type is neither vell nor tyde"));
      continue;
    }
    const std::string cipher = record.Value("enckey");
    // A tyde server passes without a cipher check; a vell server's enckey must equal one of
    // kNymserverCiphers.
    bool knownCipher = type == kTydeType;
    for (std::string_view known : kNymserverCiphers) knownCipher = knownCipher || cipher == known;
    if (!knownCipher) {
      result.skipped.push_back(Skipped(kDefaultsNymserversSection, entry, "unknown Encrypt-Key cipher"));
      continue;
    }
    lines.Add(NymserverLine(record));
    // Accepted domains are passed to the next entry's CheckNymserverDomain.
    domains.push_back(check.domain);
  }
  if (lines.empty() || !db.WriteNymservers(lines)) return false;
  result.nymservers = static_cast<int>(lines.size());
  return true;
}

}  // namespace

std::string DefaultSettingProblem(std::string_view name, std::string_view value) {
  const SettingSpec* setting = FindSetting(name);
  if (!setting) return "not a setting of this program";
  switch (setting->type) {
    case SettingType::kFlag: {
      // Only an integer 0 or 1 is a flag: "1" passes, while "2" and "yes" are refused.
      const auto number = ParseInteger(value);
      return number && (*number == 0 || *number == 1) ? "" : "a flag must be 0 or 1";
    }
    case SettingType::kInteger: {
      const auto number = ParseInteger(value);
      if (!number) return "not a whole number";
      // The range is tested only when the spec is ranged. For example, min 1, max 60 and "90" give
      // "out of range (1 to 60)".
      if (setting->ranged && (*number < setting->min || *number > setting->max)) {
        return "out of range (" + std::to_string(setting->min) + " to " + std::to_string(setting->max) + ")";
      }
      return "";
    }
    case SettingType::kFont:
      // A font passes only when parsing it and writing it back gives exactly the same text.
      return FontString(ParseFontString(value)) == value ? "" : "not a font as the program writes fonts";
    case SettingType::kPlacement:
      return "window placements are never defaults";
    case SettingType::kText:
    case SettingType::kList:
      return "";
  }
  // Reached only for a type value that none of the cases above covers.
  return "not a setting of this program";
}

FirstRunDefaults ApplyFirstRunDefaults(std::string_view defaults, Settings& settings, TFHRDB& db) {
  FirstRunDefaults result;
  const IniDocument doc = IniDocument::Parse(defaults);
  // Settings are taken regardless of what happens to the database sections.
  TakeSettings(doc, settings, result);
  const bool accounts = TakeAccounts(doc, db, result);
  const bool nymservers = TakeNymservers(doc, db, result);
  // Settings alone never cause a save, so saved stays false when only settings were taken.
  if (accounts || nymservers) result.saved = db.SaveDatabase();
  return result;
}

FirstRunDefaults TakeFirstRunDefaults(const std::string& path, Settings& settings, TFHRDB& db) {
  struct stat info;
  // The size is checked before reading, so an oversized file is never loaded. If stat fails,
  // ReadWholeFile decides and reports its own error.
  if (stat(path.c_str(), &info) == 0 && info.st_size > static_cast<off_t>(kDefaultsFileLimit)) {
    FirstRunDefaults result;
    result.skipped.push_back(path + ": larger than " + std::to_string(kDefaultsFileLimit) + " bytes, not read");
    return result;
  }
  std::string bytes;
  std::string error;
  if (!ReadWholeFile(path, &bytes, &error)) {
    FirstRunDefaults result;
    result.skipped.push_back(error);
    return result;
  }
  return ApplyFirstRunDefaults(bytes, settings, db);
}

}  // namespace fhr
