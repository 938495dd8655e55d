// The Options dialog's values against the settings file, and the check of
// the news-server time-out typed into it.
#include "core/options.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/faulty_file_layer.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// CheckNntpTimeout clamps to 10–900 seconds and returns the matching notice. Empty, non-numeric
// and negative input counts as too low, and surrounding blanks are ignored, so " 120 " gives 120.
TEST(NntpTimeoutCheck, LimitsAndNotices) {
  struct Row {
    const char* typed;
    int value;
    const char* notice;
  };
  // The notices are compared as exact strings.
  const char* kLow = "NNTP timeout must be at least 10 seconds!";
  const char* kHigh = "NNTP timeout can be no greater than 900 seconds!";
  const Row rows[] = {
      {"5", 10, kLow},   {"9", 10, kLow},     {"", 10, kLow},  {"abc", 10, kLow}, {"-20", 10, kLow},
      {"10", 10, ""},    {" 120 ", 120, ""},  {"900", 900, ""}, {"901", 900, kHigh},
      // Too many digits for a number is far above the limit, not nothing.
      {"99999999999", 900, kHigh},
  };
  for (const Row& row : rows) {
    const TimeoutCheck check = CheckNntpTimeout(row.typed);
    EXPECT_EQ(check.value, row.value) << "typed '" << row.typed << "'";
    EXPECT_EQ(check.notice, row.notice) << "typed '" << row.typed << "'";
  }
}

// Fixture backed by a settings file in a fresh temporary directory.
class OptionsFile : public ::testing::Test {
 protected:
  // Non-default values for the round trip. loglines 0 checks that zero is written and read back
  // rather than treated as missing.
  static OptionValues Changed() {
    OptionValues v;
    v.usetray = true;
    v.savedecrypted = true;
    v.notifyfhl = false;
    v.checkmail = true;
    v.checkmailmins = 45;
    v.loglines = 0;
    v.hideacctsel = true;
    v.hideprxysel = true;
    v.dialogfont = "Verdana,12,b,0";
    v.windowfont = "DejaVu Sans,9,i,255";
    v.editorfont = "DejaVu Sans Mono,11,r,0";
    v.cachemins = 120;
    v.maskgpgversion = true;
    v.nntptimeout = 600;
    return v;
  }
  test::TempDir dir_;
  Settings settings_{dir_.file("fhr.ini")};
};

// Reading a settings file that does not exist yields the defaults checked below.
TEST_F(OptionsFile, DefaultsWhenMissingAndEveryValueRoundTrips) {
  const OptionValues defaults = ReadOptions(settings_);
  EXPECT_FALSE(defaults.usetray);
  EXPECT_TRUE(defaults.notifyfhl);
  EXPECT_EQ(defaults.checkmailmins, 30);
  EXPECT_EQ(defaults.loglines, 1000);
  EXPECT_EQ(defaults.nntptimeout, 30);
  EXPECT_EQ(defaults.dialogfont, "Tahoma,10,r,0");
  EXPECT_EQ(defaults.editorfont, "Courier New,10,r,0");

  // A comment and other sections are placed in the file first, so the write must merge into it.
  dir_.write("fhr.ini", "; mine\n[settings]\naccount=news\n[gpg]\nprogram=gpg1\n");
  std::string error;
  ASSERT_TRUE(WriteOptions(settings_, Changed(), &error)) << error;
  EXPECT_EQ(ReadOptions(settings_), Changed());
  // Booleans are stored as "1" and "0", and font strings are stored verbatim.
  EXPECT_EQ(settings_.Read(kSettingsSection, "checkmail"), "1");
  EXPECT_EQ(settings_.Read(kSettingsSection, "notifyfhl"), "0");
  EXPECT_EQ(settings_.Read(kSettingsSection, "loglines"), "0");
  EXPECT_EQ(settings_.Read(kSettingsSection, "windowfont"), "DejaVu Sans,9,i,255");
  // Everything else in the file is kept.
  EXPECT_EQ(dir_.read("fhr.ini").rfind("; mine\n[settings]\naccount=news\n", 0), 0u);
  EXPECT_EQ(settings_.Read(kGpgSection, "program"), "gpg1");
}

// Every write fails with ENOSPC. WriteOptions must report false with an error, and the file must
// stay byte for byte as written before.
TEST_F(OptionsFile, AFailedWriteLeavesTheFileAsItWas) {
  dir_.write("fhr.ini", "[settings]\ncachemins=5\n");
  test::FaultyFileLayer disk;
  disk.Fail(test::FileOp::kWrite, ENOSPC);
  std::string error;
  EXPECT_FALSE(WriteOptions(settings_, Changed(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir_.read("fhr.ini"), "[settings]\ncachemins=5\n");
}

}  // namespace
}  // namespace fhr
