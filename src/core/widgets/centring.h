#pragma once
// Puts a window in the middle of the window it belongs to, or of the screen
// when it belongs to none.
class QWidget;

namespace fhr {


// frame, or of the available area of the screen `window` is on when `owner`
// is null.
void CentreOn(QWidget& window, const QWidget* owner);

}  // namespace fhr
