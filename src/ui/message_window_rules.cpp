#include "ui/message_window_rules.h"

#include "articles/list_key.h"
#include "articles/message_text.h"

namespace fhr {

std::string MessageWindowCaption(const std::string& key, const StringList& lines) {
  return ExtractSender(lines) + "  " + ParseListKey(key).subject;
}

WindowPoint WindowCascade::Next(WindowPoint mainTopLeft, int width, int height, int screenWidth,
                                int screenHeight) {
  if (!origin_) {
    origin_ = WindowPoint{mainTopLeft.x + kStep, mainTopLeft.y + kStep};
    last_ = origin_;
    return *last_;
  }
  WindowPoint next{last_->x + kStep, last_->y + kStep};
  if (next.x + width > screenWidth - kStep) next.x = origin_->x;
  if (next.y + height > screenHeight - kStep) next.y = origin_->y;
  last_ = next;
  return next;
}

}  // namespace fhr
