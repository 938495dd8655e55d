/*
 * Builds the desktop's decryption prompts. PassphraseDialog shows a read-only key list sized to
 * its lines by FitToLines, a passphrase field that starts hidden with a check box to show it, an
 * optional explanation and an optional help link, and it refuses OK while the field is empty.
 * QtDecryptPrompts runs one such dialog modally for each AskPassphrase call, forwards status text
 * to the progress dialog when it was given one, and opens the two warning dialogs modally over its
 * owner. Fonts come from settings through DecryptFontsFrom and are applied only where a string is
 * set.
 */
#include "decrypt/widgets/passphrase_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/settings_widgets.h"
#include "decrypt/decrypt_texts.h"
#include "decrypt/widgets/decrypt_warnings.h"
#include "decrypt/widgets/progress_dialog.h"

namespace fhr {

namespace {

// Uses the view's explicit size, so the text needs no terminating null.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Bounds that keep the dialog on a small screen whatever the key lines say.
constexpr int kWidestBox = 720;
constexpr int kMostLines = 8;
constexpr int kTitleBarRoom = 120;

// The key box as large as its lines (up to the bounds above, with scroll
// bars beyond), so a key line is not cut and one key leaves no empty space.
void FitToLines(QPlainTextEdit* box) {
  const QFontMetrics metrics(box->font());
  const QStringList lines = box->toPlainText().split('\n');
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // Frame and document margin count on both sides; the margin is rounded up so a fractional one
  // never takes pixels from the text.
  const int margins = 2 * box->frameWidth() + 2 * static_cast<int>(std::ceil(box->document()->documentMargin()));
  const int scrollBar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
  const int shown = std::clamp(static_cast<int>(lines.size()), 1, kMostLines);
  // Room for the widest line plus one average character and a vertical scroll bar's width, capped
  // at kWidestBox.
  box->setMinimumWidth(std::min(kWidestBox, widest + margins + metrics.averageCharWidth() + scrollBar));
  // Example: three lines with line spacing 16, margins 12 and descent 4 give 3*16+12+4 = 64
  // pixels, and twelve lines show only eight and scroll. When the width hit the cap, a scroll
  // bar's height is added as room for a horizontal bar. Empty text splits into one empty line, so
  // one line is shown.
  box->setFixedHeight(shown * metrics.lineSpacing() + margins + metrics.descent() +
                      (box->minimumWidth() == kWidestBox ? scrollBar : 0));
}

// An empty font string keeps the toolkit's font.
void ApplyFont(QWidget* widget, const std::string& font, FontUse use = FontUse::kGeneral) {
  if (!font.empty()) ApplyFontString(widget, font, use);
}

}  // namespace

// The three setting keys map one to one onto the fonts; empty values are handled by ApplyFont.
DecryptFonts DecryptFontsFrom(const Settings& settings) {
  return {.dialog = settings.Text("dialogfont"),
          .window = settings.Text("windowfont"),
          .editor = settings.Text("editorfont")};
}

PassphraseDialog::PassphraseDialog(const KeyPassphraseRequest& prompt, QWidget* parent, const DecryptFonts& fonts)
    : QDialog(parent) {
  setObjectName("PGPDPassDlg");
  setWindowTitle(Text(prompt.caption));
  ApplyFont(this, fonts.dialog);
  auto* layout = new QVBoxLayout(this);

  auto* keysLabel = new QLabel(Text(prompt.keysLabel), this);
  auto* keyBox = new QPlainTextEdit(this);
  keyBox->setObjectName("KeyBox");
  keyBox->setReadOnly(true);
  // The key list takes no focus, so typing and Tab go straight to the passphrase field.
  keyBox->setFocusPolicy(Qt::NoFocus);
  keyBox->setLineWrapMode(QPlainTextEdit::NoWrap);
  ApplyFont(keyBox, fonts.window);
  // Trimmed so a trailing newline does not add an empty line to the height FitToLines computes.
  keyBox->setPlainText(QString::fromUtf8(prompt.entries.Text()).trimmed());
  FitToLines(keyBox);
  keysLabel->setBuddy(keyBox);
  layout->addWidget(keysLabel);
  layout->addWidget(keyBox);

  phrase_ = new QLineEdit(this);
  phrase_->setObjectName("Phrase");
  phrase_->setEchoMode(QLineEdit::Password);
  ApplyFont(phrase_, fonts.editor, FontUse::kFixedWidth);
  auto* phraseLabel = new QLabel(Text(kPassphraseLabel), this);
  phraseLabel->setBuddy(phrase_);
  hideBox_ = new QCheckBox(Text(kHideTypingLabel), this);
  hideBox_->setObjectName("HideBox");
  // Checked to match the Password echo mode set above; the toggle handler keeps the two in step.
  hideBox_->setChecked(true);
  hideBox_->setFocusPolicy(Qt::NoFocus);
  connect(hideBox_, &QCheckBox::toggled, this,
          [this](bool hide) { phrase_->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal); });
  layout->addWidget(phraseLabel);
  layout->addWidget(phrase_);
  layout->addWidget(hideBox_);

  if (!prompt.explanation.empty()) {
    auto* explanation = new QLabel(Text(prompt.explanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
  }
  if (prompt.throwKeyids) {
    // The "#" target is never followed: activating the link only opens the help box.
    auto* link = new QLabel("<a href=\"#\">" + Text(kThrowKeyidsLink) + "</a>", this);
    link->setObjectName("ThrowKeyidsLink");
    connect(link, &QLabel::linkActivated, this,
            [] { MsgDialog(std::string(kThrowKeyidsHelp), MsgKind::Information, kMbOk); });
    layout->addWidget(link);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("Ok");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Room for the whole caption beside the title bar's icon and buttons.
  setMinimumWidth(std::min(kWidestBox, fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarRoom));
  phrase_->setFocus();
}

PassphraseDialog::~PassphraseDialog() {
  // Leave blanks, not the passphrase, in the widget's buffer.
  phrase_->setText(QString(phrase_->text().size(), QLatin1Char(' ')));
  phrase_->clear();
}

std::string PassphraseDialog::Passphrase() const { return phrase_->text().toUtf8().toStdString(); }

// Reached by both the OK button and Enter, since the button box's accepted signal is connected to
// accept; an empty field leaves the dialog open.
void PassphraseDialog::accept() {
  if (phrase_->text().isEmpty()) {
    MsgDialog(std::string(kEmptyPassphraseRefused), MsgKind::Information, kMbOk);
    return;
  }
  QDialog::accept();
}

std::string QtDecryptPrompts::AskPassphrase(const KeyPassphraseRequest& prompt) {
  PassphraseDialog dialog(prompt, owner_, fonts_);
  // Cancel or closing the window yields an empty string; because OK refuses an empty passphrase,
  // an empty result always means the user declined.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Passphrase();
}

void QtDecryptPrompts::ShowStatus(const std::string& status) {
  // Without a progress dialog the status is dropped.
  if (progress_ != nullptr) progress_->SetStatus(status);
}

void QtDecryptPrompts::ShowBlendingWarning(const std::string& addressedTo, const std::string& encryptedTo) {
  TBlendDlg(addressedTo, encryptedTo, fonts_.dialog, owner_).exec();
}

void QtDecryptPrompts::ShowSignatureWarning(const StringList& verificationLines) {
  TSigFailedDlg(verificationLines, fonts_.dialog, fonts_.editor, owner_).exec();
}

void QtDecryptPrompts::SignalFailedAttempt() { QApplication::beep(); }

}  // namespace fhr
