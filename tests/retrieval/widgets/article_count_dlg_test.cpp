// The article-count question of a news account's first pass: its controls
// and texts, Enter taking the suggested 100, the answer's limits, a refused
// character, Cancel.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "retrieval/widgets/article_count_dlg.h"
#include "support/scripted_msgdialog.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using test::Find;

class ArticleCountDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void looksAsAFirstPassAsksAndEnterTakesTheSuggestion() {
    QMainWindow owner;
    owner.setGeometry(100, 80, 800, 600);
    owner.show();
    QRect shown;
    // The checks run inside this callback, on the modal dialog named ArticleCountDlg, because
    // AskArticleCount does not return until that dialog closes.
    test::WhenModalShows("ArticleCountDlg", [&](QDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("New NNTP Account"));
      QCOMPARE(Find<QLabel>(dialog, "Label1")->text(),
               QString("This appears to be the first time you've accessed this account. I don't have a last article "
                       "accessed number. The server says there are 5000 available."));
      QCOMPARE(Find<QLabel>(dialog, "Label2")->text(),
               QString("How many of the most recent articles would you like to retrieve?"));
      auto* msgs = Find<QLineEdit>(dialog, "Msgs");
      QCOMPARE(msgs->text(), QString("100"));
      QCOMPARE(Find<QPushButton>(dialog, "OkBtn")->text(), QString("Ok"));
      QCOMPARE(Find<QPushButton>(dialog, "Cancel")->text(), QString("Cancel"));
      QCOMPARE(dialog->size(), QSize(359, 272));
      // The frame is recorded while the dialog is still shown, so the centring check can run after
      // AskArticleCount has returned.
      shown = dialog->frameGeometry();
      QVERIFY(test::SaveScreenshot(dialog, "article_count_dlg"));
      // Return presses the default button with the suggested "100" left untouched, so the count
      // asked for below comes back as 100.
      QTest::keyClick(msgs, Qt::Key_Return);
    });
    // The owner is passed so the dialog can be centred over it: a frame of 800 by 600 at (100, 80)
    // has its centre near (500, 380).
    QCOMPARE(AskArticleCount(&owner, 5000), 100LL);
    // Centred, give or take the frame the window system adds.
    QVERIFY(qAbs(shown.center().x() - owner.frameGeometry().center().x()) <= 4);
    QVERIFY(qAbs(shown.center().y() - owner.frameGeometry().center().y()) <= 4);
  }

  void theAnswerIsKeptWithinWhatTheServerHas_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<long long>("count");
    // Each row pairs the typed text with the count expected back: a count of 0 is raised to 1,
    // 9999 is lowered to the server's 5000, and an empty field reads as 1.
    QTest::newRow("a number") << "250" << 250LL;
    QTest::newRow("zero asks for one") << "0" << 1LL;
    QTest::newRow("more than there are") << "9999" << 5000LL;
    QTest::newRow("empty") << "" << 1LL;
  }
  void theAnswerIsKeptWithinWhatTheServerHas() {
    QFETCH(QString, typed);
    QFETCH(long long, count);
    test::WhenModalShows("ArticleCountDlg", [&](QDialog* dialog) {
      test::Type(dialog, "Msgs", typed);
      Find<QPushButton>(dialog, "OkBtn")->click();
    });
    // With no owner there is no window to centre over, so only the returned count is checked.
    QCOMPARE(AskArticleCount(nullptr, 5000), count);
  }

  void aCharacterOtherThanADigitIsNamedAndTheDialogStays() {
    test::ScriptedMsgDialog boxes;
    test::WhenModalShows("ArticleCountDlg", [&](QDialog* dialog) {
      // In "1e3" the 'e' is refused: OK leaves the dialog open, and the message box naming that
      // character is recorded by ScriptedMsgDialog.
      test::Type(dialog, "Msgs", "1e3");
      Find<QPushButton>(dialog, "OkBtn")->click();
      QVERIFY(dialog->isVisible());
      Find<QPushButton>(dialog, "Cancel")->click();
    });
    // Cancel answers -1, and the message box's text appears exactly once.
    QCOMPARE(AskArticleCount(nullptr, 5000), -1LL);
    QCOMPARE(boxes.texts(), std::vector<std::string>{
                                "The number you entered appears to not be a valid integer. I found the character 'e' "
                                "in the number."});
  }
};

}  // namespace
}  // namespace fhr

// The .moc include supplies the Q_OBJECT meta code, needed because the class is declared in this
// .cpp file.
QTEST_MAIN(fhr::ArticleCountDlgTest)
#include "article_count_dlg_test.moc"
