// The nymserver list: the default servers of an empty table, the upgrade of
// old lines, the records as stored, and the checks of a new domain.
#include "nymconfig/nymserver_list.h"

#include <gtest/gtest.h>

#include "storage/fhrdb.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// The database is opened on an empty image, so its nymserver table starts empty and
// PrepareNymserverTable has to fill in the defaults.
std::unique_ptr<TFHRDB> NewDb() {
  auto db = std::make_unique<TFHRDB>("");
  db->OpenImage("");
  return db;
}

// A database in a file holding `lines` as its table, saved, so that
// Changed() tells whether anything was written since.
std::unique_ptr<TFHRDB> SavedDb(const test::TempDir& dir, const StringList& lines) {
  auto db = OpenMailDatabase(dir.file("fhr.db"));
  // Because && stops at the first false, nothing is written or saved when the open fails. A failed
  // write or save is recorded here, but the pointer is still returned, so callers can only check
  // that it is non-null.
  EXPECT_TRUE(db && db->WriteNymservers(lines) && db->SaveDatabase());
  return db;
}

StringList Stored(TFHRDB& db) {
  StringList lines;
  // A failed read is recorded and an empty list is returned, so the comparison that follows fails
  // visibly instead of crashing.
  EXPECT_TRUE(db.ReadNymservers(lines));
  return lines;
}

TEST(NymserverList, EmptyTableGetsTheDefaultServersInOrder) {
  auto db = NewDb();
  ASSERT_TRUE(PrepareNymserverTable(*db));
  EXPECT_TRUE(db->Changed());
  // Tyde servers come before vell servers. Only the vell records carry a cipher, and theirs is
  // 3DES.
  const StringList expected = {
      "tyde1.invalid=server=tyde1.invalid,type=tyde",
      "tyde2.invalid=server=tyde2.invalid,type=tyde",
      "vell1.invalid=server=vell1.invalid,type=vell,enckey=3DES",
      "vell2.invalid=server=vell2.invalid,type=vell,enckey=3DES",
      "vell3.invalid=server=vell3.invalid,type=vell,enckey=3DES",
  };
  EXPECT_EQ(Stored(*db), expected);
  // Lookups ignore the domain's letter case, so "TYDE2.invalid" finds tyde2. A domain missing from
  // the table gives the type "error", not an empty string.
  const std::pair<const char*, const char*> types[] = {{"tyde1.invalid", "tyde"}, {"TYDE2.invalid", "tyde"},
                                                       {"vell1.invalid", "vell"}, {"vell3.INVALID", "vell"},
                                                       {"vell4.invalid", "error"}};
  for (const auto& [domain, type] : types) EXPECT_EQ(db->NymserverType(domain), type) << domain;
}

TEST(NymserverList, TableWithServersIsNotRefilledNorWrittenAtStartUp) {
  test::TempDir dir;
  const StringList own = {"own.example=server=own.example,type=tyde"};
  auto db = SavedDb(dir, own);
  ASSERT_TRUE(db);
  ASSERT_TRUE(PrepareNymserverTable(*db));
  // The database was saved with a server in its table, so Changed() can only turn true if the
  // start-up step refilled or rewrote that table.
  EXPECT_FALSE(db->Changed());
  EXPECT_EQ(Stored(*db), own);
}

TEST(NymserverList, OldLinesAreUpgradedAndRecordsKept) {
  struct Case {
    const char* line;
    const char* upgraded;
  };
  // Old "domain=type" lines become full records, whatever the type's letter case. The domain keeps
  // its letter case as written. A vell record gains enckey=3DES. Full records pass through
  // unchanged, and so does a line with an unknown type such as "vellx".
  const Case cases[] = {
      {"old.example=Vell", "old.example=server=old.example,type=vell,enckey=3DES"},
      {"old.example=VELL", "old.example=server=old.example,type=vell,enckey=3DES"},
      {"Tyde.Example=tyde", "Tyde.Example=server=Tyde.Example,type=tyde"},
      {"new.example=server=new.example,type=vell,enckey=CAST", "new.example=server=new.example,type=vell,enckey=CAST"},
      {"new.example=server=new.example,type=tyde", "new.example=server=new.example,type=tyde"},
      {"odd.example=vellx", "odd.example=vellx"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory and database, so the table left by one case cannot reach
    // the next.
    test::TempDir dir;
    auto db = SavedDb(dir, {c.line});
    ASSERT_TRUE(db);
    ASSERT_TRUE(PrepareNymserverTable(*db));
    EXPECT_EQ(Stored(*db), StringList({c.upgraded})) << c.line;
    // Changed() must be true exactly when the line was rewritten: "old.example=Vell" gives true,
    // and "odd.example=vellx" gives false.
    EXPECT_EQ(db->Changed(), std::string(c.line) != c.upgraded) << c.line;
  }
}

TEST(NymserverList, SwitchingVellToTydeDropsTheCipher) {
  StringList record = MakeNymserverRecord("a.example", kVellType, "CAST");
  EXPECT_EQ(NymserverLine(record), "a.example=server=a.example,type=vell,enckey=CAST");
  // CompleteNymserverRecord lowers "Tyde" to "tyde" and removes the enckey, since a tyde record
  // holds no cipher.
  record.SetValue("type", "Tyde");
  CompleteNymserverRecord(record);
  EXPECT_EQ(NymserverLine(record), "a.example=server=a.example,type=tyde");
  // Switching back to vell gets the default 3DES, not the CAST the record held before.
  record.SetValue("type", "vell");
  CompleteNymserverRecord(record);
  EXPECT_EQ(record.Value("enckey"), "3DES");
  // The cipher name is stored in upper case: "idea" becomes "IDEA".
  EXPECT_EQ(NymserverLine(MakeNymserverRecord("b.example", kVellType, "idea")),
            "b.example=server=b.example,type=vell,enckey=IDEA");
}

TEST(NymserverList, DomainsAreCheckedInTheDialogsOrder) {
  const std::vector<std::string> existing = {"tyde1.invalid", "Vell1.Invalid"};
  struct Case {
    const char* domain;
    NymserverProblem problem;
    const char* stored;
  };
  // The problems come in this order: an empty domain after trimming, then a bad character ('=',
  // ',', '@', space, bytes below 0x20 and 0x7f), then a missing period, then a domain that already
  // exists, compared without letter case. "a=b" has no period either, but it reports the bad
  // character, which proves that check runs first. The stored domain is trimmed at its ends only.
  const Case cases[] = {
      {"", NymserverProblem::kEmpty, ""},
      {" \t ", NymserverProblem::kEmpty, ""},
      {"  nym.example\n", NymserverProblem::kNone, "nym.example"},
      {"a=b.net", NymserverProblem::kBadCharacter, "a=b.net"},
      {"a,b.net", NymserverProblem::kBadCharacter, "a,b.net"},
      {"nym@b.net", NymserverProblem::kBadCharacter, "nym@b.net"},
      {"a b.net", NymserverProblem::kBadCharacter, "a b.net"},
      {"a\x01.net", NymserverProblem::kBadCharacter, "a\x01.net"},
      {"a\x7f.net", NymserverProblem::kBadCharacter, "a\x7f.net"},
      {"a=b", NymserverProblem::kBadCharacter, "a=b"},
      {"localhost", NymserverProblem::kNoPeriod, "localhost"},
      {"TYDE1.invalid", NymserverProblem::kExists, "TYDE1.invalid"},
      {" vell1.invalid ", NymserverProblem::kExists, "vell1.invalid"},
  };
  for (const Case& c : cases) {
    const NymserverCheck check = CheckNymserverDomain(c.domain, existing);
    EXPECT_EQ(check.problem, c.problem) << c.domain;
    EXPECT_EQ(check.domain, c.stored) << c.domain;
    // A message is set exactly when there is a problem.
    EXPECT_EQ(check.message.empty(), c.problem == NymserverProblem::kNone) << c.domain;
  }
  // The dialog text is kept exactly, with its embedded line break and its trailing spaces.
  EXPECT_EQ(CheckNymserverDomain("x", existing).message,
            "The nymserver domain is not valid. I can't find a single   \nperiod (.) among the characters!   ");
  EXPECT_EQ(CheckNymserverDomain("tyde1.INVALID", existing).message, kNymserverExistsText);
}

}  // namespace
}  // namespace fhr
