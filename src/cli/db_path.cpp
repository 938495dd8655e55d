/*
 * Converts between database names and the slash-separated paths used on the command line.
 * EscapeDbName writes one name with slashes, backslashes and non-printable bytes as \xHH.
 * ParseDbPath splits a path back into names, undoing those escapes, then checks the name count and
 * each name before building the key.
 */
#include "cli/db_path.h"

#include <vector>

#include "core/text_helpers.h"
#include "storage/db_key.h"

namespace fhr::cli {

std::string EscapeDbName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Example: the name "a/b" becomes "a\x2Fb", so ParseDbPath never reads a slash inside a name
    // as a separator.
    if (byte < 0x20 || byte > 0x7E || c == '/' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> ParseDbPath(const std::string& path, std::string* error) {
  std::string trimmed = path;
  if (trimmed.starts_with('/')) trimmed.erase(0, 1);
  if (trimmed.ends_with('/')) trimmed.pop_back();
  // An empty path, or a lone "/", gives an empty key and sets no error.
  if (trimmed.empty()) return std::string();
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '/') {
      names.emplace_back();
    } else if (c != '\\') {
      names.back() += c;
    } else if (i + 3 < trimmed.size() && trimmed[i + 1] == 'x' && HexDigitValue(trimmed[i + 2]) >= 0 &&
               HexDigitValue(trimmed[i + 3]) >= 0) {
      // The bound i + 3 < size makes sure both hex digits are present. The escape adds one byte
      // and skips the three characters after the backslash, so "\x41" adds 'A'.
      names.back() += static_cast<char>(HexDigitValue(trimmed[i + 2]) * 16 + HexDigitValue(trimmed[i + 3]));
      i += 3;
    } else {
      *error = "in '" + path + "' a \\ must start \\xHH (two hexadecimal digits)";
      return std::nullopt;
    }
  }
  // The limit counts names after splitting, so "a/b/c" counts as three.
  if (names.size() > kDbMaxKeyParts) {
    *error = "'" + path + "' has more than " + std::to_string(kDbMaxKeyParts) + " names";
    return std::nullopt;
  }
  for (const std::string& name : names) {
    if (!IsValidDbName(name)) {
      *error = "'" + path + "' holds an empty name or one with CR, LF, NUL or \\xFF";
      return std::nullopt;
    }
  }
  return DbKey(names);
}

}  // namespace fhr::cli
