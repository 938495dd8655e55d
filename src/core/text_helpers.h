#pragma once
// Small text operations that nearly every part of the program uses: fields of
// single-character-separated texts, name=value lookups with defaults, blank
// line trimming, wiping secrets and the text of a system error. None keeps
// state; all may run on any thread.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/stringlist.h"

namespace fhr {

// Field n (from 0) of `text`, the fields being the stretches between
// `separator` bytes; the end of the text closes the last field, so an empty
// text is one empty field. An empty or missing field gives `fallback`. There
// is no quoting: a field cannot hold the separator.
std::string FieldOf(int n, const std::string& text, char separator, const std::string& fallback);

// `text` with field n replaced by `replacement`, everything else (separators
// included) unchanged. Fields count as in FieldOf except that a separator at
// the very end closes the last field without opening an empty one, and is
// kept. A text with fewer than n + 1 fields, or an empty text, is returned
// unchanged.
std::string ReplaceField(int n, const std::string& text, char separator, const std::string& replacement);

// The value of the first name=value line whose name matches `name` without
// regard to letter case; a missing line or an empty value gives `fallback`.
std::string ValueOf(const StringList& list, const std::string& name, const std::string& fallback);

// ValueOf read as a decimal integer (optional sign, digits only); a missing,
// empty, non-numeric or out-of-range value gives `fallback`.
int IntValueOf(const StringList& list, const std::string& name, int fallback);

// A missing or empty value gives `fallback`; otherwise true exactly when the
// value is "1" ("yes", "true" and "2" read as false).
bool FlagValueOf(const StringList& list, const std::string& name, bool fallback);

// ASCII letter case. Only A-Z and a-z change: record bytes from 0x80 up stay
// as they are whatever the locale.
char AsciiLower(char c);
std::string AsciiLowered(std::string text);
std::string AsciiUppered(std::string text);

// Decimal digits: 0-9 only (no sign, no blanks). AllDecimalDigits is false
// for an empty text.
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDecimalDigits(std::string_view text);

// Hexadecimal digits (0-9, a-f, A-F). A table, because subject tags decode
// random hex text where branching on each character costs more than the
// ciphers.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
  std::array<signed char, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                       : -1;
  }
  return values;
}();
// The digit's value, -1 for a byte that is not a hexadecimal digit.
inline int HexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }
inline bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

// True when `text` begins with `prefix`, ASCII letter case ignored.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// `text` without the bytes of `blanks` at its start, its end, or both.
std::string_view TrimStart(std::string_view text, std::string_view blanks);
std::string_view TrimEnd(std::string_view text, std::string_view blanks);
std::string_view Trim(std::string_view text, std::string_view blanks);
// Every byte up to 0x20: the blanks and control characters of a line.
inline constexpr std::string_view kBlanksAndControls{
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x20",
    33};

// A line is blank when nothing but blanks and control characters is in it.
// The trims delete blank lines from the front, from the end, or both (front
// first); blank lines between other lines stay.
bool IsBlankLine(const std::string& line);
void TrimLeadingBlankLines(StringList& list);
void TrimTrailingBlankLines(StringList& list);
void TrimBlankLines(StringList& list);

// Overwrites `size` bytes at `data` with zeros in a way the optimiser may not
// drop, even when the memory is freed right after.
void SecureWipe(void* data, std::size_t size);

// Overwrites every byte a secret text holds (its whole buffer, not only its
// current length) with zeros, then empties it.
void WipeText(std::string& text);

// The platform's text for the error number `err` (an errno value), without a
// trailing line break.
std::string SystemErrorText(int err);
// SystemErrorText of the calling thread's errno, read on entry.
std::string SystemErrorText();

}  // namespace fhr
