/*
 * Keeps a database image in memory as a byte buffer with one cursor: checked seek, read and write,
 * 32-bit little-endian integer helpers, and block allocation on top of them. Errors are sticky:
 * the first code set stays, and every stream call fails while one is set, so a chain of && calls
 * stops at its first failing step. Initialize must run first; it either writes a fresh header and
 * empty free list or checks and loads the existing ones. Allocate and FreeBlock then rewrite the
 * header (root cell, end of data) and the free list after the end of data on every change.
 */
#include "storage/db_manager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace fhr {
namespace {

// Upper bound for every position, because positions are stored in the file as signed 32-bit
// integers.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();

// Least significant byte first: 0x01020304 becomes 04 03 02 01, and -1 becomes four 0xFF bytes
// through the unsigned cast.
void PutLittleEndian(int32_t value, unsigned char out[4]) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

// Rebuilds the value from the highest byte down, the inverse of PutLittleEndian.
int32_t GetLittleEndian(const unsigned char in[4]) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | in[i];
  return static_cast<int32_t>(u);
}

}  // namespace

TDBmanager::TDBmanager(SecretBytes& image, std::string fileName)
    : image_(image), fileName_(std::move(fileName)) {}

// Later codes are dropped so the caller sees the first failure; callers that want a more specific
// code clear error_ first and then call this.
void TDBmanager::SetError(int code) {
  if (error_ == kDbNoError) error_ = code;
}

bool TDBmanager::Seek(int64_t position) {
  if (error_ != kDbNoError) return false;
  // Past the end is allowed, as in a file: a new block's size word is
  // written before its payload, and the free list after that. Reads check
  // the end; writes only happen at positions the allocator handed out.
  if (position < 0 || position > kMaxPosition) {
    SetError(kDbSeekError);
    return false;
  }
  position_ = static_cast<std::size_t>(position);
  return true;
}

bool TDBmanager::Read(void* data, std::size_t n) {
  if (error_ != kDbNoError) return false;
  // Testing position_ > size first keeps size - position_ from wrapping around.
  if (position_ > image_.size() || n > image_.size() - position_) {
    SetError(kDbShortRead);
    return false;
  }
  std::memcpy(data, image_.data() + position_, n);
  position_ += n;
  return true;
}

bool TDBmanager::ReadBytes(std::size_t n, std::string* bytes) {
  if (error_ != kDbNoError) return false;
  if (position_ > image_.size() || n > image_.size() - position_) {
    SetError(kDbShortRead);
    return false;
  }
  bytes->assign(image_.data() + position_, n);
  position_ += n;
  return true;
}

bool TDBmanager::Write(const void* data, std::size_t n) {
  if (error_ != kDbNoError) return false;
  // position_ is at most kMaxPosition after Seek, so this caps the end of any write at
  // kMaxPosition + 1.
  if (static_cast<int64_t>(position_ + n) > kMaxPosition + 1) {
    SetError(kDbShortWrite);
    return false;
  }
  if (position_ + n > image_.size()) image_.resize(position_ + n);
  std::memcpy(image_.data() + position_, data, n);
  position_ += n;
  return true;
}

bool TDBmanager::ReadInt(int32_t* value) {
  unsigned char raw[4];
  if (!Read(raw, 4)) return false;
  *value = GetLittleEndian(raw);
  return true;
}

bool TDBmanager::WriteInt(int32_t value) {
  unsigned char raw[4];
  PutLittleEndian(value, raw);
  return Write(raw, 4);
}

// Resets all state first, so the result does not depend on an earlier call.
bool TDBmanager::Initialize() {
  error_ = kDbNoError;
  rootCell_ = -1;
  endOfData_ = kDbHeaderSize;
  freeList_.Clear();
  if (image_.empty()) {
    // A new image gets magic (9 bytes), two blanks, root and end of data at offset 11, and an
    // empty free list (count 0) at end of data 19, leaving 23 bytes.
    const bool ok = Seek(0) && Write(kDbMagic.data(), kDbMagic.size()) && Write("  ", 2) &&
                    SaveHeader() && SaveFreeList();
    if (!ok) {
      // Replaces whichever code the failing step set with one code for the whole setup.
      error_ = kDbNoError;
      SetError(kDbFreeListWriteError);
    }
    return ok;
  }
  if (image_.size() < kDbMagic.size() || std::string_view(image_).substr(0, kDbMagic.size()) != kDbMagic) {
    ShowNotADatabaseBox(fileName_);
    SetError(kDbNotADatabase);
    return false;
  }
  int32_t root = 0;
  int32_t end = 0;
  // Root comes before end of data in the header, the order SaveHeader writes them.
  if (!Seek(kDbHeaderPositionsOffset) || !ReadInt(&root) || !ReadInt(&end)) return false;
  // The free list's count must be readable at the end of data.
  if (end < kDbHeaderSize || int64_t{end} + 4 > static_cast<int64_t>(image_.size())) {
    SetError(kDbFreeListReadError);
    return false;
  }
  endOfData_ = end;
  // A root must be -1 or a payload position after the first block's size word, with at least 4
  // payload bytes before the end: for end 40, from 23 to 36.
  if (root != -1 && (root < kDbHeaderSize + 4 || int64_t{root} + 4 > end)) {
    SetError(kDbShortRead);
    return false;
  }
  rootCell_ = root;
  return LoadFreeList();
}

bool TDBmanager::SaveHeader() {
  return Seek(kDbHeaderPositionsOffset) && WriteInt(rootCell_) && WriteInt(endOfData_);
}

bool TDBmanager::LoadFreeList() {
  int32_t count = 0;
  const bool countRead = Seek(endOfData_) && ReadInt(&count);
  // Bytes after the count word; each entry takes 8 (start plus size). With image size 31 and end
  // 19, room is 8, so count may be at most 1.
  const int64_t room = static_cast<int64_t>(image_.size()) - endOfData_ - 4;
  if (!countRead || count < 0 || int64_t{count} * 8 > room) {
    error_ = kDbNoError;
    SetError(kDbFreeListReadError);
    return false;
  }
  std::vector<int32_t> starts(static_cast<std::size_t>(count));
  std::vector<int32_t> sizes(static_cast<std::size_t>(count));
  // All starts come first, then all sizes, as SaveFreeList lays them out; single results go
  // unchecked because the sticky error is tested once afterwards.
  for (int32_t& s : starts) ReadInt(&s);
  for (int32_t& s : sizes) ReadInt(&s);
  if (error_ != kDbNoError ||
      !freeList_.Assign(std::move(starts), std::move(sizes), kDbHeaderSize, endOfData_)) {
    error_ = kDbNoError;
    SetError(kDbFreeListReadError);
    return false;
  }
  return true;
}

bool TDBmanager::SaveFreeList() {
  if (error_ != kDbNoError) return false;
  const std::size_t count = freeList_.Count();
  // Count word plus two arrays: two extents give 20 bytes, with count at 0, starts at 4 and 8,
  // sizes at 12 and 16.
  std::string bytes((1 + 2 * count) * 4, '\0');
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  PutLittleEndian(static_cast<int32_t>(count), out);
  for (std::size_t i = 0; i < count; ++i) {
    PutLittleEndian(freeList_.Start(i), out + 4 * (1 + i));
    PutLittleEndian(freeList_.Size(i), out + 4 * (1 + count + i));
  }
  if (Seek(endOfData_) && Write(bytes.data(), bytes.size())) return true;
  error_ = kDbNoError;
  SetError(kDbFreeListWriteError);
  return false;
}

// The size word sits 4 bytes before the payload and counts itself: payload position 23 with block
// size 12 gives payload 8 and a block spanning bytes 19 to 30, which must end by the end of data.
int64_t TDBmanager::CheckedPayloadSize(int32_t position, int64_t minPayload) {
  if (error_ != kDbNoError) return -1;
  int32_t blockSize = 0;
  if (position < kDbHeaderSize + 4 || position > endOfData_ || !Seek(int64_t{position} - 4) ||
      !ReadInt(&blockSize) || blockSize < 4 + minPayload ||
      int64_t{position} - 4 + blockSize > endOfData_) {
    error_ = kDbNoError;
    SetError(kDbShortRead);
    return -1;
  }
  return blockSize - 4;
}

int32_t TDBmanager::Allocate(int64_t payloadSize) {
  // A payload size of 0 or less is refused without setting an error.
  if (payloadSize <= 0 || error_ != kDbNoError) return -1;
  const int64_t blockSize = payloadSize + 4;
  if (blockSize > kMaxPosition) {
    SetError(kDbShortWrite);
    return -1;
  }
  int32_t start = freeList_.Take(static_cast<int32_t>(blockSize));
  if (start < 0) {
    // The free list is written after the new end of data, so that must fit too.
    if (endOfData_ + blockSize + 4 + 8 * int64_t(freeList_.Count()) > kMaxPosition) {
      SetError(kDbShortWrite);
      return -1;
    }
    // A new block goes at the old end of data: end 19 and payload 8 give a block at 19, end of
    // data 31, payload position 23; the header is saved at once so it matches.
    start = endOfData_;
    endOfData_ = static_cast<int32_t>(endOfData_ + blockSize);
    if (!Seek(start) || !WriteInt(static_cast<int32_t>(blockSize)) || !SaveHeader()) return -1;
  } else if (!Seek(start) || !WriteInt(static_cast<int32_t>(blockSize))) {
    return -1;
  }
  // The first block allocated becomes the root cell, and the header records it.
  if (rootCell_ == -1) {
    rootCell_ = start + 4;
    if (!SaveHeader()) return -1;
  }
  // The free list is written after every allocation, since Take or the moved end of data changed
  // what belongs there.
  if (!SaveFreeList()) return -1;
  return start + 4;
}

void TDBmanager::FreeBlock(int32_t position) {
  // The root cell is never freed.
  if (position == -1 || position == rootCell_ || error_ != kDbNoError) return;
  const int64_t payload = CheckedPayloadSize(position, 0);
  if (payload < 0) return;
  // The flags and length words become 0, every other payload byte "0", so
  // no deleted mail stays readable in the file.
  const std::size_t words = static_cast<std::size_t>(std::min<int64_t>(payload, 8));
  const std::string wipe = std::string(words, '\0') + std::string(static_cast<std::size_t>(payload) - words, '0');
  if (!Seek(position) || !Write(wipe.data(), wipe.size())) return;
  const int32_t blockStart = position - 4;
  const int32_t blockSize = static_cast<int32_t>(payload + 4);
  // A block that reaches the end of data shrinks the data instead of becoming an extent; the free
  // list is then written at the new end.
  if (int64_t{blockStart} + blockSize >= endOfData_) {
    endOfData_ = blockStart;
    if (!SaveHeader()) return;
  } else if (!freeList_.Give(blockStart, blockSize)) {
    // Overlaps a free extent: a damaged file. The block stays allocated.
    SetError(kDbShortRead);
    return;
  }
  // Rewrites the free list at the end of data, which the step above may have moved back.
  SaveFreeList();
}

}  // namespace fhr
