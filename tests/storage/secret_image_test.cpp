// The database image (in secure mode the decrypted database, with every
// subject line's secrets) lives in memory that a core dump leaves out and
// that is wiped when it is given back, also when the image grows.
#include <cstdint>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/secret_memory.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// The VmFlags of the mapping of this process that holds `address` (as
// /proc/self/smaps shows them, "rd wr mr mw me dd ..."); empty when none.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line.substr(8) + " ";
    }
  }
  return std::string();
}

TEST(SecretMemory, DatabaseImageWentIntoCoreDumpsWithTheRestOfTheMemory) {
  test::TempDir dir;
  test::ScriptedMsgDialog dialogs;
  auto db = OpenMailDatabase(dir.file("fhr.db"));
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->WriteStatus({"first"}));
  EXPECT_NE(MappingFlags(db->Image().data()).find(" dd "), std::string::npos) << MappingFlags(db->Image().data());
  // Grown well past its first pages, it is still kept out.
  StringList lines;
  std::uint32_t noise = 1;
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    for (int j = 0; j < 100; ++j) line += static_cast<char>('a' + ((noise = noise * 1103515245 + 12345) >> 16) % 26);
    lines.push_back(line);
  }
  ASSERT_TRUE(db->WriteStatus(lines));
  ASSERT_GT(db->Image().size(), 100000u);
  EXPECT_NE(MappingFlags(db->Image().data()).find(" dd "), std::string::npos) << MappingFlags(db->Image().data());

  SecretBytes secret(100000, 's');
  EXPECT_NE(MappingFlags(secret.data()).find(" dd "), std::string::npos);
  std::string ordinary(100000, 'o');
  EXPECT_EQ(MappingFlags(ordinary.data()).find(" dd "), std::string::npos);
}

}  // namespace
}  // namespace fhr
