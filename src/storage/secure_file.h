#pragma once
// The secure-mode database file on disk: gpg's symmetric encryption of the
// image followed by the image's length (8 bytes, unsigned little-endian).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fhr {

inline constexpr std::size_t kPlainLengthSize = 8;

// Splits the bytes of a secure-mode file into gpg's part and the stored
// length. False when the file is too short to hold the length.
bool SplitSecureFile(std::string_view file, std::string_view* encrypted, std::uint64_t* length);

// The bytes of a secure-mode file: gpg's part followed by the length.
std::string JoinSecureFile(std::string_view encrypted, std::uint64_t length);

// Whether the two names are links to the same file. False when either is
// missing.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace fhr
