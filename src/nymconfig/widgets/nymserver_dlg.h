#pragma once
// TNymserverDlg: enters a new nymserver or changes the type of one. The
// domain is fixed when editing; the Encrypt-Key ciphers apply to vell
// servers only. OK is refused, with the reason, until the domain is usable.
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace fhr {

class TNymserverDlg : public PlacedDialog {
  Q_OBJECT
 public:
  enum Mode { kNew = 0, kEdit = 1 };
  // `record` is the server edited (kEdit) and, on OK, the record made.
  // `existing` are the domains of the list, for the duplicate test of a new
  // server.
  TNymserverDlg(Mode mode, StringList& record, std::vector<std::string> existing, Settings& settings,
                QWidget* parent);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTypeRule();

  Mode mode_;
  StringList& record_;
  std::vector<std::string> existing_;
  QLineEdit* domain_;
  QRadioButton* vell_;
  QRadioButton* tyde_;
  QLabel* cipherLabel_;
  QLabel* cipherHint_;
  QRadioButton* des3_;
  QRadioButton* cast_;
  QRadioButton* idea_;
};

}  // namespace fhr
