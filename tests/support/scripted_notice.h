#pragma once
// A don't-show-again host for tests: installed for its lifetime, it records
// every notice shown and closes each with the next reply of its script. A
// notice that finds the script empty is an unexpected one: it is closed with
// OK, and the running test fails when the host goes, naming it.
#include <deque>
#include <string>
#include <vector>

#include "core/dont_show_again.h"

namespace fhr::test {

class ScriptedNotice : public DontShowAgainHost {
 public:
  ScriptedNotice();
  ~ScriptedNotice() override;
  ScriptedNotice(const ScriptedNotice&) = delete;
  ScriptedNotice& operator=(const ScriptedNotice&) = delete;

  // Queues the reply to the next notice shown.
  void Answer(DontShowAgainReply reply) { script_.push_back(reply); }
  // Scripted replies that no notice has used yet.
  std::size_t pending() const { return script_.size(); }

  std::vector<std::string> shown;  // the keys, in order
  std::vector<DontShowAgainNotice> notices;

  DontShowAgainReply Show(const DontShowAgainNotice& notice, Settings&) override;

 private:
  ScopedDontShowAgainHost installed_;
  std::deque<DontShowAgainReply> script_;
  std::vector<DontShowAgainNotice> unexpected_;
};

}  // namespace fhr::test
