#pragma once
// The desktop's GnuPG error report ("GPG Error"): gpg's error lines in a
// read-only box, and with "More..." its status lines below them. The box
// is sized to its lines, within the screen.
#include <QDialog>
#include <QStringList>

#include "core/stringlist.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace fhr {

class Settings;

class TGPGerrDlg : public QDialog {
  Q_OBJECT
 public:
  // The dialog font and the editor font (for the lines) come from `settings`.
  TGPGerrDlg(const StringList& errorLines, const StringList& statusLines, const Settings& settings,
             QWidget* owner);

  // Shows or hides the status lines ("More..." / "Less...").
  void ToggleStatus();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class ErrorBox;
  void ShowLines();
  void FitToLines(const QStringList& shown);

  QStringList errorLines_;
  QStringList statusLines_;
  bool showingStatus_ = false;
  ErrorBox* errorBox_;
  QPushButton* statusBtn_;
  QMenu* popup_;
};

// Shows the report owned by the active window, modally.
void ShowGpgErrorDialog(const StringList& errorLines, const StringList& statusLines, const Settings& settings);

}  // namespace fhr
