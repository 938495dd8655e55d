/*
 * Picks the deletion question from where deletion was asked and the list's counts, and turns the
 * answers into a DeleteChoice. Every question is an OK/Cancel confirmation, and only OK counts as
 * agreement.
 */
#include "ui/delete_question.h"

#include <string>

#include "core/msgdialog.h"

namespace fhr {

DeleteChoice AskDelete(DeleteEntry entry, int rows, int selected) {
  const auto agreed = [](const std::string& text) {
    return MsgDialog(text, MsgKind::Confirmation, kMbOkCancel) == kMrOk;
  };
  // A message window asks only its own question and never looks at rows or selected.
  if (entry == DeleteEntry::kMessageWindow) {
    return agreed("Delete this message?    \n") ? DeleteChoice::kSelected : DeleteChoice::kNothing;
  }
  if (entry == DeleteEntry::kCommand) {
    if (rows == 0) {
      MsgDialog("Nothing to delete!", MsgKind::Information, kMbOk);
      return DeleteChoice::kNothing;
    }
    // With rows present but none selected, the command means everything, and both questions must
    // get OK. The && skips the second question after a Cancel.
    if (selected == 0) {
      return agreed("Delete ALL messages in the database?   ") && agreed("Delete ALL messages. Are you sure?   ")
                 ? DeleteChoice::kAll
                 : DeleteChoice::kNothing;
    }
  }
  // Reached from the context menus whatever the counts, and from the command when at least one row
  // is selected. For example, selected 3 gives "Delete the currently selected messages. Are you
  // sure?   ".
  std::string text = "Delete the currently selected message";
  if (selected < 2) {
    text += entry == DeleteEntry::kContextMenu ? ". Are you sure?  " : ". Are you sure?   ";
  } else {
    text += "s. Are you sure?   ";
  }
  return agreed(text) ? DeleteChoice::kSelected : DeleteChoice::kNothing;
}

}  // namespace fhr
