// The main window's side of Reply and Compose new message: the current
// message through the shared message commands, with the button and the
// caption saying "copying" until the hand-off has ended.
#include <QPlainTextEdit>
#include <QPushButton>

#include "articles/list_key.h"
#include "core/pacing.h"
#include "handoff/companion.h"
#include "ui/reply.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_commands.h"

namespace fhr {

void TFHRMainWin::ReplyCommand() {
  // A menu entry chosen while another command waits does not start a
  // second one inside it.
  if (!MayStart(GatedCommand::kReply, StepsUnderWay()) || message_->document()->isEmpty() || curmsgkey_.empty()) return;
  const int row = FindRowByStamp(StampOf(curmsgkey_));
  if (row < 0) return;
  const std::shared_ptr<StringList> cached = CachedLines(static_cast<std::size_t>(row));
  if (!cached) return;
  // The event loop turns while the reply waits for gpg, the user or the
  // companion: the reply works on the message as it is now, whatever
  // happens to its row meanwhile.
  const std::string key = mail()[static_cast<std::size_t>(row)];
  StringList lines = *cached;

  const QString caption = windowTitle();
  SetAvailable(copyMsgBtn_, false);
  copyMsgBtn_->setText("copying");
  setWindowTitle(" Copying... ");
  WaitProcessing(200);
  commands_->Reply(this, key, lines, [this](const std::string& text) { ShowStatusText(text); });
  WipeLines(lines);
  copyMsgBtn_->setText(" Reply ");
  setWindowTitle(caption);
  ApplyPaneRules();
  message_->setFocus();
}

void TFHRMainWin::ComposeCommand() {
  if (!MayStart(GatedCommand::kCompose, StepsUnderWay())) return;
  ComposeNewMessage(HandOffSetupFor(paths_.appDir, [this](const std::string& text) { ShowStatusText(text); },
                                    nullptr));
}

}  // namespace fhr
