#pragma once
// TNymOptionsDlg: the Anon-To gateways and the option flags of a vell
// nym's create message.
#include <array>
#include <string>

#include "core/widgets/placed_dialog.h"
#include "nymconfig/nym_options.h"

class QCheckBox;
class QLineEdit;

namespace fhr {

class TNymOptionsDlg : public PlacedDialog {
  Q_OBJECT
 public:
  TNymOptionsDlg(const std::string& userId, const std::string& anonTo, const std::string& options,
                 Settings& settings, QWidget* parent);
  // After "Create": the Anon-To text and the options text of the boxes.
  std::string AnonTo() const { return anonTo_; }
  std::string Options() const { return options_; }

  void accept() override;

 private:
  std::array<QCheckBox*, kNymOptionFlags.size()> flags_{};
  QLineEdit* anonToEdit_;
  std::string anonTo_;
  std::string options_;
};

// Shows the dialog; on "Create" `*anonTo` and `*options` take its values
// and the result is true.
bool EditNymOptions(QWidget* owner, Settings& settings, const std::string& userId, std::string* anonTo,
                    std::string* options);

}  // namespace fhr
