#pragma once
// The rules of a message window that are not drawing: its caption, the view
// its commands' rules see, and where each new window opens (the cascade).
#include <optional>
#include <string>

#include "core/stringlist.h"
#include "ui/command_state.h"

namespace fhr {

// The sender the lines name (ExtractSender), two blanks and the key's
// normalised subject (field 2).
std::string MessageWindowCaption(const std::string& key, const StringList& lines);

// A message window is the main window showing one selected message on its
// Message pane: the same rules decide its tool bar and menus. `lines` are
// the message's, `textSelected` whether some of its text is selected.
WindowView MessageWindowView(const StringList& lines, bool textSelected);

struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint&) const = default;
};

// Places message windows one after another, each 25 pixels right of and
// below the one before, for the whole program run. The first starts 25
// pixels from the main window's top-left corner (the origin); a window that
// would come within 25 pixels of the screen's right or bottom edge goes back
// to the origin's column or row. Closing windows does not move it back.
class WindowCascade {
 public:
  static constexpr int kStep = 25;

  // The top-left corner of the next window of `width` × `height` on a
  // screen of `screenWidth` × `screenHeight`, given the main window's
  // top-left corner (used only for the first window).
  WindowPoint Next(WindowPoint mainTopLeft, int width, int height, int screenWidth, int screenHeight);

 private:
  std::optional<WindowPoint> origin_;
  std::optional<WindowPoint> last_;
};

}  // namespace fhr
