/*
 * Trims a message's lines for display. A first header pass keeps only the names in
 * kArticleKeepList. Unless a PGP block is still present, the next steps run: the "***"
 * verification lines after that header are reduced to those about signatures or verification, the
 * letter's own header is filtered by kLetterKeepList and its verification lines likewise, and
 * every PGP end marker is removed. The position p is carried from step to step.
 */
#include "ui/header_filter.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/text_helpers.h"

namespace fhr {
namespace {

constexpr std::array<const char*, 3> kEndMarkers = {
    "*** END PGP DECRYPTED/VERIFIED MESSAGE ***",
    "*** END PGP DECRYPTED MESSAGE ***",
    "*** END PGP VERIFIED MESSAGE ***",
};

bool IsContinuation(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

bool IsVerificationLine(const std::string& line) { return line.compare(0, 3, "***") == 0; }

// Walks the header that starts at `p`, keeping the lines whose whole name
// (":name:") occurs in `keep` with their continuations and deleting the
// others with theirs. Ends at a blank line, a line without a colon or the end.
void HeaderPass(std::size_t& p, StringList& lines, const std::string& keep) {
  while (p < lines.size()) {
    const std::string& line = lines[p];
    const std::size_t colon = line.find(':');
    if (IsBlankLine(line) || colon == std::string::npos) return;
    // The lowered name is wrapped as ":name:" so that only a whole name matches. For example,
    // "Subject: x" gives ":subject:", which is not found inside ":x-subject:".
    const std::string name = ":" + AsciiLowered(line.substr(0, colon + 1));
    if (keep.find(name) != std::string::npos) {
      ++p;
      while (p < lines.size() && IsContinuation(lines[p])) ++p;
      continue;
    }
    lines.Delete(p);
    // A deleted header followed directly by a blank line ends the pass there, with p on the blank.
    if (p < lines.size() && IsBlankLine(lines[p])) return;
    while (p < lines.size() && IsContinuation(lines[p])) lines.Delete(p);
  }
}

// Moves the run of verification lines at `p` out of `lines`.
StringList TakeVerificationLines(std::size_t p, StringList& lines) {
  StringList taken;
  while (p < lines.size() && IsVerificationLine(lines[p])) {
    taken.Add(lines[p]);
    lines.Delete(p);
  }
  return taken;
}

}  // namespace

bool NeedsDecryption(const StringList& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line == "-----BEGIN PGP MESSAGE-----" || line == "-----BEGIN PGP SIGNED MESSAGE-----";
  });
}

void KeepVerificationLines(std::size_t& position, StringList& lines, const StringList& collected) {
  // The last collected line is never put back. The others return in order only when they mention
  // "signature" but not "binary", or mention "verified", in any case.
  for (std::size_t i = 0; i + 1 < collected.size(); ++i) {
    const std::string lower = AsciiLowered(collected[i]);
    const bool signature = lower.find("signature") != std::string::npos && lower.find("binary") == std::string::npos;
    if (signature || lower.find("verified") != std::string::npos) {
      // Clamping makes an insert past the end append instead.
      position = std::min(position, lines.size());
      lines.Insert(position, collected[i]);
      ++position;
    }
  }
}

void FilterHeaders(StringList& lines) {
  std::size_t p = 0;
  HeaderPass(p, lines, kArticleKeepList);
  // A message still holding a PGP block keeps everything after its first header unchanged.
  if (NeedsDecryption(lines)) return;
  // Steps past the line where the header pass stopped.
  ++p;
  StringList collected = TakeVerificationLines(p, lines);
  KeepVerificationLines(p, lines, collected);
  ++p;
  HeaderPass(p, lines, kLetterKeepList);
  ++p;
  collected = TakeVerificationLines(p, lines);
  if (!collected.empty()) KeepVerificationLines(p, lines, collected);
  for (const char* marker : kEndMarkers) {
    // IndexOf runs again after each delete, so every copy of the marker goes.
    for (int i = lines.IndexOf(marker); i >= 0; i = lines.IndexOf(marker)) lines.Delete(static_cast<std::size_t>(i));
  }
}

}  // namespace fhr
