#pragma once
// The controls the account and proxy dialogs build alike: named push
// buttons that do not take Enter for themselves, and named line fields.
#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;
class QPushButton;

namespace fhr {

// A push button with the object name `name`; only the dialog's default
// button answers Enter.
QPushButton* NamedButton(const char* name, const QString& caption);

// A label whose mnemonic moves the focus to `buddy`.
QLabel* BuddyLabel(const QString& text, QWidget* buddy);

// A line field with the object name `name`, showing the record bytes `text`.
QLineEdit* NamedField(const char* name, const std::string& text);

}  // namespace fhr
