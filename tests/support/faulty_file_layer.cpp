/*
 * A FileLayer that puts itself in place of the current layer while it lives, forwards each call to
 * that layer, and fails the calls it was told to fail. Every call first goes through Fault, which
 * counts calls per operation and returns the chosen error when the count reaches the planned
 * number; the override then returns that error instead of forwarding. Layers must be destroyed in
 * the reverse order of creation, since each destructor reinstalls the layer it replaced.
 */
#include "support/faulty_file_layer.h"

namespace fhr::test {

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kCreate: return "create";
    case FileOp::kWrite: return "write";
    case FileOp::kSync: return "fsync";
    case FileOp::kClose: return "close";
    case FileOp::kRename: return "rename";
    case FileOp::kLink: return "link";
    case FileOp::kUnlink: return "unlink";
    case FileOp::kSyncDirectory: return "fsync of the folder";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// InstallFileLayer hands back the layer it replaces. That layer receives every forwarded call and
// is put back by the destructor.
FaultyFileLayer::FaultyFileLayer() : next_(InstallFileLayer(this)) {}

FaultyFileLayer::~FaultyFileLayer() { InstallFileLayer(next_); }

void FaultyFileLayer::Fail(FileOp op, int error, int nth) {
  // Counted from the calls made so far: after 3 writes, Fail(kWrite, ENOSPC, 2) fails the 5th
  // write.
  failAt_[Index(op)] = counts_[Index(op)] + nth;
  errors_[Index(op)] = error;
}

// The counts go on, so a later Fail still counts from the current call number.
void FaultyFileLayer::Heal() { failAt_.fill(0); }

int FaultyFileLayer::Fault(FileOp op) {
  const std::size_t i = Index(op);
  // A failAt_ of 0 never matches, since the count is at least 1 once incremented.
  if (++counts_[i] != failAt_[i]) return 0;
  ++failed_;
  return errors_[i];
}

int FaultyFileLayer::CreateUnique(std::string* name, mode_t mode, int* fd) {
  if (const int error = Fault(FileOp::kCreate)) return error;
  return next_->CreateUnique(name, mode, fd);
}

int FaultyFileLayer::Write(int fd, const char* data, std::size_t size) {
  if (const int error = Fault(FileOp::kWrite)) {
    // Half the bytes, rounded down (3 of 7), really reach the file. The inner write's result is
    // ignored.
    next_->Write(fd, data, size / 2);
    return error;
  }
  return next_->Write(fd, data, size);
}

int FaultyFileLayer::Sync(int fd) {
  if (const int error = Fault(FileOp::kSync)) return error;
  return next_->Sync(fd);
}

int FaultyFileLayer::Close(int fd) {
  // The descriptor is closed either way, as close() does.
  const int error = Fault(FileOp::kClose);
  const int result = next_->Close(fd);
  // A planned error takes the place of the real result.
  return error ? error : result;
}

int FaultyFileLayer::Rename(const std::string& from, const std::string& to) {
  if (const int error = Fault(FileOp::kRename)) return error;
  return next_->Rename(from, to);
}

int FaultyFileLayer::Link(const std::string& from, const std::string& to) {
  if (const int error = Fault(FileOp::kLink)) return error;
  return next_->Link(from, to);
}

int FaultyFileLayer::Unlink(const std::string& path) {
  if (const int error = Fault(FileOp::kUnlink)) return error;
  return next_->Unlink(path);
}

int FaultyFileLayer::SyncDirectory(const std::string& dir) {
  if (const int error = Fault(FileOp::kSyncDirectory)) return error;
  return next_->SyncDirectory(dir);
}

}  // namespace fhr::test
