#include "core/field_bytes.h"

#include <cstdio>

namespace fhr {

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::size_t FindControlByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsControlByte(text[i])) return i;
  }
  return std::string_view::npos;
}

std::string DescribeByte(char c) {
  switch (c) {
    case '\r':
    case '\n': return "a line break";
    case '\t': return "a tab";
    default: break;
  }
  if (!IsControlByte(c)) return std::string("\"") + c + "\"";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return std::string("a control character (") + code + ")";
}

std::string FieldByteRefusal(std::string_view label, char c) {
  return "The " + std::string(label) + " may not hold " + DescribeByte(c) + ".   ";
}

std::string ControlByteRefusal(std::string_view label, std::string_view value) {
  const std::size_t at = FindControlByte(value);
  return at == std::string_view::npos ? std::string() : FieldByteRefusal(label, value[at]);
}

}  // namespace fhr
