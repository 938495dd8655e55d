#pragma once
// Whether a command of the main window or of a message window may start
// now, given the steps still under way that wait for gpg or for the user.
// While such a step waits the event loop keeps turning, so a timer, a
// queued click or a menu entry can reach a handler in the middle of it;
// every handler asks here first.
//
// A modal dialog holds the user's input itself (the toolkit refuses input
// to the other windows), so most commands need no rule of their own for
// it: only what can still arrive under a dialog, a timer, asks about it.
#include <cstdint>
#include <initializer_list>

namespace fhr {

// What may be under way when a command arrives.
enum class ModalStep : std::uint8_t {
  kMessageCommand,  // a decryption or a reply runs, in any window
  kOwnCommand,      // the asking message window's own decryption or reply
  kGetMailAsking,   // Get Mail is still asking its questions (keyrings, account, subject lines)
  kDialog,          // a dialog or message box waits for the user (a manager, Options, a question)
  kCloseWaiting,    // a close of the main window waits for a message command to end
  kPass,            // a retrieval pass runs
  kErrorPending,    // a retrieval error has not been opened yet
};
inline constexpr int kModalStepCount = 7;

// The commands that ask: every command of the main window and of a
// message window.
enum class GatedCommand : std::uint8_t {
  kGetMail,             // Get Mail (or Check Mail) starts a pass
  kCancelPass,          // the Get button, captioned Cancel, ends the get or check pass
  kCatchUp,             // Catch up newsgroup
  kTimedCheck,          // the start timer or the timed check starts a pass unattended
  kDecrypt,             // Decrypt, in the main window or a message window
  kReply,               // Reply, in the main window or a message window
  kCompose,             // Compose new message
  kDelete,              // Delete, in either window
  kOpen,                // Open a message in a window of its own
  kCopy,                // Copy and Select all, in either window
  kFewerHeaders,        // the fewer-headers switch, in either window
  kShowLog,             // View > Nntp log
  kSaveDatabase,        // Save database (also asked for by a pass as it stores)
  kSecureMode,          // File > Secure mode
  kManager,             // a manager (accounts, proxies, nymservers, subject lines,
                        // configuration messages, keyrings) or Options
  kCloseMainWindow,     // the main window's close (the user's, Exit or the system's)
  kCloseMessageWindow,  // a message window's close
};
inline constexpr int kGatedCommandCount = 17;

// A set of steps under way.
class ModalSteps {
 public:
  ModalSteps() = default;
  ModalSteps(std::initializer_list<ModalStep> steps) {
    for (ModalStep step : steps) With(step);
  }
  ModalSteps& With(ModalStep step, bool under_way = true) {
    if (under_way) bits_ |= Bit(step);
    return *this;
  }
  ModalSteps& With(ModalSteps others) {
    bits_ |= others.bits_;
    return *this;
  }
  bool Has(ModalStep step) const { return (bits_ & Bit(step)) != 0; }
  bool Intersects(ModalSteps other) const { return (bits_ & other.bits_) != 0; }

 private:
  static unsigned Bit(ModalStep step) { return 1u << static_cast<unsigned>(step); }
  unsigned bits_ = 0;
};

// True when `command` may start while `steps` are under way. A command
// refused here does nothing; a close refused waits for the step to end.
bool MayStart(GatedCommand command, ModalSteps steps);

}  // namespace fhr
