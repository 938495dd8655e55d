#pragma once
// Small checks on text that many tests make.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/stringlist.h"

namespace fhr::test {

// Whether `needle` occurs in `haystack`.
inline bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// Whether `needle` occurs in any one of `lines` (never across a line break).
inline bool Contains(const StringList& lines, std::string_view needle) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return Contains(line, needle); });
}

}  // namespace fhr::test
