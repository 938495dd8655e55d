/*
 * Shows the notice through the command line's message boxes; only on an interactive terminal
 * without --yes/--no does a second Yes/No question follow, and a Yes there sets dontShowAgain.
 */
#include "cli/cli_dont_show_again.h"

namespace fhr::cli {

DontShowAgainReply CliDontShowAgainHost::Show(const DontShowAgainNotice& notice, Settings& /*settings*/) {
  MsgBox box = MakeMsgBox(notice.text, MsgKind::Information, notice.withCancel ? kMbOkCancel : kMbOk);
  box.caption = notice.caption;
  DontShowAgainReply reply{boxes_.Show(box), false};
  if (yes_ || !interactive_) return reply;
  MsgBox again = MakeMsgBox("Don't show me this again? (fhr-cli notices reset brings it back)",
                            MsgKind::Confirmation, kMbYesNo);
  again.default_button = kMrNo;
  reply.dontShowAgain = boxes_.Show(again) == kMrYes;
  return reply;
}

}  // namespace fhr::cli
