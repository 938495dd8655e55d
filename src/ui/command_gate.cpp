#include "ui/command_gate.h"

namespace fhr {
namespace {

// The steps that hold a command back.
ModalSteps BlockingSteps(GatedCommand command) {
  using S = ModalStep;
  switch (command) {
    case GatedCommand::kGetMail:
      // A second Get Mail inside the first one's questions would start a
      // second pass; a running catch-up keeps the button for itself.
      return {S::kGetMailAsking, S::kPass};
    case GatedCommand::kCancelPass:
      return {S::kGetMailAsking};
    case GatedCommand::kCatchUp:
      return {S::kGetMailAsking, S::kPass};
    case GatedCommand::kTimedCheck:
      // Nobody may be there to answer: a pass starts on its own only when
      // nothing waits for the user and the last error has been read.
      return {S::kGetMailAsking, S::kDialog, S::kPass, S::kErrorPending};
    case GatedCommand::kDecrypt:
      // One decryption at a time: gpg's dialogs and the passphrase cache
      // belong to the one under way.
      return {S::kMessageCommand, S::kOwnCommand};
    case GatedCommand::kReply:
      return {S::kMessageCommand, S::kOwnCommand};
    case GatedCommand::kDelete:
      // A decryption finds its message again by its stamp, and leaves a
      // message deleted meanwhile alone.
    case GatedCommand::kCompose:
    case GatedCommand::kOpen:
    case GatedCommand::kCopy:
    case GatedCommand::kFewerHeaders:
    case GatedCommand::kShowLog:
    case GatedCommand::kSaveDatabase:
    case GatedCommand::kSecureMode:
    case GatedCommand::kManager:
      return {};
    case GatedCommand::kCloseMainWindow:
      // Saving now would leave the command's result outside the saved file.
      return {S::kMessageCommand};
    case GatedCommand::kCloseMessageWindow:
      // The window's own decryption or reply owns its dialogs and lines.
      return {S::kOwnCommand};
  }
  return {};
}

}  // namespace

bool MayStart(GatedCommand command, ModalSteps steps) { return !BlockingSteps(command).Intersects(steps); }

}  // namespace fhr
