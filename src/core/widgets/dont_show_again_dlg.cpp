/*
 * Builds the don't-show-again notice as a dialog and runs it for the host.
 * QtDontShowAgainHost::Show makes a TDSADlg on the stack, owned by the active window, and runs it
 * modally with exec. Because the dialog still exists once exec returns, the checkbox can be read
 * after it has closed. The reply joins the button that ended the dialog with the checkbox state.
 */
#include "core/widgets/dont_show_again_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/centring.h"
#include "core/widgets/display_text.h"

namespace fhr {

TDSADlg::TDSADlg(const DontShowAgainNotice& notice, Settings& settings, QWidget* owner)
    : PlacedDialog(settings, "", false, owner) {
  setObjectName(QStringLiteral("TDSADlg"));
  setWindowTitle(DisplayText(notice.caption));

  auto* message = new QPlainTextEdit(DisplayText(notice.text));
  message->setObjectName(QStringLiteral("Message"));
  message->setReadOnly(true);
  dontBox_ = new QCheckBox(QStringLiteral("Don't show me this again"));
  dontBox_->setObjectName(QStringLiteral("DontBox"));
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  cancel->setVisible(notice.withCancel);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(dontBox_);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message, 1);
  layout->addLayout(buttons);

  // A size of zero or less falls back to the default for that side alone: width 0 and height 200
  // give kDontShowAgainWidth × 200.
  resize(notice.width > 0 ? notice.width : kDontShowAgainWidth,
         notice.height > 0 ? notice.height : kDontShowAgainHeight);
  // With no owner the dialog is not centred here.
  if (owner != nullptr) CentreOn(*this, owner);
  // Focus starts on Ok, which is also the default button, so Enter accepts the notice at once.
  ok->setFocus();
}

bool TDSADlg::DontShowAgain() const { return dontBox_->isChecked(); }

DontShowAgainReply QtDontShowAgainHost::Show(const DontShowAgainNotice& notice, Settings& settings) {
  TDSADlg dialog(notice, settings, QApplication::activeWindow());
  const int result = dialog.exec();
  // Any result but Accepted, closing the window included, counts as Cancel. The checkbox is read
  // either way, so ticking it and pressing Cancel still reports don't-show-again.
  return {result == QDialog::Accepted ? kMrOk : kMrCancel, dialog.DontShowAgain()};
}

}  // namespace fhr
