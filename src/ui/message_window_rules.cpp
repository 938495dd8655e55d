/*
 * Builds a message window's caption and the WindowView its commands follow, and places new windows
 * in a cascade whose origin and last position stay in one WindowCascade object.
 */
#include "ui/message_window_rules.h"

#include "articles/list_key.h"
#include "articles/message_text.h"
#include "gnupg/pgp_markers.h"
#include "ui/header_filter.h"

namespace fhr {

std::string MessageWindowCaption(const std::string& key, const StringList& lines) {
  return ExtractSender(lines) + "  " + ParseListKey(key).subject;
}

WindowView MessageWindowView(const StringList& lines, bool textSelected) {
  WindowView view;
  view.rows = view.selected = 1;
  view.pane = PaneName::kMessage;
  // The selected row and the Message pane get the same values, since the window's one message is
  // both.
  view.selectedNeedDecryption = view.messagePaneNeedsDecryption = NeedsDecryption(lines);
  view.selectedWholeBlock = view.messagePaneWholeBlock = GPGIsPGPMessage(lines);
  view.paneEmpty = view.messagePaneEmpty = false;
  view.paneHasSelection = textSelected;
  return view;
}

WindowPoint WindowCascade::Next(WindowPoint mainTopLeft, int width, int height, int screenWidth,
                                int screenHeight) {
  if (!origin_) {
    // The first call fixes the origin, and later calls ignore mainTopLeft.
    origin_ = WindowPoint{mainTopLeft.x + kStep, mainTopLeft.y + kStep};
    last_ = origin_;
    return *last_;
  }
  WindowPoint next{last_->x + kStep, last_->y + kStep};
  // The axes wrap independently. For example, with a screen 1000 wide, width 400 and last x 600,
  // the next x is 625; 1025 exceeds 975, so x returns to the origin's column while y keeps
  // stepping.
  if (next.x + width > screenWidth - kStep) next.x = origin_->x;
  if (next.y + height > screenHeight - kStep) next.y = origin_->y;
  last_ = next;
  return next;
}

}  // namespace fhr
