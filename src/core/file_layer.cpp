/*
 * Routes every file operation through a replaceable FileLayer, with a POSIX layer installed by
 * default. Each call returns 0 or the errno of its failure. The active layer sits in an atomic
 * pointer, because the retrieval worker reads it too, and tests replace it through
 * InstallFileLayer.
 */
#include "core/file_layer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace fhr {
namespace {

// errno is read right after the call, before any other call can change it.
int Result(int rc) { return rc == 0 ? 0 : errno; }

class PosixFileLayer : public FileLayer {
 public:
  int CreateUnique(std::string* name, mode_t mode, int* fd) override {
    *fd = ::mkostemp(name->data(), O_CLOEXEC);
    if (*fd < 0) return errno;
    // Setting the mode on the open descriptor makes it independent of the umask. If that fails,
    // the new file is closed and removed so no half-made file stays behind.
    if (::fchmod(*fd, mode) != 0) {
      const int code = errno;
      ::close(*fd);
      ::unlink(name->c_str());
      *fd = -1;
      return code;
    }
    return 0;
  }

  int Write(int fd, const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        // An interrupted write is retried. Each short write moves data forward and shrinks size
        // until every byte is out.
        if (errno == EINTR) continue;
        return errno;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Sync(int fd) override { return Result(::fsync(fd)); }
  // Not retried on EINTR: Linux has closed the descriptor either way.
  int Close(int fd) override { return Result(::close(fd)); }
  int Rename(const std::string& from, const std::string& to) override {
    return Result(::rename(from.c_str(), to.c_str()));
  }
  int Link(const std::string& from, const std::string& to) override {
    return Result(::link(from.c_str(), to.c_str()));
  }
  int Unlink(const std::string& path) override { return Result(::unlink(path.c_str())); }

  int SyncDirectory(const std::string& dir) override {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // EINVAL means this file system cannot flush a directory, and that counts as success.
    const int code = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return code;
  }
};

PosixFileLayer g_posix;
// Read by the retrieval worker too (it writes the time-out log).
std::atomic<FileLayer*> g_layer{&g_posix};

}  // namespace

FileLayer& Files() { return *g_layer.load(); }

// A null argument restores the POSIX layer, so the pointer is never null.
FileLayer* InstallFileLayer(FileLayer* layer) { return g_layer.exchange(layer ? layer : &g_posix); }

}  // namespace fhr
