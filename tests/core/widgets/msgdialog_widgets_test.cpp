// The desktop's message box, driven through the engine's MsgDialog.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

#include "core/msgdialog.h"
#include "core/widgets/qt_msgdialog.h"

namespace fhr {

namespace {

// Runs `act` on the modal box as soon as it is shown.
void WhenBoxShows(std::function<void(QDialog*)> act) {
  // The timer is created on the heap because it must outlive this function: MsgDialog runs a modal
  // loop and does not return until the box closes, so the action has to be armed before the call
  // and fire from inside that loop. The timer removes itself with deleteLater once it has found
  // the box.
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Polling goes on every 5 ms until the active modal widget is a QDialog that is already
    // visible.
    if (box == nullptr || !box->isVisible()) return;
    // Stopping before act runs keeps a later timeout from running act a second time while its
    // click is still closing the box.
    poll->stop();
    poll->deleteLater();
    act(box);
  });
  poll->start();
}

// The box's buttons, left to right.
QList<QPushButton*> ButtonsOf(QDialog* box) {
  QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
  // findChildren gives no screen order, so the buttons are sorted by x coordinate. Index 0 is then
  // the leftmost button, which every test treats as the first one.
  std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  return buttons;
}

QStringList TextsOf(const QList<QPushButton*>& buttons) {
  QStringList texts;
  for (QPushButton* button : buttons) texts << button->text();
  return texts;
}

void PressKey(QDialog* box, Qt::Key key) { QTest::keyClick(box, key); }

}  // namespace

class MsgDialogWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  // Routes every MsgDialog and ShowMsgBox call in these tests to real Qt dialogs through host_.
  // cleanupTestCase clears the host again before host_ is destroyed.
  void initTestCase() { InstallMsgDialogHost(&host_); }
  void cleanupTestCase() { InstallMsgDialogHost(nullptr); }

  void showsCaptionTextAndButtonsInOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("texts");
    // The kind column is cast to MsgKind, and these rows pair 0 to 3 with the captions Warning,
    // Error, Information and Confirm. The rows named "bits" pass raw button masks: 2 is expected
    // to show OK alone, and 7 the same Yes, No, Cancel row as kMbYesNoCancel.
    QTest::newRow("warning ok") << 0 << kMbOk << "Warning" << QStringList{"OK"};
    QTest::newRow("error ok-cancel") << 1 << kMbOkCancel << "Error" << QStringList{"OK", "Cancel"};
    QTest::newRow("information bits 2") << 2 << 2 << "Information" << QStringList{"OK"};
    QTest::newRow("confirm yes-no-cancel") << 3 << kMbYesNoCancel << "Confirm"
                                           << QStringList{"&Yes", "&No", "Cancel"};
    QTest::newRow("confirm yes-no") << 3 << kMbYesNo << "Confirm" << QStringList{"&Yes", "&No"};
    QTest::newRow("bits 7") << 3 << 7 << "Confirm" << QStringList{"&Yes", "&No", "Cancel"};
  }

  void showsCaptionTextAndButtonsInOrder() {
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    QString seen_caption, seen_text;
    QStringList seen_buttons;
    bool first_is_default = false;
    WhenBoxShows([&](QDialog* box) {
      seen_caption = box->windowTitle();
      seen_text = box->findChild<QLabel*>(QStringLiteral("text"))->text();
      const QList<QPushButton*> row = ButtonsOf(box);
      seen_buttons = TextsOf(row);
      // Passes only when the first button is default and none_of finds any other button that is
      // also default.
      first_is_default = row.front()->isDefault() &&
                         std::none_of(row.begin() + 1, row.end(), [](QPushButton* b) { return b->isDefault(); });
      // Clicking closes the box, which is what lets MsgDialog return.
      row.front()->click();
    });
    // The label is expected to read "Abc" and five trailing spaces, where the input ended in two
    // spaces and a newline. The newline does not reach the label as written.
    const int result = MsgDialog("Abc  \n", static_cast<MsgKind>(kind), buttons);
    QCOMPARE(seen_caption, caption);
    QCOMPARE(seen_text, QStringLiteral("Abc     "));
    QCOMPARE(seen_buttons, texts);
    QVERIFY(first_is_default);
    // MakeMsgBox builds the model for the same kind and buttons. Its first button value is what
    // the leftmost widget must return, which ties the widget order to the model order.
    QCOMPARE(result, MakeMsgBox("", static_cast<MsgKind>(kind), buttons).buttons.front());
  }

  void eachButtonGivesItsResult_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << kMbYesNoCancel << 0 << kMrYes;
    QTest::newRow("no") << kMbYesNoCancel << 1 << kMrNo;
    QTest::newRow("cancel") << kMbYesNoCancel << 2 << kMrCancel;
    QTest::newRow("ok") << kMbOkCancel << 0 << kMrOk;
    QTest::newRow("ok-cancel cancel") << kMbOkCancel << 1 << kMrCancel;
  }

  void eachButtonGivesItsResult() {
    QFETCH(int, buttons);
    QFETCH(int, index);
    QFETCH(int, result);
    // Index counts from the left, after the sort in ButtonsOf.
    WhenBoxShows([index](QDialog* box) { ButtonsOf(box).at(index)->click(); });
    QCOMPARE(MsgDialog("Which?", MsgKind::Confirmation, buttons), result);
  }

  void returnPressesTheDefaultButton() {
    WhenBoxShows([](QDialog* box) { PressKey(box, Qt::Key_Return); });
    // For yes-no, Yes is the first and default button, so Return must return kMrYes.
    QCOMPARE(MsgDialog("Sure?", MsgKind::Confirmation, kMbYesNo), kMrYes);
  }

  // An alarming question (a changed server certificate) makes No its
  // default, so Return does not agree to it.
  void returnPressesASaferDefaultWhenTheBoxPicksOne() {
    MsgBox box = MakeMsgBox("The certificate has changed. Trust it?", MsgKind::Warning, kMbYesNo);
    // Setting default_button on the model before ShowMsgBox moves the default off the first
    // button, so Return now yields kMrNo.
    box.default_button = kMrNo;
    WhenBoxShows([](QDialog* shown) { PressKey(shown, Qt::Key_Return); });
    QCOMPARE(ShowMsgBox(box), kMrNo);
  }

  void escapeAndClosingGiveCancel_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape, ok alone") << kMbOk << true;
    QTest::newRow("escape, yes-no") << kMbYesNo << true;
    QTest::newRow("title bar, ok alone") << kMbOk << false;
    QTest::newRow("title bar, yes-no") << kMbYesNo << false;
  }

  void escapeAndClosingGiveCancel() {
    QFETCH(int, buttons);
    QFETCH(bool, escape);
    // Escape and a plain close() must both give kMrCancel, even in the rows whose box has no
    // Cancel button.
    WhenBoxShows([escape](QDialog* box) {
      if (escape) {
        PressKey(box, Qt::Key_Escape);
      } else {
        box->close();
      }
    });
    QCOMPARE(MsgDialog("Leave?", MsgKind::Warning, buttons), kMrCancel);
  }

  void centresOverTheActiveWindowAndKeepsBytes_data() {
    QTest::addColumn<QSize>("owner_size");
    QTest::newRow("larger owner") << QSize(600, 400);
    QTest::newRow("box larger than its owner") << QSize(41, 21);
  }

  void centresOverTheActiveWindowAndKeepsBytes() {
    QFETCH(QSize, owner_size);
    QMainWindow owner;
    // The minimum size keeps the geometry set next from being shrunk below owner_size.
    owner.setMinimumSize(owner_size);
    owner.setGeometry(QRect(QPoint(300, 300), owner_size));
    owner.show();
    owner.activateWindow();
    // The box is parented to the active window, so the owner must be active before MsgDialog is
    // called.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QRect box_geometry;
    QWidget* parent = nullptr;
    QString text;
    WhenBoxShows([&](QDialog* box) {
      box_geometry = box->frameGeometry();
      parent = box->parentWidget();
      text = box->findChild<QLabel*>(QStringLiteral("text"))->text();
      box->accept();
    });
    // Not valid UTF-8: shown as Latin-1.
    MsgDialog("Caf\xe9", MsgKind::Information, kMbOk);
    QCOMPARE(parent, &owner);
    const QRect around = owner.frameGeometry();
    // Centring over the owner's frame: left = owner.left + (owner.width - box.width) / 2. For
    // example, an owner at 300 that is 600 wide and a box 200 wide give 300 + 200 = 500.
    QCOMPARE(box_geometry.left(), around.left() + (around.width() - box_geometry.width()) / 2);
    QCOMPARE(box_geometry.top(), around.top() + (around.height() - box_geometry.height()) / 2);
    // When the box is wider than its owner the offset goes negative. An owner 41 wide and a box
    // 141 wide give 300 - 50 = 250, left of the owner.
    if (box_geometry.width() > around.width()) QVERIFY(box_geometry.left() < around.left());
    // The byte 0xe9 comes out as é, padded like the label text above with five trailing spaces.
    QCOMPARE(text, QStringLiteral("Caf\u00e9     "));
  }

 private:
  // Lives as long as the test object, so it outlives every box shown between initTestCase and
  // cleanupTestCase.
  QtMsgDialogHost host_;
};

}  // namespace fhr

QTEST_MAIN(fhr::MsgDialogWidgetsTest)
#include "msgdialog_widgets_test.moc"
