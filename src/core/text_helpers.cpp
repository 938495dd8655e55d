#include "core/text_helpers.h"

#include <charconv>
#include <cerrno>
#include <cstring>
#include <string.h>  // explicit_bzero

namespace fhr {

namespace {

// Where field n (from 0) begins: after the n-th separator; npos when the
// text has fewer separators than that.
std::size_t FieldStart(int n, const std::string& text, char separator) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const auto next = text.find(separator, start);
    if (next == std::string::npos) return std::string::npos;
    start = next + 1;
  }
  return start;
}

}  // namespace

std::string FieldOf(int n, const std::string& text, char separator, const std::string& fallback) {
  const std::size_t start = n < 0 ? std::string::npos : FieldStart(n, text, separator);
  if (start == std::string::npos) return fallback;
  const auto stop = text.find(separator, start);
  std::string field = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  return field.empty() ? fallback : field;
}

std::string ReplaceField(int n, const std::string& text, char separator, const std::string& replacement) {
  const std::size_t start = n < 0 ? std::string::npos : FieldStart(n, text, separator);
  // Reaching the end here means the text is empty or ends with the separator
  // that closed the last field: field n does not exist.
  if (start == std::string::npos || start >= text.size()) return text;
  auto stop = text.find(separator, start);
  if (stop == std::string::npos) stop = text.size();
  return text.substr(0, start) + replacement + text.substr(stop);
}

std::string ValueOf(const StringList& list, const std::string& name, const std::string& fallback) {
  std::string value = list.Value(name);
  return value.empty() ? fallback : value;
}

int IntValueOf(const StringList& list, const std::string& name, int fallback) {
  const std::string value = list.Value(name);
  const char* first = value.data();
  const char* last = first + value.size();
  if (first != last && *first == '+') ++first;  // from_chars takes "-" but not "+"
  int result = 0;
  const auto [end, error] = std::from_chars(first, last, result);
  if (error != std::errc() || end != last || first == last) return fallback;
  return result;
}

bool FlagValueOf(const StringList& list, const std::string& name, bool fallback) {
  const std::string value = list.Value(name);
  return value.empty() ? fallback : value == "1";
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

std::string AsciiUppered(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool AllDecimalDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDecimalDigit(c)) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimStart(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimEnd(std::string_view text, std::string_view blanks) {
  const auto last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  return TrimEnd(TrimStart(text, blanks), blanks);
}

bool IsBlankLine(const std::string& line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) > 0x20) return false;
  }
  return true;
}

void TrimLeadingBlankLines(StringList& list) {
  while (!list.empty() && IsBlankLine(list[0])) list.Delete(0);
}

void TrimTrailingBlankLines(StringList& list) {
  while (!list.empty() && IsBlankLine(list[list.size() - 1])) list.Delete(list.size() - 1);
}

void TrimBlankLines(StringList& list) {
  TrimLeadingBlankLines(list);
  TrimTrailingBlankLines(list);
}

void SecureWipe(void* data, std::size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}

void WipeText(std::string& text) {
  // Growing to the capacity never reallocates, and brings bytes left over
  // from a longer earlier content into range of the wipe.
  text.resize(text.capacity());
  SecureWipe(text.data(), text.size());
  text.clear();
}

namespace {

// strerror_r comes in two flavours (GNU returns the text, XSI fills the
// buffer); these overloads take whichever the C library declares.
[[maybe_unused]] const char* StrerrorResult(const char* gnu_result, const char*) { return gnu_result; }
[[maybe_unused]] const char* StrerrorResult(int xsi_result, const char* buffer) {
  return xsi_result == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string SystemErrorText(int err) {
  char buffer[256] = {};
  return StrerrorResult(strerror_r(err, buffer, sizeof buffer), buffer);
}

std::string SystemErrorText() { return SystemErrorText(errno); }

}  // namespace fhr
