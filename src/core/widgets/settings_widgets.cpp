/*
 * Turns font strings and stored window placements into widget settings, and reads them back. A
 * font string is parsed into a FontSpec and set on the widget's font and palette. A placement is
 * parsed from, or formatted into, a value under the settings section, and is applied field by
 * field so that missing fields keep the window's current values. Placements are saved only while
 * the window is in its normal state. The main form's variant also carries the message list's
 * height and the header's column widths.
 */
#include "core/widgets/settings_widgets.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPalette>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/font_string.h"
#include "core/placement.h"
#include "core/settings.h"

namespace fhr {
namespace {

// Any of these bits makes a window's state other than normal; IsNormal tests them and
// ApplyWindowPlacement clears them.
constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

// The value holds red in the low byte, then green, then blue: 0x0000FF gives pure red and 0xFF0000
// pure blue.
QColor ColorFromValue(int value) {
  const auto bgr = static_cast<unsigned>(value);
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

int ValueFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ApplyWindowPlacement(QWidget* window, const WindowPlacement& p) {
  window->move(p.left.value_or(window->x()), p.top.value_or(window->y()));
  window->resize(p.width.value_or(window->width()), p.height.value_or(window->height()));
  // Clears maximized, minimized and full screen while keeping the other state bits, then adds
  // maximized only for the stored maximized state.
  const Qt::WindowStates normal = window->windowState() & ~kNotNormal;
  window->setWindowState(p.state == kWindowStateMaximized ? normal | Qt::WindowMaximized
                                                          : normal);
}

WindowPlacement CurrentPlacement(const QWidget* window) {
  // The state is always reported as normal; both save functions call this only after IsNormal has
  // held.
  return {window->x(), window->y(), window->width(), window->height(), kWindowStateNormal};
}

bool IsNormal(const QWidget* window) { return !(window->windowState() & kNotNormal); }

void SetListHeight(QWidget* list, int height) {
  auto* splitter = qobject_cast<QSplitter*>(list->parentWidget());
  if (!splitter || splitter->orientation() != Qt::Vertical || splitter->count() < 2) {
    list->resize(list->width(), height);
    return;
  }
  QList<int> sizes = splitter->sizes();
  const int index = splitter->indexOf(list);
  // The pane after the list gives or takes the difference, or the one before it when the list is
  // last. With sizes 300 and 200 and the list first, a height of 350 leaves the neighbour 150; the
  // neighbour never goes below 0.
  const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
  sizes[neighbour] = std::max(0, sizes[neighbour] - (height - sizes[index]));
  sizes[index] = height;
  splitter->setSizes(sizes);
}

// The face when it is installed, else the desktop's font for that use.
void SetFaceOrDesktops(QFont& font, const QString& face, FontUse use) {
  if (QFontDatabase::hasFamily(face)) {
    font.setFamily(face);
    return;
  }
  const QFont desktop = QFontDatabase::systemFont(use == FontUse::kFixedWidth ? QFontDatabase::FixedFont
                                                                             : QFontDatabase::GeneralFont);
  // Families and style hint are copied rather than the whole font, so the size and styles set
  // afterwards still apply.
  font.setFamilies(desktop.families());
  font.setStyleHint(desktop.styleHint());
}

}  // namespace

void ApplyFontString(QWidget* widget, const std::string& font_string, FontUse use) {
  const FontSpec parsed = ParseFontString(font_string);
  QFont font = widget->font();
  SetFaceOrDesktops(font, QString::fromStdString(parsed.face), use);
  font.setPointSize(parsed.size);
  font.setItalic(parsed.italic);
  font.setBold(parsed.bold);
  font.setUnderline(parsed.underline);
  font.setStrikeOut(parsed.strikeout);
  widget->setFont(font);
  if ((static_cast<unsigned>(parsed.color) & 0xFF000000u) == 0) {
    // The disabled group keeps the style's dimmed colours, so a disabled
    // control still looks disabled.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, QPalette::WindowText, ColorFromValue(parsed.color));
      palette.setColor(group, QPalette::Text, ColorFromValue(parsed.color));
    }
    widget->setPalette(palette);
  }
}

std::string FontString(const QWidget* widget) {
  const QFont font = widget->font();
  FontSpec parsed;
  parsed.face = font.family().toStdString();
  // A font sized in pixels reports a point size of -1, so the size FontSpec starts with is kept;
  // 10.5 points rounds to 11.
  if (font.pointSizeF() > 0) parsed.size = static_cast<int>(std::lround(font.pointSizeF()));
  parsed.italic = font.italic();
  parsed.bold = font.bold();
  parsed.underline = font.underline();
  parsed.strikeout = font.strikeOut();
  parsed.color = ValueFromColor(widget->palette().color(QPalette::Active, QPalette::WindowText));
  return FontString(parsed);
}

void LoadPlacement(QWidget* window, const Settings& settings, std::string_view name) {
  ApplyWindowPlacement(window, ParseWindowPlacement(settings.Read(kSettingsSection, name)));
}

bool SavePlacement(const QWidget* window, Settings& settings, std::string_view name) {
  if (!IsNormal(window)) return false;
  return settings.Write(kSettingsSection, name, FormatWindowPlacement(CurrentPlacement(window)));
}

void LoadMainPlacement(QWidget* window, const Settings& settings, std::string_view name,
                       QWidget* list, QHeaderView* columns) {
  const MainPlacement p = ParseMainPlacement(settings.Read(kSettingsSection, name));
  ApplyWindowPlacement(window, p.window);
  if (p.list_height) SetListHeight(list, *p.list_height);
  // Only as many widths as both the value and the header hold are applied; an empty width leaves
  // its column as it is.
  const int count = std::min(columns->count(), static_cast<int>(p.columns.size()));
  for (int i = 0; i < count; ++i) {
    const auto width = p.columns[static_cast<std::size_t>(i)];
    if (width) columns->resizeSection(i, *width);
  }
}

bool SaveMainPlacement(const QWidget* window, Settings& settings, std::string_view name,
                       const QWidget* list, const QHeaderView* columns) {
  if (!IsNormal(window)) return false;
  // The list height saved is the widget's height, the quantity SetListHeight later restores as the
  // list's share.
  MainPlacement p{CurrentPlacement(window), list->height(), {}};
  for (int i = 0; i < columns->count(); ++i) p.columns.push_back(columns->sectionSize(i));
  return settings.Write(kSettingsSection, name, FormatMainPlacement(p));
}

std::string PlacementFingerprint(const QWidget* window, const QWidget* list,
                                 const QHeaderView* columns) {
  std::string print = std::to_string(window->x()) + std::to_string(window->y()) +
                      std::to_string(window->width()) + std::to_string(window->height());
  for (int i = 0; i < columns->count(); ++i) print += std::to_string(columns->sectionSize(i));
  return print + std::to_string(list->height());
}

}  // namespace fhr
