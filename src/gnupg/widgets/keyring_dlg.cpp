/*
 * Lets the user name a secret and a public keyring for GnuPG and writes them to gpg.conf in the
 * GnuPG home. The fields start from what ReadGpgConf finds there. Ok is enabled only while both
 * fields name existing regular files, and each edit re-checks this through UpdateOk. Every close
 * goes through done(), which writes or asks when a field was modified. EditKeyrings runs the
 * dialog modally and reports whether gpg.conf was written.
 */
#include "gnupg/widgets/keyring_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/settings_widgets.h"
#include "gnupg/gpg_conf.h"

namespace fhr {
namespace {

// False for an empty field, a missing path or a directory, since only a regular file counts.
bool FileExists(const QLineEdit* field) { return QFileInfo(field->text()).isFile(); }

}  // namespace

TKeyringDlg::TKeyringDlg(const ResolvedPaths& paths, Settings& settings, QWidget* parent)
    : PlacedDialog(settings, "", false, parent), paths_(paths) {
  setObjectName("KeyringDlg");
  setWindowTitle(" PGP Keyring Manager");
  GpgConfKeyrings keyrings;
  ReadGpgConf(paths.gnupgHome, &keyrings);
  secring_ = new QLineEdit(DisplayText(keyrings.secretKeyring));
  secring_->setObjectName("Secring");
  pubring_ = new QLineEdit(DisplayText(keyrings.publicKeyring));
  pubring_->setObjectName("Pubring");
  for (QLineEdit* field : {secring_, pubring_}) {
    ApplyFontString(field, settings.Text("windowfont"));
    field->setMinimumWidth(380);
    // Cleared so the loaded text is not taken as a change; done() writes or asks only when a
    // field's modified flag is set.
    field->setModified(false);
  }
  auto* label1 = new QLabel("&Secret Keyring");
  label1->setObjectName("Label1");
  label1->setBuddy(secring_);
  auto* label2 = new QLabel("&Public Keyring");
  label2->setObjectName("Label2");
  label2->setBuddy(pubring_);
  auto* button1 = new QPushButton("...");
  button1->setObjectName("Button1");
  auto* button2 = new QPushButton("...");
  button2->setObjectName("Button2");
  for (QPushButton* b : {button1, button2}) {
    b->setAutoDefault(false);
    // Each browse button is only as wide as its text plus 24 pixels, so the field takes the rest
    // of the row.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 24);
  }
  auto* label3 = new QLabel(
      "If you installed Fernhill DIZ into the FHL home directory you won't need to do anything here.  This program will "
      "use FHL's existing gpg.conf. Your keyrings should be present below. If this is a stand-alone application, "
      "you'll need to enter the keyring locations yourself.  Then I'll create a gpg.conf.");
  label3->setObjectName("Label3");
  label3->setWordWrap(true);
  auto* label4 = new QLabel;
  label4->setObjectName("Label4");
  label4->setWordWrap(true);
  label4->hide();
  okBtn_ = new QPushButton("Ok");
  okBtn_->setObjectName("OkBtn");
  okBtn_->setDefault(true);
  auto* cancelBtn = new QPushButton("Cancel");
  cancelBtn->setObjectName("CancelBtn");
  cancelBtn->setAutoDefault(false);
  auto* helpBtn = new QPushButton("Help");
  helpBtn->setObjectName("HelpBtn");
  helpBtn->setAutoDefault(false);
  connect(helpBtn, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kKeyrings); });

  auto* grid = new QGridLayout;
  grid->addWidget(label1, 0, 0, 1, 2);
  grid->addWidget(secring_, 1, 0);
  grid->addWidget(button1, 1, 1);
  grid->addWidget(label2, 2, 0, 1, 2);
  grid->addWidget(pubring_, 3, 0);
  grid->addWidget(button2, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okBtn_);
  buttons->addWidget(cancelBtn);
  buttons->addWidget(helpBtn);
  auto* column = new QVBoxLayout(this);
  column->addWidget(label3);
  column->addSpacing(6);
  column->addLayout(grid);
  column->addWidget(label4);
  column->addSpacing(8);
  column->addLayout(buttons);

  UpdateOk();
  // When the program directory holds an entry named fhl or fh, the fields, browse buttons and
  // Cancel are disabled and Ok is enabled whatever the paths hold; fhl decides the notice's
  // wording when both exist.
  const bool fhl = QFileInfo::exists(QString::fromStdString(paths.appDir + "fhl"));
  const bool fh = QFileInfo::exists(QString::fromStdString(paths.appDir + "fh"));
  if (fhl || fh) {
    for (QWidget* w : {static_cast<QWidget*>(secring_), static_cast<QWidget*>(pubring_),
                       static_cast<QWidget*>(button1), static_cast<QWidget*>(button2)}) {
      w->setEnabled(false);
      w->setBackgroundRole(QPalette::Window);
    }
    label4->setText(fhl ? "NOTICE: Make your keyring changes from your FHL program."
                        : "NOTICE: Make your keyring changes from your FH program.");
    label4->show();
    cancelBtn->setEnabled(false);
    okBtn_->setEnabled(true);
  }

  // Every edit, typed or from Browse, re-checks whether Ok may be pressed.
  connect(secring_, &QLineEdit::textChanged, this, &TKeyringDlg::UpdateOk);
  connect(pubring_, &QLineEdit::textChanged, this, &TKeyringDlg::UpdateOk);
  connect(button1, &QPushButton::clicked, this, [this] { Browse(secring_, pubring_, true); });
  connect(button2, &QPushButton::clicked, this, [this] { Browse(pubring_, secring_, false); });
  connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TKeyringDlg::UpdateOk() { okBtn_->setEnabled(FileExists(secring_) && FileExists(pubring_)); }

void TKeyringDlg::Browse(QLineEdit* field, const QLineEdit* other, bool secret) {
  // Beside the other keyring when it is set, else in the user's home (never
  // the program's working directory).
  const QString start = FileExists(other) ? QFileInfo(other->text()).absolutePath() : QDir::homePath();
  const QString filter = secret ? "Private Keyring Files (*.skr *.prvkr *.pgp *.gpg);;All Files (*)"
                                : "Public Keyring Files (*.pkr *.pubkr *.pgp *.gpg);;All Files (*)";
  // An empty result means the user cancelled, and the field keeps its text.
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, filter);
  if (chosen.isEmpty()) return;
  field->setText(chosen);
  // QLineEdit::setText clears the modified flag, so it is set again here for done() to count the
  // pick as a change.
  field->setModified(true);
}

// Success marks the dialog as written for EditKeyrings; failure shows the error and returns false
// so done() keeps the dialog open.
bool TKeyringDlg::Write() {
  std::string error;
  if (WriteGpgConf(paths_.gnupgHome, StoredText(secring_->text()), StoredText(pubring_->text()),
                   &error)) {
    written_ = true;
    return true;
  }
  MsgDialog("Problem! I couldn't write gpg.conf! The error reported was:   \n" + error, MsgKind::Error, kMbOk);
  return false;
}

// With changes, Ok writes and stays open if writing fails; any other close asks, where Cancel
// keeps the dialog open, Yes writes (staying open on failure) and No closes unsaved. Without
// changes it closes straight away.
void TKeyringDlg::done(int result) {
  const bool modified = secring_->isModified() || pubring_->isModified();
  if (modified && result == Accepted) {
    if (!Write()) return;
  } else if (modified) {
    const int answer =
        MsgDialog("Your keyrings have changed. Save you changes?   ", MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return;
    if (answer == kMrYes && !Write()) return;
  }
  PlacedDialog::done(result);
}

// True only when gpg.conf was written during this run, even if a Yes on closing did it.
bool EditKeyrings(const ResolvedPaths& paths, Settings& settings, QWidget* parent) {
  TKeyringDlg dialog(paths, settings, parent);
  dialog.exec();
  return dialog.Written();
}

}  // namespace fhr
