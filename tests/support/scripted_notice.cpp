/*
 * Records each don't-show-again notice and closes it with the next scripted reply. A notice that
 * meets an empty script gets kMrOk with false and is listed by the destructor as a test failure.
 */
#include "support/scripted_notice.h"

#include "support/test_failure.h"

namespace fhr::test {

ScriptedNotice::ScriptedNotice() : installed_(this) {}

ScriptedNotice::~ScriptedNotice() {
  if (unexpected_.empty()) return;
  std::string message = std::to_string(unexpected_.size()) + " notice(s) shown that the test did not script:";
  for (const DontShowAgainNotice& notice : unexpected_) {
    message += "\n  " + notice.key + " [" + notice.caption + "] \"" + notice.text + "\"";
  }
  FailRunningTest(message);
}

DontShowAgainReply ScriptedNotice::Show(const DontShowAgainNotice& notice, Settings&) {
  // Every notice is recorded in shown and notices, whether it was scripted or not.
  shown.push_back(notice.key);
  notices.push_back(notice);
  if (script_.empty()) {
    unexpected_.push_back(notice);
    return {kMrOk, false};
  }
  const DontShowAgainReply reply = script_.front();
  script_.pop_front();
  return reply;
}

}  // namespace fhr::test
