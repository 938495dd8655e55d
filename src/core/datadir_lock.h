#pragma once
// One process at a time per data directory. The lock is an advisory lock
// (flock) on the file "fhr.lock" inside the directory, held for as long as
// the object lives; the kernel drops it when the process ends, so a crash
// never leaves a stale lock behind.
#include <optional>
#include <string>

namespace fhr {

class DataDirLock {
 public:
  // Takes the lock on `lockFile` without waiting. On failure returns
  // nullopt, sets `*held` (when not null) to whether another process holds
  // it, and puts in `*holder` who that is ("fhr-cli, pid 123") or else why
  // the lock file could not be used.
  //
  // A directory this process may not write to (a read-only file system, no
  // write permission) still gives a lock, marked ReadOnly: an existing lock
  // file is locked through a descriptor open for reading (flock needs no
  // more), and without one nothing is locked, because no process can make
  // the file there either and so none can hold the directory. Reading is
  // then safe; every write fails with its own error.
  static std::optional<DataDirLock> Acquire(const std::string& lockFile, const std::string& programName,
                                            std::string* holder, bool* held = nullptr);

  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  ~DataDirLock();

  // True when the lock file could not be opened for writing; then
  // ReadOnlyReason() says why ("Read-only file system").
  bool ReadOnly() const { return !readOnlyReason_.empty(); }
  const std::string& ReadOnlyReason() const { return readOnlyReason_; }

 private:
  DataDirLock(int fd, std::string readOnlyReason) : fd_(fd), readOnlyReason_(std::move(readOnlyReason)) {}
  int fd_ = -1;
  std::string readOnlyReason_;
};

// The one-line refusal both front ends give when another process holds the
// data directory.
std::string DataDirInUseText(const std::string& dataDir, const std::string& holder);

// The one-line refusal when Acquire failed: DataDirInUseText when `held`,
// else the reason the lock could not be taken.
std::string DataDirLockRefusedText(const std::string& dataDir, const std::string& holder, bool held);

}  // namespace fhr
