/*
 * Puts text on the Qt clipboard. For hand-off text with a positive "clipclearsecs", it starts a
 * single-shot timer that clears the clipboard only when it still holds that exact text. Each
 * PutText drops the previous hand-off's copy and stops its timer, so only the latest hand-off can
 * be cleared.
 */
#include "handoff/widgets/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/settings.h"
#include "core/widgets/display_text.h"

namespace fhr {

QtClipboardHost::QtClipboardHost(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {
  clearTimer_.setSingleShot(true);
  connect(&clearTimer_, &QTimer::timeout, this, &QtClipboardHost::ClearIfStillOurs);
}

QtClipboardHost::~QtClipboardHost() { handedOff_.fill(QChar(' ')); }

void QtClipboardHost::PutText(const std::string& text, ClipboardUse use) {
  const QString shown = DisplayText(text);
  QGuiApplication::clipboard()->setText(shown);
  handedOff_.fill(QChar(' '));
  handedOff_.clear();
  clearTimer_.stop();
  clearSeconds_ = 0;
  // The setting is read on every call, so a change applies from the next hand-off.
  const int seconds = settings_.Int("clipclearsecs");
  // A plain copy or a setting of zero or less leaves clearSeconds_ at 0, which HandOffNotice
  // reports as text that stays.
  if (use != ClipboardUse::kHandOff || seconds <= 0) return;
  handedOff_ = shown;
  clearSeconds_ = seconds;
  clearTimer_.start(seconds * 1000);
}

std::string QtClipboardHost::HandOffNotice() const { return ClipboardHandOffNotice(clearSeconds_); }

void QtClipboardHost::ClearIfStillOurs() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Text the user copied since then differs from handedOff_ and is left alone; an empty handedOff_
  // clears nothing.
  if (!handedOff_.isEmpty() && clipboard->text() == handedOff_) clipboard->clear();
  handedOff_.fill(QChar(' '));
  handedOff_.clear();
}

}  // namespace fhr
