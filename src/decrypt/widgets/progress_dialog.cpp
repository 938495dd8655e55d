/*
 * Keeps a modal status window up until Finish is called. Before then, closing it from the title
 * bar, with Escape or by a close request does nothing.
 */
#include "decrypt/widgets/progress_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "core/widgets/display_text.h"
#include "core/widgets/settings_widgets.h"

namespace fhr {

TPgpDlg::TPgpDlg(const std::string& dialogFont, QWidget* owner) : QDialog(owner) {
  setObjectName("PgpDlg");
  setWindowTitle(" PGP Operation in Progress");
  setWindowModality(Qt::ApplicationModal);
  // No close box: the window goes when the procedure ends.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ApplyFontString(this, dialogFont);
  auto* layout = new QVBoxLayout(this);
  label1_ = new QLabel("...wait...", this);
  label1_->setObjectName("Label1");
  label1_->setAlignment(Qt::AlignCenter);
  layout->addWidget(label1_);
  // At least 300 pixels, or the caption's width plus 120 for the title bar's icon and buttons.
  setMinimumWidth(std::max(300, fontMetrics().horizontalAdvance(windowTitle()) + 120));
  setMinimumHeight(80);
}

void TPgpDlg::SetStatus(const std::string& status) { label1_->setText(" " + DisplayText(status) + " "); }

QString TPgpDlg::Status() const { return label1_->text(); }

void TPgpDlg::Finish() {
  // Set before accept so the close that follows is let through.
  finished_ = true;
  accept();
}

// Escape calls reject, so before Finish it is ignored.
void TPgpDlg::reject() {
  if (finished_) QDialog::reject();
}

void TPgpDlg::closeEvent(QCloseEvent* event) {
  if (!finished_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace fhr
