#pragma once
// The controls the account and proxy dialogs build alike: labels for their
// fields and named line fields (their buttons are core/widgets/named_button.h).
#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

namespace fhr {

// A label whose mnemonic moves the focus to `buddy`.
QLabel* BuddyLabel(const QString& text, QWidget* buddy);

// A line field with the object name `name`, showing the record bytes `text`.
QLineEdit* NamedField(const char* name, const std::string& text);

}  // namespace fhr
