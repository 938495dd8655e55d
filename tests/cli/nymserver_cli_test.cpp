// fhr-cli nymserver over a real database in a temporary data directory.
#include <string>

#include <gtest/gtest.h>

#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// What ls prints when no nymservers are stored: the domain and type of each server, plus an enckey
// for the vell servers.
constexpr const char* kDefaultList =
    "tyde1.invalid tyde\n"
    "tyde2.invalid tyde\n"
    "vell1.invalid vell enckey=3DES\n"
    "vell2.invalid vell enckey=3DES\n"
    "vell3.invalid vell enckey=3DES\n";

class CliNymservers : public ::testing::Test {
 protected:
  test::CliResult Cli(std::vector<std::string> args) { return test::RunCliIn(dir_.path(), std::move(args)); }
  // Reads the raw stored lines straight from fhr.db, bypassing the command line. The test fails if
  // the database or its nymserver list can't be read.
  StringList Stored() {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList lines;
    EXPECT_TRUE(db && db->ReadNymservers(lines));
    return lines;
  }
  test::TempDir dir_;
};

// The first listing over an empty data directory also stores the five defaults.
TEST_F(CliNymservers, FirstListingShowsAndStoresTheDefaultServers) {
  auto ls = Cli({"nymserver", "ls"});
  ASSERT_EQ(ls.status, 0) << ls.err;
  EXPECT_EQ(ls.out, kDefaultList);
  EXPECT_EQ(Stored().size(), 5u);
}

// The name is trimmed, the type lowercased and the enckey uppercased: " nym.example ", "Vell",
// "cast" becomes "…type=vell,enckey=CAST". The tyde server keeps no enckey, even though IDEA was
// given. Indexes 5 and 6 show that the new servers follow the five defaults.
TEST_F(CliNymservers, AddSetListRemoveRoundTrip) {
  auto add = Cli({"nymserver", "add", " nym.example ", "--type", "Vell", "--enckey", "cast"});
  ASSERT_EQ(add.status, 0) << add.err;
  auto tyde = Cli({"nymserver", "add", "other.example", "--type", "tyde", "--enckey", "IDEA"});
  ASSERT_EQ(tyde.status, 0) << tyde.err;
  EXPECT_EQ(Stored()[5], "nym.example=server=nym.example,type=vell,enckey=CAST");
  EXPECT_EQ(Stored()[6], "other.example=server=other.example,type=tyde");

  // The domain is matched regardless of case. Setting tyde drops the enckey, and going back to
  // vell gives 3DES, not the earlier CAST.
  auto set = Cli({"nymserver", "set", "NYM.example", "--type", "tyde"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Stored()[5], "nym.example=server=nym.example,type=tyde");
  set = Cli({"nymserver", "set", "nym.example", "--type", "vell"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Stored()[5], "nym.example=server=nym.example,type=vell,enckey=3DES");

  // After tyde1.invalid is removed, ls keeps the stored order: the remaining defaults, then the
  // two added servers.
  ASSERT_EQ(Cli({"nymserver", "rm", "tyde1.invalid"}).status, 0);
  auto ls = Cli({"nymserver", "ls"});
  ASSERT_EQ(ls.status, 0) << ls.err;
  EXPECT_EQ(ls.out, std::string(kDefaultList).substr(std::string("tyde1.invalid tyde\n").size()) +
                        "nym.example vell enckey=3DES\nother.example tyde\n");
}

// Duplicates are caught regardless of case and after trimming. "=", "@" and a space are all
// refused with the blanks message, and a name without a period is refused. Argument mistakes exit
// 2 and conflicts exit 1. The stored list stays unchanged throughout.
TEST_F(CliNymservers, RefusedCommandsStoreNothing) {
  ASSERT_EQ(Cli({"nymserver", "ls"}).status, 0);
  const StringList before = Stored();
  const test::CliRefusal cases[] = {
      {{"nymserver", "add", "VELL1.invalid", "--type", "vell"}, 1, "already exists"},
      {{"nymserver", "add", " vell2.invalid", "--type", "tyde"}, 1, "already exists"},
      {{"nymserver", "add", "a=b.net", "--type", "vell"}, 1, "may not hold blanks"},
      {{"nymserver", "add", "nym@b.net", "--type", "vell"}, 1, "may not hold blanks"},
      {{"nymserver", "add", "a b.net", "--type", "vell"}, 1, "may not hold blanks"},
      {{"nymserver", "add", "localhost", "--type", "vell"}, 1, "period"},
      {{"nymserver", "add", "nym.example"}, 2, "usage"},
      {{"nymserver", "add", "nym.example", "--type", "mix"}, 2, "--type takes vell or tyde"},
      {{"nymserver", "add", "nym.example", "--type", "vell", "--enckey", "AES"}, 2, "--enckey takes"},
      {{"nymserver", "set", "vell1.invalid", "--name", "new.example"}, 2, "usage"},
      {{"nymserver", "set", "vell1.invalid", "--password"}, 2, "usage"},
      {{"nymserver", "set", "absent.example", "--type", "tyde"}, 1, "there is no nymserver"},
      {{"nymserver", "rm", "absent.example"}, 1, "there is no nymserver"},
      {{"nymserver", "use", "vell1.invalid"}, 2, "usage"},
  };
  for (const test::CliRefusal& c : cases) {
    auto result = Cli(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[2] << " " << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.args[2] << " " << result.err;
  }
  EXPECT_EQ(Stored(), before);
}

// Lines in the form "domain=Type" are rewritten when read. The type is lowercased, vell gets 3DES,
// and the domain keeps its case ("Tyde.example"). The upgraded lines are then stored.
TEST_F(CliNymservers, OldLinesAreUpgradedBeforeTheCommand) {
  {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db && db->WriteNymservers({"old.example=Vell", "Tyde.example=TYDE"}) && db->SaveDatabase());
  }
  auto ls = Cli({"nymserver", "ls"});
  ASSERT_EQ(ls.status, 0) << ls.err;
  EXPECT_EQ(ls.out, "old.example vell enckey=3DES\nTyde.example tyde\n");
  EXPECT_EQ(Stored(), StringList({"old.example=server=old.example,type=vell,enckey=3DES",
                                  "Tyde.example=server=Tyde.example,type=tyde"}));
}

}  // namespace
}  // namespace fhr
