#pragma once
// The main window's close and save sequence, without widgets: whether the
// close asks its questions (the user's close does; a termination signal
// and the end of the desktop session do not), a close held back until a
// message command has ended and whether the program ends once it closes,
// and when the database is packed after messages were deleted.
#include "ui/command_gate.h"

namespace fhr {

class CloseSequence {
 public:
  // A close arrives while `steps` are under way. False when it must wait
  // for a message command to end: the window is then closed when the
  // command has ended (CloseWhenIdle).
  bool MayCloseNow(ModalSteps steps);
  bool CloseWhenIdle() const { return closeWhenIdle_; }
  // A close waiting, as a step for the gate.
  ModalSteps Steps() const { return ModalSteps().With(ModalStep::kCloseWaiting, closeWhenIdle_); }

  // The close asks its questions (the tray, a running pass).
  bool Asking() const { return asking_; }
  // From now on the close asks nothing: the system, not the user, asked
  // for it.
  void StopAsking() { asking_ = false; }
  // A close without questions was refused. When it waits for a message
  // command it closes, asking nothing, and ends the program once that has
  // ended; otherwise the save failed and said so, and the window carries on
  // asking as before (`askedBefore`).
  void CloseWithoutQuestionsRefused(bool askedBefore);
  // Exit's close was refused: when it waits for a message command, the
  // program ends once the window has closed.
  void ExitRefused();
  // The program ends when the waiting close has closed the window.
  bool QuitWhenClosed() const { return quitWhenClosed_; }

  // A message was deleted from the database: its room is given back by
  // packing at the next save that may pack.
  void MessageRemoved() { needsPacking_ = true; }
  // A save while the window runs packs only while no pass runs: packing
  // replaces the database object the pass's results are stored in. True
  // when the save is to pack now.
  bool PackAtSave(bool passRunning);
  // The close's save packs whenever a message was deleted (the pass has
  // ended or been given up by then).
  bool PackAtClose() { return PackAtSave(false); }

 private:
  bool asking_ = true;
  bool closeWhenIdle_ = false;
  bool quitWhenClosed_ = false;
  bool needsPacking_ = false;
};

}  // namespace fhr
