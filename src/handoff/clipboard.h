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
  // What the user is told once a hand-off's text has been put here: where it
  // went and when it goes again. "" when the text is already in front of the
  // user (printed on a terminal), so nothing needs saying.
  virtual std::string HandOffNotice() const = 0;
};

// The notice for a hand-off's text on a clipboard that is cleared after
// `clearSeconds` seconds (0: never cleared).
std::string ClipboardHandOffNotice(int clearSeconds);

}  // namespace fhr
