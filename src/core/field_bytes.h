#pragma once
// The bytes that a one-line field the user types may not hold, and how the
// user is told. Such fields end up inside lines: a record line of the
// database (name=comma text, lines ended by CR LF), a header line of a
// configuration message, a command to the news server. A control byte (the
// C0 bytes, TAB, CR and LF among them, and DEL) would end that line early or
// hide part of it, so none is accepted. Bytes from 0x80 up (UTF-8 text) are.
#include <string>
#include <string_view>

namespace fhr {

bool IsControlByte(char c);

// "The <label> may not hold <the byte>.", with the box's trailing blanks. The
// byte is named as the user knows it: "a line break", "a tab",
// "a control character (0x1B)", or the byte itself in quotes ("=").
std::string FieldByteRefusal(std::string_view label, char c);

// The refusal for the first control byte of `value`, or empty when it has none.
std::string ControlByteRefusal(std::string_view label, std::string_view value);

}  // namespace fhr
