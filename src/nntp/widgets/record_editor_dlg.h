#pragma once
// What the account and proxy dialogs share: the edited record and the names
// of the others, the authentication fields (user id and password enabled
// only with authentication, the password masked while "Hide typing" is
// ticked), the Ok, Cancel and Help buttons, and how the dialog closes.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"
#include "nntp/keyed_records.h"

class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace fhr {

class RecordEditorDlg : public PlacedDialog {
  Q_OBJECT
 public:
  // Ok without a change closes as cancelled; Cancel with changes asks
  // whether to save them (Cancel stays, No closes as cancelled, Yes goes on
  // as Ok); Ok runs the checks, keeping the dialog open on a problem, then
  // stores the form into the record and wipes the password field.
  void done(int result) override;

 protected:
  // With `checksFirst`, Ok runs the checks before it looks for changes, so
  // that a question of the checks can change the form.
  RecordEditorDlg(const RecordKind& kind, StringList& record, std::vector<std::string> otherNames, bool checksFirst,
                  Settings& settings, QWidget* parent);

  // The authentication box and fields under the given object names, filled
  // from the record, with their enable and mask rules.
  void MakeCredentials(const char* authName, const char* userName, const char* passwordName);
  // Adds the authentication box, the user id and the password with "Hide
  // typing" as rows of `form`.
  void AddCredentialRows(QFormLayout* form, const QString& userLabel);
  // Ok (the default), Cancel and Help (which opens `helpTopic`), after
  // `leading` (may be null) and a stretch.
  QHBoxLayout* ButtonRow(QPushButton* leading, const char* helpTopic);
  // Gives the controls the field font ("windowfont").
  void UseFieldFont(std::initializer_list<QWidget*> controls);
  // Makes each control (a line field, a drop-down or a check box, which
  // gives "1" or "0") the one that edits its field.
  void Bind(std::initializer_list<std::pair<const char*, QWidget*>> fields);
  // Remembers the form as loaded: the baseline for "changed". Called last
  // by the dialog's constructor, once every field is bound.
  void FormLoaded();

  // The record as the form shows it, one line per bound field.
  StringList FormRecord() const;
  // The dialog's checks and questions; false keeps the dialog open.
  virtual bool PassesChecks() = 0;
  // Shows why the record cannot be kept and puts the focus on `atFault`
  // (may be null); false, for PassesChecks to return.
  bool Refuse(const std::string& message, QWidget* atFault);
  // The control that edits `field`; null when the form has none.
  QWidget* ControlOf(const std::string& field) const;

  StringList& record_;  // written only when the dialog closes accepted
  const std::vector<std::string> otherNames_;
  QCheckBox* auth_ = nullptr;
  QLineEdit* userId_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* hideBox_ = nullptr;

 private:
  const RecordKind& kind_;
  bool checksFirst_;
  std::vector<std::pair<const char*, QWidget*>> bound_;
  StringList loaded_;
};

}  // namespace fhr
