/*
 * Two small factories for the record dialogs' controls: a label whose buddy is the given widget,
 * and a line field with an object name whose text is passed through DisplayText.
 */
#include "nntp/widgets/record_widgets.h"

#include <QLabel>
#include <QLineEdit>

#include "core/widgets/display_text.h"

namespace fhr {

QLabel* BuddyLabel(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

QLineEdit* NamedField(const char* name, const std::string& text) {
  auto* field = new QLineEdit(DisplayText(text));
  field->setObjectName(name);
  return field;
}

}  // namespace fhr
