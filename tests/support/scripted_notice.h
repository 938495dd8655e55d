#pragma once
// A don't-show-again host for tests: installed for its lifetime, it records
// the key of every notice shown and closes each with the scripted reply.
#include <string>
#include <vector>

#include "core/dont_show_again.h"

namespace fhr::test {

class ScriptedNotice : public DontShowAgainHost {
 public:
  ScriptedNotice() : installed_(this) {}

  DontShowAgainReply reply{kMrOk, false};
  std::vector<std::string> shown;  // the keys, in order
  std::vector<DontShowAgainNotice> notices;

  DontShowAgainReply Show(const DontShowAgainNotice& notice, Settings&) override {
    shown.push_back(notice.key);
    notices.push_back(notice);
    return reply;
  }

 private:
  ScopedDontShowAgainHost installed_;
};

}  // namespace fhr::test
