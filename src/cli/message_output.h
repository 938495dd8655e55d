#pragma once
// How fhr-cli prints a message's text and the program's verdict on it. The
// text is the sender's: on a terminal its control bytes could move the
// cursor, erase lines or retitle the window, so there they are shown
// escaped; a pipe or a file gets the bytes unchanged. The verdict never
// travels with the text: it goes to standard error as lines of its own.
#include <string>

#include "articles/message_verdict.h"
#include "cli/command.h"
#include "core/stringlist.h"

namespace fhr::cli {

// `line` as a terminal may show it: every C0 control byte but TAB (CR only
// right before the end of the line), DEL and the C1 controls of UTF-8
// (U+0080 to U+009F) become "\xHH" (the C1 ones as their two UTF-8 bytes).
std::string TerminalSafeLine(const std::string& line);

// Writes each line and a line feed to the command's standard output,
// escaped as TerminalSafeLine when that output is a terminal.
void PrintMessageLines(Context& ctx, const StringList& lines);

// Writes the verdict to standard error, one "fhr-cli: verdict: " line per
// layer ("fhr-cli: verdict: not decrypted; no signature checked" before the
// nym layer is opened).
void PrintVerdict(Context& ctx, const MessageVerdict& verdict);

}  // namespace fhr::cli
