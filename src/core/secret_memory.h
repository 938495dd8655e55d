#pragma once
// Memory for secrets: the decrypted database above all. Each block has
// pages of its own, marked to stay out of core dumps (MADV_DONTDUMP) and,
// as far as the locked-memory limit allows, out of swap (mlock); a block
// is wiped before it is given back, so a buffer that grows leaves no copy
// of the old contents behind. Where the system refuses the advice or the
// lock, the memory is still ordinary, working memory.
#include <cstddef>
#include <new>
#include <string>

namespace fhr {

// A block of at least `size` bytes; throws std::bad_alloc when none can be
// had.
void* AllocateSecret(std::size_t size);
// Wipes and releases a block from AllocateSecret of that `size`.
void FreeSecret(void* block, std::size_t size) noexcept;

template <typename T>
struct SecretAllocator {
  using value_type = T;
  SecretAllocator() noexcept = default;
  template <typename U>
  SecretAllocator(const SecretAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateSecret(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeSecret(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const SecretAllocator<U>&) const noexcept {
    return true;
  }
};

// Bytes kept in secret memory. Contents of up to 15 bytes live inside the
// object itself (the small-string buffer), so this is for large secrets.
using SecretBytes = std::basic_string<char, std::char_traits<char>, SecretAllocator<char>>;

// Wipes every byte `bytes` holds or held within its capacity and empties it.
void WipeText(SecretBytes& bytes);

}  // namespace fhr
