/*
 * Delivers a text to the companion program or, failing that, to the clipboard host, and asks the
 * companion to compose a new message. A hand-off finds the companion's socket in the private
 * runtime directory, accepted only when its peer is the owner, or starts the program and polls for
 * it. It then makes a data channel, sends its name with the request, waits for the exact
 * acceptance line and for the companion to connect, and delivers the text. Copies of the text are
 * wiped once handed over.
 */
#include "handoff/companion.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ini_file.h"
#include "core/instance_socket.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/process.h"
#include "core/text_helpers.h"
#include "handoff/data_channel.h"

namespace fhr {
namespace {

constexpr std::string_view kStatusProcessing = "...processing message...";
constexpr std::string_view kStatusClipboard = "...copying message to clipboard...";
constexpr std::string_view kStatusDone = " ";
constexpr std::string_view kMinimumComposeVersion = "1.0.1";

void Status(const HandOffSetup& setup, std::string_view text) {
  if (setup.showStatus) setup.showStatus(std::string(text));
}

void ErrorBox(const std::string& text) { MsgDialog(text, MsgKind::Error, kMbOk); }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True when there was a clipboard to put the text on. The user is told
// where the text went, since the window that asked closes without a word.
bool PutOnClipboard(const HandOffSetup& setup, const StringList& lines) {
  // The status, wipe and pause happen even with no clipboard; the false result then tells the
  // caller nothing was delivered.
  Status(setup, kStatusClipboard);
  std::string text = ClipboardText(lines);
  if (setup.clipboard != nullptr) setup.clipboard->PutText(text, ClipboardUse::kHandOff);
  WipeText(text);
  WaitProcessing(500);
  if (setup.clipboard == nullptr) return false;
  if (const std::string notice = setup.clipboard->HandOffNotice(); !notice.empty()) {
    MsgDialog(notice, MsgKind::Information, kMbOk);
  }
  return true;
}

// Starts the companion and looks for its socket as the timeouts say.
UniqueFd StartAndLook(const HandOffSetup& setup) {
  if (!RunProgram({setup.CompanionProgram(), "-nowin"})) return {};
  // With the default timeouts this is up to 10 looks a second apart, and it stops early when the
  // program is terminating; the pause comes before each look since the program was only just
  // started.
  for (int look = 0; look < setup.timeouts.startLooks && !ProgramTerminating(); ++look) {
    KeepAliveFor(setup.timeouts.lookInterval);
    UniqueFd companion = FindCompanion(setup);
    if (companion.valid()) return companion;
  }
  return {};
}

UniqueFd StartOrFail(const HandOffSetup& setup) {
  // Only an installed companion is started; a missing program and a failed start end in the same
  // error box.
  UniqueFd companion = CompanionInstalled(setup) ? StartAndLook(setup) : UniqueFd();
  if (!companion.valid()) ErrorBox("Sorry, I failed to start FHL.   ");
  return companion;
}

HandOffDeadline After(std::chrono::milliseconds time) { return HandOffClock::now() + time; }

}  // namespace

std::string HandOffSetup::CompanionProgram() const { return appDir + std::string(kCompanionProgramName); }

std::string HandOffSetup::CompanionSocket() const {
  if (runtimeDir.empty()) return {};
  // A separator is added only when missing, so "d" and "d/" both give "d/" followed by the socket
  // name.
  return runtimeDir + (runtimeDir.back() == '/' ? "" : "/") + std::string(kCompanionSocketName);
}

HandOffSetup HandOffSetupFor(const std::string& appDir, ShowHandOffStatus showStatus, ClipboardHost* clipboard) {
  HandOffSetup setup;
  setup.appDir = appDir;
  const auto getenv = [](const std::string& name) -> std::optional<std::string> {
    const char* value = ::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  // Without a private runtime directory runtimeDir stays empty and FindCompanion finds nothing.
  setup.runtimeDir = PrivateRuntimeDirectory(getenv).value_or("");
  setup.ownerUid = getuid();
  setup.showStatus = std::move(showStatus);
  setup.clipboard = clipboard;
  return setup;
}

bool CompanionInstalled(const HandOffSetup& setup) { return IsRegularFile(setup.CompanionProgram()); }

UniqueFd FindCompanion(const HandOffSetup& setup) {
  const std::string path = setup.CompanionSocket();
  if (path.empty()) return {};
  UniqueFd companion = ConnectLocal(path);
  // Only the user's own companion is told where a text waits.
  if (companion.valid() && PeerUid(companion.get()) != std::optional<uid_t>(setup.ownerUid)) return {};
  return companion;
}

UniqueFd FindOrStartCompanion(const HandOffSetup& setup) {
  UniqueFd companion = FindCompanion(setup);
  if (companion.valid()) return companion;
  return StartOrFail(setup);
}

bool PipeToCompanion(const HandOffSetup& setup, const StringList& lines, HandOffKind kind) {
  // A missing companion fails here without any box, leaving the clipboard choice to
  // HandOffMessage.
  if (!CompanionInstalled(setup)) return false;
  const UniqueFd companion = FindOrStartCompanion(setup);
  if (!companion.valid()) return false;

  // The channel is made before the request because the request carries its name.
  const std::unique_ptr<DataChannel> channel = DataChannel::Create(setup.runtimeDir, setup.ownerUid);
  if (!channel) {
    ErrorBox("I failed to open a data pipe to FHL. The error returned was:   \n\n" + SystemErrorText());
    return false;
  }
  std::string answer;
  // Each After call starts its own deadline, so sending and reading the reply each get the full
  // answer timeout; the reply is read up to the acceptance line's length and must match it
  // exactly.
  if (!SendAll(companion.get(), HandOffRequest(kind, channel->name()), After(setup.timeouts.answer)) ||
      !ReceiveLine(companion.get(), After(setup.timeouts.answer), kCompanionAccepts.size(), &answer) ||
      answer != kCompanionAccepts) {
    ErrorBox("I failed to send FHL the pipe name for data transfer!   ");
    return false;
  }
  if (!channel->AwaitPeer(After(setup.timeouts.connect))) {
    ErrorBox("I failed to connect with FHL for data transfer!   ");
    return false;
  }
  std::string data = HandOffData(lines);
  const bool delivered = channel->Deliver(data, After(setup.timeouts.transfer));
  // errno is saved before WipeText can change it, so the box reports the delivery's own error.
  const int error = errno;
  WipeText(data);
  if (!delivered) {
    ErrorBox("I failed piping data to FHL. The error reported was:   \n\n" + SystemErrorText(error));
    return false;
  }
  return true;
}

bool HandOffMessage(const HandOffSetup& setup, const StringList& lines, HandOffKind kind) {
  bool delivered = false;
  if (CompanionInstalled(setup)) {
    Status(setup, kStatusProcessing);
    delivered = PipeToCompanion(setup, lines, kind);
    if (!delivered) {
      Status(setup, kStatusDone);
      WaitProcessing(300);
      if (MsgDialog("I failed to pipe the message to FHL. Sorry.  \nWould you like to use the clipboard?",
                    MsgKind::Error, kMbYesNo) == kMrYes) {
        delivered = PutOnClipboard(setup, lines);
      }
    }
  } else {
    delivered = PutOnClipboard(setup, lines);
  }
  Status(setup, kStatusDone);
  return delivered;
}

bool CompanionVersionSufficient(const HandOffSetup& setup) {
  const std::string version = IniFile(setup.CompanionIni()).Read("settings", "version").value_or("");
  // Compared bytewise: "1.0.10" and "10.0" pass; "1.0", "1.0.0" and an empty or missing version
  // fail.
  return version.compare(kMinimumComposeVersion) >= 0;
}

bool ComposeNewMessage(const HandOffSetup& setup) {
  const bool installed = CompanionInstalled(setup);
  // Only an installed companion is version-checked; a running one with no program here still gets
  // the request.
  if (installed && !CompanionVersionSufficient(setup)) {
    MsgDialog("Sorry, I require FHL version 1.0.1 or greater   \nto handle this feature!   ", MsgKind::Information,
              kMbOk);
    return false;
  }
  UniqueFd companion = FindCompanion(setup);
  if (!companion.valid()) {
    if (!installed) {
      ErrorBox("Sorry, FHL is not installed.   ");
      return false;
    }
    companion = StartOrFail(setup);
    if (!companion.valid()) return false;
  }
  // True means only that the request was sent in time; no answer is read.
  return SendAll(companion.get(), ComposeRequest(), After(setup.timeouts.answer));
}

}  // namespace fhr
