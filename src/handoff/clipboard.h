#pragma once
// The clipboard, which belongs to the front end: the desktop's clipboard in
// fhr, standard output in fhr-cli, a recorder in tests.
#include <string>

namespace fhr {

// Who puts the text there. A hand-off's text holds decrypted mail or
// passwords, so a front end that can take it off again after a while does
// so for a hand-off, never for the user's own Copy.
enum class ClipboardUse { kHandOff, kUserCopy };

class ClipboardHost {
 public:
  virtual ~ClipboardHost() = default;
  virtual void PutText(const std::string& text, ClipboardUse use) = 0;
};

}  // namespace fhr
