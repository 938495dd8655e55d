/*
 * Shows a read-only notice for one Encrypt-Key header, with a bold title and a scrollable body
 * whose texts BadCommaTitle and BadCommaText build from that header. A single Ok button accepts
 * the dialog, and ShowBadComma runs it modally, returning once it closes.
 */
#include "nymconfig/widgets/bad_comma_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/widgets/display_text.h"
#include "nymconfig/config_message_lines.h"

namespace fhr {

TBadCommaDlg::TBadCommaDlg(const std::string& header, Settings& settings, QWidget* parent)
    : PlacedDialog(settings, "", false, parent) {
  setObjectName("BadCommaDlg");
  setWindowTitle("Bad Comma Placement");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(DisplayText(BadCommaTitle(header)));
  title->setObjectName("Label1");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* text = new QTextEdit;
  text->setObjectName("RichEdit1");
  text->setReadOnly(true);
  text->setPlainText(DisplayText(BadCommaText(header)));
  // Puts the caret at the start of the body, so the view opens on the first line of the text.
  text->moveCursor(QTextCursor::Start);
  layout->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("Ok");
  ok->setObjectName("OkBtn");
  // As the default button, Ok also answers Enter.
  ok->setDefault(true);
  row->addWidget(ok);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TBadCommaDlg::accept);
  resize(420, 260);
}

void ShowBadComma(QWidget* owner, Settings& settings, const std::string& header) {
  TBadCommaDlg dialog(header, settings, owner);
  dialog.exec();
}

}  // namespace fhr
