/*
 * Prints message text and verdicts for fhr-cli. TerminalSafeLine escapes the bytes that could act
 * as terminal controls. PrintMessageLines applies it only when standard output is a terminal, and
 * PrintVerdict writes the verdict lines to standard error.
 */
#include "cli/message_output.h"

#include <cstdio>
#include <ostream>

namespace fhr::cli {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

}  // namespace

std::string TerminalSafeLine(const std::string& line) {
  std::string shown;
  shown.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
    // A C1 control in UTF-8 is 0xC2 followed by a byte from 0x80 to 0x9F. Both bytes are escaped,
    // so C2 9B becomes "\xC2\x9B", and the second byte is skipped.
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendEscaped(shown, byte);
      AppendEscaped(shown, next);
      ++i;
    } else if ((byte < 0x20 && byte != '\t' && !(byte == '\r' && i + 1 == line.size())) || byte == 0x7F) {
      AppendEscaped(shown, byte);
    } else {
      shown += line[i];
    }
  }
  return shown;
}

void PrintMessageLines(Context& ctx, const StringList& lines) {
  for (const std::string& line : lines) ctx.out << (ctx.outIsTerminal ? TerminalSafeLine(line) : line) << '\n';
}

void PrintVerdict(Context& ctx, const MessageVerdict& verdict) {
  const VerdictWords words = DescribeVerdict(verdict);
  if (words.lines.empty()) {
    ctx.err << "fhr-cli: verdict: not decrypted; no signature checked\n";
    return;
  }
  for (const std::string& line : words.lines) ctx.err << "fhr-cli: verdict: " << line << '\n';
}

}  // namespace fhr::cli
