#pragma once
// The bar above a message's text that gives the program's verdict on it:
// an icon, a colour and the words of DescribeVerdict, one line per layer.
// It is filled from the verdict the program kept for the message, never
// from the text below it, so lines in a message that imitate the program's
// verification blocks remain just text. Hidden while the message's nym
// layer has not been opened.
#include <QFrame>

#include "articles/message_verdict.h"

class QLabel;

namespace fhr {

class VerdictBar : public QFrame {
  Q_OBJECT
 public:
  explicit VerdictBar(QWidget* parent = nullptr);

  void SetVerdict(const MessageVerdict& verdict);
  const MessageVerdict& Verdict() const { return verdict_; }
  // The bar has something to say (the nym layer is open).
  bool HasVerdict() const { return verdict_.Opened(); }
  // The tone of what it says, for tests and the help's screenshots.
  VerdictTone Tone() const { return tone_; }
  QString Text() const;

 private:
  MessageVerdict verdict_;
  VerdictTone tone_ = VerdictTone::kNeutral;
  QLabel* icon_ = nullptr;
  QLabel* text_ = nullptr;
};

}  // namespace fhr
