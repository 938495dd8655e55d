#include "core/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/file_layer.h"
#include "core/paths.h"

namespace fhr {
namespace {

bool Failed(std::string* error, const std::string& what, const std::string& path, int code) {
  if (error) *error = what + " \"" + path + "\": " + std::strerror(code);
  return false;
}

}  // namespace

std::string NotRegularFileText(const std::string& path, bool link) {
  return "\"" + path + (link ? "\" is a symbolic link" : "\" is not a regular file") +
         "; the program reads and writes its files only as regular files, never through a link. "
         "Put the file itself there (or remove it) and try again";
}

std::string RegularFileProblem(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::string();
  return NotRegularFileText(path, S_ISLNK(st.st_mode));
}

bool WriteTemporaryFile(const std::string& path, std::string_view bytes, std::string* temp, std::string* error,
                        mode_t mode) {
  FileLayer& files = Files();
  temp->clear();
  if (std::string problem = RegularFileProblem(path); !problem.empty()) {
    if (error) *error = std::move(problem);
    return false;
  }
  *temp = path + ".XXXXXX";
  int fd = -1;
  if (const int code = files.CreateUnique(temp, mode, &fd)) {
    temp->clear();
    return Failed(error, "I can't create a temporary file beside", path, code);
  }
  const auto fail = [&](const char* what, int code, bool open) {
    if (open) files.Close(fd);
    files.Unlink(*temp);
    temp->clear();
    return Failed(error, what, path, code);
  };
  if (const int code = files.Write(fd, bytes.data(), bytes.size())) return fail("I can't write", code, true);
  if (const int code = files.Sync(fd)) return fail("I can't flush", code, true);
  if (const int code = files.Close(fd)) return fail("I can't finish writing", code, false);
  return true;
}

bool RenameDurably(const std::string& from, const std::string& to, std::string* error, bool* renamed) {
  FileLayer& files = Files();
  if (renamed) *renamed = false;
  if (const int code = files.Rename(from, to)) return Failed(error, "I can't replace", to, code);
  if (renamed) *renamed = true;
  const std::string folder = DirectoryPart(to);
  if (const int code = files.SyncDirectory(folder.empty() ? "." : folder)) {
    return Failed(error, "I replaced but can't flush the folder of", to, code);
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, mode_t mode) {
  std::string temp;
  if (!WriteTemporaryFile(path, bytes, &temp, error, mode)) return false;
  bool renamed = false;
  if (RenameDurably(temp, path, error, &renamed)) return true;
  if (!renamed) Files().Unlink(temp);
  return false;
}

namespace {

// Reads the whole file into `*bytes`, which may be plain or secret memory.
// The bytes go straight into room for the whole file: a large database then
// costs one buffer and no copy on the way, nor, for a secret caller, a
// spare capacity to wipe afterwards. A file that grows while it is read
// still ends up whole.
template <typename Bytes>
bool ReadWholeFileInto(const std::string& path, Bytes* bytes, std::string* error, bool* missing) {
  bytes->clear();
  if (missing) *missing = false;
  // O_NONBLOCK: a FIFO put in a file's place must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    const int code = errno;
    if (missing) *missing = code == ENOENT;
    if (code == ELOOP) {
      if (error) *error = NotRegularFileText(path, true);
      return false;
    }
    return Failed(error, "I can't open", path, code);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = NotRegularFileText(path, false);
    return false;
  }
  constexpr std::size_t kStep = 16384;
  // One byte past the size: the read that finds the end then needs no
  // larger buffer.
  bytes->resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : kStep);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) bytes->resize(filled + std::max(kStep, filled / 2));
    const ssize_t n = ::read(fd, bytes->data() + filled, bytes->size() - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      bytes->clear();
      return Failed(error, "I can't read", path, code);
    }
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes->resize(filled);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error, bool* missing) {
  return ReadWholeFileInto(path, bytes, error, missing);
}

bool ReadWholeFile(const std::string& path, SecretBytes* bytes, std::string* error, bool* missing) {
  return ReadWholeFileInto(path, bytes, error, missing);
}

}  // namespace fhr
