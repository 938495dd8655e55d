/*
 * Writes a data directory for get-pass tests. It holds settings naming the group and account, a
 * gpg.conf naming the keyrings, and a mail database with one host record pointing at the local
 * test server and one ESUB subject line.
 */
#include "support/get_mail_dir.h"

#include <fstream>

#include "core/settings.h"
#include "storage/fhrdb.h"
#include "subjects/subject_line.h"

namespace fhr::test {

bool PrepareGetMailDir(const ResolvedPaths& paths, const std::string& group, const std::string& account, int port,
                       const std::string& recordTail) {
  Settings settings(paths.IniFileName());
  settings.SetText("newsgroup", group);
  settings.SetText("account", account);
  // Replaces any existing gpg.conf. The stream is not checked, so only the database decides the
  // return value.
  std::ofstream(paths.gnupgHome + "/gpg.conf") << "secret-keyring secring.gpg\nkeyring pubring.gpg\n";
  auto db = OpenMailDatabase(paths.DbFileName());
  if (!db) return false;
  db->WriteHosts({account + "=key=" + account + ",host=127.0.0.1,port=" + std::to_string(port) + ",lastarticle=0" +
                  recordTail});
  SubjectLine line;
  line.subno = "2000";
  line.active = true;
  line.esub = true;
  line.subject = "desk nym";
  line.ephrase = "desk pass";
  line.keyid = "0x0BADC0DE";
  db->WriteSubjects({SubjectLineText(line)});
  return db->SaveDatabase();
}

}  // namespace fhr::test
