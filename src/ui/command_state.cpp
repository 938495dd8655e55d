#include "ui/command_state.h"

namespace fhr {

CommandAvailability AvailableCommands(const WindowView& v) {
  CommandAvailability a;
  const bool one = v.selected == 1;
  const bool some = v.selected >= 1;
  const bool onMessage = v.pane == PaneName::kMessage;
  const bool decryptable = one && v.selectedWholeBlock;
  const bool encrypted = one && v.selectedNeedDecryption;

  a.copyBtn = v.paneHasSelection;
  if (onMessage) {
    a.decryptBtn = decryptable;
    a.copyMsgBtn = !encrypted;
    a.deleteBtn = some;
    a.fewerHeaders = true;
  }

  a.getMail = !v.retrievalRunning;
  a.saveDatabase = v.secureMode;

  const bool replyFromEdit = one && !v.messagePaneEmpty;
  if (v.listHasFocus) {
    a.editReply = replyFromEdit;
    a.editCopy = false;
    a.editSelectAll = v.rows > 0;
  } else {
    a.editReply = onMessage && replyFromEdit;
    a.editCopy = v.paneHasSelection;
    a.editSelectAll = !v.paneEmpty;
  }

  a.toolsDecrypt = decryptable;
  a.toolsDelete = some;
  a.toolsOpen = some;
  a.catchUp = !v.accountNone && !v.retrievalRunning;

  a.popup1Decrypt = decryptable;
  a.popup1Reply = !encrypted && one;
  a.popup1Open = some;
  a.popup1Delete = some;
  a.popup1SelectAll = v.rows > 0;

  a.popup2Copy = v.paneHasSelection;
  a.popup2SelectAll = !v.paneEmpty;
  if (onMessage) {
    a.popup2Decrypt = v.messagePaneWholeBlock;
    a.popup2Reply = !v.messagePaneNeedsDecryption && one;
    a.popup2Delete = !v.messagePaneEmpty;
  }
  return a;
}

}  // namespace fhr

namespace fhr {

SelectionPlan EnsureSelection(int selected, int currentRow) {
  if (selected > 0) return {.selectRow = -1, .ok = true};
  if (currentRow >= 0) return {.selectRow = currentRow, .ok = true};
  return {};
}

}  // namespace fhr
