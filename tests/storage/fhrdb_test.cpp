// The mail database's records: the inbox, keyed records, record lines,
// database settings, opening and saving.
#include "storage/fhrdb.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// Builds a database from an empty name and an empty image; the first test shows that such a
// database starts with an empty inbox.
std::unique_ptr<TFHRDB> NewDb() {
  auto db = std::make_unique<TFHRDB>("");
  db->OpenImage("");
  return db;
}

// Keys come back in the order they were first written (b, a, c), not sorted; a renamed message
// keeps its place, and deleting one leaves the others in order.
TEST(FhrDb, InboxListsMessagesInFirstStoredOrderAndRenamesKeepThePlace) {
  auto db = NewDb();
  StringList keys;
  ASSERT_TRUE(db->ListInbox(keys));
  EXPECT_TRUE(keys.empty());
  const StringList message{"Subject-No: 2000", "From: a", "", "body"};
  ASSERT_TRUE(db->WriteMessage("b", message));
  ASSERT_TRUE(db->WriteMessage("a", {"x"}));
  ASSERT_TRUE(db->WriteMessage("c", {"y"}));
  ASSERT_TRUE(db->ListInbox(keys));
  EXPECT_EQ(keys, StringList({"b", "a", "c"}));
  ASSERT_TRUE(db->RenameMessage("b", "b2"));
  // Refused, though "C" differs from the existing key "c" only in case.
  EXPECT_FALSE(db->RenameMessage("a", "C"));
  ASSERT_TRUE(db->DeleteMessage("a"));
  ASSERT_TRUE(db->ListInbox(keys));
  EXPECT_EQ(keys, StringList({"b2", "c"}));
  StringList lines;
  ASSERT_TRUE(db->ReadMessage("b2", lines));
  EXPECT_EQ(lines, message);
  // Reading a key that is no longer stored still returns true, with no lines, so an absent message
  // and an empty one look alike to the caller.
  ASSERT_TRUE(db->ReadMessage("a", lines));
  EXPECT_TRUE(lines.empty());
}

// Listing the inbox leaves its folder loaded, so reading the first message
// does not inflate the inbox's index again; a record in the inbox's place
// is still listed by its lines.
TEST(FhrDb, ListingTheInboxKeepsItLoadedForTheMessageReads) {
  auto db = NewDb();
  ASSERT_TRUE(db->WriteMessage("a", {"x"}));
  ASSERT_TRUE(db->WriteMessage("b", {"y"}));
  ASSERT_TRUE(db->WriteHosts({"h=server=a"}));
  StringList keys;
  ASSERT_TRUE(db->ListInbox(keys));
  EXPECT_EQ(keys, StringList({"a", "b"}));
  // After the listing, index slot 1 holds the inbox's folder; its address is kept so it can be
  // compared after the read.
  const TDBindex* inbox = db->IndexAt(1);
  ASSERT_NE(inbox, nullptr);
  EXPECT_EQ(inbox->Name(), kInboxFolder);
  StringList lines;
  ASSERT_TRUE(db->ReadMessage("b", lines));
  EXPECT_EQ(lines, StringList({"y"}));
  // The same pointer after ReadMessage shows that the read used the index the listing loaded
  // rather than building another.
  EXPECT_EQ(db->IndexAt(1), inbox);

  // A second database whose inbox name holds an ordinary string record; ListInbox then returns
  // that record's lines, k1 and k2, as the keys.
  auto odd = NewDb();
  const StringList record{"k1", "k2"};
  ASSERT_TRUE(odd->WriteStrings(kInboxFolder, &record));
  ASSERT_TRUE(odd->ListInbox(keys));
  EXPECT_EQ(keys, StringList({"k1", "k2"}));
}

TEST(FhrDb, HostsAreKeyedRecordsLookedUpWithoutRegardToCase) {
  auto db = NewDb();
  ASSERT_TRUE(db->WriteHosts({"first=server=a", "Second=server=b", "third=server=c"}));
  StringList record{"server=news.example", "name=John Smith"};
  ASSERT_TRUE(db->PutHost("second", record));  // existing, other case: replaced in place
  ASSERT_TRUE(db->PutHost("fourth", {"server=d"}));  // new: appended
  StringList hosts;
  ASSERT_TRUE(db->ReadHosts(hosts));
  ASSERT_EQ(hosts.size(), 4u);
  // PutHost kept the entry at index 1 but took the name as given, "second". It joined the fields
  // with commas and quoted the one with a space: server=news.example and name=John Smith become
  // second=server=news.example,"name=John Smith".
  EXPECT_EQ(hosts[1], "second=server=news.example,\"name=John Smith\"");
  EXPECT_EQ(hosts.Name(3), "fourth");
  StringList back;
  ASSERT_TRUE(db->GetHost("SECOND", back));
  EXPECT_EQ(back, record);
  // An absent host is not an error: the call returns true with an empty record.
  ASSERT_TRUE(db->GetHost("absent", back));
  EXPECT_TRUE(back.empty());
  ASSERT_TRUE(db->PutHost("first", {}));  // an empty record removes the entry
  ASSERT_TRUE(db->ReadHosts(hosts));
  EXPECT_EQ(hosts.size(), 3u);
}

// A record's type field gives its type; a record with no type field, one with an empty type, and
// an absent domain all give "error". Lookup ignores case, while the listing keeps each domain as
// stored.
TEST(FhrDb, NymserversGiveTheirTypeOrError) {
  auto db = NewDb();
  ASSERT_TRUE(db->WriteNymservers({"nym.example=type=nym,email=x", "old.example=email=y", "Third.example=type="}));
  const std::pair<const char*, const char*> cases[] = {
      {"NYM.example", "nym"}, {"old.example", "error"}, {"third.example", "error"}, {"absent", "error"}};
  for (const auto& [domain, type] : cases) EXPECT_EQ(db->NymserverType(domain), type) << domain;
  StringList domains;
  ASSERT_TRUE(db->ListNymservers(domains));
  EXPECT_EQ(domains, StringList({"nym.example", "old.example", "Third.example"}));
  StringList record;
  ASSERT_TRUE(db->GetNymserver("nym.example", record));
  EXPECT_EQ(record, StringList({"type=nym", "email=x"}));
}

// Subject numbers are matched as strings: the record stored as 02001 is found only by 02001, not
// by 2001, though both name the same number.
TEST(FhrDb, SubjectLinesAreFoundByTheExactSubno) {
  auto db = NewDb();
  ASSERT_TRUE(db->WriteSubjects({"subno=02001,name=zero", "subno=2002,name=two"}));
  StringList record;
  ASSERT_TRUE(db->GetSubjectLine("2001", record));
  EXPECT_TRUE(record.empty());
  EXPECT_EQ(db->GetSubjectField("02001", "name"), "zero");
  EXPECT_EQ(db->GetSubjectField("2002", "missing"), "");
  // 2002 exists and is replaced where it stands; the next call's 2001 matches nothing, so it goes
  // after the others, with its spaced field quoted.
  ASSERT_TRUE(db->PutSubjectLine("2002", {"subno=2002", "name=changed"}));
  ASSERT_TRUE(db->PutSubjectLine("2001", {"subno=2001", "name=new one"}));
  StringList lines;
  ASSERT_TRUE(db->ReadSubjects(lines));
  EXPECT_EQ(lines, StringList({"subno=02001,name=zero", "subno=2002,name=changed", "subno=2001,\"name=new one\""}));
}

// A setting absent from the database returns the given default; a setting that was set survives
// saving and reopening and is read back under any case of its name.
TEST(FhrDb, DbSettingsFallBackToTheDefaultAndSurviveASave) {
  test::TempDir dir;
  {
    auto db = OpenMailDatabase(dir.file("fhr.db"));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->GetDbSetting("nextsubject", "2000"), "2000");
    ASSERT_TRUE(db->SetDbSetting("nextsubject", "2005"));
    db->SetSessionKey("abc=");
    ASSERT_TRUE(db->WriteStatus({"status line"}));
    ASSERT_TRUE(db->SaveDatabase());
    EXPECT_TRUE(db->SaveDatabase());  // nothing to do
  }
  auto db = OpenMailDatabase(dir.file("fhr.db"));
  ASSERT_TRUE(db);
  EXPECT_EQ(db->GetDbSetting("NEXTSUBJECT", "2000"), "2005");
  EXPECT_NE(db->GetSessionKey(), "abc=") << "every open makes its own session key";
  StringList status;
  ASSERT_TRUE(db->ReadStatus(status));
  EXPECT_EQ(status, StringList({"status line"}));
  // Never switched to secure mode, the reopened database reads as plain.
  EXPECT_FALSE(db->IsSecure());
}

// A file that is not a database opens as nothing: its bytes are left exactly as they were, and a
// single box with the caption " FATAL ERROR " is shown.
TEST(FhrDb, OpeningSomethingElseGivesNoDatabaseAndLeavesTheFile) {
  test::ScriptedMsgDialog boxes;
  test::TempDir dir;
  dir.write("fhr.db", "not a database at all");
  EXPECT_EQ(OpenMailDatabase(dir.file("fhr.db")), nullptr);
  EXPECT_EQ(dir.read("fhr.db"), "not a database at all");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, " FATAL ERROR ");
}

TEST(FhrDb, AFileReadAheadOpensAsReadAndAFailedReadIsShownOnlyAtTheOpen) {
  test::ScriptedMsgDialog boxes;
  test::TempDir dir;
  {
    auto db = OpenMailDatabase(dir.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->WriteStatus({"kept"}));
    ASSERT_TRUE(db->SaveDatabase());
  }
  // The read flag of the DatabaseFile tells whether reading worked; OpenMailDatabase is given that
  // file along with the path, and the status saved above is found in it.
  DatabaseFile file = ReadDatabaseFile(dir.file("fhr.db"));
  ASSERT_TRUE(file.read);
  auto db = OpenMailDatabase(dir.file("fhr.db"), std::move(file));
  ASSERT_TRUE(db);
  StringList status;
  ASSERT_TRUE(db->ReadStatus(status));
  EXPECT_EQ(status.Text(), StringList({"kept"}).Text());

  // A missing file reads as a new database; a directory cannot be read, and
  // says so when it is opened, not when it is read.
  EXPECT_TRUE(ReadDatabaseFile(dir.file("missing.db")).read);
  ::mkdir(dir.file("folder.db").c_str(), 0700);
  // A directory cannot be read, so read is false, yet no box appears until the DatabaseFile is
  // handed to OpenMailDatabase, which then returns null and shows one.
  DatabaseFile folder = ReadDatabaseFile(dir.file("folder.db"));
  EXPECT_FALSE(folder.read);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(OpenMailDatabase(dir.file("folder.db"), std::move(folder)), nullptr);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

// Saving into a folder that does not exist fails, the changes stay marked unsaved, and exactly one
// box reports the error text after the fixed opening sentence.
TEST(FhrDb, AFailedSaveIsShownAndKeepsTheDatabaseChanged) {
  test::ScriptedMsgDialog boxes;
  test::TempDir dir;
  auto db = OpenMailDatabase(dir.file("missing-folder/fhr.db"));
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->WriteStatus({"x"}));
  EXPECT_FALSE(db->SaveDatabase());
  EXPECT_TRUE(db->Changed());
  ASSERT_EQ(boxes.texts().size(), 1u);
  EXPECT_TRUE(boxes.texts()[0].starts_with("Problem! I couldn't save the database! The error reported was:   \n\n"))
      << boxes.texts()[0];
  db->SetChanged(false);
}

}  // namespace
}  // namespace fhr
