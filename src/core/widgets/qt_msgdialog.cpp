/*
 * Shows a MsgBox as a modal dialog of its own: an icon chosen by the box's kind, the text as plain
 * text and a centred row of buttons, each closing the dialog with its own result code. Show
 * parents the dialog on the active window and centres it there, logs the caption, and turns a
 * rejection into kMrCancel. When shown, the dialog moves the mouse pointer onto its default
 * button.
 */
#include "core/widgets/qt_msgdialog.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/widgets/centring.h"
#include "core/widgets/display_text.h"

namespace fhr {

// Which boxes were shown (their captions only), for a look at what a
// running program was doing.
Q_LOGGING_CATEGORY(lcDialogs, "fhr.instance", QtWarningMsg)

namespace {

// Information, and any kind not listed here, falls through to the information icon.
QStyle::StandardPixmap IconOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning: return QStyle::SP_MessageBoxWarning;
    case MsgKind::Error: return QStyle::SP_MessageBoxCritical;
    case MsgKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case MsgKind::Information: break;
  }
  return QStyle::SP_MessageBoxInformation;
}

// Every result other than Yes, No and Cancel is captioned OK.
QString ButtonText(int result) {
  switch (result) {
    case kMrYes: return QStringLiteral("&Yes");
    case kMrNo: return QStringLiteral("&No");
    case kMrCancel: return QStringLiteral("Cancel");
    default: return QStringLiteral("OK");
  }
}

// A dialog of our own rather than QMessageBox, which would reorder the
// buttons by the platform's layout rules.
class MsgBoxDialog : public QDialog {
 public:
  MsgBoxDialog(const MsgBox& box, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QString::fromLatin1(box.caption));

    auto* icon = new QLabel;
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(IconOf(box.kind), nullptr, this).pixmap(extent, extent));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(DisplayText(box.text));
    text->setObjectName(QStringLiteral("text"));
    // Plain text, so a message that looks like markup is shown exactly as written.
    text->setTextFormat(Qt::PlainText);
    auto* message = new QHBoxLayout;
    message->addWidget(icon);
    message->addSpacing(12);
    message->addWidget(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int result : box.buttons) {
      auto* button = new QPushButton(ButtonText(result));
      connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
      buttons->addWidget(button);
      // The first button is taken until the one whose result equals box.default_button is met, so
      // a default that matches no button leaves the first as default.
      if (default_button_ == nullptr || result == box.default_button) default_button_ = button;
    }
    buttons->addStretch();
    default_button_->setDefault(true);
    default_button_->setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents need and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // The pointer jumps to the default button's centre each time the dialog is shown.
    QCursor::setPos(default_button_->mapToGlobal(default_button_->rect().center()));
  }

 private:
  // The box's default button, else the first.
  QPushButton* default_button_ = nullptr;
};

}  // namespace

int QtMsgDialogHost::Show(const MsgBox& box) {
  QWidget* owner = QApplication::activeWindow();
  MsgBoxDialog dialog(box, owner);
  dialog.adjustSize();
  if (owner != nullptr) CentreOn(dialog, owner);
  // The category is set to warnings, so this info line is written only when fhr.instance is
  // enabled for info messages.
  qCInfo(lcDialogs).noquote() << "box shown:" << DisplayText(box.caption);
  const int result = dialog.exec();
  // QDialog::Rejected (0) is Escape or the title bar's close button.
  return result == QDialog::Rejected ? kMrCancel : result;
}

}  // namespace fhr
