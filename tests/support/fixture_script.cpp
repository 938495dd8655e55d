/*
 * Steps the fixture generators share. RunFixtureScript runs a bash script from the source tree
 * through the shell, with quoted arguments, and collects its log and its ids.env line. IdFrom
 * picks one NAME=id pair out of that line. FileLines and FixtureGpgSetup read fixture files and
 * describe a gpg1 setup.
 */
#include "support/fixture_script.h"

#include <cstdlib>

#include "core/atomic_file.h"
#include "core/text_helpers.h"

namespace fhr::test {

bool RunFixtureScript(const std::string& script, const std::vector<std::string>& args, const TempDir& temp,
                      const std::string& dir, std::string* log, std::string* ids) {
  const std::string logFile = temp.file("make.log");
  std::string command = std::string("bash '") + FHR_SOURCE_DIR + "/tests/support/" + script + "'";
  // Single quotes let an argument hold spaces, but an argument containing a single quote would
  // break the command.
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " >'" + logFile + "' 2>&1";
  const int status = std::system(command.c_str());
  // Both files are read whatever the script's status, so a failing test can show the log.
  ReadWholeFile(logFile, log, nullptr);
  ReadWholeFile(dir + "/ids.env", ids, nullptr);
  while (!ids->empty() && ids->back() == '\n') ids->pop_back();
  return status == 0;
}

std::string IdFrom(const std::string& ids, const std::string& name) {
  // Matched as a whole name, so that no name is found inside a longer one.
  const std::string key = " " + name + "=";
  // A space is put before ids as well, so the first pair also matches. Looking for BOB in
  // "ALICE=0x1 BOB=0x2" finds " BOB=" at 10; 10 + 5 - 1 = 14 undoes the added space and points at
  // "0x2".
  const auto at = (" " + ids).find(key);
  if (at == std::string::npos) return {};
  // The first space-separated field of the rest, so the id stops before the next pair.
  return FieldOf(0, ids.substr(at + key.size() - 1), ' ', "");
}

StringList FileLines(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, &bytes, nullptr);
  StringList lines;
  lines.SetText(bytes);
  return lines;
}

GpgSetup FixtureGpgSetup(const std::string& home, const std::string& dir) {
  GpgSetup setup;
  setup.program = "gpg1";
  setup.home = home;
  setup.settingsFile = dir + "/no-such-settings.ini";
  return setup;
}

}  // namespace fhr::test
