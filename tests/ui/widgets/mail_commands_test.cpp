// The main window's mail commands against the loopback news server: a get
// pass fills the list, check and catch-up, cancel in the middle, the error
// notice and its dialog, the rules that keep unattended checks from
// starting a pass, and the tray (through a host of the test's own, since no
// notification area exists here) with and without a tray.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "articles/list_key.h"
#include "retrieval/mail_store.h"
#include "storage/fhrdb.h"
#include "subjects/esub.h"
#include "support/data_dir_paths.h"
#include "support/fake_news_server.h"
#include "support/get_mail_dir.h"
#include "support/main_window_access.h"
#include "support/news_traffic.h"
#include "support/cli_runner.h"
#include "support/peer_ports.h"
#include "support/scripted_passphrase_prompt.h"
#include "support/scripted_msgdialog.h"
#include "support/tcp_relay.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/tray_host.h"

namespace fhr {
namespace {

constexpr int kPassTimeoutMs = 60000;

// A fresh data directory with the tray offer and timed checks on.
ResolvedPaths TrayPaths(const test::TempDir& folder) {
  const ResolvedPaths made = test::DataDirPaths(folder);
  Settings settings(made.IniFileName());
  settings.SetFlag("usetray", true);
  settings.SetFlag("checkmail", true);
  return made;
}

// A data directory with keyrings named, the account "inn" at `port` and one
// active ESUB subject line whose key is on no keyring. These passes are
// about mail: the server's certificate (INN offers STARTTLS) is not checked
// here; certificate checks have tests of their own.
void Prepare(const ResolvedPaths& paths, const std::string& group, int port) {
  QVERIFY(test::PrepareGetMailDir(paths, group, "inn", port, ",verify=none"));
  Settings(paths.IniFileName()).SetText("dontshow", "chkmail");
}

std::string LastArticle(TFHRMainWin& window) {
  StringList record;
  window.database()->GetHost("inn", record);
  return record.Value("lastarticle");
}

// A group of the test's own: `noise` noise articles around `tagged` nym
// messages for the subject line of Prepare.
std::string MakeGroup(int noise, int tagged) {
  const std::string group = test::CreateTestGroup("desktop");
  if (group.empty()) return group;
  test::NewsTraffic traffic(group);
  for (int i = 0; i < tagged; ++i) {
    traffic.AddNoise(noise / (tagged + 1));
    traffic.AddNymMessage(test::TagForm::kEsubBlowfish, "desk nym", "desk pass", {"message " + std::to_string(i)});
  }
  traffic.AddNoise(noise - tagged * (noise / (tagged + 1)));
  return traffic.Post() ? group : std::string();
}

using test::Find;

#define REQUIRE_PEERS(var)                                                                   \
  auto var##_loaded = test::PeerPorts::Load();                                               \
  if (!var##_loaded) {                                                                       \
    if (test::PeersRequired()) QFAIL(test::PeersMissingMessage().c_str());                   \
    QSKIP(test::PeersMissingMessage().c_str());                                              \
  }                                                                                          \
  const test::PeerPorts& var = *var##_loaded

class MailCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void getPassFillsTheListThenCheckAndCatchUp() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(20, 2);
    QVERIFY(!group.empty());
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, peers.port("NNTP_ANON_PORT"));
    Settings(paths.IniFileName()).SetFlag("usetray", true);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    auto tray = std::make_unique<test::PlayedTray>(true);
    test::PlayedTray* fake = tray.get();
    window.ReplaceTrayHost(std::move(tray));
    window.show();
    window.MinimizeToTray();
    QVERIFY(window.InTray());
    QVERIFY(fake->Shown());
    QCOMPARE(test::MainWindowAccess::Tray(window).IconIndex(), 0);

    auto* getBtn = Find<QPushButton>(window, "GetBtn");
    auto* list = Find<QTableView>(window, "ListView");
    getBtn->click();
    QVERIFY(window.RetrievalRunning());
    QCOMPARE(getBtn->text(), QString(" Cancel  "));
    QVERIFY(!Find<QWidget>(window, "ServerBox")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);

    QCOMPARE(test::RowCount(list), 2);
    QCOMPARE(window.mail().size(), 2u);
    for (const std::string& key : window.mail()) {
      const ListKeyFields fields = ParseListKey(key);
      QCOMPARE(fields.subno, std::string("2000"));
      QCOMPARE(fields.nym, PlaceholderNym("0x0BADC0DE"));  // stored, though its key is on no keyring
    }
    QCOMPARE(Find<StatusPanels>(window, "StatusBar")->PanelText(2), QString(" 2 messages "));
    QCOMPARE(LastArticle(window), std::to_string(22));
    QVERIFY(Find<QPlainTextEdit>(window, "Status")->toPlainText().contains("2 new messages"));
    QCOMPARE(getBtn->text(), QString(" Get Mail  "));
    QVERIFY(getBtn->font().italic());
    QVERIFY(Find<QWidget>(window, "ServerBox")->isEnabled());
    QCOMPARE(test::MainWindowAccess::Tray(window).IconIndex(), 1);
    QCOMPARE(fake->tip(), QString("You have 2 new emails"));
    QCOMPARE(test::MainWindowAccess::Tray(window).NewMailCount(), 2);
    QVERIFY(boxes.texts().empty());

    emit fake->restoreRequested();
    QVERIFY(!window.InTray());
    QVERIFY(!fake->Shown());
    QVERIFY(window.isVisible());
    QCOMPARE(test::MainWindowAccess::Tray(window).NewMailCount(), 0);
    test::SaveScreenshot(&window, "main_window_after_get");

    // Check: counts from the subjects alone, stores nothing, unticks itself.
    test::NewsTraffic more(group);
    more.AddNymMessage(test::TagForm::kEsubBlowfish, "desk nym", "desk pass", {"third"});
    more.AddNoise(3);
    QVERIFY(more.Post());
    auto* subjects = Find<QCheckBox>(window, "Subjects");
    subjects->setChecked(true);
    QCOMPARE(getBtn->text(), QString(" Chk Mail  "));
    getBtn->click();
    QVERIFY(window.RetrievalRunning());
    QVERIFY(!subjects->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QVERIFY(Find<QPlainTextEdit>(window, "Status")->toPlainText().contains("1 waiting message"));
    QCOMPARE(test::RowCount(list), 2);
    QVERIFY(!subjects->isChecked());
    QVERIFY(subjects->isEnabled());
    QCOMPARE(getBtn->text(), QString(" Get Mail  "));
    QCOMPARE(LastArticle(window), std::to_string(22));

    // Catch up: asked first, then the account skips to the newest article;
    // the tool bar stays as it is and a click on Get Mail does nothing.
    boxes.Answer(kMrOk);
    window.CatchUpCommand();
    QCOMPARE(boxes.texts().size(), 1u);
    QVERIFY(boxes.texts()[0].starts_with("Catching up the newsgroup"));
    QVERIFY(window.RetrievalRunning());
    QCOMPARE(getBtn->text(), QString(" Get Mail  "));
    const int pass = window.CurrentPass();
    window.GetMailCommand();
    QCOMPARE(window.CurrentPass(), pass);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QCOMPARE(LastArticle(window), std::to_string(26));
    QCOMPARE(test::RowCount(list), 2);
  }

  // Secure mode with a deletion pending: the save a pass asks for used to
  // pack the database under the running pass, whose log then went into the
  // destroyed database ("Database initialization error!" twice, log lost).
  void aPassAfterADeleteInSecureModeKeepsItsMailAndLog() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(10, 2);
    QVERIFY(!group.empty());
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, peers.port("NNTP_ANON_PORT"));
    const test::CliResult secured = test::RunCli({"--data-dir", dir.path(), "secure", "on"}, "pack pass\npack pass\n");
    QVERIFY2(secured.status == 0, secured.err.c_str());
    test::ScriptedPassphrasePrompt prompt;
    prompt.Type("pack pass");
    test::ScriptedMsgDialog boxes;
    {
      TFHRMainWin window(paths);
      QVERIFY(!window.StartAborted());
      QVERIFY(window.database()->IsSecure());
      window.show();
      auto* getBtn = Find<QPushButton>(window, "GetBtn");
      auto* list = Find<QTableView>(window, "ListView");
      getBtn->click();
      QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
      QCOMPARE(test::RowCount(list), 2);

      list->selectRow(0);
      boxes.Answer(kMrOk);
      Find<QToolButton>(window, "DeleteBtn")->click();
      QCOMPARE(test::RowCount(list), 1);

      test::NewsTraffic more(group);
      more.AddNymMessage(test::TagForm::kEsubBlowfish, "desk nym", "desk pass", {"after the delete"});
      QVERIFY(more.Post());
      getBtn->click();
      QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
      QCOMPARE(test::RowCount(list), 2);
      QCOMPARE(boxes.texts().size(), 1u);  // the delete's question, nothing else
      StringList log;
      QVERIFY(window.database()->ReadLog(log));
      QVERIFY(log.Text().find("1 new message") != std::string::npos);
      QCOMPARE(LastArticle(window), std::to_string(13));
      QVERIFY(window.close());
    }
    QCOMPARE(boxes.texts().size(), 1u);
    // The close packed the database; both messages and the log are there.
    prompt.Type("pack pass");
    auto db = OpenMailDatabase(paths.DbFileName());
    QVERIFY(db && db->IsSecure());
    StringList keys, log;
    QVERIFY(db->ListInbox(keys) && db->ReadLog(log));
    QCOMPARE(keys.size(), 2u);
    QVERIFY(log.Text().find("1 new message") != std::string::npos);
  }

  // The Log pane in view once kept showing the log as it was opened while a
  // pass wrote its lines underneath.
  void aShownLogPaneShowsThePassesLines() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(4, 1);
    QVERIFY(!group.empty());
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, peers.port("NNTP_ANON_PORT"));
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    window.findChild<QAction*>("Nntplog1")->trigger();
    auto* log = Find<QPlainTextEdit>(window, "Log");
    QVERIFY(log->isVisible());
    QVERIFY(!log->toPlainText().contains("new message"));

    Find<QPushButton>(window, "GetBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QTRY_VERIFY(log->toPlainText().contains("1 new message"));
    StringList stored;
    QVERIFY(window.database()->ReadLog(stored));
    QCOMPARE(log->toPlainText(), DisplayLines(stored));
    QVERIFY(log->isVisible());
  }

  // Ticking Check during a catch-up turned the button into " Chk Mail  ",
  // and pressing it started a pass over the running one: the catch-up's
  // results were dropped, its last article never written, and the window
  // stayed "running" for good.
  // An account stored before certificates were checked is offered the pin
  // on its next pass the user starts; a timed pass asks nothing and keeps
  // working; Yes pins the certificate in the account.
  void aStoredAccountIsOfferedThePinOnlyWhenSomeoneIsThere() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(3, 0);
    QVERIFY(!group.empty());
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, peers.port("NNTP_ANON_PORT"));
    {
      auto db = OpenMailDatabase(paths.DbFileName());
      QVERIFY(db);
      db->WriteHosts({"inn=key=inn,host=127.0.0.1,port=" + std::to_string(peers.port("NNTP_ANON_PORT")) +
                      ",lastarticle=0"});
      QVERIFY(db->SaveDatabase());
    }
    Settings(paths.IniFileName()).SetFlag("checkmail", true);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    test::MainWindowAccess::Timers(window).StartTimerFired();
    QVERIFY(window.RetrievalRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QVERIFY(boxes.texts().empty());
    QVERIFY(LastArticle(window) != "0");
    QVERIFY(Find<QPlainTextEdit>(window, "Status")->toPlainText().contains("pin it with: fhr-cli account set inn"));

    boxes.Answer(kMrYes);
    Find<QPushButton>(window, "GetBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QCOMPARE(boxes.texts().size(), size_t{1});
    QVERIFY(boxes.texts()[0].find("has not seen before") != std::string::npos);
    QCOMPARE(boxes.boxes()[0].kind, MsgKind::Confirmation);
    StringList account;
    QVERIFY(window.database()->GetHost("inn", account));
    QCOMPARE(account.Value("verify"), std::string("pin"));
    QCOMPARE(account.Value("pin").size(), size_t{64});
    QVERIFY(boxes.texts()[0].find(account.Value("pin")) != std::string::npos);
  }

  void getMailDuringACatchUpWithCheckTickedLeavesTheCatchUpAlone() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(10, 0);
    QVERIFY(!group.empty());
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, peers.port("NNTP_ANON_PORT"));
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    auto* getBtn = Find<QPushButton>(window, "GetBtn");
    boxes.Answer(kMrOk);
    window.CatchUpCommand();
    QVERIFY(window.RetrievalRunning());
    const int pass = window.CurrentPass();
    Find<QCheckBox>(window, "Subjects")->setChecked(true);
    QCOMPARE(getBtn->text(), QString(" Chk Mail  "));
    getBtn->click();
    QCOMPARE(window.CurrentPass(), pass);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QCOMPARE(LastArticle(window), std::to_string(10));
  }

  void cancelInTheMiddleNeverWaitsForTheNetwork() {
    REQUIRE_PEERS(peers);
    const std::string group = MakeGroup(300, 1);
    QVERIFY(!group.empty());
    // Every byte is slowed down and the link is narrow, so the pass is still
    // running when cancelled, however many requests it keeps in flight.
    test::TcpRelay relay(peers.port("NNTP_ANON_PORT"), {std::chrono::milliseconds(60), 0, 64 * 1024});
    relay.Start();
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, group, relay.port());
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.resize(1024, 600);
    window.show();
    auto* getBtn = Find<QPushButton>(window, "GetBtn");
    auto* panels = Find<StatusPanels>(window, "StatusBar");
    getBtn->click();
    const int first = window.CurrentPass();
    QVERIFY(first > 0);
    QTRY_VERIFY_WITH_TIMEOUT(panels->Progress() > 0, kPassTimeoutMs);
    QVERIFY(window.RetrievalRunning());
    test::SaveScreenshot(&window, "main_window_pass_progress");

    QElapsedTimer clock;
    clock.start();
    getBtn->click();  // " Cancel  "
    QVERIFY2(clock.elapsed() < 3000, "cancelling waited for the network");
    QVERIFY(!window.RetrievalRunning());
    QCOMPARE(getBtn->text(), QString(" Get Mail  "));
    QVERIFY(getBtn->isEnabled());
    QVERIFY(Find<QWidget>(window, "ServerBox")->isEnabled());

    // A new pass gets an id of its own and runs to its end, whatever the
    // cancelled one still had to say.
    getBtn->click();
    QVERIFY(window.CurrentPass() > first);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QCOMPARE(test::RowCount(Find<QTableView>(window, "ListView")), 1);
    QCOMPARE(LastArticle(window), std::to_string(301));

    // Closing during a pass: asked, then closed at once.
    getBtn->click();
    QVERIFY(window.RetrievalRunning());
    test::WhenModalShows("CancelNntpDlg", [](QDialog* dialog) { dialog->accept(); });
    clock.restart();
    QVERIFY(window.close());
    QVERIFY2(clock.elapsed() < 3000, "closing waited for the network");
    QVERIFY(!window.RetrievalRunning());
  }

  void errorNoticeDialogAndTheTimersRules() {
    REQUIRE_PEERS(peers);
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, "alt.anonymous.messages", peers.port("REFUSED_PORT"));
    Settings settings(paths.IniFileName());
    settings.SetFlag("checkmail", true);
    settings.SetInt("checkmailmins", 5);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(test::MainWindowAccess::Timers(window).StartTimerActive());  // "checkmail" is on: the first check comes 3 s after the start
    window.resize(1024, 600);
    window.show();
    auto* panels = Find<StatusPanels>(window, "StatusBar");
    test::MainWindowAccess::Timers(window).StartTimerFired();
    QVERIFY(test::MainWindowAccess::Timers(window).CheckMailTimerActive());
    QVERIFY(window.RetrievalRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    QVERIFY(test::MainWindowAccess::Pass(window).ErrorPending());
    QVERIFY(!test::MainWindowAccess::Pass(window).ErrorLines().empty());
    QTRY_COMPARE(panels->PanelText(1), QString("ERROR! Click here!"));  // shaken, then at rest
    test::SaveScreenshot(&window, "main_window_error");

    // While the error waits to be opened, no timer starts a pass.
    for (int minute = 0; minute < 7; ++minute) test::MainWindowAccess::Timers(window).CheckMailMinute();
    test::MainWindowAccess::Timers(window).StartTimerFired();
    QVERIFY(!window.RetrievalRunning());

    // Panel 0 and panel 2 do nothing; panel 1 opens the error once.
    const int y = panels->height() / 2;
    QTest::mouseClick(panels, Qt::LeftButton, {}, QPoint(5, y));
    QTest::mouseClick(panels, Qt::LeftButton, {}, QPoint(panels->width() - 5, y));
    QVERIFY(test::MainWindowAccess::Pass(window).ErrorPending());
    bool opened = false;
    test::WhenModalShows("NntpErrDlg", [&opened](QDialog* dialog) {
      opened = true;
      dialog->accept();
    });
    QTest::mouseClick(panels, Qt::LeftButton, {}, QPoint(panels->PanelWidth(0) + 10, y));
    QVERIFY(opened);
    QVERIFY(!test::MainWindowAccess::Pass(window).ErrorPending());
    QVERIFY(panels->PanelText(1).isEmpty());

    // Now the timed check starts a pass when its five minutes are up.
    int minutes = 0;
    while (!window.RetrievalRunning() && minutes < 10) {
      test::MainWindowAccess::Timers(window).CheckMailMinute();
      ++minutes;
    }
    QCOMPARE(minutes, 5);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), kPassTimeoutMs);
    // With "checkmail" off the timed check stops itself.
    settings.SetFlag("checkmail", false);
    test::MainWindowAccess::Timers(window).CheckMailMinute();
    QVERIFY(!test::MainWindowAccess::Timers(window).CheckMailTimerActive());
  }

  void getMailCannotReenterWhileItAsks() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.show();
    bool asked = false;
    test::WhenModalShows("KeyringDlg", [&](QDialog* dialog) {
      asked = true;
      // A click, a menu entry or a timer while the keyrings dialog is open.
      window.GetMailCommand();
      test::MainWindowAccess::Timers(window).StartTimerFired();
      test::MainWindowAccess::Timers(window).CheckMailMinute();
      QVERIFY(!window.RetrievalRunning());
      dialog->reject();
    });
    window.GetMailCommand();
    QVERIFY(asked);
    QCOMPARE(boxes.texts().size(), 1u);  // the keyrings notice once, not once per attempt
    QVERIFY(boxes.texts()[0].starts_with("You need to tell me where your PGP Keyrings are located!"));
    QVERIFY(!window.RetrievalRunning());
    QVERIFY(Find<QPushButton>(window, "GetBtn")->isEnabled());
  }

  // A server replaying one tagged article thousands of times: the window
  // saves the mail and the last article as the pass goes, and Stop is
  // answered at once while matches keep arriving.
  void replayedMatchesAreSavedAsTheyComeAndStopIsAnsweredAtOnce() {
    constexpr std::int64_t kReplays = 30000;
    test::FakeNewsServer server("alt.anonymous.messages", 1, kReplays);
    const std::optional<std::string> tag = MakeEncryptedSubject("desk nym", "desk pass");
    QVERIFY(tag);
    for (std::int64_t n = 1; n <= kReplays; ++n) server.AddArticle(n, *tag, "again");
    server.Start();
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, "alt.anonymous.messages", server.port());
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.show();
    auto* getBtn = Find<QPushButton>(window, "GetBtn");
    getBtn->click();
    QVERIFY(window.RetrievalRunning());

    // The file on disk: the last article and the messages saved with it.
    std::int64_t saved_last = 0;
    std::size_t saved_messages = 0;
    const auto read_file = [&] {
      auto db = OpenMailDatabase(paths.DbFileName());
      StringList record, keys;
      if (!db || !db->GetHost("inn", record) || !db->ListInbox(keys)) return false;
      saved_last = std::stoll(record.Value("lastarticle"));
      saved_messages = keys.size();
      return saved_last > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(read_file(), kPassTimeoutMs);
    QVERIFY(window.RetrievalRunning());
    QCOMPARE(saved_messages, static_cast<std::size_t>(saved_last));

    // Stop, clicked from the event loop as the user would.
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, getBtn, &QPushButton::click);
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), 10000);
    QVERIFY2(clock.elapsed() < 1000, "Stop waited for the queued matches");
    QVERIFY(std::stoll(LastArticle(window)) < kReplays);
  }

  void withoutAnActiveSubjectLineNothingStarts() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    Prepare(paths, "alt.anonymous.messages", 1);
    {
      auto db = OpenMailDatabase(paths.DbFileName());
      QVERIFY(db);
      db->WriteSubjects({});
      QVERIFY(db->SaveDatabase());
    }
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    // The subject lines open; the user closes them without adding one.
    bool managerShown = false;
    test::WhenModalShows("SubjectsManDlg", [&managerShown](QDialog* manager) {
      managerShown = true;
      manager->reject();
    });
    window.GetMailCommand();
    QVERIFY(managerShown);
    // A get pass without a subject line would move the account past every
    // article unread.
    QVERIFY(!window.RetrievalRunning());
    QCOMPARE(boxes.texts().size(), 1u);
    QVERIFY(boxes.texts()[0].starts_with("You don't have any DIZ subject lines defined!"));
    QVERIFY(Find<QPushButton>(window, "GetBtn")->isEnabled());
    QCOMPARE(LastArticle(window), std::string("0"));
  }

  void withoutATrayMinimisingIsOrdinaryAndClosingAsksNothing() {
    test::WindowFixture t(TrayPaths);
    TFHRMainWin& window = t.window;
    test::ScriptedMsgDialog& boxes = t.boxes;
    test::PlayedTray* fake = t.PlayTray(false);
    window.show();
    window.showMinimized();
    QTest::qWait(20);
    QVERIFY(!window.InTray());
    QCOMPARE(fake->shows(), 0);
    window.MinimizeToTray();
    QVERIFY(!window.InTray());
    QVERIFY(window.close());
    QVERIFY(boxes.texts().empty());
  }

  void withATrayClosingOffersIt() {
    test::WindowFixture t(TrayPaths);
    TFHRMainWin& window = t.window;
    test::ScriptedMsgDialog& boxes = t.boxes;
    test::PlayedTray* fake = t.PlayTray(true);
    QVERIFY(fake->menu() != nullptr);
    QVERIFY(fake->menu()->findChild<QAction*>("TrayMenuRestoreItem"));
    QVERIFY(fake->menu()->findChild<QAction*>("TrayMenuExitItem"));
    window.show();
    boxes.Answer(kMrCancel);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    boxes.Answer(kMrYes);
    QVERIFY(!window.close());
    QVERIFY(window.InTray());
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.texts(), std::vector<std::string>(2, "Minimize to the system tray?"));
    // The ordinary minimise goes to the tray too; Exit from the tray's menu
    // passes through the same close request, which no longer asks.
    fake->menu()->findChild<QAction*>("TrayMenuRestoreItem")->trigger();
    QVERIFY(!window.InTray());
    window.showMinimized();
    QTRY_VERIFY(window.InTray());
    QVERIFY(fake->Shown());
    // Exit from the tray's menu saves and ends the program; closing the
    // hidden window alone once left it running.
    auto* status = Find<QPlainTextEdit>(window, "Status");
    status->setPlainText("written before Exit");
    status->document()->setModified(true);
    QTimer neverEnded;
    neverEnded.setSingleShot(true);
    connect(&neverEnded, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    neverEnded.start(10000);
    QTimer::singleShot(0, fake->menu(), [fake] { fake->menu()->findChild<QAction*>("TrayMenuExitItem")->trigger(); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(boxes.texts().size(), 2u);
    StringList stored;
    auto db = OpenMailDatabase(t.paths.DbFileName());
    QVERIFY(db && db->ReadStatus(stored));
    QCOMPARE(stored.lines(), std::vector<std::string>{"written before Exit"});
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::MailCommandsTest)
#include "mail_commands_test.moc"
