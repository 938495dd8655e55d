/*
 * Shared base for the record editors. Subclasses build their controls, register them with Bind
 * under record field names and call FormLoaded last; done() then decides what Ok, Cancel or the
 * close box lead to. FormRecord reads every bound control into a fresh StringList, which serves
 * both for the change check against the loaded snapshot and as the input to the subclass's
 * PassesChecks. checksFirst_ chooses whether those checks come before the change check or only
 * after a change is found.
 */
#include "nntp/widgets/record_editor_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/settings_widgets.h"
#include "core/widgets/named_button.h"
#include "nntp/widgets/record_widgets.h"

namespace fhr {

RecordEditorDlg::RecordEditorDlg(const RecordKind& kind, StringList& record, std::vector<std::string> otherNames,
                                 bool checksFirst, Settings& settings, QWidget* parent)
    : PlacedDialog(settings, "", false, parent),
      record_(record),
      otherNames_(std::move(otherNames)),
      kind_(kind),
      checksFirst_(checksFirst) {}

// This must run before AddCredentialRows and UseFieldFont, since it creates the controls they use.
void RecordEditorDlg::MakeCredentials(const char* authName, const char* userName, const char* passwordName) {
  auth_ = new QCheckBox("&Authentication");
  auth_->setObjectName(authName);
  auth_->setChecked(record_.Value("auth") == "1");
  userId_ = NamedField(userName, record_.Value("userid"));
  password_ = NamedField(passwordName, record_.Value("password"));
  hideBox_ = new QCheckBox("&Hide typing");
  hideBox_->setObjectName("HideBox");
  hideBox_->setChecked(true);
  Bind({{"auth", auth_}, {"userid", userId_}, {"password", password_}});
  // Turning authentication off disables the fields and rechecks Hide typing, so the password is
  // masked again when authentication comes back.
  auto applyAuth = [this] {
    const bool on = auth_->isChecked();
    userId_->setEnabled(on);
    password_->setEnabled(on);
    hideBox_->setEnabled(on);
    if (!on) hideBox_->setChecked(true);
  };
  auto applyHide = [this] {
    password_->setEchoMode(hideBox_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
  };
  // Both run once now so the controls match the loaded record before any toggle.
  applyAuth();
  applyHide();
  connect(auth_, &QCheckBox::toggled, this, applyAuth);
  connect(hideBox_, &QCheckBox::toggled, this, applyHide);
}

void RecordEditorDlg::AddCredentialRows(QFormLayout* form, const QString& userLabel) {
  form->addRow("", auth_);
  form->addRow(userLabel, userId_);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(password_);
  passwordRow->addWidget(hideBox_);
  form->addRow(BuddyLabel("Pass&word", password_), passwordRow);
}

QHBoxLayout* RecordEditorDlg::ButtonRow(QPushButton* leading, const char* helpTopic) {
  auto* okBtn = NamedButton("OkBtn", "Ok");
  okBtn->setDefault(true);
  auto* cancelBtn = NamedButton("CancelBtn", "Cancel");
  auto* helpBtn = NamedButton("HelpBtn", "Help");
  auto* buttons = new QHBoxLayout;
  if (leading != nullptr) buttons->addWidget(leading);
  buttons->addStretch(1);
  buttons->addWidget(okBtn);
  buttons->addWidget(cancelBtn);
  buttons->addWidget(helpBtn);
  // Both buttons end in done(), where the checks and the save question take place.
  connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpBtn, &QPushButton::clicked, this, [this, helpTopic] { ShowHelp(this, helpTopic); });
  return buttons;
}

void RecordEditorDlg::UseFieldFont(std::initializer_list<QWidget*> controls) {
  const std::string font = settings_.Text("windowfont");
  for (QWidget* control : controls) ApplyFontString(control, font);
}

void RecordEditorDlg::Bind(std::initializer_list<std::pair<const char*, QWidget*>> fields) {
  bound_.insert(bound_.end(), fields.begin(), fields.end());
}

// This must follow the last Bind, because a field bound later would be missing from the snapshot
// and every FormRecord would then differ from it.
void RecordEditorDlg::FormLoaded() { loaded_ = FormRecord(); }

QWidget* RecordEditorDlg::ControlOf(const std::string& field) const {
  for (const auto& [name, control] : bound_) {
    // The first binding of a name wins, and an unbound name gives nullptr, which Refuse accepts.
    if (field == name) return control;
  }
  return nullptr;
}

StringList RecordEditorDlg::FormRecord() const {
  StringList record;
  for (const auto& [field, control] : bound_) {
    // Checkboxes store "1" or "0", and text and list choices pass through StoredText.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) record.SetValue(field, StoredText(edit->text()));
    if (auto* list = qobject_cast<QComboBox*>(control)) record.SetValue(field, StoredText(list->currentText()));
    if (auto* box = qobject_cast<QCheckBox*>(control)) record.SetValue(field, box->isChecked() ? "1" : "0");
  }
  return record;
}

bool RecordEditorDlg::Refuse(const std::string& message, QWidget* atFault) {
  // Returning false lets PassesChecks end with `return Refuse(...)`.
  MsgDialog(message, MsgKind::Information, kMbOk);
  if (atFault != nullptr) atFault->setFocus();
  return false;
}

void RecordEditorDlg::done(int result) {
  const bool checkedFirst = result == Accepted && checksFirst_;
  if (checkedFirst && !PassesChecks()) return;
  // An unchanged form always ends Rejected, even on Ok, so the record is left untouched.
  if (FormRecord() == loaded_) {
    PlacedDialog::done(Rejected);
    return;
  }
  if (result != Accepted) {
    // Cancel keeps the dialog open, No discards the edits, and Yes goes on to the checks and the
    // save.
    const int answer = MsgDialog(kind_.editorSaveQuestion, MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return;
    if (answer == kMrNo) {
      PlacedDialog::done(Rejected);
      return;
    }
  }
  // When the checks fail, the dialog stays open whichever way it was closed.
  if (!checkedFirst && !PassesChecks()) return;
  // Only the fields the form shows, in stored order: the others (a pinned
  // certificate, Tor credentials) stay as the record has them.
  const StringList form = FormRecord();
  for (std::string_view field : kind_.fields) {
    const std::string name(field);
    if (ControlOf(name) != nullptr) record_.SetValue(name, form.Value(name));
  }
  // Once its value is in the record, the password field is filled with as many spaces as it held.
  password_->setText(QString(password_->text().size(), ' '));
  PlacedDialog::done(Accepted);
}

}  // namespace fhr
