/*
 * Draws the passphrase dialog with Qt in the form a TDBSecModeDlg's layout asks for and leaves
 * every decision to that object. The quality meter and confirmation field are built only for the
 * full form, the quit box only when the layout has it. Each OK copies the fields into a
 * SecModeEntry for TDBSecModeDlg::PressOk, which either closes the dialog with its result or keeps
 * it open.
 */
#include "storage/widgets/secmode_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/msgdialog.h"
#include "core/text_helpers.h"

namespace fhr {
namespace {

// The typed text as UTF-8, for the engine's checks; the field keeps it, so
// a refused OK leaves what the user typed in place.
std::string CopySecret(const QLineEdit* field) {
  QByteArray bytes = field->text().toUtf8();
  std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The UTF-8 temporary is zeroed before it is freed; the returned string is the caller's to wipe.
  bytes.fill('\0');
  return text;
}

// Overwrites the field's text with blanks before emptying it, so the
// widget's own buffer does not keep the secret.
void WipeField(QLineEdit* field) {
  if (field == nullptr) return;
  field->setText(QString(field->text().size(), ' '));
  field->clear();
}

QLineEdit* SecretField(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  field->setMinimumWidth(320);
  return field;
}

class SecModeWidget : public QDialog {
 public:
  // Parented to the active window so it stays over it; with no active window it is a top-level
  // dialog.
  explicit SecModeWidget(TDBSecModeDlg& dialog) : QDialog(QApplication::activeWindow()), dialog_(dialog) {
    const SecModeDlgLayout layout = dialog.Layout();
    setObjectName("TDBSecModeDlg");
    setWindowTitle(QString::fromUtf8(layout.caption));
    auto* column = new QVBoxLayout(this);

    // Without the full form quality_ stays null, which the destructor and PressOk check before
    // touching it.
    if (layout.fullForm) {
      auto* qualityBox = new QGroupBox("Passphrase Quality");
      qualityBox->setObjectName("QualityBox");
      quality_ = new QProgressBar;
      quality_->setObjectName("ProgressBar1");
      quality_->setRange(0, 100);
      quality_->setValue(0);
      (new QVBoxLayout(qualityBox))->addWidget(quality_);
      column->addWidget(qualityBox);
    }

    phrase_ = SecretField("Phrase");
    auto* prompt = new QLabel(QString::fromUtf8(layout.prompt));
    prompt->setObjectName("Label2");
    prompt->setWordWrap(true);
    // The accelerator letter marked with "&" in the prompt moves the focus to the phrase field.
    prompt->setBuddy(phrase_);
    hide_ = new QCheckBox("&Hide Typing");
    hide_->setObjectName("HideTypeBox");
    hide_->setChecked(true);
    connect(hide_, &QCheckBox::toggled, this, &SecModeWidget::ApplyHiding);
    auto* promptRow = new QHBoxLayout;
    promptRow->addWidget(prompt, 1);
    promptRow->addWidget(hide_, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addLayout(promptRow);
    column->addWidget(phrase_);

    if (layout.fullForm) {
      confirm_ = SecretField("Cnfirm");
      auto* confirmLabel = new QLabel("&Confirmation :");
      confirmLabel->setObjectName("Label3");
      confirmLabel->setBuddy(confirm_);
      column->addWidget(confirmLabel);
      column->addWidget(confirm_);
      // Connected only in the full form, the one place quality_ exists; each copy is wiped once
      // measured.
      connect(phrase_, &QLineEdit::textChanged, this, [this] {
        std::string text = CopySecret(phrase_);
        quality_->setValue(PassphraseQuality(text));
        WipeText(text);
      });
      auto* bevel = new QFrame;
      bevel->setObjectName("Bevel1");
      bevel->setFrameShape(QFrame::HLine);
      bevel->setFrameShadow(QFrame::Sunken);
      column->addWidget(bevel);
    }

    auto* buttonRow = new QHBoxLayout;
    // Without the box quit_ stays null and PressOk reports quitSecureMode as false.
    if (layout.quitBox) {
      quit_ = new QCheckBox("&Quit Secure Mode");
      quit_->setObjectName("ClearBox");
      buttonRow->addWidget(quit_);
    }
    buttonRow->addStretch(1);
    auto* ok = new QPushButton("&Ok");
    ok->setObjectName("OkBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel");
    cancel->setObjectName("CancelBtn");
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    column->addLayout(buttonRow);
    connect(ok, &QPushButton::clicked, this, &SecModeWidget::PressOk);
    // Cancel closes at once without PressOk, so nothing typed is judged.
    connect(cancel, &QPushButton::clicked, this, [this] { done(kMrCancel); });

    // The box was checked before its signal was connected, so no toggle ran; the echo mode must be
    // set here.
    ApplyHiding(true);
    phrase_->setFocus();
  }

  // A dialog closed with text still in its fields leaves none of it in the widgets.
  ~SecModeWidget() override {
    WipeField(phrase_);
    WipeField(confirm_);
    if (quality_) quality_->setValue(0);
  }

 protected:
  // The wrapped prompt takes as many lines as the dialog's width leaves it
  // (more with a large font): the dialog grows to show them all.
  void showEvent(QShowEvent* event) override {
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
    QDialog::showEvent(event);
  }

 private:
  // Hidden typing shows a mark for each character instead of the text and
  // keeps the text off the clipboard.
  void ApplyHiding(bool hidden) {
    const QLineEdit::EchoMode echo = hidden ? QLineEdit::Password : QLineEdit::Normal;
    phrase_->setEchoMode(echo);
    if (confirm_) confirm_->setEchoMode(echo);
  }

  void PressOk() {
    // The entry is wiped when it goes out of scope, whether OK closes the dialog or not.
    SecModeEntry entry;
    entry.phrase = CopySecret(phrase_);
    if (confirm_) entry.confirmation = CopySecret(confirm_);
    entry.quitSecureMode = quit_ && quit_->isChecked();
    const TDBSecModeDlg::Check check = dialog_.PressOk(entry);
    if (check.close) {
      // Ends exec with this result, which Show passes on.
      done(check.result);
      return;
    }
    // A refused OK leaves the typed text in place; only the meter may be reset.
    if (check.resetQuality && quality_) quality_->setValue(0);
    phrase_->setFocus();
  }

  TDBSecModeDlg& dialog_;
  QLineEdit* phrase_ = nullptr;
  QLineEdit* confirm_ = nullptr;
  QProgressBar* quality_ = nullptr;
  QCheckBox* hide_ = nullptr;
  QCheckBox* quit_ = nullptr;
};

}  // namespace

int QtSecModePrompt::Show(TDBSecModeDlg& dialog) {
  SecModeWidget widget(dialog);
  const int result = widget.exec();
  // Escape and the window's close button reject the dialog, which becomes kMrCancel; results given
  // to done pass through.
  return result == QDialog::Rejected ? kMrCancel : result;
}

}  // namespace fhr
