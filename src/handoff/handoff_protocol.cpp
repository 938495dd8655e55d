/*
 * Builds the protocol's text lines and the hand-off text, in which each line ends in CR LF;
 * HandOffData is ClipboardText plus one zero byte.
 */
#include "handoff/handoff_protocol.h"

namespace fhr {

std::string HandOffRequest(HandOffKind kind, const std::string& channel) {
  // The kind goes out as its number: kReply with channel "/d/data" gives "HANDOFF 999 /d/data\n".
  return "HANDOFF " + std::to_string(static_cast<int>(kind)) + " " + channel + "\n";
}

std::string ComposeRequest() { return "COMPOSE\n"; }

std::string ClipboardText(const StringList& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  // The extra byte leaves room for the zero byte HandOffData appends, so that append needs no new
  // allocation.
  text.reserve(size + 1);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string HandOffData(const StringList& lines) {
  std::string data = ClipboardText(lines);
  data.push_back('\0');
  return data;
}

}  // namespace fhr
