#pragma once
// The desktop's don't-show-again notice: the caller's text in a read-only
// box, "Don't show me this again" below it, Ok and (when offered) Cancel.
#include "core/dont_show_again.h"
#include "core/widgets/placed_dialog.h"

class QCheckBox;

namespace fhr {

// The notice as a modal dialog with the dialog font, the caller's size (434 ×
// 174 when none is given), centred on its owner. Its parts are named
// Message, DontBox, OkBtn and CancelBtn; without Cancel, CancelBtn is hidden
// and OkBtn stands in its place at the right.
class TDSADlg : public PlacedDialog {
  Q_OBJECT
 public:
  TDSADlg(const DontShowAgainNotice& notice, Settings& settings, QWidget* owner);

  bool DontShowAgain() const;

 private:
  QCheckBox* dontBox_;
};

// Shows each notice as a TDSADlg owned by the active window. Runs on the
// user-interface thread only.
class QtDontShowAgainHost : public DontShowAgainHost {
 public:
  DontShowAgainReply Show(const DontShowAgainNotice& notice, Settings& settings) override;
};

}  // namespace fhr
