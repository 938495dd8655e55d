#include "gnupg/widgets/gpg_error_dialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/settings_widgets.h"

namespace fhr {
namespace {

constexpr int kLeastWidth = 400;
constexpr int kRoomBesideWidest = 40;

QStringList Shown(const StringList& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown << DisplayText(line);
  return shown;
}

}  // namespace

// The box asks the layout for the size its lines need.
class TGPGerrDlg::ErrorBox : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  void SetWanted(QSize size) {
    wanted_ = size;
    updateGeometry();
  }
  QSize sizeHint() const override { return wanted_; }
  QSize minimumSizeHint() const override { return {60, 40}; }

 private:
  QSize wanted_;
};

TGPGerrDlg::TGPGerrDlg(const StringList& errorLines, const StringList& statusLines, const Settings& settings,
                       QWidget* owner)
    : QDialog(owner), errorLines_(Shown(errorLines)), statusLines_(Shown(statusLines)) {
  setObjectName("GPGerrDlg");
  setWindowTitle("GPG Error");
  ApplyFontString(this, settings.Text("dialogfont"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("GPG reports :", this);
  label->setObjectName("Label1");
  layout->addWidget(label);

  errorBox_ = new ErrorBox(this);
  errorBox_->setObjectName("ErrorBox");
  errorBox_->setReadOnly(true);
  errorBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  errorBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  errorBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ApplyFontString(errorBox_, settings.Text("editorfont"), FontUse::kFixedWidth);
  // The box takes its parent's colour: a report, not a field to type in.
  QPalette palette = errorBox_->palette();
  palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
  errorBox_->setPalette(palette);
  errorBox_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(errorBox_, 1);

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenu1");
  QAction* copy = popup_->addAction("Copy");
  copy->setObjectName("Copy1");
  connect(copy, &QAction::triggered, errorBox_, &QPlainTextEdit::copy);
  QAction* selectAll = popup_->addAction("Select &all");
  selectAll->setObjectName("Selectall1");
  connect(selectAll, &QAction::triggered, errorBox_, &QPlainTextEdit::selectAll);
  connect(popup_, &QMenu::aboutToShow, this, [this, copy] { copy->setEnabled(errorBox_->textCursor().hasSelection()); });
  connect(errorBox_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(errorBox_->viewport()->mapToGlobal(at)); });

  auto* buttons = new QHBoxLayout;
  statusBtn_ = new QPushButton("More...", this);
  statusBtn_->setObjectName("StatusBtn");
  statusBtn_->setAutoDefault(false);
  statusBtn_->setVisible(!statusLines_.isEmpty());
  connect(statusBtn_, &QPushButton::clicked, this, &TGPGerrDlg::ToggleStatus);
  auto* okBtn = new QPushButton("Ok", this);
  okBtn->setObjectName("OkBtn");
  okBtn->setDefault(true);
  connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Ok stays centred; More... keeps to the left.
  buttons->addWidget(statusBtn_);
  buttons->addStretch(1);
  buttons->addWidget(okBtn);
  buttons->addStretch(1);
  buttons->addSpacing(statusBtn_->isVisible() ? statusBtn_->sizeHint().width() : 0);
  layout->addLayout(buttons);
  ShowLines();
  okBtn->setFocus();
}

void TGPGerrDlg::ToggleStatus() {
  showingStatus_ = !showingStatus_;
  statusBtn_->setText(showingStatus_ ? "Less..." : "More...");
  ShowLines();
}

void TGPGerrDlg::showEvent(QShowEvent* event) {
  // Fonts and style are final once the dialog is shown.
  ShowLines();
  QDialog::showEvent(event);
}

void TGPGerrDlg::ShowLines() {
  QStringList shown = errorLines_;
  if (showingStatus_) shown << "" << "-------------------" << "" << statusLines_;
  errorBox_->setPlainText(shown.join('\n'));
  FitToLines(shown);
}

// The box gets a line's height for each line and two more, and the width
// of the widest line and some room, the dialog at least 400 wide; never
// more than the screen holds (the box scrolls beyond that).
void TGPGerrDlg::FitToLines(const QStringList& shown) {
  const QFontMetrics metrics(errorBox_->font());
  // A line of the box is as high as the font's line spacing, which is at
  // least the height of "yY".
  const int lineHeight = std::max(metrics.lineSpacing(), metrics.boundingRect("yY").height());
  int widest = 0;
  for (const QString& line : shown) widest = std::max(widest, metrics.horizontalAdvance(line));
  // Room for the frame, the document's margins and a scroll bar, so the
  // lines fit without one.
  const int frame = 2 * errorBox_->frameWidth() + 2 * static_cast<int>(errorBox_->document()->documentMargin()) +
                    errorBox_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, errorBox_);
  const int boxHeight = lineHeight * (static_cast<int>(shown.size()) + 2) + frame;
  const int boxWidth = widest + kRoomBesideWidest + frame;

  errorBox_->SetWanted(QSize(boxWidth, boxHeight));
  layout()->activate();
  QSize wanted = layout()->sizeHint();
  wanted.setWidth(std::max(kLeastWidth, wanted.width()));
  const QScreen* screen = (parentWidget() != nullptr ? parentWidget()->screen() : this->screen());
  if (screen != nullptr) {
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    wanted = wanted.boundedTo(room);
  }
  resize(wanted);
}

void ShowGpgErrorDialog(const StringList& errorLines, const StringList& statusLines, const Settings& settings) {
  TGPGerrDlg dialog(errorLines, statusLines, settings, QApplication::activeWindow());
  dialog.exec();
}

}  // namespace fhr
