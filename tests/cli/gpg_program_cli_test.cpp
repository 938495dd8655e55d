// fhr-cli checks the GnuPG program before a command that runs it: a missing
// program or a gpg 2 stops the command with the reason and the places looked
// in; commands that never start gpg go on.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// UseProgram overwrites fhr.ini with only the [gpg] program setting; programs_ holds fake gpg
// programs outside the data directory.
class GpgProgramCli : public ::testing::Test {
 protected:
  void UseProgram(const std::string& program) { data_.write("fhr.ini", "[gpg]\nprogram=" + program + "\n"); }
  test::TempDir data_;
  test::TempDir programs_;
};

TEST_F(GpgProgramCli, CommandsThatRunGpgStopOnAWrongProgram) {
  // The script prints a GnuPG 2 version line and is made executable, so fhr-cli can run it and
  // read the version.
  programs_.write("gpg2", "#!/bin/sh\necho 'gpg (GnuPG) 2.2.40'\n");
  ASSERT_EQ(chmod(programs_.file("gpg2").c_str(), 0700), 0);
  struct Program {
    std::string path;
    const char* says;
  };
  const Program programs[] = {
      {"/nonexistent/dir/gpg1", "Problem! The file 'gpg1' is missing from my home directory!"},
      {programs_.file("gpg2"), "is version 2.2.40. This program needs GnuPG 1.x (gpg1)."},
  };
  // Every one of these commands runs gpg. The stamps name no stored message, so the failure
  // expected is the program check.
  const std::vector<std::vector<std::string>> commands = {
      {"keys"}, {"get"}, {"decrypt", "240101000000000"}, {"reply", "240101000000000"},
      {"secure", "on"}, {"config", "create", "nym@vell1.invalid"}};
  for (const Program& program : programs) {
    UseProgram(program.path);
    for (const std::vector<std::string>& command : commands) {
      const test::CliResult r = test::RunCliIn(data_.path(), command);
      EXPECT_EQ(r.status, 1) << command[0] << " " << program.path;
      EXPECT_NE(r.err.find(program.says), std::string::npos) << command[0] << ": " << r.err;
      // The error also names the setting, the settings file and the path it gave.
      EXPECT_NE(r.err.find("[gpg] program in " + data_.path() + "/fhr.ini: " + program.path), std::string::npos)
          << r.err;
    }
  }
}

// Commands that never start gpg succeed even when the configured program is missing.
TEST_F(GpgProgramCli, CommandsWithoutGpgGoOn) {
  UseProgram("/nonexistent/dir/gpg1");
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"ls"}, {"secure", "status"}, {"settings", "ls"}, {"nymserver", "ls"}}) {
    const test::CliResult r = test::RunCliIn(data_.path(), command);
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
  }
}

}  // namespace
}  // namespace fhr
