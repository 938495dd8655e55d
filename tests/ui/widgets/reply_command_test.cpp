// Reply and Compose new message in the main window: the shown message,
// headed by its nym line, reaches the companion stand-in (started on the
// first reply), or the clipboard when no companion is installed, where it is
// taken off again after "clipclearsecs".
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <dirent.h>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/settings.h"
#include "core/widgets/qt_pacer.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "subjects/subject_line.h"
#include "support/companion_peer.h"
#include "support/decrypt_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

const std::string kSep(1, '\x87');
const std::string kKey = std::string("170305142201000") + '\x81' + '\x80' + kSep + "sender@example.org" + kSep +
                         "1500" + kSep + "nobody@nym.example" + kSep + "5" + kSep + "alice line" + kSep + "2000" +
                         kSep + "alice";

// A program directory of its own (so a test decides whether `fhl` lies
// there) holding links to everything the build put beside the program.
void LinkProgramDirectory(const test::TempDir& app) {
  DIR* bin = opendir(FHR_BIN_DIR);
  QVERIFY(bin != nullptr);
  while (dirent* e = readdir(bin)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "fhl") continue;
    QCOMPARE(symlink((std::string(FHR_BIN_DIR) + "/" + name).c_str(), app.file(name).c_str()), 0);
  }
  closedir(bin);
}

// A decrypted message from the nym alice's correspondent, her subject line
// and her nymserver.
ResolvedPaths PrepareStore(const test::DecryptFixtures& fx, const test::TempDir& app, const test::TempDir& data) {
  ResolvedPaths paths;
  paths.appDir = app.path() + "/";
  paths.dataDir = data.path() + "/";
  paths.gnupgHome = fx.home;
  auto db = OpenMailDatabase(paths.DbFileName());
  if (!db) return paths;
  StringList lines;
  for (const char* line : {"Subject-No: 2000", "From: sender@example.org", "Subject: hello alice", "",
                           "Secret body for alice."}) {
    lines.Add(line);
  }
  db->WriteMessage(kKey, lines);
  SubjectLine line;
  line.subno = "2000";
  line.active = true;
  line.subject = "alice line";
  line.keyid = fx.alice;
  db->WriteSubjects({SubjectLineText(line)});
  StringList servers;
  servers.Add(NymserverLine(MakeNymserverRecord("nym.example", "vell")));
  db->WriteNymservers(servers);
  db->SaveDatabase();
  return paths;
}

class ReplyCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    QVERIFY2(fx_.ok, fx_.log.c_str());
    app_.emplace();
    data_.emplace();
    runtime_.emplace();
    LinkProgramDirectory(*app_);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    QGuiApplication::clipboard()->setText("before");
  }
  void cleanup() {
    runtime_.reset();
    data_.reset();
    app_.reset();
  }

  void replyWithoutTheCompanionGoesToTheClipboardAndLeavesAgain() {
    Settings(data_->file("fhr.ini")).SetInt("clipclearsecs", 1);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(PrepareStore(fx_, *app_, *data_));
    QVERIFY(!window.StartAborted());
    window.show();
    const QString caption = window.windowTitle();
    auto* reply = ShowMessage(window);
    reply->click();

    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text, QString::fromStdString(Header() +
                                          "\r\nFrom: sender@example.org\r\nSubject: hello alice\r\n\r\n"
                                          "Secret body for alice.\r\n"));
    // The user is told where the reply went and for how long ("clipclearsecs").
    QCOMPARE(boxes.texts(), std::vector<std::string>{"The message is on the clipboard. Paste it into your mail "
                                                     "program; the clipboard will be cleared in 1 second."});
    QCOMPARE(boxes.boxes()[0].kind, MsgKind::Information);
    QCOMPARE(reply->text(), QString(" Reply "));
    QVERIFY(reply->isEnabled());
    QCOMPARE(window.windowTitle(), caption);
    // The reply holds decrypted mail: it does not stay on the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().isEmpty(), 5000);
  }

  void replyStartsTheCompanionAndHandsItTheText() {
    const std::string record = runtime_->file("record");
    const std::string pidFile = runtime_->file("pid");
    test::InstallCompanionLauncher(app_->path(), record, pidFile);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(PrepareStore(fx_, *app_, *data_));
    QVERIFY(!window.StartAborted());
    window.show();
    ShowMessage(window);
    // The Edit menu's entry, as the user would choose it.
    auto* entry = window.findChild<QAction*>("Copymessagetoclipboard1");
    QVERIFY(entry != nullptr && entry->isEnabled());
    entry->trigger();
    const test::CompanionPeer companion = test::CompanionPeer::Adopt(pidFile);
    QVERIFY(companion.running());

    test::CompanionRecord r;
    QTRY_VERIFY((r = test::ReadCompanionRecord(record)).texts.size() == 1);
    QVERIFY(r.requests[0].starts_with("HANDOFF 999 "));
    QCOMPARE(r.texts[0], Header() + "\r\nFrom: sender@example.org\r\nSubject: hello alice\r\n\r\n"
                                    "Secret body for alice.\r\n" + std::string(1, '\0'));
    QVERIFY(boxes.texts().empty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

    // Compose new message goes to the same companion once its version allows.
    auto* compose = window.findChild<QAction*>("Composenewmessage1");
    window.findChild<QMenu*>("Messages1")->aboutToShow();
    QVERIFY(compose->isVisible() && compose->isEnabled());
    std::ofstream(app_->file("fhl.ini")) << "[settings]\nversion=1.0.1\n";
    compose->trigger();
    QTRY_VERIFY(test::ReadCompanionRecord(record).requests.size() == 2);
    QCOMPARE(test::ReadCompanionRecord(record).requests[1], std::string("COMPOSE"));
  }

  // A companion that takes the request and never answers: the window goes
  // on handling events while it waits, the wait ends in its box, and the
  // clipboard question declined leaves the clipboard alone.
  void aCompanionThatNeverAnswersDoesNotHangTheWindow() {
    const std::string record = runtime_->file("record");
    const std::string pidFile = runtime_->file("pid");
    test::InstallCompanionLauncher(app_->path(), record, pidFile, {"--silent"});
    QtPacer pacer;  // as the desktop program waits
    ScopedPacer pacing(&pacer);
    test::ScriptedMsgDialog boxes;
    boxes.Answer(kMrOk);
    boxes.Answer(kMrNo);
    TFHRMainWin window(PrepareStore(fx_, *app_, *data_));
    QVERIFY(!window.StartAborted());
    window.show();
    auto* reply = ShowMessage(window);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    reply->click();
    const test::CompanionPeer companion = test::CompanionPeer::Adopt(pidFile);
    QVERIFY(ticks > 10);  // the answer's wait lasts seconds
    QCOMPARE(boxes.texts(), (std::vector<std::string>{
                                "I failed to send FHL the pipe name for data transfer!",
                                "I failed to pipe the message to FHL. Sorry.  \nWould you like to use the clipboard?"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    QCOMPARE(reply->text(), QString(" Reply "));
  }

 private:
  QPushButton* ShowMessage(TFHRMainWin& window) {
    auto* list = window.findChild<QTableView*>("ListView");
    list->selectRow(0);
    auto* reply = window.findChild<QPushButton*>("CopyMsgBtn");
    [&] { QTRY_VERIFY(reply->isEnabled()); }();
    return reply;
  }
  std::string Header() const { return "Nym: alice <alice@nym.example>; keyid=" + fx_.alice + "; type=vell;"; }

  const test::DecryptFixtures& fx_ = test::SharedDecryptFixtures();
  std::optional<test::TempDir> app_, data_, runtime_;
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::ReplyCommandTest)
#include "reply_command_test.moc"
