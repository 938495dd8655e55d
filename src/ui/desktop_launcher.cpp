#include "ui/desktop_launcher.h"

#include "core/atomic_file.h"

namespace fhr {
namespace {

// The Exec argument: in double quotes, with '"', '`', '$' and '\' escaped by
// a backslash; then the backslashes doubled once more, since the value as a
// whole is read with the string escapes of the format, and every '%'
// doubled, since a single one starts a field code.
std::optional<std::string> QuotedExecArgument(const std::string& program) {
  std::string quoted = "\"";
  for (unsigned char c : program) {
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += static_cast<char>(c);
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

}  // namespace

std::optional<std::string> LauncherText(const std::string& program) {
  const std::optional<std::string> exec = QuotedExecArgument(program);
  if (!exec || program.empty() || program.front() != '/') return std::nullopt;
  return std::string("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=") +
         kLauncherName +
         "\n"
         "Comment=" +
         kLauncherName +
         "\n"
         "Exec=" +
         *exec +
         "\n"
         "Icon=org.fernhill.fhr\n"
         "Terminal=false\n"
         "Categories=Network;Email;\n";
}

std::string LauncherPath(const std::string& desktopDir) { return desktopDir + "/" + kLauncherFileName; }

bool WriteDesktopLauncher(const std::string& desktopDir, const std::string& program, std::string* error) {
  const std::optional<std::string> text = LauncherText(program);
  if (!text) {
    if (error) *error = "the program's path \"" + program + "\" cannot be written into a launcher";
    return false;
  }
  return WriteFileAtomically(LauncherPath(desktopDir), *text, error, 0755);
}

}  // namespace fhr
