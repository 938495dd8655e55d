/*
 * Fills the verdict bar from a kept MessageVerdict. SetVerdict asks DescribeVerdict for a tone and
 * lines, and LookOf turns the tone into two colours and a standard icon. The bar then restyles its
 * own frame, sets the icon and the joined plain text, and shows itself. A verdict with no lines
 * clears the text and hides the bar instead.
 */
#include "ui/widgets/verdict_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "core/widgets/display_text.h"

namespace fhr {

namespace {

struct ToneLook {
  const char* background;
  const char* border;
  QStyle::StandardPixmap icon;
};

// Good, caution and danger each have their own colours and icon; neutral, and any value the switch
// does not name, falls through to the grey information look after the switch.
ToneLook LookOf(VerdictTone tone) {
  switch (tone) {
    case VerdictTone::kGood:
      return {"#dcefd8", "#5a9a4e", QStyle::SP_DialogApplyButton};
    case VerdictTone::kCaution:
      return {"#fbefc8", "#b8912a", QStyle::SP_MessageBoxWarning};
    case VerdictTone::kDanger:
      return {"#f6d3d0", "#b23a30", QStyle::SP_MessageBoxCritical};
    case VerdictTone::kNeutral:
      break;
  }
  return {"#e4e6ea", "#8a8f98", QStyle::SP_MessageBoxInformation};
}

}  // namespace

VerdictBar::VerdictBar(QWidget* parent) : QFrame(parent) {
  setObjectName("VerdictBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  icon_ = new QLabel;
  icon_->setObjectName("VerdictIcon");
  text_ = new QLabel;
  text_->setObjectName("VerdictText");
  // Plain text, so whatever DescribeVerdict returns is shown as written and never read as markup.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
  hide();
}

void VerdictBar::SetVerdict(const MessageVerdict& verdict) {
  // The verdict and tone are stored before the empty check, so Verdict(), HasVerdict() and Tone()
  // follow the last call even while the bar stays hidden.
  verdict_ = verdict;
  const VerdictWords words = DescribeVerdict(verdict);
  tone_ = words.tone;
  if (words.lines.empty()) {
    text_->clear();
    hide();
    return;
  }
  const ToneLook look = LookOf(tone_);
  setStyleSheet(QString("#VerdictBar { background: %1; border: 1px solid %2; }"
                        " #VerdictBar QLabel { color: #1b1b1b; background: transparent; }")
                    .arg(look.background, look.border));
  // The pixmap is cut to the style's small-icon size for this widget, so the icon matches the
  // bar's font scale rather than the icon's own size.
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  icon_->setPixmap(style()->standardIcon(look.icon, nullptr, this).pixmap(size, size));
  text_->setText(DisplayLines(words.lines).trimmed());
  show();
}

QString VerdictBar::Text() const { return text_->text(); }

}  // namespace fhr
