// The Options dialog: the time-out check, every setting through fhr.ini and
// back, the question on Cancel, the passphrase cache's Clear and lifetime
// (against the real gpg1), and a picture of each page.
#include <QCheckBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include "core/options.h"
#include "core/settings.h"
#include "gnupg/pgpcache.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/options_dlg.h"

namespace fhr {
namespace {

using test::Find;

// Each test gets a fresh temporary home with fhr.ini inside it, plus a recorder for the message
// boxes the dialog raises and their scripted answers; `home` is declared before `settings` because
// members are built in declaration order and `settings` is built from `home.file`.
struct Fixture {
  test::TempDir home;
  Settings settings{home.file("fhr.ini")};
  test::ScriptedMsgDialog boxes;
};

// Leaves the time-out field as a user does after typing into it.
void EnterTimeout(TOptionsDlg& dialog, const QString& text) {
  // The helper only types into the field, so `editingFinished` is emitted by hand to run the range
  // check tied to leaving the field without moving the focus.
  test::Type(&dialog, "NNTPEdit", text);
  emit Find<QLineEdit>(&dialog, "NNTPEdit")->editingFinished();
}

// Picks `font` in the font dialog that `button` opens.
void ChooseFont(TOptionsDlg& dialog, const char* button, const QFont& font) {
  // The handler is registered before the click because the font dialog is modal: `click()` does
  // not return until the chooser closes, so a handler set afterwards would never run.
  test::WhenModalShows("FontDialog", [font](QDialog* chooser) {
    static_cast<QFontDialog*>(chooser)->setCurrentFont(font);
    chooser->accept();
  });
  Find<QPushButton>(&dialog, button)->click();
}

class OptionsDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the typed text, the expected notice (empty means no box at all) and the field's
  // text afterwards; for example, 5 is raised to 10, 1000 is lowered to 900, and 10 itself passes
  // without a notice.
  void timeoutIsCheckedWhenTheFieldIsLeft_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("shown");
    QTest::newRow("below") << "5" << "NNTP timeout must be at least 10 seconds!" << "10";
    QTest::newRow("empty") << "" << "NNTP timeout must be at least 10 seconds!" << "10";
    QTest::newRow("above") << "1000" << "NNTP timeout can be no greater than 900 seconds!" << "900";
    QTest::newRow("in range") << "240" << "" << "240";
    QTest::newRow("the limit") << "10" << "" << "10";
    QTest::newRow("unchanged") << "30" << "" << "30";
  }
  // A value out of range must raise a single Information box, switch the tabs to the NNTP page,
  // and leave the limit in both the field and `Current()`.
  void timeoutIsCheckedWhenTheFieldIsLeft() {
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    QFETCH(QString, shown);
    Fixture f;
    TOptionsDlg dialog(f.settings, nullptr, nullptr);
    dialog.show();
    EnterTimeout(dialog, typed);
    auto* pages = Find<QTabWidget>(&dialog, "PageControl");
    if (notice.isEmpty()) {
      QVERIFY(f.boxes.boxes().empty());
    } else {
      QCOMPARE(f.boxes.texts(), std::vector<std::string>{notice.toStdString()});
      QVERIFY(f.boxes.boxes().front().kind == MsgKind::Information);
      QCOMPARE(pages->tabText(pages->currentIndex()), QString("NNTP"));
    }
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPEdit")->text(), shown);
    QCOMPARE(dialog.Current().nntptimeout, shown.toInt());
  }

  // Ok while the field still holds a value out of range: the notice, the
  // limit in the field, and the dialog stays open to show it.
  void okWithATimeoutOutOfRangeStaysOpen() {
    // Here the text is typed without `editingFinished`, so the check runs only on Ok: the first
    // click clamps 3 to 10 and keeps the dialog open, and the second click finds a valid value,
    // closes and writes 10.
    Fixture f;
    TOptionsDlg dialog(f.settings, nullptr, nullptr);
    dialog.show();
    test::Type(&dialog, "NNTPEdit", "3");
    Find<QPushButton>(&dialog, "OkBtn")->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts().size(), std::size_t{1});
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPEdit")->text(), QString("10"));
    Find<QPushButton>(&dialog, "OkBtn")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.settings.Int("nntptimeout"), 10);
  }

  // Every control is changed, the values the dialog reports are kept, and they are compared with
  // what `ReadOptions` gets back from the file and with what a second dialog shows.
  void everySettingRoundTripsThroughTheSettingsFile() {
    Fixture f;
    OptionValues chosen;
    {
      TOptionsDlg dialog(f.settings, nullptr, nullptr);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      // Before any change, Minutes is disabled until CheckMailBox is checked (see below), and
      // Clear is disabled because this dialog has no cache.
      QVERIFY(!Find<QSpinBox>(&dialog, "Minutes")->isEnabled());
      QVERIFY(Find<QPushButton>(&dialog, "HelpBtn")->isEnabled());
      QVERIFY(!Find<QPushButton>(&dialog, "ClearBtn")->isEnabled());
      QVERIFY(!Find<QCheckBox>(&dialog, "Notify")->isVisible());
      // One click on each box turns it on, matching the six flags set to true in `expected`.
      for (const char* box : {"UseTrayBox", "SaveDecrypted", "CheckMailBox", "HideAcctBox", "HidePrxyBox",
                              "MaskBox"}) {
        Find<QCheckBox>(&dialog, box)->click();
      }
      QVERIFY(Find<QSpinBox>(&dialog, "Minutes")->isEnabled());
      Find<QCheckBox>(&dialog, "Notify")->setChecked(false);
      Find<QSpinBox>(&dialog, "Minutes")->setValue(45);
      // Zero is a valid line count, and it must survive the round trip as 0.
      Find<QSpinBox>(&dialog, "Lines")->setValue(0);
      Find<QSpinBox>(&dialog, "PgpCacheMinutes")->setValue(120);
      EnterTimeout(dialog, "600");
      // The label shows the family, two spaces and the size with "pt", and the dialog applies the
      // chosen font to itself at once; the stored form is text such as "DejaVu Serif,14,b,0".
      ChooseFont(dialog, "DialogFontBtn", QFont("DejaVu Serif", 14, QFont::Bold));
      QCOMPARE(Find<QLabel>(&dialog, "DlgFont")->text(), QString("DejaVu Serif  14pt"));
      QCOMPARE(dialog.font().family(), QString("DejaVu Serif"));
      ChooseFont(dialog, "WindowFontBtn", QFont("DejaVu Sans", 9, QFont::Bold));
      ChooseFont(dialog, "EditorFontBtn", QFont("DejaVu Sans Mono", 11, QFont::Bold));
      QCOMPARE(Find<QLabel>(&dialog, "EdiFont")->text(), QString("DejaVu Sans Mono  11pt"));
      chosen = dialog.Current();
      Find<QPushButton>(&dialog, "OkBtn")->click();
      QVERIFY(dialog.Saved());
    }
    // 600 is inside 10..900, so the whole run raises no box.
    QVERIFY(f.boxes.boxes().empty());
    OptionValues expected;
    expected.usetray = expected.savedecrypted = expected.checkmail = true;
    expected.hideacctsel = expected.hideprxysel = expected.maskgpgversion = true;
    expected.notifyfhl = false;
    expected.checkmailmins = 45;
    expected.loglines = 0;
    expected.cachemins = 120;
    expected.nntptimeout = 600;
    expected.dialogfont = "DejaVu Serif,14,b,0";
    expected.windowfont = "DejaVu Sans,9,b,0";
    expected.editorfont = "DejaVu Sans Mono,11,b,0";
    QCOMPARE(chosen.dialogfont, expected.dialogfont);
    QCOMPARE(chosen.windowfont, expected.windowfont);
    QCOMPARE(chosen.editorfont, expected.editorfont);
    QVERIFY(chosen == expected);
    QVERIFY(ReadOptions(f.settings) == expected);
    // Booleans are written to the file as "1".
    QCOMPARE(f.settings.Read(kSettingsSection, "usetray"), std::string("1"));

    // Opened again, the dialog shows what was written and closes unchanged.
    TOptionsDlg again(f.settings, nullptr, nullptr);
    again.show();
    QVERIFY(again.Current() == expected);
    QCOMPARE(Find<QLabel>(&again, "WinFont")->text(), QString("DejaVu Sans  9pt"));
    QVERIFY(Find<QSpinBox>(&again, "Minutes")->isEnabled());
    Find<QPushButton>(&again, "OkBtn")->click();
    // Ok with nothing changed closes the dialog, but `Saved()` stays false.
    QVERIFY(!again.Saved());
  }

  // Enter once did nothing while a check box or a spin box had the focus,
  // and after a button had held it: it presses OK wherever the focus is.
  void enterPressesOkWhereverTheFocusIs_data() {
    // The listed widgets are focused in order and Enter goes to the last one; the two-step rows
    // put the focus on a button first.
    QTest::addColumn<QStringList>("focusPath");
    QTest::newRow("check box") << QStringList{"CheckMailBox"};
    QTest::newRow("spin box") << QStringList{"Lines"};
    QTest::newRow("time-out field") << QStringList{"NNTPEdit"};
    QTest::newRow("a font's button") << QStringList{"DialogFontBtn"};
    QTest::newRow("check box after a button") << QStringList{"DialogFontBtn", "HideAcctBox"};
    QTest::newRow("spin box after a button") << QStringList{"EditorFontBtn", "PgpCacheMinutes"};
  }
  void enterPressesOkWhereverTheFocusIs() {
    QFETCH(QStringList, focusPath);
    Fixture f;
    // `loglines` starts at 100, so reading 250 afterwards proves that Enter led to a save.
    f.settings.SetInt("loglines", 100);
    TOptionsDlg dialog(f.settings, nullptr, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* pages = Find<QTabWidget>(&dialog, "PageControl");
    QWidget* focus = nullptr;
    for (const QString& name : focusPath) {
      focus = Find<QWidget>(&dialog, name.toUtf8().constData());
      // The tab holding the widget is made current first, and `QTRY_VERIFY` waits for the focus,
      // which arrives only after the window is active.
      for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->isAncestorOf(focus)) pages->setCurrentIndex(i);
      }
      focus->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(focus->hasFocus());
    }
    // The value is changed after the focus is placed so that Ok has something to write.
    Find<QSpinBox>(&dialog, "Lines")->setValue(250);
    QTest::keyClick(focus, Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.Int("loglines"), 250);
    QVERIFY(f.boxes.texts().empty());
  }

  // Cancel asks only when something changed; No discards the change, Cancel keeps the dialog open,
  // and Yes saves.
  void cancelAsksOnlyAfterAChange() {
    Fixture f;
    {
      TOptionsDlg untouched(f.settings, nullptr, nullptr);
      untouched.show();
      Find<QPushButton>(&untouched, "CancelBtn")->click();
      QVERIFY(!untouched.isVisible());
    }
    QVERIFY(f.boxes.boxes().empty());
    // An untouched Cancel does not even create fhr.ini.
    QVERIFY(!QFile::exists(QString::fromStdString(f.home.file("fhr.ini"))));

    const std::string question = "Your settings are modified. Save your changes?";
    TOptionsDlg dialog(f.settings, nullptr, nullptr);
    dialog.show();
    Find<QCheckBox>(&dialog, "UseTrayBox")->click();
    // Answers are queued before the click because the question is modal and takes its reply from
    // the script.
    f.boxes.Answer(kMrCancel);
    Find<QPushButton>(&dialog, "CancelBtn")->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(), std::vector<std::string>{question});
    // The question offers Yes, No and Cancel, in that order.
    QCOMPARE(f.boxes.boxes().back().buttons, (std::vector<int>{kMrYes, kMrNo, kMrCancel}));
    f.boxes.Answer(kMrNo);
    Find<QPushButton>(&dialog, "CancelBtn")->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Saved());
    QVERIFY(!QFile::exists(QString::fromStdString(f.home.file("fhr.ini"))));

    TOptionsDlg saving(f.settings, nullptr, nullptr);
    saving.show();
    Find<QSpinBox>(&saving, "Lines")->setValue(250);
    f.boxes.Answer(kMrYes);
    // `reject()` is called directly and goes the same way as the Cancel button; answering Yes
    // turns it into a save that ends with `Accepted`.
    saving.reject();
    QVERIFY(saving.Saved());
    QCOMPARE(saving.result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.Int("loglines"), 250);
  }

  // Clear empties the cache after asking; a saved lifetime reaches the
  // cache at once.
  void clearAndLifetimeReachThePassphraseCache() {
    // The cache runs against the real gpg1 inside the temporary home, gets its key from the fixed
    // lambda, and starts from `cachemins` 5 with one entry.
    Fixture f;
    f.settings.SetInt("cachemins", 5);
    GpgSetup setup;
    setup.program = "gpg1";
    setup.home = f.home.path();
    setup.settingsFile = f.settings.file().path();
    TPGPPassphraseCache cache(setup, [] { return std::string("c2Znw7eqxxDzBUq="); });
    std::string passphrase = "secret";
    cache.Add("0x12345678", passphrase);
    QCOMPARE(cache.Count(), std::size_t{1});

    // With a cache passed in, Clear is enabled; Cancel in the confirmation keeps the entry, and Ok
    // empties the cache and disables the button.
    TOptionsDlg dialog(f.settings, &cache, nullptr);
    dialog.show();
    auto* clear = Find<QPushButton>(&dialog, "ClearBtn");
    QVERIFY(clear->isEnabled());
    f.boxes.Answer(kMrCancel);
    clear->click();
    QCOMPARE(cache.Count(), std::size_t{1});
    QVERIFY(clear->isEnabled());
    f.boxes.Answer(kMrOk);
    clear->click();
    QCOMPARE(f.boxes.texts().back(), std::string("Clear the passphrase cache, now?"));
    QCOMPARE(f.boxes.boxes().back().buttons, (std::vector<int>{kMrOk, kMrCancel}));
    QCOMPARE(cache.Count(), std::size_t{0});
    QVERIFY(!clear->isEnabled());

    // Saving a lifetime of 0 must reach `cache.Minutes()` right away as well as the file.
    Find<QSpinBox>(&dialog, "PgpCacheMinutes")->setValue(0);
    Find<QPushButton>(&dialog, "OkBtn")->click();
    QCOMPARE(cache.Minutes(), 0);
    QCOMPARE(f.settings.Int("cachemins"), 0);
  }

  // Pictures of every page, at the default fonts and at large ones, for a
  // human look: legible and nothing clipped.
  void screenshotsOfEveryPage() {
    // Two passes are made, one with a 10-point and one with a 16-point dialog font; the file names
    // carry an empty or "_large" suffix.
    for (const auto& [suffix, font] : {std::pair<QString, std::string>{"", "DejaVu Sans,10,r,0"},
                                       std::pair<QString, std::string>{"_large", "DejaVu Sans,16,r,0"}}) {
      Fixture f;
      f.settings.SetText("dialogfont", font);
      TOptionsDlg dialog(f.settings, nullptr, nullptr);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      auto* pages = Find<QTabWidget>(&dialog, "PageControl");
      const QString dir = "/tmp/shots-options";
      QDir().mkpath(dir);
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // The short wait lets the newly shown page lay out and paint before it is grabbed.
        QTest::qWait(10);
        // The file name comes from the tab's text, trimmed and lower-cased, for example
        // "options_nntp_large".
        const QString name = "options_" + pages->tabText(i).trimmed().toLower() + suffix;
        QVERIFY(dialog.grab().save(dir + "/" + name + ".png"));
        QVERIFY(test::SaveScreenshot(&dialog, name));
      }
      // Nothing was changed, so `reject()` closes the dialog without a question.
      dialog.reject();
    }
  }
};

}  // namespace
}  // namespace fhr

// `QTEST_MAIN` creates the application and runs each private slot; the .moc include is needed
// because the `Q_OBJECT` class is declared in this .cpp file.
QTEST_MAIN(fhr::OptionsDlgTest)
#include "options_dlg_test.moc"
