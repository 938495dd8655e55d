/*
 * Builds two Qt warning dialogs, each entirely in its constructor and closed only by an Ok button
 * that accepts. TBlendDlg sets the address a nym message was sent to beside the key it was
 * encrypted to, above a fixed explanation. TSigFailedDlg shows gpg's verification lines in a
 * read-only fixed-width viewer with its own Copy and Select all menu. Both apply the dialog font
 * string before adding their children.
 */
#include "decrypt/widgets/decrypt_warnings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/widgets/display_text.h"
#include "core/widgets/settings_widgets.h"
#include "decrypt/decrypt_prompts.h"
#include "decrypt/decrypt_texts.h"

namespace fhr {
namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Doubles the label's inherited point size and makes it bold, for the centred warning title.
QLabel* LargeTitle(std::string_view text, QWidget* parent) {
  auto* label = new QLabel(Text(text), parent);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 2);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Centred by a stretch on each side. As the default button, Ok is pressed by Enter, and it accepts
// the dialog.
QPushButton* AddOkButton(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton("Ok", dialog);
  ok->setObjectName("OkBtn");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addStretch(1);
  layout->addLayout(row);
  return ok;
}

}  // namespace

TBlendDlg::TBlendDlg(const std::string& addressedTo, const std::string& encryptedTo, const std::string& dialogFont,
                     QWidget* owner)
    : QDialog(owner) {
  setObjectName("BlendDlg");
  setWindowTitle(Text(kBlendingCaption));
  // Set on the dialog before its children exist, so the labels created after it take this font.
  ApplyFontString(this, dialogFont);
  auto* layout = new QVBoxLayout(this);
  QLabel* title = LargeTitle(kBlendingTitle, this);
  title->setObjectName("Label1");
  QPalette warning = title->palette();
  // Only this label's palette turns red; the rest of the dialog keeps its colours.
  warning.setColor(QPalette::WindowText, Qt::red);
  title->setPalette(warning);
  layout->addWidget(title);
  auto* subtitle = new QLabel(Text(kBlendingSubtitle), this);
  subtitle->setObjectName("Label2");
  subtitle->setAlignment(Qt::AlignCenter);
  QFont bold = subtitle->font();
  bold.setBold(true);
  subtitle->setFont(bold);
  layout->addWidget(subtitle);
  layout->addSpacing(8);
  // A label's tab is not drawn: two blanks stand for it.
  auto* addressed = new QLabel(DisplayText(AddressedToLine(addressedTo)).replace('\t', "  "), this);
  addressed->setObjectName("Label3");
  auto* encrypted = new QLabel(DisplayText(EncryptedToLine(encryptedTo)).replace('\t', "  "), this);
  encrypted->setObjectName("Label4");
  // Both lines are centred and selectable with the mouse, so the addresses can be copied.
  for (QLabel* line : {addressed, encrypted}) {
    line->setAlignment(Qt::AlignCenter);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(line);
  }
  layout->addSpacing(8);
  auto* explanation = new QTextBrowser(this);
  explanation->setObjectName("RichEdit1");
  explanation->setFrameShape(QFrame::NoFrame);
  explanation->setPlainText(Text(kBlendingExplanation));
  explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette background = explanation->palette();
  // The browser's base colour is set to the dialog's window colour, so the explanation reads like
  // part of the dialog rather than an edit box.
  background.setColor(QPalette::Base, palette().color(QPalette::Window));
  explanation->setPalette(background);
  // Scrolls to the top, so a long explanation is shown from its first line.
  explanation->moveCursor(QTextCursor::Start);
  // Stretch factor 1 gives the explanation all the extra height when the dialog is resized.
  layout->addWidget(explanation, 1);
  AddOkButton(this, layout)->setFocus();
  resize(460, 400);
}

TSigFailedDlg::TSigFailedDlg(const StringList& verificationLines, const std::string& dialogFont,
                             const std::string& editorFont, QWidget* owner)
    : QDialog(owner) {
  setObjectName("SigFailedDlg");
  setWindowTitle(Text(kSignatureCaption));
  ApplyFontString(this, dialogFont);
  auto* layout = new QVBoxLayout(this);
  QLabel* title = LargeTitle(kSignatureTitle, this);
  title->setObjectName("Label1");
  QPalette warning = title->palette();
  warning.setColor(QPalette::WindowText, Qt::red);
  title->setPalette(warning);
  layout->addWidget(title);
  auto* notSigned = new QLabel(Text(kSignatureNotSigned), this);
  notSigned->setObjectName("Label2");
  notSigned->setWordWrap(true);
  layout->addWidget(notSigned);

  sigViewer_ = new QPlainTextEdit(this);
  sigViewer_->setObjectName("SigViewer");
  sigViewer_->setReadOnly(true);
  // NoWrap keeps each gpg line whole; with the fixed-width font, its columns stay aligned.
  sigViewer_->setLineWrapMode(QPlainTextEdit::NoWrap);
  ApplyFontString(sigViewer_, editorFont, FontUse::kFixedWidth);
  sigViewer_->setPlainText(DisplayLines(verificationLines));
  // The viewer then emits customContextMenuRequested instead of showing its built-in menu; the
  // popup below answers it.
  sigViewer_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(sigViewer_, 1);

  auto* explanation = new QLabel(Text(kSignatureExplanation), this);
  explanation->setObjectName("Label3");
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  AddOkButton(this, layout)->setFocus();

  // Copy and select as in gpg's error report, so the lines can be kept.
  auto* popup = new QMenu(this);
  popup->setObjectName("PopupMenu1");
  QAction* copy = popup->addAction("&Copy");
  copy->setObjectName("Copy1");
  copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(copy, &QAction::triggered, sigViewer_, &QPlainTextEdit::copy);
  QAction* selectAll = popup->addAction("Select &all");
  selectAll->setObjectName("Selectall1");
  selectAll->setShortcut(QKeySequence("Ctrl+A"));
  connect(selectAll, &QAction::triggered, sigViewer_, &QPlainTextEdit::selectAll);
  // Re-evaluated each time before the menu opens: Copy only with a selection, Select all only when
  // there is text.
  connect(popup, &QMenu::aboutToShow, this, [this, copy, selectAll] {
    copy->setEnabled(sigViewer_->textCursor().hasSelection());
    selectAll->setEnabled(!sigViewer_->document()->isEmpty());
  });
  connect(sigViewer_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& at) { popup->popup(sigViewer_->viewport()->mapToGlobal(at)); });
  resize(520, 360);
}

}  // namespace fhr
