#pragma once
// TSubjectsDlg: one subject line, tied to one of the user's secret keys at
// a known nymserver. Its fields follow the key's nymserver (vell: subject,
// Encrypt-Subject and Encrypt-Key; tyde: the subject alone), and OK is
// refused, with the reason, until the line may be stored. The dialog never
// writes the store; it hands the record to the subject lines manager.
#include <optional>
#include <string>

#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"
#include "gnupg/gpg_setup.h"
#include "nymconfig/subject_line_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fhr {

class TFHRDB;

// What the subject line dialogs work with: the database (nymserver list and
// "nextsubject"), the settings, the keyrings and the servers file.
struct SubjectEditorContext {
  TFHRDB& db;
  Settings& settings;
  GpgSetup gpg;
  std::string serversFile;
};

class TSubjectsDlg : public PlacedDialog {
  Q_OBJECT
 public:
  // `record` is the comma text of the line edited ("" for a new one);
  // `lines` are all lines the manager holds (for the duplicate test, the
  // keys other lines use and the next number).
  TSubjectsDlg(SubjectEditorContext& context, const std::string& record, const StringList& lines, QWidget* parent);
  ~TSubjectsDlg() override;

  // The record names a key that is not offered (the dialog is not shown).
  bool KeyMissing() const { return offer_.keyMissing; }
  // The comma text of the line, once the dialog closed with OK.
  const std::string& Result() const { return result_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load(const std::string& record);
  void ApplyKeyRule();
  void ApplyActiveRule();
  void EncryptSubClicked();
  void EncryptKeyClicked();
  void ShowSubjectKind();
  SubjectLineEdit CurrentEdit() const;
  bool Modified() const;
  // Closing with OK: the checks, then the record. False keeps the dialog open.
  bool Finish();

  SubjectEditorContext& context_;
  StringList lines_;
  std::string subno_;
  bool loadedHashed_ = false;
  NymKeyOffer offer_;
  std::string result_;
  bool shownActive_ = true, shownEncryptSub_ = false, shownEncryptKey_ = false;
  std::string shownSubject_, shownSubPhrase_, shownKeyPhrase_;
  bool shown_ = false;

  QComboBox* key_;
  QLabel* keyLabel_;
  QCheckBox* active_;
  QLabel* subjectLabel_;
  QLabel* subjectKind_;
  QLineEdit* subject_;
  QCheckBox* encryptSub_;
  QLabel* encryptSubNote_;
  QLabel* subPhraseLabel_;
  QLineEdit* subPhrase_;
  QCheckBox* hide1_;
  QCheckBox* encryptKey_;
  QLabel* encryptKeyNote_;
  QLabel* keyPhraseLabel_;
  QLineEdit* keyPhrase_;
  QCheckBox* hide2_;
  QPushButton* ok_;
};

// A new subject line: its comma text when the dialog closed with OK.
std::optional<std::string> NewSubjectLine(SubjectEditorContext& context, const StringList& lines, QWidget* owner);

// A changed subject line: its comma text when the dialog closed with OK.
// When the line's key is missing the error box is shown instead of the
// dialog, and nothing is returned.
std::optional<std::string> EditSubjectLine(SubjectEditorContext& context, const std::string& record,
                                           const StringList& lines, QWidget* owner);

}  // namespace fhr
