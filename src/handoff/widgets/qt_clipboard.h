#pragma once
// The desktop's clipboard as the hand-off's clipboard. Text a hand-off put
// there (a reply, a configuration message) holds decrypted mail or
// passwords: after "clipclearsecs" seconds it is taken off again when the
// clipboard still holds it. The user's own Copy stays.
#include <QObject>
#include <QString>
#include <QTimer>

#include "handoff/clipboard.h"

namespace fhr {

class Settings;

class QtClipboardHost : public QObject, public ClipboardHost {
 public:
  // `settings` must outlive the host.
  explicit QtClipboardHost(Settings& settings, QObject* parent = nullptr);
  ~QtClipboardHost() override;

  void PutText(const std::string& text, ClipboardUse use) override;
  // Names the seconds the last hand-off's text stays, as its timer runs.
  std::string HandOffNotice() const override;

 private:
  void ClearIfStillOurs();

  Settings& settings_;
  QTimer clearTimer_;
  QString handedOff_;
  int clearSeconds_ = 0;  // of the last hand-off; 0 when it stays
};

}  // namespace fhr
