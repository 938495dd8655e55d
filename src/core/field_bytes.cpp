/*
 * Checks one-line field text for control bytes and builds the refusal that names the first one
 * found. IsControlByte does the test, and DescribeByte turns the byte into the words the user
 * sees.
 */
#include "core/field_bytes.h"

#include <algorithm>
#include <cstdio>

namespace fhr {
namespace {

std::string DescribeByte(char c) {
  switch (c) {
    case '\r':
    case '\n': return "a line break";
    case '\t': return "a tab";
    default: break;
  }
  // Printable bytes, including those from 0x80 up, are shown as themselves in quotes. Only the
  // remaining control bytes get a hex code.
  if (!IsControlByte(c)) return std::string("\"") + c + "\"";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return std::string("a control character (") + code + ")";
}

}  // namespace

bool IsControlByte(char c) {
  // The unsigned cast keeps bytes from 0x80 up, which are negative as char, out of the "below
  // 0x20" test.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string FieldByteRefusal(std::string_view label, char c) {
  return "The " + std::string(label) + " may not hold " + DescribeByte(c) + ".   ";
}

std::string ControlByteRefusal(std::string_view label, std::string_view value) {
  const auto at = std::find_if(value.begin(), value.end(), IsControlByte);
  return at == value.end() ? std::string() : FieldByteRefusal(label, *at);
}

}  // namespace fhr
