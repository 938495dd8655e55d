#pragma once
// Handing a text to the companion program, which composes and sends mail:
// finding the companion (its listening socket in the user's private runtime
// directory) or starting it (`fhl -nowin` beside this program), passing it
// the name of a fresh data channel with the kind of text, writing the text
// through that channel, and the clipboard when there is no companion or the
// hand-off fails and the user agrees. The protocol is in docs/handoff.md.
// Every wait is bounded and keeps the front end alive through the pacer;
// every failure is reported through MsgDialog.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/stringlist.h"
#include "handoff/clipboard.h"
#include "handoff/handoff_protocol.h"
#include "handoff/local_socket.h"

namespace fhr {

// How long each step may take.
struct HandOffTimeouts {
  // After starting the companion: this many looks for its socket, each
  // after a pause of `lookInterval`.
  int startLooks = 10;
  std::chrono::milliseconds lookInterval{1000};
  // The companion's answer to a request.
  std::chrono::milliseconds answer{5000};
  // The companion's connection to the data channel.
  std::chrono::milliseconds connect{10000};
  // Writing the text and the companion's confirmation that it has it all.
  std::chrono::milliseconds transfer{10000};
};

// Shows a status text in the window that asked for the hand-off.
using ShowHandOffStatus = std::function<void(const std::string& text)>;

struct HandOffSetup {
  std::string appDir;      // the program directory, ending with "/"
  std::string runtimeDir;  // the user's private runtime directory; "" when there is none
  uid_t ownerUid = 0;      // only this user's processes get a text (the real user id)
  HandOffTimeouts timeouts;
  ShowHandOffStatus showStatus;      // may be empty
  ClipboardHost* clipboard = nullptr;  // null: the clipboard route puts nothing anywhere

  std::string CompanionProgram() const;
  std::string CompanionSocket() const;
  std::string CompanionIni() const { return appDir + "fhl.ini"; }
};

// The setup for this process: the private runtime directory from the
// environment and the real user id.
HandOffSetup HandOffSetupFor(const std::string& appDir, ShowHandOffStatus showStatus, ClipboardHost* clipboard);

// The companion program lies in the program directory.
bool CompanionInstalled(const HandOffSetup& setup);

// A connection to the running companion's socket, made by a process of the
// owner; invalid when there is none.
UniqueFd FindCompanion(const HandOffSetup& setup);

// FindCompanion; when nothing is found and the companion is installed, starts
// it and looks again as the timeouts say. When still nothing is found, the
// Error box "Sorry, I failed to start FHL.   " and an invalid connection.
UniqueFd FindOrStartCompanion(const HandOffSetup& setup);

// Hands `lines` of `kind` to the companion through a fresh data channel.
// False when the companion is not installed (silently), or, after its box,
// when it cannot be found or started, the channel cannot be made, the
// companion refuses or does not answer the request, does not connect, or
// does not take and confirm the whole text in time.
bool PipeToCompanion(const HandOffSetup& setup, const StringList& lines, HandOffKind kind);

// The text ends up with the companion, or on the clipboard (straight away
// when the companion is not installed, else when the pipe failed and the
// user agrees), or nowhere when the user declines. Text put on a clipboard
// is followed by the clipboard's HandOffNotice in an Information box. Status
// texts: "...processing message...", "...copying message to clipboard...", " ".
// True when the text reached the companion or a clipboard; false when it
// reached neither (declined, or no clipboard in the setup), so a caller can
// report the failure.
bool HandOffMessage(const HandOffSetup& setup, const StringList& lines, HandOffKind kind);

// The version in the companion's "fhl.ini" ([settings] version, "" when
// absent) is "1.0.1" or later, compared as byte strings.
bool CompanionVersionSufficient(const HandOffSetup& setup);

// Asks the companion to open a new message, after the version check when it
// is installed; finds or starts it as FindOrStartCompanion does, and says
// "Sorry, FHL is not installed.   " when it is neither running nor
// installed. True when the request went out.
bool ComposeNewMessage(const HandOffSetup& setup);

}  // namespace fhr
