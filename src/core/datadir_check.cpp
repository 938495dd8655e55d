/*
 * Checks a data directory before use and returns the first refusal it finds, in this order: the
 * directory cannot be examined, belongs to another user, can be written by group or others, one of
 * the settings, database or lock files is not a regular file, or the settings file exists but
 * cannot be read. Each refusal is a PathProblem marked "ERROR" whose text names the fix. stat
 * follows a link to the directory itself, while the files inside are checked without following
 * links.
 */
#include "core/datadir_check.h"

#include <errno.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/atomic_file.h"

namespace fhr {
namespace {

// "alice (uid 1000)", or "uid 1000" for a user without a name.
std::string UserText(uid_t uid) {
  // getpwuid_r puts the entry's strings in this buffer; if it is too small the lookup fails and
  // only the number is shown.
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  const std::string number = "uid " + std::to_string(uid);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return number;
  return std::string(found->pw_name) + " (" + number + ")";
}

std::string OctalMode(mode_t mode) {
  char text[8];
  // Keeps only the permission and special bits, as four octal digits: a mode of 040775 gives
  // "0775".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A settings file that exists but cannot be read would be taken for the
// defaults, and the first change would then replace the user's settings:
// the start stops before anything is written. A missing file is a first run.
std::string UnreadableSettingsProblem(const std::string& iniFile) {
  std::string bytes;
  std::string error;
  bool missing = false;
  // A successful read or a missing file is no problem; any other failure keeps ReadWholeFile's
  // error, which already names the file and the reason.
  if (ReadWholeFile(iniFile, &bytes, &error, &missing) || missing) return std::string();
  return error + ". That is your settings file: the program stops here and changes nothing, so your settings "
         "are not replaced by the defaults. Make it readable (chmod 600 " + iniFile + ") and start again";
}

}  // namespace

std::optional<PathProblem> CheckDataDirectory(const ResolvedPaths& paths) {
  const std::string& dir = paths.gnupgHome;
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    return PathProblem{"ERROR", "I can't examine the data directory " + dir + ": " + strerror(errno)};
  }
  if (st.st_uid != geteuid()) {
    return PathProblem{"ERROR", "The data directory " + dir + " belongs to " + UserText(st.st_uid) +
                                    ", not to you (" + UserText(geteuid()) +
                                    "). It holds your mail, keys and settings, so it must be yours alone: "
                                    "use a data directory of your own (--data-dir DIR or FHR_DATA_DIR), or have "
                                    "this one given to you (chown) and then run: chmod 700 " + dir};
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return PathProblem{"ERROR", "The data directory " + dir + " can be written by others (mode " +
                                    OctalMode(st.st_mode) +
                                    "): anyone who may write there can replace your mail database, settings "
                                    "and keys. Make it yours alone: chmod 700 " + dir};
  }
  for (const std::string& file : {paths.IniFileName(), paths.DbFileName(), paths.LockFileName()}) {
    if (std::string problem = RegularFileProblem(file); !problem.empty()) return PathProblem{"ERROR", problem};
  }
  if (std::string problem = UnreadableSettingsProblem(paths.IniFileName()); !problem.empty()) {
    return PathProblem{"ERROR", problem};
  }
  return std::nullopt;
}

}  // namespace fhr
