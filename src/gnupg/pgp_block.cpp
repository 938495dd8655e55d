/*
 * Cuts an armored PGP block out of a message held as lines, repairs armor damaged by
 * quoted-printable encoding, and puts lines back where the block was. ExtractPGPBlock removes the
 * block and reports its index. RepairArmor decodes =XX sequences in the block only when they show
 * up, and RestorePGPBlock inserts replacement lines, trimmed of blank lines at either end, at that
 * index.
 */
#include "gnupg/pgp_block.h"

#include <algorithm>

#include "core/text_helpers.h"
#include "gnupg/pgp_markers.h"

namespace fhr {

namespace {

bool IsUpperHexDigit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }

// An "=" followed by two upper-case hex digits somewhere in the line.
bool HasEncodedByte(const std::string& line) {
  // i + 2 < size keeps both characters after '=' inside the line.
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (line[i] == '=' && IsUpperHexDigit(line[i + 1]) && IsUpperHexDigit(line[i + 2])) return true;
  }
  return false;
}

// The armor checksum line: "=" and four Base64 characters, the last line
// before the end marker.
bool IsChecksumLine(const StringList& block, std::size_t i) {
  // A checksum line such as "=AbCd" would itself look like an encoded byte, so it is told apart by
  // its length of five and the end marker after it.
  return i + 1 < block.size() && block[i + 1] == EndPGPMessage && block[i].size() == 5 && block[i][0] == '=';
}

bool ShowsQuotedPrintableDamage(const StringList& block) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i].find("=3D") != std::string::npos) return true;
    if (!IsChecksumLine(block, i) && HasEncodedByte(block[i])) return true;
  }
  return false;
}

// "abc=3Ddef" gives "abc=def"; a final '=' is dropped; '=' followed by anything other than two
// upper-case hex digits is copied with up to two characters after it.
std::string DecodeQuotedPrintable(const std::string& line) {
  std::string decoded;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '=') {
      decoded += line[i];
    } else if (i + 1 == line.size()) {
      // A soft line break: dropped.
    } else if (i + 2 < line.size() && IsUpperHexDigit(line[i + 1]) && IsUpperHexDigit(line[i + 2])) {
      decoded += static_cast<char>(HexDigitValue(line[i + 1]) * 16 + HexDigitValue(line[i + 2]));
      i += 2;
    } else {
      decoded += line.substr(i, 3);
      i += 2;
    }
  }
  return decoded;
}

// An empty line counts as blank, since all_of holds on no characters.
bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char ch) { return ch == ' '; });
}

}  // namespace

bool ExtractPGPBlock(StringList& message, StringList* block, std::size_t* index) {
  int begin = FindMarker(message, BeginPGPMessage);
  // A signed-message marker is used only when the message has no encrypted-message marker.
  if (begin < 0) begin = FindMarker(message, BeginPGPSignedMessage);
  if (begin < 0) return false;
  const std::size_t first = static_cast<std::size_t>(begin);
  std::size_t last = first + 1;
  while (last < message.size() && message[last] != EndPGPMessage && message[last] != EndPGPSignature) ++last;
  // No end marker after the begin marker: nothing is removed and false is returned.
  if (last >= message.size()) return false;

  block->Clear();
  for (std::size_t i = first; i <= last; ++i) {
    // Each deletion moves the next line up to `first`, so `first` always holds the current line;
    // lines that are just "**" are removed but not copied.
    if (message[first] != "**") block->Add(message[first]);
    message.Delete(first);
  }
  *index = first;
  return true;
}

void RepairArmor(StringList& block) {
  if (!ShowsQuotedPrintableDamage(block)) return;
  bool repairing = false;
  for (std::size_t i = 0; i < block.size(); ++i) {
    std::string& line = block[i];
    // A checksum line encoded as "=3DAbCd" becomes "=AbCd", and nothing after it is changed.
    if (i + 1 < block.size() && block[i + 1] == EndPGPMessage && line.starts_with("=3D")) {
      line.erase(1, 2);
      return;
    }
    if (line == EndPGPMessage) return;
    // Decoding starts at the encrypted-message marker, so lines before it, and blocks that open
    // with the signed-message marker, stay as they are.
    if (line == BeginPGPMessage) repairing = true;
    if (repairing) {
      const auto equals = line.find('=');
      // A line whose only '=' is its last character is left alone.
      if (equals != std::string::npos && equals + 1 < line.size()) line = DecodeQuotedPrintable(line);
    }
  }
}

void RestorePGPBlock(StringList& message, StringList replacement, std::size_t index) {
  while (!replacement.empty() && IsBlank(replacement[0])) replacement.Delete(0);
  while (!replacement.empty() && IsBlank(replacement[replacement.size() - 1])) replacement.Delete(replacement.size() - 1);
  // An index past the end appends the lines.
  std::size_t at = std::min(index, message.size());
  for (const std::string& line : replacement) message.Insert(at++, line);
}

}  // namespace fhr
