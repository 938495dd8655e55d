#pragma once
// Small checks on text that many tests make.
#include <string_view>

namespace fhr::test {

// Whether `needle` occurs in `haystack`.
inline bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

}  // namespace fhr::test
