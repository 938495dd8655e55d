#pragma once
// What the rules for the windows' commands look at (WindowView), taken by
// the action table (ui/actions.h) in every state of a window.
namespace fhr {

enum class PaneName { kMessage, kStatus, kLog };

// What the rules look at.
struct WindowView {
  int rows = 0;
  int selected = 0;
  // Some selected row's cached lines still need decrypting.
  bool selectedNeedDecryption = false;
  // Some selected row holds a whole PGP block: one cut short offers no
  // decryption, and no reply either while its block is there.
  bool selectedWholeBlock = false;
  bool listHasFocus = false;
  PaneName pane = PaneName::kStatus;  // the pane of the selected tab
  bool paneHasSelection = false;      // of that pane
  bool paneEmpty = true;              // of that pane
  bool messagePaneEmpty = true;
  bool messagePaneNeedsDecryption = false;  // of the Message pane's lines
  bool messagePaneWholeBlock = false;       // of the Message pane's lines
  bool retrievalRunning = false;
  bool accountNone = true;  // the account box shows "none"
  bool secureMode = false;
  bool fewerHeaders = false;  // the fewer-headers switch is on
  // Files and folders beside the program.
  bool companionPresent = false;  // the companion program, for Compose
  bool historyPresent = false;    // the version history, for Help > History
  bool dataDirSeparate = false;   // the data directory is not the program's
};

}  // namespace fhr

namespace fhr {

// What a command on the shown message does about the list's selection
// before it acts (EnsureSelection): with no row selected, the row of the
// message the Message pane shows is selected (`currentRow`, -1 when no
// message is shown or its row has gone). `ok` is false when no row is
// selected afterwards; the window then beeps and the command ends.
struct SelectionPlan {
  int selectRow = -1;  // the row to select first, -1 for none
  bool ok = false;
};
SelectionPlan EnsureSelection(int selected, int currentRow);

}  // namespace fhr
