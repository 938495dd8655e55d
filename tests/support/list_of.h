#pragma once
// A StringList made from lines a test case holds as a vector, so a table
// of cases can keep its lines as plain brace lists.
#include <string>
#include <vector>

#include "core/stringlist.h"

namespace fhr::test {

inline StringList ListOf(const std::vector<std::string>& lines) {
  StringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

}  // namespace fhr::test
