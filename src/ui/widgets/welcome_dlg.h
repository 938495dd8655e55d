#pragma once
// The welcome dialog of a first run: what the program is for and where it
// keeps its files, with the offer of a desktop shortcut.
#include <string>

#include "core/widgets/placed_dialog.h"

class QCheckBox;

namespace fhr {

inline constexpr int kWelcomeWidth = 532;
inline constexpr int kWelcomeHeight = 391;

// The dialog (caption: the program title; 532 × 391, centred on the screen;
// the dialog font). Parts: Label1, RichEdit1, Shortcut, OkBtn, CancelBtn.
// Shortcut is offered, ticked, only when `desktopDir` is an existing folder
// without the launcher in it; otherwise it is disabled.
class TWelcomeDlg : public PlacedDialog {
  Q_OBJECT
 public:
  TWelcomeDlg(Settings& settings, std::string desktopDir, QWidget* owner);

  // The box is enabled and ticked: the launcher is to be written.
  bool ShortcutWanted() const;
  const std::string& desktopDir() const { return desktopDir_; }

 private:
  std::string desktopDir_;
  QCheckBox* shortcut_;
};

// Shows the welcome dialog and, on OK with the shortcut wanted, writes the
// launcher for the running program into the user's desktop folder; a
// launcher that cannot be written is logged and the result is still OK.
// True when the dialog ended with OK.
bool ShowWelcome(QWidget* owner, Settings& settings);

}  // namespace fhr
