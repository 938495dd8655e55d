// The desktop's don't-show-again notice, driven through the engine's rule.
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "core/settings.h"
#include "core/widgets/dont_show_again_dlg.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {

// Each slot shows a notice through ShowDontShowAgain with its own settings file. It answers the
// dialog from a WhenModalShows callback, then checks the result and the dontshow setting.
class DontShowAgainDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // Installs the Qt host before any notice is shown. Then it opens a visible, active owner window,
  // and notices are measured against that window's centre.
  void initTestCase() {
    InstallDontShowAgainHost(&host_);
    owner_.setGeometry(100, 100, 900, 700);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
    owner_.activateWindow();
  }
  // Uninstalls the host before host_ is destroyed along with the test object.
  void cleanupTestCase() { InstallDontShowAgainHost(nullptr); }

  void showsTheNoticeCentredAtItsDefaultSize() {
    Settings settings(dir_.file("layout.ini"));
    bool seen = false;
    test::WhenModalShows("TDSADlg", [&](QDialog* dialog) {
      seen = true;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Encrypt-Key Comma Usage"));
      QCOMPARE(dialog->size(), QSize(434, 174));
      auto* message = dialog->findChild<QPlainTextEdit*>("Message");
      QVERIFY(message != nullptr);
      QVERIFY(message->isReadOnly());
      QCOMPARE(message->toPlainText(), QStringLiteral("Commas separate passwords.\nA second line."));
      auto* box = dialog->findChild<QCheckBox*>("DontBox");
      QVERIFY(box != nullptr);
      QCOMPARE(box->text(), QStringLiteral("Don't show me this again"));
      QVERIFY(!box->isChecked());
      auto* ok = dialog->findChild<QPushButton*>("OkBtn");
      auto* cancel = dialog->findChild<QPushButton*>("CancelBtn");
      QVERIFY(ok != nullptr && cancel != nullptr);
      QCOMPARE(ok->text(), QStringLiteral("Ok"));
      QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
      QVERIFY(cancel->isVisible());
      QVERIFY(ok->x() < cancel->x());
      // Centred on the owner within 40 pixels of Manhattan distance.
      QVERIFY((dialog->geometry().center() - owner_.frameGeometry().center()).manhattanLength() < 40);
      QVERIFY(test::SaveScreenshot(dialog, "dont_show_again_notice"));
      ok->click();
    });
    // OK with the box unticked returns kMrOk and stores nothing under dontshow.
    QCOMPARE(ShowDontShowAgain(settings, Comma()), kMrOk);
    QVERIFY(seen);
    QCOMPARE(settings.Text("dontshow"), std::string());
  }

  // Cancel with the box ticked still silences the notice: the next call
  // answers OK without showing anything.
  void tickAndCancelSilencesTheNotice() {
    Settings settings(dir_.file("cancel.ini"));
    test::WhenModalShows("TDSADlg", [](QDialog* dialog) {
      dialog->findChild<QCheckBox*>("DontBox")->click();
      dialog->findChild<QPushButton*>("CancelBtn")->click();
    });
    QCOMPARE(ShowDontShowAgain(settings, Comma()), kMrCancel);
    // Ticking the box stores the notice's key, commas, even though Cancel closed it.
    QCOMPARE(settings.Text("dontshow"), std::string("commas"));
    // The second call returns kMrOk while no modal is up, so the notice was skipped.
    QCOMPARE(ShowDontShowAgain(settings, Comma()), kMrOk);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // Here Cancel is turned off, and Escape then answers OK. The dialog takes its height from the
  // notice instead of the default 174.
  void withoutCancelOkTakesItsPlaceAndTheCallersSizeHolds() {
    Settings settings(dir_.file("nocancel.ini"));
    test::WhenModalShows("TDSADlg", [](QDialog* dialog) {
      QCOMPARE(dialog->size(), QSize(434, 300));
      auto* ok = dialog->findChild<QPushButton*>("OkBtn");
      QVERIFY(!dialog->findChild<QPushButton*>("CancelBtn")->isVisible());
      QVERIFY(ok->geometry().right() > dialog->width() - 40);
      dialog->findChild<QCheckBox*>("DontBox")->click();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Cancel is off, and the size pair 0, 300 ends as a 434 by 300 dialog in the callback.
    const DontShowAgainNotice notice{"chkmail", "Checking Mail", "NOTICE", false, 0, 300};
    QCOMPARE(ShowDontShowAgain(settings, notice), kMrOk);
    QCOMPARE(settings.Text("dontshow"), std::string("chkmail"));
  }

 private:
  // The comma notice, with Cancel shown and no size given, so the dialog opens at 434 by 174.
  static DontShowAgainNotice Comma() {
    return {"commas", "Encrypt-Key Comma Usage", "Commas separate passwords.\nA second line.", true};
  }
  test::TempDir dir_;
  QtDontShowAgainHost host_;
  QMainWindow owner_;
};

}  // namespace fhr

QTEST_MAIN(fhr::DontShowAgainDlgTest)
#include "dont_show_again_dlg_test.moc"
