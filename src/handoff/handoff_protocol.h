#pragma once
// The bytes of the companion hand-off (docs/handoff.md): the request a
// companion gets on its listening socket, its answer, and the data written
// through the data channel.
#include <string>
#include <string_view>

#include "core/stringlist.h"

namespace fhr {

// What a hand-off carries, as the request names it.
enum class HandOffKind : int {
  kReply = 999,          // a reply to a received message
  kConfiguration = 998,  // a nym configuration message
};

// The file name of the companion's listening socket in the user's private
// runtime directory, and of the companion program beside this one.
inline constexpr std::string_view kCompanionSocketName = "fhl.sock";
inline constexpr std::string_view kCompanionProgramName = "fhl";

// The line the companion answers a request with when it accepts it, and the
// line it writes on the data channel once it has read the whole text.
inline constexpr std::string_view kCompanionAccepts = "OK\n";

// "HANDOFF <kind> <channel>\n": take the text of that kind from the data
// channel, a socket at the path `channel`.
std::string HandOffRequest(HandOffKind kind, const std::string& channel);

// "COMPOSE\n": open a new message.
std::string ComposeRequest();

// The data: every line followed by CR LF, the last one too, then one zero
// byte, which ends the text.
std::string HandOffData(const StringList& lines);

// The text the clipboard gets instead: the data without its zero byte.
std::string ClipboardText(const StringList& lines);

}  // namespace fhr
