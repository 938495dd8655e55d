#pragma once
// The desktop shortcut a first run offers: a launcher file (a desktop entry,
// "Fernhill Diz.desktop") in the user's desktop folder that starts the
// running program.
#include <optional>
#include <string>

namespace fhr {

inline constexpr const char* kLauncherFileName = "Fernhill Diz.desktop";
inline constexpr const char* kLauncherName = "Fernhill Diz";

// The launcher's text for the program at `program` (an absolute path), or
// nothing when the path holds a byte a launcher cannot carry (a control
// character). The path is quoted in the Exec line, so blanks, quotes,
// backslashes, "$" and "%" start that program and nothing else.
std::optional<std::string> LauncherText(const std::string& program);

// `desktopDir` + "/" + kLauncherFileName.
std::string LauncherPath(const std::string& desktopDir);

// Writes the launcher into `desktopDir`, readable by all and executable (the
// desktops start only launchers marked so). False with `*error` set when the
// program's path cannot be carried or the file cannot be written; a file
// already there is replaced only when it is a regular file.
bool WriteDesktopLauncher(const std::string& desktopDir, const std::string& program, std::string* error);

}  // namespace fhr
