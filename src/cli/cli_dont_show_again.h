#pragma once
// The command line's don't-show-again notice: the notice goes through the
// command line's message boxes (OK/Cancel from --yes/--no or the terminal);
// on a terminal, without --yes/--no, the user is then asked whether to see
// it again. Answers given by option never silence a notice.
#include <optional>

#include "core/dont_show_again.h"

namespace fhr::cli {

class CliDontShowAgainHost : public DontShowAgainHost {
 public:
  // `boxes` shows the notice and the question; `yes` is the --yes/--no
  // answer; `interactive` says whether the input is the user's terminal.
  CliDontShowAgainHost(MsgDialogHost& boxes, std::optional<bool> yes, bool interactive)
      : boxes_(boxes), yes_(yes), interactive_(interactive) {}

  DontShowAgainReply Show(const DontShowAgainNotice& notice, Settings& settings) override;

 private:
  MsgDialogHost& boxes_;
  std::optional<bool> yes_;
  bool interactive_;
};

}  // namespace fhr::cli
