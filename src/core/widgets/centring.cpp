#include "core/widgets/centring.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace fhr {

void CentreOn(QWidget& window, const QWidget* owner) {
  QRect around;
  if (owner != nullptr) {
    around = owner->frameGeometry();
  } else if (const QScreen* screen = window.screen()) {
    around = screen->availableGeometry();
  } else {
    return;
  }
  window.move(around.left() + (around.width() - window.width()) / 2,
              around.top() + (around.height() - window.height()) / 2);
}

}  // namespace fhr
