/*
 * Gives each secret whole private pages, advised out of core dumps, locked in memory where
 * allowed, and wiped before release. SecretAllocator routes SecretBytes through this pair.
 */
#include "core/secret_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include "core/text_helpers.h"

namespace fhr {
namespace {

std::size_t PageRounded(std::size_t size) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Sizes round up to whole pages: 5000 bytes with 4096-byte pages map 8192, and 0 maps one page.
  return size == 0 ? page : (size + page - 1) / page * page;
}

}  // namespace

void* AllocateSecret(std::size_t size) {
  const std::size_t length = PageRounded(size);
  // Rounding a size near the top of size_t wraps, leaving length below size.
  if (length < size) throw std::bad_alloc();
  void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Both may be refused (an old kernel, the locked-memory limit reached):
  // the block then works as ordinary memory.
  ::madvise(block, length, MADV_DONTDUMP);
  ::mlock(block, length);
  return block;
}

void FreeSecret(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  // The length is recomputed by the same rounding, so `size` must be the one given to
  // AllocateSecret.
  const std::size_t length = PageRounded(size);
  SecureWipe(block, length);
  ::munlock(block, length);
  ::munmap(block, length);
}

void WipeText(SecretBytes& bytes) {
  // Growing to capacity brings the bytes past the current size into the wipe.
  bytes.resize(bytes.capacity());
  SecureWipe(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace fhr
