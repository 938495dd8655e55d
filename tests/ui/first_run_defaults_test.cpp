// The defaults of a first run: only known settings with values in range,
// accounts and nymservers that pass their dialogs' checks, nothing the user
// already has replaced, and a bad line skipped with its reason.
#include "ui/first_run_defaults.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// True when any skipped reason contains text, so a check need not match a whole reason or its
// position in the list.
bool Mentions(const std::vector<std::string>& skipped, const std::string& text) {
  for (const std::string& line : skipped) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Each test gets a fresh temporary folder with its own settings file and database. Members are
// initialised in declaration order, so dir exists before settings and db take paths in it.
class FirstRunDefaultsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Settings settings{dir.file("fhr.ini")};
  std::unique_ptr<TFHRDB> db = OpenMailDatabase(dir.file("fhr.db"));

  // EXPECT_TRUE records a failed read without stopping the test, and the lines read so far are
  // returned anyway.
  StringList Hosts() {
    StringList lines;
    EXPECT_TRUE(db->ReadHosts(lines));
    return lines;
  }
  StringList Nymservers() {
    StringList lines;
    EXPECT_TRUE(db->ReadNymservers(lines));
    return lines;
  }
};

TEST(DefaultSettingProblem, OnlyKnownNamesWithValuesTheProgramWouldWrite) {
  struct Case {
    const char* name;
    const char* value;
    bool taken;
  };
  // taken is true when DefaultSettingProblem returns an empty reason. checkmailmins accepts 5 to
  // 120, so "$1E", read as hexadecimal 30, passes. Window placements and unknown or empty names
  // are always refused.
  const Case cases[] = {
      {"checkmail", "1", true},
      {"CheckMail", "0", true},  // names in any letter case
      {"checkmail", "2", false},
      {"checkmail", "yes", false},
      {"checkmailmins", "30", true},
      {"checkmailmins", "4", false},  // below its range
      {"checkmailmins", "121", false},
      {"checkmailmins", "$1E", true},  // hexadecimal, as the settings read it
      {"loglines", "", false},
      {"newsgroup", "alt.anonymous.messages", true},
      {"dontshow", "chkmail,commas", true},
      {"windowfont", "Tahoma,10,r,0", true},
      {"windowfont", "Tahoma,99999,r,0", false},
      {"editorfont", "Courier New", false},
      {"window", "0,0,800,600", false},  // placements belong to one screen
      {"nosuchsetting", "1", false},
      {"", "1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultSettingProblem(c.name, c.value).empty(), c.taken) << c.name << "=" << c.value;
  }
}

TEST_F(FirstRunDefaultsTest, SettingsAreTakenUnderTheirOwnNamesAndBadLinesSkipped) {
  // Of the seven lines with an equals sign, only CHECKMAIL and nntptimeout are taken, which makes
  // the count of 2. The comment line, the line without an equals sign and the last line add no
  // setting.
  const FirstRunDefaults taken = ApplyFirstRunDefaults(
      "; comment\n[settings]\nCHECKMAIL=1\ncheckmailmins=500\nbogus=1\nnntptimeout=60\nwindow=1,2,3,4\n"
      "no equals sign\n\xff\xfe=\x01\n",
      settings, *db);
  EXPECT_EQ(taken.settings, 2);
  EXPECT_TRUE(settings.Flag("checkmail"));
  // The setting is stored under the lowercase name, although the file said CHECKMAIL.
  EXPECT_EQ(settings.Read("settings", "checkmail"), "1");
  EXPECT_EQ(settings.Int("checkmailmins"), 30);
  // checkmailmins reads 30 while the file holds no value for it, so the refused 500 was never
  // written.
  EXPECT_FALSE(settings.file().Read("settings", "checkmailmins"));
  EXPECT_FALSE(settings.file().Read("settings", "bogus"));
  EXPECT_FALSE(settings.file().Read("settings", "window"));
  EXPECT_EQ(settings.Int("nntptimeout"), 60);
  EXPECT_TRUE(Mentions(taken.skipped, "[settings] checkmailmins: out of range (5 to 120)"));
  EXPECT_TRUE(Mentions(taken.skipped, "[settings] bogus: not a setting of this program"));
  EXPECT_TRUE(Mentions(taken.skipped, "[settings] window: window placements are never defaults"));
  EXPECT_FALSE(taken.saved);  // nothing went into the database
}

TEST_F(FirstRunDefaultsTest, SettingTheUserAlreadyHasIsKept) {
  ASSERT_TRUE(settings.SetFlag("checkmail", false));
  ASSERT_TRUE(settings.SetText("newsgroup", "alt.test"));
  // Values the user set beforehand win. checkmail stays off and newsgroup stays alt.test, and only
  // usetray is new, so one setting is taken.
  const FirstRunDefaults taken =
      ApplyFirstRunDefaults("[settings]\ncheckmail=1\nnewsgroup=alt.anonymous.messages\nusetray=1\n", settings, *db);
  EXPECT_EQ(taken.settings, 1);
  EXPECT_FALSE(settings.Flag("checkmail"));
  EXPECT_EQ(settings.Text("newsgroup"), "alt.test");
  EXPECT_TRUE(settings.Flag("usetray"));
  EXPECT_TRUE(Mentions(taken.skipped, "[settings] checkmail: already set, kept"));
}

TEST_F(FirstRunDefaultsTest, AccountsPassTheAccountChecksAndAreSavedAtOnce) {
  // Names compare without letter case, so "home" repeats Home. Four lines are refused but only
  // three reasons are recorded, and Home and Plain are the two accounts kept.
  const FirstRunDefaults taken = ApplyFirstRunDefaults(
      "[nntphosts]\n"
      "Home=host=news.example.invalid,port=563,tls=TLS\n"
      "home=host=other.example.invalid\n"              // the same name again: the first line counts
      "NoServer=port=119\n"                             // no server
      "Colon=host=::1\n"                                // colon in the server
      "Auth=host=news.example.invalid,auth=1\n"         // authentication without credentials
      "Plain=host=plain.example.invalid,junk=1\n",      // unknown field dropped
      settings, *db);
  EXPECT_EQ(taken.accounts, 2);
  EXPECT_TRUE(taken.saved);
  // The accounts were saved before the call returned, so the database reports no unsaved change.
  EXPECT_FALSE(db->Changed());
  // Each stored line gains a key field equal to its name, with port, tls and verify filled in
  // where the input left them out. Plain's unknown junk field is gone.
  const StringList expected = {"Home=key=Home,host=news.example.invalid,port=563,tls=TLS,verify=pin",
                               "Plain=key=Plain,host=plain.example.invalid,port=119,tls=none,verify=pin"};
  EXPECT_EQ(Hosts(), expected);
  EXPECT_EQ(taken.skipped.size(), 3u);
  EXPECT_TRUE(Mentions(taken.skipped, "[nntphosts] NoServer: Problem! You have to provide an NNTP server"));

  // On the file: a fresh open finds them.
  db.reset();
  // Reopening reads the file anew, which shows the accounts reached the file and not only the open
  // database.
  db = OpenMailDatabase(dir.file("fhr.db"));
  ASSERT_TRUE(db);
  EXPECT_EQ(Hosts(), expected);
}

TEST_F(FirstRunDefaultsTest, NymserversPassTheDomainChecksAndKnownTypes) {
  // b.invalid's bare type becomes server and type fields, Vell and cast are rewritten as vell and
  // CAST, and e.invalid's server is replaced by its own name. Four lines are refused, but only
  // three reasons are recorded.
  const FirstRunDefaults taken = ApplyFirstRunDefaults(
      "[nymservers]\n"
      "a.invalid=server=a.invalid,type=Vell,enckey=cast\n"
      "b.invalid=Tyde\n"                          // the older bare type
      "c.invalid=server=c.invalid,type=other\n"   // no such type
      "d.invalid=server=d.invalid,type=vell,enckey=rot13\n"
      "nodot=server=nodot,type=tyde\n"
      "A.INVALID=server=A.INVALID,type=tyde\n"    // the same name again: the first line counts
      "e.invalid=server=elsewhere.invalid,type=tyde\n",  // the line's domain wins
      settings, *db);
  EXPECT_EQ(taken.nymservers, 3);
  const StringList expected = {"a.invalid=server=a.invalid,type=vell,enckey=CAST",
                               "b.invalid=server=b.invalid,type=tyde",
                               "e.invalid=server=e.invalid,type=tyde"};
  EXPECT_EQ(Nymservers(), expected);
  EXPECT_EQ(taken.skipped.size(), 3u);
  EXPECT_TRUE(Mentions(taken.skipped, "[nymservers] c.invalid: the type is neither vell nor tyde"));
  EXPECT_TRUE(Mentions(taken.skipped, "[nymservers] d.invalid: unknown Encrypt-Key cipher"));
}

TEST_F(FirstRunDefaultsTest, ListsTheDatabaseAlreadyHasAreKept) {
  // When the database already holds accounts and nymservers, each section is refused with one
  // reason and nothing is written. Changed therefore stays false and both lists keep their stored
  // lines.
  const StringList hosts = {"Mine=key=Mine,host=mine.example.invalid,port=119,tls=none,verify=pin"};
  const StringList nymservers = {"own.invalid=server=own.invalid,type=tyde"};
  ASSERT_TRUE(db->WriteHosts(hosts) && db->WriteNymservers(nymservers) && db->SaveDatabase());
  const FirstRunDefaults taken =
      ApplyFirstRunDefaults("[nntphosts]\nOther=host=x.invalid\n[nymservers]\nx.invalid=tyde\n", settings, *db);
  EXPECT_EQ(taken.accounts + taken.nymservers, 0);
  EXPECT_FALSE(db->Changed());
  EXPECT_EQ(Hosts(), hosts);
  EXPECT_EQ(Nymservers(), nymservers);
  EXPECT_TRUE(Mentions(taken.skipped, "[nntphosts]: the database already has accounts"));
  EXPECT_TRUE(Mentions(taken.skipped, "[nymservers]: the database already has nymservers"));
}

TEST_F(FirstRunDefaultsTest, UnreadableOrOversizedFileIsSkippedWhole) {
  // A missing file gives exactly one skipped reason.
  FirstRunDefaults taken = TakeFirstRunDefaults(dir.file("missing.txt"), settings, *db);
  EXPECT_EQ(taken.skipped.size(), 1u);
  // A valid header plus kDefaultsFileLimit semicolons exceeds the limit, so the file is refused
  // whole and even its valid checkmail line is not applied.
  dir.write("big.txt", "[settings]\ncheckmail=1\n" + std::string(kDefaultsFileLimit, ';'));
  taken = TakeFirstRunDefaults(dir.file("big.txt"), settings, *db);
  EXPECT_EQ(taken.settings, 0);
  EXPECT_TRUE(Mentions(taken.skipped, "not read"));
  EXPECT_FALSE(settings.file().Read("settings", "checkmail"));
}

// The file the build puts beside the program is taken whole.
TEST_F(FirstRunDefaultsTest, ShippedDefaultsFileIsTakenWithoutASkippedLine) {
  // FHR_BIN_DIR names the folder the build writes the shipped file to. The test pins its contents:
  // no skipped line, one account, and five nymservers equal to DefaultNymserverLines.
  const FirstRunDefaults taken = TakeFirstRunDefaults(FHR_BIN_DIR "/fhr.defs.txt", settings, *db);
  EXPECT_EQ(taken.skipped, std::vector<std::string>());
  EXPECT_GT(taken.settings, 0);
  EXPECT_EQ(taken.accounts, 1);
  EXPECT_EQ(taken.nymservers, 5);
  EXPECT_TRUE(taken.saved);
  EXPECT_EQ(Nymservers(), DefaultNymserverLines());
}

}  // namespace
}  // namespace fhr
