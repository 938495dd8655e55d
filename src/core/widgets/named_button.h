#pragma once
// The push buttons of the program's own dialogs.
#include <QString>

class QPushButton;

namespace fhr {

// A push button with the object name `name` that never takes Enter for
// itself when it has the focus: only the dialog's default button answers
// Enter.
QPushButton* NamedButton(const char* name, const QString& caption);

}  // namespace fhr
