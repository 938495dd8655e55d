#include "core/widgets/centring.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace fhr {

void CentreOn(QWidget& window, const QWidget* owner) {
  QRect around;
  QSize size = window.size();
  if (owner != nullptr) {
    around = owner->frameGeometry();
    // A window has no frame until it is shown; its frame will match the owner's.
    size += around.size() - owner->geometry().size();
  } else if (const QScreen* screen = window.screen()) {
    around = screen->availableGeometry();
  } else {
    return;
  }
  // Integer division truncates toward zero, so a window larger than its
  // owner stands above and to the left of it.
  window.move(around.left() + (around.width() - size.width()) / 2, around.top() + (around.height() - size.height()) / 2);
}

}  // namespace fhr
