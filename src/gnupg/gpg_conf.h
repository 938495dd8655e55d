#pragma once
// GnuPG's options file gpg.conf in the GnuPG home: the only place the
// keyring locations are kept. The program reads and rewrites two keyring
// lines and keeps every other line as it is, except a line that loads an
// IDEA extension file that is not there. gpg 1.4 has IDEA built in and
// needs no extension; earlier releases wrote such a line for a file never
// shipped.
#include <string>

#include "core/stringlist.h"

namespace fhr {

// The lines a new gpg.conf starts with.
StringList NewGpgConfLines();

// home + "/gpg.conf".
std::string GpgConfFileName(const std::string& home);

// The keyrings gpg.conf names: the value of the last "secret-keyring " line
// and of the last "keyring " line (letter case and leading blanks ignored),
// as written. A missing file names none.
struct GpgConfKeyrings {
  std::string secretKeyring;
  std::string publicKeyring;
};

// Reads the keyrings; false with `*error` set when the file exists but
// cannot be read.
bool ReadGpgConf(const std::string& home, GpgConfKeyrings* keyrings, std::string* error = nullptr);

// gpg.conf exists and names a secret and a public keyring.
bool KeyringsConfigured(const std::string& home);

// Sets the keyrings: the first secret keyring and public keyring lines are
// replaced, later ones of each kind stay, what is missing is appended
// (secret, public), and stale IDEA extension lines are dropped (see
// RemoveStaleIdeaExtension). A missing file starts from NewGpgConfLines.
// The file is replaced atomically; one that exists but cannot be read is
// left alone. False with `*error` set on failure.
bool WriteGpgConf(const std::string& home, const std::string& secretKeyring, const std::string& publicKeyring,
                  std::string* error = nullptr);

// Start-up step: removes every "load-extension" line (letter case and
// leading blanks ignored) that names a file "idea.dll" which does not exist.
// The file is written only when there was such a line; a missing gpg.conf
// stays missing. False with `*error` set when the file could not be read or
// written.
bool RemoveStaleIdeaExtension(const std::string& home, std::string* error = nullptr);

}  // namespace fhr
