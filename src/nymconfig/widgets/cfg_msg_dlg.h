#pragma once
// TCfgMsgDlg: the nyms of the active subject lines, and the messages that
// create or delete one of them at its nymserver. The dialog answers the
// engine's questions with its own dialogs and takes the finished message.
#include <string>
#include <vector>

#include "core/widgets/placed_dialog.h"
#include "gnupg/gpg_setup.h"
#include "handoff/widgets/qt_clipboard.h"
#include "nymconfig/config_messages.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace fhr {

class TFHRDB;

class TCfgMsgDlg : public PlacedDialog, public ConfigMessageHost {
  Q_OBJECT
 public:
  // `appDir` is the program directory, where the companion program lies.
  TCfgMsgDlg(TFHRDB& db, Settings& settings, GpgSetup setup, std::string appDir, QWidget* parent);

  bool EditNymOptions(const std::string& userId, std::string* anonTo, std::string* options) override;
  void ShowBadComma(const std::string& header) override;
  bool HandOff(const StringList& lines, HandOffKind kind) override;

 private:
  void UpdateButtons();
  void Generate(ConfigAction action);

  TFHRDB& db_;
  GpgSetup setup_;
  std::string appDir_;
  QtClipboardHost clipboard_;
  std::vector<ConfigurableNym> nyms_;
  QTreeWidget* list_;
  QPushButton* createBtn_;
  QPushButton* deleteBtn_;
  QLabel* status_;
};

// Shows the dialog modally.
void ShowConfigMessages(TFHRDB& db, Settings& settings, const GpgSetup& setup, const std::string& appDir,
                        QWidget* owner);

}  // namespace fhr
