#pragma once
// The questions before stored messages are deleted, as every window that
// deletes them asks: the main window's Delete command and menu entries, and
// a message window's Delete.
namespace fhr {

// Where the deletion was asked for.
enum class DeleteEntry {
  kCommand,      // the tool bar's Delete and the Tools menu's entry
  kContextMenu,  // the list's and the panes' context menus
  kMessageWindow,
};

// What the user agreed to delete.
enum class DeleteChoice { kNothing, kSelected, kAll };

// Asks through MsgDialog. From the command: with no rows "Nothing to
// delete!"; with none selected two questions before everything goes; else
// one question for the selected rows ("message. Are you sure?" followed by
// three spaces, or "messages. ..."). The context menus ask the one question
// only (with two spaces after one message); a message window asks "Delete
// this message?". `rows` and `selected` count the main window's list.
DeleteChoice AskDelete(DeleteEntry entry, int rows, int selected);

}  // namespace fhr
