#pragma once
// The controls the message windows share: a hint in the program's
// "short | long" form, the flat icon buttons of a tool bar and a message
// text pane.
#include <QString>

class QIcon;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace fhr {

// A hint is "short | long": the short part is the tool tip, the long part
// the status tip; the whole text stays readable as the property "hint".
void SetHint(QWidget* widget, const QString& hint);

// A flat 30×30 tool bar button showing `icon`.
QToolButton* IconButton(const char* name, const QIcon& icon);

// A text pane without word wrap, with both scroll bars, its own context
// menu and the panes' inner margin.
QPlainTextEdit* Pane(const char* name);

}  // namespace fhr
