/*
 * Reads and edits gpg.conf line by line. KindOf classifies every line by its unindented,
 * lowercased form. ReadGpgConf picks up the keyring values, WriteGpgConf replaces or appends
 * keyring lines, and both writers first drop stale IDEA extension lines. A missing file reads as
 * empty, and writes go through WriteFileAtomically.
 */
#include "gnupg/gpg_conf.h"

#include <sys/stat.h>

#include "core/atomic_file.h"
#include "core/paths.h"
#include "core/text_helpers.h"

namespace fhr {

namespace {

// Each prefix ends in a blank, so a bare "keyring" line with no value, or one followed by a tab,
// is Other.
constexpr std::string_view kSecretPrefix = "secret-keyring ";
constexpr std::string_view kPublicPrefix = "keyring ";
constexpr std::string_view kExtensionPrefix = "load-extension ";

enum class LineKind { Other, SecretKeyring, PublicKeyring, StaleIdeaExtension };

std::string WithoutLeadingBlanks(const std::string& line) { return std::string(TrimStart(line, " \t")); }

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

LineKind KindOf(const std::string& line) {
  const std::string unindented = WithoutLeadingBlanks(line);
  const std::string examined = AsciiLowered(unindented);
  if (examined.starts_with(kSecretPrefix)) return LineKind::SecretKeyring;
  if (examined.starts_with(kPublicPrefix)) return LineKind::PublicKeyring;
  // Example: "  Load-Extension /opt/gpg/IDEA.DLL " matches; the file name keeps its original case,
  // "/opt/gpg/IDEA.DLL", and the line is stale only when no such file exists.
  if (examined.starts_with(kExtensionPrefix) && TrimEnd(examined, " \t").ends_with("idea.dll")) {
    const std::string file(Trim(std::string_view(unindented).substr(kExtensionPrefix.size()), " \t"));
    if (!Exists(file)) return LineKind::StaleIdeaExtension;
  }
  return LineKind::Other;
}

// Drops the lines that load an IDEA extension file that is not there; true
// when there was one.
bool DropStaleIdeaExtensions(StringList* lines) {
  bool dropped = false;
  // Walks backwards so a deletion never shifts an index still to be visited; an empty list runs no
  // iteration.
  for (std::size_t i = lines->size(); i-- > 0;) {
    if (KindOf((*lines)[i]) != LineKind::StaleIdeaExtension) continue;
    lines->Delete(i);
    dropped = true;
  }
  return dropped;
}

// The file's lines; `*missing` tells whether it does not exist. False when
// it exists but cannot be read.
bool LoadLines(const std::string& home, StringList* lines, bool* missing, std::string* error) {
  std::string bytes;
  *missing = false;
  if (!ReadWholeFile(GpgConfFileName(home), &bytes, error, missing)) {
    // A missing file is not an error: the message is cleared and the lines start empty.
    if (!*missing) return false;
    if (error) error->clear();
  }
  lines->SetText(bytes);
  return true;
}

bool SaveLines(const std::string& home, const StringList& lines, std::string* error) {
  std::string bytes;
  // Every line, the last one included, ends with "\n".
  for (const std::string& line : lines) bytes += line + "\n";
  return WriteFileAtomically(GpgConfFileName(home), bytes, error);
}

}  // namespace

StringList NewGpgConfLines() {
  return {"# FH maintains the values for keyring, secret-keyring,",
          "# and default-key. If you add or modify values ABOVE these",
          "# entries, do so with extreme care. Items added below these",
          "# will be deleted.",
          "no-greeting",
          "no-mdc-warning",
          "no-auto-check-trustdb",
          "trust-model always",
          "no-default-keyring"};
}

std::string GpgConfFileName(const std::string& home) { return IncludeTrailingSeparator(home) + "gpg.conf"; }

bool ReadGpgConf(const std::string& home, GpgConfKeyrings* keyrings, std::string* error) {
  *keyrings = {};
  StringList lines;
  bool missing = false;
  if (!LoadLines(home, &lines, &missing, error)) return false;
  for (const std::string& line : lines) {
    switch (KindOf(line)) {
      case LineKind::SecretKeyring:
        // The value is everything after the prefix, trailing blanks included; a later line of the
        // same kind overwrites it, so the last one wins.
        keyrings->secretKeyring = WithoutLeadingBlanks(line).substr(kSecretPrefix.size());
        break;
      case LineKind::PublicKeyring:
        keyrings->publicKeyring = WithoutLeadingBlanks(line).substr(kPublicPrefix.size());
        break;
      default:
        break;
    }
  }
  return true;
}

bool KeyringsConfigured(const std::string& home) {
  GpgConfKeyrings keyrings;
  // Existence is checked first, so a missing file gives false rather than an empty read.
  return Exists(GpgConfFileName(home)) && ReadGpgConf(home, &keyrings) && !keyrings.secretKeyring.empty() &&
         !keyrings.publicKeyring.empty();
}

bool WriteGpgConf(const std::string& home, const std::string& secretKeyring, const std::string& publicKeyring,
                  std::string* error) {
  StringList lines;
  bool missing = false;
  if (!LoadLines(home, &lines, &missing, error)) return false;
  // Only a missing file gets the starting lines; an existing empty file gains just the keyring
  // lines.
  if (missing) lines = NewGpgConfLines();
  DropStaleIdeaExtensions(&lines);

  const std::string secretLine = std::string(kSecretPrefix) + secretKeyring;
  const std::string publicLine = std::string(kPublicPrefix) + publicKeyring;
  bool secretDone = false;
  bool publicDone = false;
  for (std::string& line : lines) {
    const LineKind kind = KindOf(line);
    // Example: lines "keyring a" and "keyring b" with no secret line become the new public line
    // and "keyring b", followed by the appended secret line.
    if (kind == LineKind::SecretKeyring && !secretDone) {
      line = secretLine;
      secretDone = true;
    } else if (kind == LineKind::PublicKeyring && !publicDone) {
      line = publicLine;
      publicDone = true;
    }
  }
  if (!secretDone) lines.Add(secretLine);
  if (!publicDone) lines.Add(publicLine);
  return SaveLines(home, lines, error);
}

bool RemoveStaleIdeaExtension(const std::string& home, std::string* error) {
  StringList lines;
  bool missing = false;
  if (!LoadLines(home, &lines, &missing, error)) return false;
  // Nothing is written when no line was dropped, so a missing file stays missing.
  if (missing || !DropStaleIdeaExtensions(&lines)) return true;
  return SaveLines(home, lines, error);
}

}  // namespace fhr
