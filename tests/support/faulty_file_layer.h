#pragma once
// A file layer for tests: installed for its lifetime, it passes every call
// to the layer it replaced, except the calls it was told to fail, which
// fail with the given error as a full or broken disk would.
#include <array>
#include <cstddef>
#include <string>

#include "core/file_layer.h"

namespace fhr::test {

enum class FileOp { kCreate, kWrite, kSync, kClose, kRename, kLink, kUnlink, kSyncDirectory };
inline constexpr std::size_t kFileOpCount = 8;

// "write", "fsync", "rename", ... for test names and messages.
const char* FileOpName(FileOp op);

class FaultyFileLayer : public FileLayer {
 public:
  FaultyFileLayer();
  ~FaultyFileLayer() override;
  FaultyFileLayer(const FaultyFileLayer&) = delete;
  FaultyFileLayer& operator=(const FaultyFileLayer&) = delete;

  // The `nth` call of `op` from now on (1: the next) fails with `error`;
  // every other call goes through. A failing write writes the first half
  // of its bytes first, as a disk that fills up does.
  void Fail(FileOp op, int error, int nth = 1);
  // No call fails any more.
  void Heal();
  // How many calls of `op` were made since installing.
  int calls(FileOp op) const { return counts_[Index(op)]; }
  // How many calls were failed.
  int failed() const { return failed_; }

  int CreateUnique(std::string* name, mode_t mode, int* fd) override;
  int Write(int fd, const char* data, std::size_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int SyncDirectory(const std::string& dir) override;

 private:
  static std::size_t Index(FileOp op) { return static_cast<std::size_t>(op); }
  // Counts the call; the error it must fail with, or 0.
  int Fault(FileOp op);

  FileLayer* next_;
  std::array<int, kFileOpCount> counts_{};
  std::array<int, kFileOpCount> failAt_{};  // the call number that fails, 0 for none
  std::array<int, kFileOpCount> errors_{};
  int failed_ = 0;
};

}  // namespace fhr::test
