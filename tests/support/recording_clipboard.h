#pragma once
// A clipboard for tests: keeps what was put there and how often.
#include <string>

#include "handoff/clipboard.h"

namespace fhr::test {

class RecordingClipboard : public ClipboardHost {
 public:
  std::string text = "before";  // what the user had there
  int puts = 0;
  std::string notice;  // what HandOffNotice says; "" tells nothing
  void PutText(const std::string& t, ClipboardUse) override {
    text = t;
    ++puts;
  }
  std::string HandOffNotice() const override { return notice; }
};

}  // namespace fhr::test
