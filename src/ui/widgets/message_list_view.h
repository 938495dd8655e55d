#pragma once
// The main window's message list. Typing in it jumps to the next row whose
// text in the current cell's column starts with what was typed. A Subject
// is made from its stored message, so searching that column would read
// every message it passes (all of them when nothing matches); a search
// begun there runs in the Date column instead, the one the list is sorted
// by, whose texts come from the keys.
#include <QTableView>

namespace fhr {

class MessageListView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

  void keyboardSearch(const QString& search) override;
};

}  // namespace fhr
