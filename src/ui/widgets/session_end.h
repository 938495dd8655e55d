#pragma once
// The system, not the user, ends the program: SIGTERM, SIGINT, SIGHUP and
// the end of the desktop session close the main window without its
// questions (no tray offer, no question about a running pass), ending a
// running pass, storing the Status pane and saving the database. A signal
// that comes while a dialog is open ends the program once that is done,
// without returning to the dialog.
class QApplication;

namespace fhr {

class TFHRMainWin;

// Call once, when the window has started; `window` lives until the event
// loop ends.
void CloseOnSessionEnd(QApplication& app, TFHRMainWin& window);

}  // namespace fhr
