/*
 * Enters a new nymserver record or edits an existing one, writing the result into the caller's
 * StringList through a reference. The constructor builds a Vell/Tyde type group, the domain field
 * and a 3DES/CAST/IDEA cipher group, and in edit mode preloads them from the record. showEvent
 * locks the domain when editing and applies the type rule, which enables the cipher widgets only
 * for Vell. accept checks the domain with CheckNymserverDomain, testing duplicates only for a new
 * server, and then replaces the whole record with MakeNymserverRecord.
 */
#include "nymconfig/widgets/nymserver_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/text_helpers.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "nymconfig/nymserver_list.h"

namespace fhr {
namespace {

// Creates a widget from the forwarded arguments and gives it the object name.
template <typename W, typename... Args>
W* Named(const char* name, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)...);
  widget->setObjectName(name);
  return widget;
}

}  // namespace

TNymserverDlg::TNymserverDlg(Mode mode, StringList& record, std::vector<std::string> existing, Settings& settings,
                             QWidget* parent)
    : PlacedDialog(settings, "", false, parent), mode_(mode), record_(record), existing_(std::move(existing)) {
  setObjectName("NymserverDlg");
  setWindowTitle(" New Nymserver");
  auto* layout = new QVBoxLayout(this);
  auto* intro = Named<QLabel>("Label2", "Enter a new nymserver domain here. It's most important you select the "
                                        "correct type remailer. See Help.");
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* typeRow = new QHBoxLayout;
  vell_ = Named<QRadioButton>("Vell", "Vell");
  tyde_ = Named<QRadioButton>("Tyde", "Tyde");
  auto* typeLabel = Named<QLabel>("Label3", "&Type");
  typeLabel->setBuddy(vell_);
  // The group, owned by the dialog, makes the two type buttons exclusive.
  auto* types = new QButtonGroup(this);
  types->addButton(vell_);
  types->addButton(tyde_);
  // A new server starts as Vell with 3DES.
  vell_->setChecked(true);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(vell_);
  typeRow->addWidget(tyde_);
  typeRow->addStretch();
  layout->addLayout(typeRow);

  domain_ = Named<QLineEdit>("Domain");
  auto* domainLabel = Named<QLabel>("Label1", "&Nymserver Domain (for example nym.example.net)");
  domainLabel->setBuddy(domain_);
  layout->addWidget(domainLabel);
  layout->addWidget(domain_);

  auto* cipherRow = new QHBoxLayout;
  cipherLabel_ = Named<QLabel>("Label4", "&Encrypt-Key");
  des3_ = Named<QRadioButton>("DES3", "3DES");
  cast_ = Named<QRadioButton>("CAST", "CAST");
  idea_ = Named<QRadioButton>("IDEA", "IDEA");
  cipherLabel_->setBuddy(des3_);
  auto* ciphers = new QButtonGroup(this);
  for (QRadioButton* radio : {des3_, cast_, idea_}) {
    ciphers->addButton(radio);
    cipherRow->addWidget(radio);
  }
  des3_->setChecked(true);
  // The label is inserted after the radios were added, at index 0, so it still stands first in the
  // row.
  cipherRow->insertWidget(0, cipherLabel_);
  cipherRow->addStretch();
  layout->addLayout(cipherRow);
  cipherHint_ = Named<QLabel>("Label5", "If you are uncertain which Encrypt-Key your nymserver supports, either of "
                                        "the top two are fine.");
  cipherHint_->setWordWrap(true);
  layout->addWidget(cipherHint_);

  auto* buttons = new QHBoxLayout;
  auto* ok = Named<QPushButton>("OkBtn", "Ok");
  auto* cancel = Named<QPushButton>("CancelBtn", "Cancel");
  auto* help = Named<QPushButton>("HelpBtn", "Help");
  ok->setDefault(true);
  buttons->addStretch();
  for (QPushButton* button : {ok, cancel, help}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TNymserverDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &TNymserverDlg::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kNymservers); });
  connect(vell_, &QRadioButton::clicked, this, &TNymserverDlg::ApplyTypeRule);
  connect(tyde_, &QRadioButton::clicked, this, &TNymserverDlg::ApplyTypeRule);

  if (mode_ == kEdit) {
    domain_->setText(DisplayText(record_.Value("server")));
    // The type comparison ignores case; any stored type other than kTydeType leaves Vell checked.
    if (AsciiLowered(record_.Value("type")) == kTydeType) tyde_->setChecked(true);
    // Any stored cipher other than "3DES" or "CAST", including an empty one, checks IDEA.
    const std::string cipher = record_.Value("enckey");
    (cipher == "3DES" ? des3_ : cipher == "CAST" ? cast_ : idea_)->setChecked(true);
  }
}

void TNymserverDlg::showEvent(QShowEvent* event) {
  // Setting buttons checked in code does not emit clicked, so the type rule is applied here rather
  // than relying on the button connections.
  PlacedDialog::showEvent(event);
  if (mode_ == kEdit) {
    // In edit mode the domain becomes read-only and skipped by focus, and gets the window
    // background; focus goes to whichever type is checked.
    domain_->setReadOnly(true);
    domain_->setFocusPolicy(Qt::NoFocus);
    domain_->setStyleSheet("QLineEdit { background: palette(window); }");
    (tyde_->isChecked() ? tyde_ : vell_)->setFocus();
  }
  ApplyTypeRule();
}

// Only the enabled state changes, not the checked cipher, so accept still passes the checked
// cipher for a Tyde server too.
void TNymserverDlg::ApplyTypeRule() {
  const bool vell = vell_->isChecked();
  for (QWidget* widget : std::initializer_list<QWidget*>{cipherLabel_, cipherHint_, des3_, cast_, idea_}) {
    widget->setEnabled(vell);
  }
}

void TNymserverDlg::accept() {
  // An edited server keeps its domain, so only a new one can duplicate another.
  // An edited server keeps its stored bytes, whatever the field shows.
  const std::string domain = mode_ == kEdit ? record_.Value("server") : domain_->text().toStdString();
  // The record is built from check.domain as returned, not from the raw field text.
  const NymserverCheck check = CheckNymserverDomain(domain, mode_ == kNew ? existing_ : std::vector<std::string>{});
  if (check.problem != NymserverProblem::kNone) {
    MsgDialog(check.message, MsgKind::Information, kMbOk);
    // Only a duplicate domain clears the field; other problems keep the text for correction.
    if (check.problem == NymserverProblem::kExists) domain_->clear();
    domain_->setFocus();
    return;
  }
  // The cipher name is taken in group order: 3DES, then CAST, otherwise IDEA.
  const char* cipher = des3_->isChecked() ? "3DES" : cast_->isChecked() ? "CAST" : "IDEA";
  record_ = MakeNymserverRecord(check.domain, vell_->isChecked() ? kVellType : kTydeType, cipher);
  PlacedDialog::accept();
}

}  // namespace fhr
