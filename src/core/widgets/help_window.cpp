/*
 * Keeps one help window for the whole run, together with the help pages it browses. Both live in
 * function-local statics: Pages holds the started folder and the topic lookup, and Window holds a
 * QPointer that turns null once the window is deleted. ShowHelp starts help when needed, finds the
 * topic's page, attaches the window to a modal owner, loads the page and raises the window.
 * HelpBrowser and Follow load only local files whose canonical path lies inside the help folder,
 * and they hand http, https and mailto links to the desktop. Attach, Detach and eventFilter move
 * the window between a modal dialog and no parent.
 */
#include "core/widgets/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/paths.h"

namespace fhr {
namespace {

HelpPages& Pages() {
  static HelpPages pages;
  return pages;
}

// QPointer resets itself when the window is destroyed, whether by HelpEnd, by deleteLater on quit
// or together with a parent dialog, so isNull tells ShowHelp when it must make a new window.
QPointer<HelpWindow>& Window() {
  static QPointer<HelpWindow> window;
  return window;
}

// The browser of the help window: reads only files of the help folder, so a
// page can show its own pictures and style sheet but reach nothing else.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QString folder) : folder_(std::move(folder)) {}

  // canonicalFilePath resolves ".." and links, and it is empty for a missing file, so a path that
  // leads out of the folder fails the prefix test. The trailing "/" in folder_ keeps
  // "/opt/helpx/a" from matching "/opt/help".
  bool Inside(const QUrl& url) const {
    if (!url.isLocalFile()) return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && path.startsWith(folder_);
  }

  QVariant loadResource(int type, const QUrl& name) override {
    // A relative name such as "pic.png" is resolved against the page shown before it is checked. A
    // refused resource gives an empty QVariant, so it simply does not appear.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    return Inside(url) ? QTextBrowser::loadResource(type, url) : QVariant();
  }

 private:
  QString folder_;  // canonical, ending with "/"
};

bool IsOutsideLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // The scheme is lowered first, so "HTTPS:" counts as well.
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

}  // namespace

void HelpStart(const std::string& folder) { Pages().Start(folder); }

void HelpEnd() {
  // Deleting a null pointer does nothing, so this works when no window was ever opened.
  delete Window().data();
  Pages().End();
}

void ShowHelp(QWidget* owner, const char* topic) {
  if (!Pages().Started()) Pages().Start(HelpFolderOf(ProgramDirectory()));
  const HelpLookup found = Pages().Find(topic);
  // A non-empty problem means there is no page, and the window is neither made nor changed.
  if (!found.problem.empty()) {
    MsgDialog(found.problem, MsgKind::Information, kMbOk);
    return;
  }
  QPointer<HelpWindow>& window = Window();
  const bool first = window.isNull();
  if (first) window = new HelpWindow(QString::fromStdString(Pages().Folder()));
  window->Attach(owner);
  window->ShowPage(QString::fromStdString(found.pageFile));
  // Only a newly made window is centred over the owner's top window. A reused window stays where
  // it was.
  if (first && owner != nullptr) {
    const QRect area = owner->window()->frameGeometry();
    window->move(area.center() - window->rect().center());
  }
  window->show();
  window->raise();
  window->activateWindow();
}

HelpWindow* HelpWindow::Current() { return Window().data(); }

HelpWindow::HelpWindow(const QString& folder) {
  setObjectName("HelpWindow");
  setWindowFlag(Qt::Window);
  // Open help never keeps the program running once its main window is
  // closed, and goes with the program when it ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
  // Inside compares canonical paths, so the folder must be canonical too, or a folder reached
  // through a link would refuse every page.
  folder_ = QFileInfo(folder).canonicalFilePath() + "/";
  browser_ = new HelpBrowser(folder_);
  browser_->setObjectName("HelpBrowser");
  // With link opening off, every click reaches Follow through anchorClicked instead of the browser
  // loading it itself.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->document()->setDocumentMargin(10);

  auto* bar = new QToolBar;
  bar->setObjectName("HelpToolBar");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  back_ = bar->addAction("&Back");
  back_->setObjectName("HelpBack");
  back_->setShortcut(QKeySequence::Back);
  back_->setToolTip("Back (Alt+Left)");
  back_->setEnabled(false);
  forward_ = bar->addAction("&Forward");
  forward_->setObjectName("HelpForward");
  forward_->setShortcut(QKeySequence::Forward);
  forward_->setToolTip("Forward (Alt+Right)");
  forward_->setEnabled(false);
  QAction* contents = bar->addAction("&Contents");
  contents->setObjectName("HelpContents");
  contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
  contents->setToolTip("Contents (Alt+Home)");
  auto* close = new QAction("Close", this);
  close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Close});
  addAction(close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(browser_, 1);

  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(contents, &QAction::triggered, this, &HelpWindow::ShowContents);
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::Follow);
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this] { setWindowTitle(browser_->documentTitle().isEmpty() ? "fhr help" : browser_->documentTitle()); });

  const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
  QSize size(780, 640);
  // The window is at most nine tenths of the screen: on 800 × 600 that is 720 × 540, while on 1280
  // × 720 the limit of 1152 × 648 leaves 780 × 640.
  if (screen.isValid()) size = size.boundedTo(screen.size() * 9 / 10);
  resize(size);
}

void HelpWindow::ShowPage(const QString& page) {
  const QUrl url = QUrl::fromLocalFile(page);
  // Asking again for the page already shown leaves the browser as it is.
  if (browser_->source() == url) return;
  browser_->setSource(url);
}

QString HelpWindow::PageName() const { return browser_->source().fileName(); }

void HelpWindow::ShowContents() {
  const HelpLookup found = Pages().Find(help_topic::kContents);
  if (!found.problem.empty()) {
    MsgDialog(found.problem, MsgKind::Information, kMbOk);
    return;
  }
  ShowPage(QString::fromStdString(found.pageFile));
}

void HelpWindow::Follow(const QUrl& link) {
  if (IsOutsideLink(link)) {
    QDesktopServices::openUrl(link);
    return;
  }
  const QUrl target = browser_->source().resolved(link);
  // The static_cast holds because the constructor always makes browser_ a HelpBrowser. A target
  // outside the folder is ignored without a message.
  if (static_cast<HelpBrowser*>(browser_)->Inside(target)) browser_->setSource(target);
}

void HelpWindow::Attach(QWidget* owner) {
  QWidget* top = owner != nullptr ? owner->window() : nullptr;
  // Only a modal top-level window becomes the parent; for any other owner the window stays free.
  QWidget* host = top != nullptr && top->isModal() ? top : nullptr;
  // When the window already has that parent, or already has none and should stay so, nothing
  // changes.
  if (parentWidget() == host) return;
  if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
  // setParent hides the widget, and its placement may not survive the change, so both the geometry
  // and the visibility are saved first and restored afterwards.
  const QRect placed = geometry();
  const bool wasVisible = isVisible();
  setParent(host, Qt::Window);
  setGeometry(placed);
  // Watching the host for Hide lets the window leave before the dialog closes, since the dialog
  // may be deleted then.
  if (host != nullptr) host->installEventFilter(this);
  if (wasVisible) show();
}

void HelpWindow::Detach() {
  // The dialog may be deleted as soon as it has closed, and this window with
  // it while it is its child: it leaves at once, not later.
  const bool wasVisible = isVisible();
  const QRect placed = geometry();
  parentWidget()->removeEventFilter(this);
  setParent(nullptr, Qt::Window);
  setGeometry(placed);
  if (wasVisible) show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a Hide of the current parent sets the window free. The event is passed on, not consumed.
  if (watched == parentWidget() && event->type() == QEvent::Hide) Detach();
  return QWidget::eventFilter(watched, event);
}

}  // namespace fhr
