#pragma once
// The help window: one window, reused for every topic, that shows the
// program's own HTML help pages with Back, Forward and Contents. Help and
// menu entries call ShowHelp; the window never loads anything from outside
// the help folder, and a link to a web site opens the user's browser only
// when the user follows it.
#include <QWidget>
#include <string>

class QAction;
class QTextBrowser;
class QUrl;

namespace fhr {

// Starts help for this run with the pages in `folder` (HelpFolderOf the
// program directory). Help counts as installed when the folder exists.
void HelpStart(const std::string& folder);
// Closes the help window and ends help.
void HelpEnd();
// Shows the page of `topic` (one of help_topic) in the help window, above
// `owner`'s window, or tells the user in an information message why there is
// no help. Help not started yet starts with the program directory's pages.
void ShowHelp(QWidget* owner, const char* topic);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The open help window, or null when there is none.
  static HelpWindow* Current();

  // Shows the page file `page` (a full path inside the window's folder).
  void ShowPage(const QString& page);
  // The file name of the page shown ("options.htm"); empty before the first.
  QString PageName() const;
  QTextBrowser* Browser() const { return browser_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend void ShowHelp(QWidget* owner, const char* topic);
  explicit HelpWindow(const QString& folder);

  // A modal dialog blocks every window but its own: while help is asked for
  // from one, the window belongs to that dialog, and it is set free again,
  // still showing, when the dialog closes.
  void Attach(QWidget* owner);
  void Detach();
  void Follow(const QUrl& link);
  void ShowContents();

  QString folder_;
  QTextBrowser* browser_;
  QAction* back_;
  QAction* forward_;
};

}  // namespace fhr
