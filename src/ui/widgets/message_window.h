#pragma once
// A stored message in a window of its own (TMsgWin), opened from the main
// window's list. It shows the same cached lines as the list's row, so a
// decryption here or in the main window is seen in both, and it tells the
// main window what it did (decrypted, deleted, the header switch). It
// keeps the message's arrival stamp, by which the main window finds the
// row again after renaming its key; a window whose row has gone keeps
// showing and decrypting its lines.
#include <QMainWindow>
#include <QPointer>
#include <QSize>

#include <memory>
#include <string>

#include "core/stringlist.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace fhr {

class ActionSet;
class VerdictBar;

class TFHRMainWin;

class TMsgWin : public QMainWindow {
  Q_OBJECT
 public:
  // Opens on the message of `key` and its cached `lines` (neither empty),
  // with the size kept under "msgwin" and the next place of the cascade. An
  // encrypted message starts decrypting 10 ms after the window shows.
  TMsgWin(TFHRMainWin& main, const std::string& key, std::shared_ptr<StringList> lines);
  ~TMsgWin() override;

  // The commands of the window's tool bar and menus.
  void DecryptCommand();
  void DeleteCommand();
  void ReplyCommand();
  void CopyCommand();
  // The fewer-headers switch: the text shown again, the setting stored and
  // the main window's switch following.
  void SetFewerHeaders(bool on);

  const std::string& Stamp() const { return stamp_; }
  const std::shared_ptr<StringList>& Lines() const { return lines_; }
  // A decryption runs in this window.
  bool Decrypting() const { return decrypting_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  // What each command of the tool bar and the menus runs.
  void ConnectCommands();
  void RefreshViewer(int pause);
  // The tool bar and the menus follow the lines by the action table's rules.
  void UpdateButtons();
  // The verdict bar shows the program's verdict on the lines shown.
  void ShowVerdict();
  // The message's current key in the main list, or the key the window was
  // opened with when the row has gone.
  std::string CurrentKey() const;

  QPointer<TFHRMainWin> main_;
  std::string key_;
  std::string stamp_;
  std::shared_ptr<StringList> lines_;
  QSize openedSize_;
  bool decrypting_ = false;
  bool replying_ = false;
  bool closeWhenDone_ = false;

  ActionSet* actions_ = nullptr;
  QCheckBox* fewerHeaders_ = nullptr;
  QPlainTextEdit* viewer_ = nullptr;
  VerdictBar* verdictBar_ = nullptr;
  QLabel* statusText_ = nullptr;
  QTimer* decryptTimer_ = nullptr;
};

}  // namespace fhr
