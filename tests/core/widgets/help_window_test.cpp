// The help window: every Help button and Help > Topics opens its own page
// in the one help window, which stays usable above a modal dialog and
// outlives it; links move between pages, Back and Contents work, an outside
// link goes to the browser only when followed and nothing outside the help
// folder is read; a missing page or folder is reported with its message.
// Pictures of the getting-started page for a human look.
#include <QAction>
#include <QDesktopServices>
#include <QScrollBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/help_topics.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/stringlist.h"
#include "core/widgets/help_window.h"
#include "gnupg/widgets/keyring_dlg.h"
#include "nntp/widgets/nntp_host_dlg.h"
#include "nntp/widgets/nntp_man_dlg.h"
#include "nntp/widgets/proxy_dlg.h"
#include "nntp/widgets/proxy_man_dlg.h"
#include "nymconfig/widgets/cfg_msg_dlg.h"
#include "nymconfig/widgets/nym_options_dlg.h"
#include "nymconfig/widgets/nym_srv_man_dlg.h"
#include "nymconfig/widgets/nymserver_dlg.h"
#include "nymconfig/widgets/subjects_dlg.h"
#include "nymconfig/widgets/subjects_man_dlg.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/options_dlg.h"

namespace fhr {
namespace {

using test::Find;

// Everything the dialogs are built on, in a data directory of the test's own.
struct Fixture {
  // Points every path at the temp directory, so the dialogs read and write only there.
  Fixture() {
    paths.appDir = dir.path() + "/";
    paths.dataDir = dir.path() + "/";
    paths.gnupgHome = dir.path();
  }
  test::TempDir dir;
  test::ScriptedMsgDialog boxes;  // the dialogs' own notices (no keys here) are answered by default
  Settings settings{dir.file("fhr.ini")};
  // Members start in declaration order, so dir and settings exist before the database file is
  // opened here.
  std::unique_ptr<TFHRDB> db = OpenMailDatabase(dir.file("fhr.db"));
  ResolvedPaths paths;
  GpgSetup gpg{.program = "gpg1", .home = dir.path(), .settingsFile = dir.file("fhr.ini")};
  // Built from db, settings and gpg, which are declared earlier so they exist first.
  SubjectEditorContext subjects{*db, settings, gpg, dir.file("fhr.servers.txt")};
  // Empty record passed to the dialogs that edit a single entry.
  StringList record;
};

// Builds one dialog on the fixture.
using DialogMaker = std::function<std::unique_ptr<QDialog>(Fixture&)>;

}  // namespace
}  // namespace fhr

// Registers the maker type so QTest data columns can hold it. The macro must sit outside any
// namespace, so the namespaces close here and reopen after it.
Q_DECLARE_METATYPE(fhr::DialogMaker)

namespace fhr {
namespace {

// Records the web links handed to the desktop instead of starting a browser.
class LinkRecorder : public QObject {
  Q_OBJECT
 public:
  // While it lives, QDesktopServices sends https links to open instead of a browser. The
  // destructor removes the handler so later slots are unaffected.
  LinkRecorder() { QDesktopServices::setUrlHandler("https", this, "open"); }
  ~LinkRecorder() override { QDesktopServices::unsetUrlHandler("https"); }
  QList<QUrl> opened;
 public slots:
  // open is a slot because the handler is found by that name.
  void open(const QUrl& url) { opened << url; }
};

// init and cleanup start and end the help system around every slot, so each slot begins with the
// built help folder freshly set up.
class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { HelpStart(HelpFolderOf(FHR_BIN_DIR)); }
  void cleanup() { HelpEnd(); }

  // Each row pairs a dialog maker with the page its Help button must open. Both nymserver rows
  // expect nymservers.htm.
  void everyHelpButtonOpensItsPage_data() {
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("page");
    QTest::newRow("options") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TOptionsDlg>(f.settings, nullptr, nullptr);
    }) << "options.htm";
    QTest::newRow("keyrings") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TKeyringDlg>(f.paths, f.settings, nullptr);
    }) << "keyrings.htm";
    QTest::newRow("news accounts") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNNTPManDlg>(*f.db, f.settings, f.paths, nullptr);
    }) << "nntpman.htm";
    QTest::newRow("news account") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNNTPHostDlg>(f.record, std::vector<std::string>{}, false, *f.db, f.settings, nullptr);
    }) << "nntphost.htm";
    QTest::newRow("proxies") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TProxyManDlg>(*f.db, f.settings, nullptr);
    }) << "proxyman.htm";
    QTest::newRow("proxy") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TProxyDlg>("New Proxy", f.record, std::vector<std::string>{}, f.settings, nullptr);
    }) << "proxyhost.htm";
    QTest::newRow("subject lines") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TSubjectsManDlg>(f.subjects, nullptr);
    }) << "subjectman.htm";
    QTest::newRow("subject line") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TSubjectsDlg>(f.subjects, "", StringList{}, nullptr);
    }) << "subjectlines.htm";
    QTest::newRow("configuration messages") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TCfgMsgDlg>(*f.db, f.settings, f.gpg, f.paths.appDir, nullptr);
    }) << "nymcfgmsgs.htm";
    QTest::newRow("nym options") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNymOptionsDlg>("nym <nym@nym.example>", "", "", f.settings, nullptr);
    }) << "nymoptions.htm";
    QTest::newRow("nymservers") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNymSrvManDlg>(*f.db, f.settings, nullptr);
    }) << "nymservers.htm";
    QTest::newRow("new nymserver") << DialogMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNymserverDlg>(TNymserverDlg::kNew, f.record, std::vector<std::string>{}, f.settings,
                                             nullptr);
    }) << "nymservers.htm";
  }

  // Builds the dialog on a fresh fixture and clicks Help. The current help window must then be
  // visible, on the expected page, and show loaded text.
  void everyHelpButtonOpensItsPage() {
    QFETCH(DialogMaker, make);
    QFETCH(QString, page);
    Fixture f;
    std::unique_ptr<QDialog> dialog = make(f);
    dialog->show();
    auto* help = Find<QPushButton>(dialog.get(), "HelpBtn");
    QVERIFY(help->isEnabled());
    help->click();
    HelpWindow* window = HelpWindow::Current();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->PageName(), page);
    QVERIFY(!window->Browser()->document()->toPlainText().isEmpty());
  }

  // Uses the built program folder for help but a fresh data folder. Triggering Help > Topics must
  // open index.htm with no message box along the way.
  void helpTopicsOpensTheContents() {
    test::TempDir dir;
    ResolvedPaths paths;
    paths.appDir = std::string(FHR_BIN_DIR) + "/";
    paths.dataDir = dir.path() + "/";
    paths.gnupgHome = dir.path();
    test::ScriptedMsgDialog boxes;
    TFHRMainWin main(paths);
    QVERIFY(!main.StartAborted());
    main.show();
    auto* topics = Find<QAction>(main, "HelpTopicsItem");
    QVERIFY(topics->isEnabled());
    topics->trigger();
    QVERIFY(HelpWindow::Current() != nullptr);
    QCOMPARE(HelpWindow::Current()->PageName(), QString("index.htm"));
    QVERIFY(boxes.texts().empty());
  }

  // Asked from a modal dialog, the window belongs to it so that it can be
  // read and clicked; once the dialog closes it stays open on its own, and
  // the next topic reuses it.
  void theWindowIsUsableAboveAModalDialogAndOutlivesIt() {
    // The dialog lives in an inner scope, so it is destroyed before the checks that follow. window
    // is a QPointer, so those checks would see null if the help window went with the dialog.
    Fixture f;
    QPointer<HelpWindow> window;
    {
      TOptionsDlg dialog(f.settings, nullptr, nullptr);
      test::WhenModalShows(dialog.objectName(), [&window](QDialog* shown) {
        Find<QPushButton>(shown, "HelpBtn")->click();
        window = HelpWindow::Current();
        QVERIFY(window != nullptr);
        // While the modal dialog runs, the help window is its child.
        QVERIFY(window->parentWidget() == shown);
        shown->reject();
      });
      // exec blocks until the callback's reject closes the dialog.
      dialog.exec();
    }
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // Once the dialog is gone, the window has no parent. The next ShowHelp reuses this same
    // window.
    QVERIFY(window->parentWidget() == nullptr);
    QCOMPARE(window->PageName(), QString("options.htm"));
    ShowHelp(nullptr, help_topic::kStart);
    QCOMPARE(HelpWindow::Current(), window.data());
    QCOMPARE(window->PageName(), QString("start.htm"));
  }

  // Pages change through anchorClicked, as a click in the page would. Alt+Left is Back and
  // Alt+Home is Contents.
  void linksBackAndContentsMoveBetweenPages() {
    LinkRecorder browser;
    ShowHelp(nullptr, help_topic::kStart);
    HelpWindow* window = HelpWindow::Current();
    QTextBrowser* view = window->Browser();
    auto* back = window->findChild<QAction*>("HelpBack");
    // Back starts disabled because no page has been left yet.
    QVERIFY(!back->isEnabled());
    emit view->anchorClicked(QUrl("keyrings.htm"));
    QCOMPARE(window->PageName(), QString("keyrings.htm"));
    QVERIFY(back->isEnabled());
    // The key clicks below reach the view only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(window->PageName(), QString("start.htm"));
    QTest::keyClick(view, Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(window->PageName(), QString("index.htm"));
    QCOMPARE(window->windowTitle(), QString("fhr help: contents"));

    // Outside the folder: a web link goes to the browser and the page stays;
    // a file elsewhere is neither shown nor read.
    emit view->anchorClicked(QUrl("https://example.org/nym"));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://example.org/nym")});
    // A relative path that climbs out of the folder and an absolute file path must both leave the
    // page on index.htm.
    emit view->anchorClicked(QUrl("../fhr.ini"));
    emit view->anchorClicked(QUrl::fromLocalFile("/etc/hostname"));
    QCOMPARE(window->PageName(), QString("index.htm"));
    // loadResource gives a null variant for anything outside the help folder, while help.css
    // inside it loads.
    QVERIFY(view->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile("/etc/hostname")).isNull());
    QVERIFY(view->loadResource(QTextDocument::ImageResource, QUrl("../fhr")).isNull());
    QVERIFY(!view->loadResource(QTextDocument::StyleSheetResource, QUrl("help.css")).isNull());

    // Escape hides the window.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }

  // The folder holds only index.htm. A missing topic page shows a notice and opens no window,
  // while Contents still opens. A folder that does not exist gives a second notice. Both texts
  // share a lead-in line, and the first is an information box.
  void aMissingPageOrFolderIsReported() {
    test::TempDir pages;
    pages.write("help/index.htm", "<html><head><title>contents</title></head><body>pages</body></html>");
    test::ScriptedMsgDialog boxes;
    HelpStart(pages.file("help"));
    ShowHelp(nullptr, help_topic::kOptions);
    QVERIFY(HelpWindow::Current() == nullptr);
    ShowHelp(nullptr, help_topic::kContents);
    QVERIFY(HelpWindow::Current() != nullptr);
    HelpEnd();
    // Restarting on a folder that does not exist, so even Contents cannot open.
    HelpStart(pages.file("nowhere"));
    ShowHelp(nullptr, help_topic::kContents);
    QVERIFY(HelpWindow::Current() == nullptr);
    const std::string noHelp = "Sorry, there is no program help available!     \n";
    const std::vector<std::string> told = {noHelp + "The help file options.htm is missing.",
                                           noHelp + "HTML help is not installed on this PC."};
    QVERIFY(boxes.texts() == told);
    QCOMPARE(boxes.boxes().front().kind, MsgKind::Information);
  }

  // Saves a picture at the size the window opens on a small screen. Then it saves two more with a
  // font 1.5 times larger in a bigger window, one at the top and one scrolled to the end.
  void pictureOfTheGettingStartedPage() {
    ShowHelp(nullptr, help_topic::kStart);
    HelpWindow* window = HelpWindow::Current();
    window->resize(780, 640);  // as it opens on a 1024 x 768 screen
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(test::SaveScreenshot(window, "help_window_start"));
    QFont large = window->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    window->setFont(large);
    window->resize(1400, 1000);
    QVERIFY(test::SaveScreenshot(window, "help_window_start_large"));
    // Scrolling to the maximum brings the end of the page into the last picture.
    window->Browser()->verticalScrollBar()->setValue(window->Browser()->verticalScrollBar()->maximum());
    QVERIFY(test::SaveScreenshot(window, "help_window_start_large_end"));
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::HelpWindowTest)
#include "help_window_test.moc"
