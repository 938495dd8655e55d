/*
 * Checks AskDelete against a table of cases. For each case, a ScriptedMsgDialog is loaded with the
 * answers its boxes will give. AskDelete is then called with the entry point, the number of listed
 * rows and the number selected. Both the returned DeleteChoice and the texts of every box that
 * appeared are compared. The table shows that the command asks twice before deleting all messages,
 * while the context menu and the message window ask once.
 */
#include "ui/delete_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/msgdialog.h"
#include "support/scripted_msgdialog.h"

namespace fhr {
namespace {

// Every way a deletion is asked for: the questions, in order, and what the
// answers agree to.
TEST(DeleteQuestion, AsksAsTheEntryAndTheSelectionSay) {
  // One row of the table. The scripted boxes consume the answers in order, and asked must equal
  // every box text shown, in that same order.
  struct Case {
    DeleteEntry entry;
    int rows, selected;
    std::vector<int> answers;
    std::vector<std::string> asked;
    DeleteChoice choice;
  } cases[] = {
      {DeleteEntry::kCommand, 0, 0, {kMrOk}, {"Nothing to delete!"}, DeleteChoice::kNothing},
      {DeleteEntry::kCommand,
       3,
       0,
       {kMrOk, kMrOk},
       {"Delete ALL messages in the database?", "Delete ALL messages. Are you sure?"},
       DeleteChoice::kAll},
      {DeleteEntry::kCommand, 3, 0, {kMrCancel}, {"Delete ALL messages in the database?"}, DeleteChoice::kNothing},
      {DeleteEntry::kCommand,
       3,
       0,
       {kMrOk, kMrCancel},
       {"Delete ALL messages in the database?", "Delete ALL messages. Are you sure?"},
       DeleteChoice::kNothing},
      {DeleteEntry::kCommand,
       3,
       1,
       {kMrOk},
       {"Delete the currently selected message. Are you sure?"},
       DeleteChoice::kSelected},
      {DeleteEntry::kCommand,
       3,
       2,
       {kMrCancel},
       {"Delete the currently selected messages. Are you sure?"},
       DeleteChoice::kNothing},
      {DeleteEntry::kContextMenu,
       3,
       1,
       {kMrOk},
       {"Delete the currently selected message. Are you sure?"},
       DeleteChoice::kSelected},
      {DeleteEntry::kContextMenu,
       3,
       0,
       {kMrOk},
       {"Delete the currently selected message. Are you sure?"},
       DeleteChoice::kSelected},
      {DeleteEntry::kContextMenu,
       3,
       3,
       {kMrOk},
       {"Delete the currently selected messages. Are you sure?"},
       DeleteChoice::kSelected},
      {DeleteEntry::kMessageWindow, 3, 0, {kMrOk}, {"Delete this message?"}, DeleteChoice::kSelected},
      {DeleteEntry::kMessageWindow, 3, 0, {kMrCancel}, {"Delete this message?"}, DeleteChoice::kNothing},
  };
  for (const Case& c : cases) {
    // A new scripted dialog is made for each case, so answers and texts never carry over from one
    // case to the next.
    test::ScriptedMsgDialog boxes;
    for (int answer : c.answers) boxes.Answer(answer);
    // The first expected text labels a failing case. Every case lists at least one text, so
    // front() is never taken on an empty vector.
    EXPECT_EQ(AskDelete(c.entry, c.rows, c.selected), c.choice) << c.asked.front();
    // Comparing the whole list also catches a box that should not appear, such as the second
    // confirmation after a Cancel.
    EXPECT_EQ(boxes.texts(), c.asked);
  }
}

}  // namespace
}  // namespace fhr
