#pragma once
// TBadCommaDlg: why a nym with a comma in its Encrypt-Key password cannot
// be created by a configuration message.
#include <string>

#include "core/widgets/placed_dialog.h"

namespace fhr {

class TBadCommaDlg : public PlacedDialog {
  Q_OBJECT
 public:
  // `header` is the Encrypt-Key header of the message ("Encrypt-3DES:").
  TBadCommaDlg(const std::string& header, Settings& settings, QWidget* parent);
};

void ShowBadComma(QWidget* owner, Settings& settings, const std::string& header);

}  // namespace fhr
