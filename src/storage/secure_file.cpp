/*
 * Splits and joins the length trailer of a secure-mode file, and compares names by device and
 * inode.
 */
#include "storage/secure_file.h"

#include <sys/stat.h>

namespace fhr {

bool SplitSecureFile(std::string_view file, std::string_view* encrypted, std::uint64_t* length) {
  if (file.size() < kPlainLengthSize) return false;
  const std::string_view tail = file.substr(file.size() - kPlainLengthSize);
  *length = 0;
  // The last byte read is the most significant: a tail starting 01 02 then zeros gives 0x0201.
  for (std::size_t i = kPlainLengthSize; i-- > 0;) *length = (*length << 8) | static_cast<unsigned char>(tail[i]);
  *encrypted = file.substr(0, file.size() - kPlainLengthSize);
  return true;
}

std::string JoinSecureFile(std::string_view encrypted, std::uint64_t length) {
  std::string file;
  file.reserve(encrypted.size() + kPlainLengthSize);
  file.append(encrypted);
  for (std::size_t i = 0; i < kPlainLengthSize; ++i) file.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  return file;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // lstat does not follow links, so a symlink to the database is not the same file.
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace fhr
