#pragma once
// The file layer: the few calls through which the program puts files in
// place and takes them away (create, write, flush, rename, link, unlink).
// Every save of the database, the settings and the other files of the data
// directory goes through it. The default calls POSIX; tests install one
// that fails a chosen call (a full disk, an I/O error, a failed flush or
// rename) to show that no save loses the old file or its changes.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace fhr {

// Each operation returns 0 on success or the errno value of its failure.
class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Creates a new file for writing, private to the user (`mode`, whatever
  // the umask). `*name` ends in "XXXXXX", which is replaced so that the name
  // is one no file had; `*fd` gets the descriptor.
  virtual int CreateUnique(std::string* name, mode_t mode, int* fd) = 0;
  // Writes all `size` bytes at `data` (short writes are continued).
  virtual int Write(int fd, const char* data, std::size_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Flushes a folder's entries (a rename in it) to the disk. A file system
  // that cannot flush folders counts as success.
  virtual int SyncDirectory(const std::string& dir) = 0;
};

// The installed file layer.
FileLayer& Files();
// Installs `layer` (not owned; nullptr puts the POSIX one back) and returns
// the one it replaces, never nullptr.
FileLayer* InstallFileLayer(FileLayer* layer);

}  // namespace fhr
