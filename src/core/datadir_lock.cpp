/*
 * Takes an exclusive, non-blocking flock on the lock file and wraps the descriptor in a move-only
 * DataDirLock, which closes it, and so releases the lock, when destroyed. A file that cannot be
 * opened for writing is opened for reading instead, and the reason is kept as the read-only mark.
 * Acquire writes the holder's name into the file so that a refused process can report it, and the
 * text helpers turn a refusal into a sentence.
 */
#include "core/datadir_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomic_file.h"

namespace fhr {
namespace {

std::string CannotOpen(const std::string& lockFile, int code) {
  return code == ELOOP ? NotRegularFileText(lockFile, true)
                       : std::string("cannot open ") + lockFile + ": " + strerror(code);
}

}  // namespace

std::optional<DataDirLock> DataDirLock::Acquire(const std::string& lockFile, const std::string& programName,
                                                std::string* holder, bool* held) {
  if (held) *held = false;
  std::string readOnly;
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, which CannotOpen reports as a link, and
  // O_NONBLOCK keeps a FIFO from hanging the open; a new file is made 0600.
  int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    readOnly = strerror(errno);
    fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // There is no lock file and no right to make one, so the result is a lock with descriptor -1
    // that locks nothing but carries the read-only reason.
    if (fd < 0 && errno == ENOENT) return DataDirLock(-1, readOnly);
  }
  if (fd < 0) {
    *holder = CannotOpen(lockFile, errno);
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    close(fd);
    *holder = NotRegularFileText(lockFile, false);
    return std::nullopt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    char buf[128] = {};
    // Reads what the holder wrote, at most 127 bytes, from offset 0 whatever the descriptor's
    // position; trailing newlines and NULs are trimmed below.
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string who = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!who.empty() && (who.back() == '\n' || who.back() == '\0')) who.pop_back();
    if (held) *held = err == EWOULDBLOCK;
    *holder = err == EWOULDBLOCK ? (who.empty() ? std::string("another process") : who)
                                 : std::string("cannot lock ") + lockFile + ": " + strerror(err);
    close(fd);
    return std::nullopt;
  }
  // Tell a refused process who holds the directory (a read-only lock file
  // keeps the name of its last writer).
  std::string me = programName + ", pid " + std::to_string(getpid()) + "\n";
  // Truncating first means a shorter name leaves no tail of the previous holder's text; a
  // read-only lock writes nothing.
  if (readOnly.empty() && ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t w = pwrite(fd, me.data(), me.size(), 0);
  }
  return DataDirLock(fd, readOnly);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(other.fd_), readOnlyReason_(std::move(other.readOnlyReason_)) {
  other.fd_ = -1;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    readOnlyReason_ = std::move(other.readOnlyReason_);
    other.fd_ = -1;
  }
  return *this;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) close(fd_);
}

std::string DataDirInUseText(const std::string& dataDir, const std::string& holder) {
  return "the data directory " + dataDir + " is in use by " + holder +
         "; close that program first, so no mail is lost";
}

std::string DataDirLockRefusedText(const std::string& dataDir, const std::string& holder, bool held) {
  return held ? DataDirInUseText(dataDir, holder) : "I can't lock the data directory " + dataDir + ": " + holder;
}

}  // namespace fhr
