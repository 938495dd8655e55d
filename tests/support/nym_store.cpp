/*
 * Fills a temporary data directory's mail database for window tests. PrepareNymStore writes each
 * fixture message with a "Subject-No: 2000" header, then one active subject line for alice and the
 * fixture nymserver, and then saves. NymMessageKey builds list keys for such messages.
 */
#include "support/nym_store.h"

#include "articles/list_key.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "subjects/subject_line.h"

namespace fhr::test {

std::string NymMessageKey(const std::string& stamp, const std::string& subject) {
  const std::string sep(1, kKeySeparator);
  return stamp + '\x80' + '\x80' + sep + subject + sep + "1500" + sep + "nobody@nym.example" + sep + "5" + sep +
         "alice line" + sep + "2000" + sep + "alice" + sep + EncodeVerdict(MessageVerdict{});
}

bool StoreFixtureNymserver(TFHRDB& db) {
  StringList servers;
  servers.Add(NymserverLine(MakeNymserverRecord("nym.example", "vell")));
  return db.WriteNymservers(servers);
}

ResolvedPaths PrepareNymStore(const DecryptFixtures& fx, const TempDir& dir,
                              const std::vector<StoredNymMessage>& messages, bool ekey) {
  ResolvedPaths paths = DataDirPaths(dir);
  paths.gnupgHome = fx.home;
  auto db = OpenMailDatabase(paths.DbFileName());
  // When the database cannot be opened, the paths are still returned, with nothing written.
  if (!db) return paths;
  for (const StoredNymMessage& message : messages) {
    StringList lines;
    if (message.fixture.empty()) {
      lines.SetText("From: nobody@nym.example\r\nSubject: plain\r\nNewsgroups: alt.anonymous.messages\r\n\r\n"
                    "A letter in plain text.\r\n");
    } else {
      lines = fx.Lines(message.fixture);
    }
    // The header goes in at index 0, ahead of the fixture's own lines.
    lines.Insert(0, "Subject-No: 2000");
    db->WriteMessage(message.key, lines);
  }
  SubjectLine line;
  line.subno = "2000";
  line.active = true;
  line.subject = "alice line";
  line.keyid = fx.alice;
  line.ekey = ekey;
  // kphrase is set only with ekey, so without it the subject line carries no Encrypt-Key phrase.
  if (ekey) line.kphrase = "kp one";
  db->WriteSubjects({SubjectLineText(line)});
  StoreFixtureNymserver(*db);
  db->SaveDatabase();
  return paths;
}

}  // namespace fhr::test
