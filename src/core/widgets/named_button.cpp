/*
 * Builds each named push button of the program's dialogs, with auto-default turned off.
 */
#include "core/widgets/named_button.h"

#include <QPushButton>

namespace fhr {

QPushButton* NamedButton(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace fhr
