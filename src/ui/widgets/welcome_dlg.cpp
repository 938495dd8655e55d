/*
 * Builds and runs the first-run welcome dialog. The constructor lays out an enlarged bold heading,
 * the read-only welcome text, a shortcut box and the two buttons. It then sizes the dialog from
 * its font and the primary screen and centres it. ShowWelcome runs the dialog modally and, on OK
 * with the box both enabled and ticked, writes a desktop launcher for the running executable into
 * the folder the dialog checked. Success or failure is only logged, so a failed write still
 * returns true.
 */
#include "ui/widgets/welcome_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/version.h"
#include "core/widgets/centring.h"
#include "core/widgets/display_text.h"
#include "ui/desktop_launcher.h"
#include "ui/welcome_text.h"

Q_LOGGING_CATEGORY(lcWelcome, "fhr.instance", QtWarningMsg)

namespace fhr {

TWelcomeDlg::TWelcomeDlg(Settings& settings, std::string desktopDir, QWidget* owner)
    : PlacedDialog(settings, "", false, owner), desktopDir_(std::move(desktopDir)) {
  setObjectName(QStringLiteral("TWelcomeDlg"));
  setWindowTitle(DisplayText(ProgramTitle()));

  // Made inside the dialog, so its font starts from the dialog font.
  auto* heading = new QLabel(QString::fromUtf8(kWelcomeHeading), this);
  heading->setObjectName(QStringLiteral("Label1"));
  QFont large = heading->font();
  large.setBold(true);
  // With a 10-point dialog font the heading becomes 15-point bold.
  large.setPointSizeF(large.pointSizeF() * 1.5);
  heading->setFont(large);
  auto* text = new QTextEdit;
  text->setObjectName(QStringLiteral("RichEdit1"));
  text->setReadOnly(true);
  text->setPlainText(QString::fromUtf8(kWelcomeText));
  shortcut_ = new QCheckBox(QStringLiteral("&Create desktop shortcut"));
  shortcut_->setObjectName(QStringLiteral("Shortcut"));
  shortcut_->setChecked(true);
  // No desktop folder, or the launcher is there already: nothing to offer.
  const QString dir = QString::fromStdString(desktopDir_);
  // An empty path or one that is not a folder unticks the box; an existing launcher file only
  // disables it, leaving it ticked, which is why ShortcutWanted checks enabled as well as ticked.
  const bool hasDesktop = !desktopDir_.empty() && QFileInfo(dir).isDir();
  if (!hasDesktop) shortcut_->setChecked(false);
  shortcut_->setEnabled(hasDesktop && !QFileInfo::exists(QString::fromStdString(LauncherPath(desktopDir_))));
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  ok->setObjectName(QStringLiteral("OkBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(shortcut_);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text, 1);
  layout->addLayout(buttons);

  // A dialog font larger than the usual 10 points takes a larger dialog,
  // as far as the screen allows, so the text needs no more scrolling.
  const qreal scale = std::max<qreal>(1.0, QFontInfo(font()).pointSizeF() / 10.0);
  QSize size = (QSizeF(kWelcomeWidth, kWelcomeHeight) * scale).toSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The scaled size is capped at the primary screen's free area and then grown back to at least
  // the base size and the layout's minimum, so on a small screen the base size wins over the cap.
  if (screen) size = size.boundedTo(screen->availableGeometry().size());
  resize(size.expandedTo(QSize(kWelcomeWidth, kWelcomeHeight)).expandedTo(minimumSizeHint()));
  // Centring comes after the resize, so it places the final size.
  CentreOn(*this, nullptr);
  ok->setFocus();
}

bool TWelcomeDlg::ShortcutWanted() const { return shortcut_->isEnabled() && shortcut_->isChecked(); }

bool ShowWelcome(QWidget* owner, Settings& settings) {
  TWelcomeDlg dialog(settings, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString(),
                     owner);
  qCInfo(lcWelcome) << "first run: the welcome dialog is shown";
  // Cancel or the close box returns false and writes no launcher.
  if (dialog.exec() != QDialog::Accepted) return false;
  if (dialog.ShortcutWanted()) {
    std::string error;
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // The folder is the one kept by the dialog, the same one whose existence and launcher were
    // checked when the box was set up.
    if (WriteDesktopLauncher(dialog.desktopDir(), program, &error)) {
      qCInfo(lcWelcome).noquote() << "desktop shortcut written:" << QString::fromStdString(LauncherPath(dialog.desktopDir()));
    } else {
      qCWarning(lcWelcome).noquote() << "no desktop shortcut:" << DisplayText(error);
    }
  }
  return true;
}

}  // namespace fhr
