/*
 * Builds the pieces the message windows share: a hint split into tool and status tips, a flat icon
 * button, and an unwrapped text pane, each new widget returned without a parent.
 */
#include "ui/widgets/tool_controls.h"

#include <QIcon>
#include <QPlainTextEdit>
#include <QToolButton>

namespace fhr {

void SetHint(QWidget* widget, const QString& hint) {
  widget->setProperty("hint", hint);
  // With no bar, indexOf gives -1 and left(-1) keeps the whole text, so "Save" becomes the tool
  // tip with an empty status tip, while "Save | Store it" gives "Save" and "Store it".
  const int bar = hint.indexOf('|');
  widget->setToolTip(hint.left(bar).trimmed());
  widget->setStatusTip(bar < 0 ? QString() : hint.mid(bar + 1).trimmed());
}

QToolButton* IconButton(const char* name, const QIcon& icon) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setIcon(icon);
  button->setIconSize(QSize(22, 22));
  button->setMinimumSize(30, 30);
  return button;
}

QPlainTextEdit* Pane(const char* name) {
  auto* pane = new QPlainTextEdit;
  pane->setObjectName(name);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setContextMenuPolicy(Qt::CustomContextMenu);
  pane->document()->setDocumentMargin(6);
  return pane;
}

}  // namespace fhr
