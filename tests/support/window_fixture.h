#pragma once
// The window tests' fixture (header only, like the other Qt helpers): a
// temporary data directory, prepared by the test before anything opens it,
// the message boxes scripted, and the main window over that directory; and
// a notification area the test plays, since none exists offscreen.
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/paths.h"
#include "support/data_dir_paths.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/tray_host.h"

namespace fhr::test {

// A notification area that is `available` or not and records what the
// window shows in it.
class PlayedTray : public TrayHost {
 public:
  explicit PlayedTray(bool available) : available_(available) {}
  bool Available() const override { return available_; }
  void Show(const QIcon&, const QString& tip) override {
    shown_ = true;
    tip_ = tip;
    ++shows_;
  }
  void Remove() override { shown_ = false; }
  bool Shown() const override { return shown_; }
  void SetMenu(QMenu* menu) override { menu_ = menu; }

  const QString& tip() const { return tip_; }
  int shows() const { return shows_; }
  QMenu* menu() const { return menu_; }

 private:
  bool available_;
  bool shown_ = false;
  QString tip_;
  int shows_ = 0;
  QMenu* menu_ = nullptr;
};

// Prepares the data directory in `dir` (files, settings, database) and
// returns its paths; the window opens over them afterwards.
using PrepareDataDir = std::function<ResolvedPaths(const TempDir& dir)>;

inline ResolvedPaths EmptyDataDir(const TempDir& dir) { return DataDirPaths(dir); }

struct WindowFixture {
  explicit WindowFixture(const PrepareDataDir& prepare = EmptyDataDir, TFHRMainWin::FirstRunWelcome welcome = {})
      : paths(prepare(dir)), window(paths, std::move(welcome)) {}

  // Replaces the window's notification area with one the test plays.
  PlayedTray* PlayTray(bool available) {
    auto played = std::make_unique<PlayedTray>(available);
    PlayedTray* tray = played.get();
    window.ReplaceTrayHost(std::move(played));
    return tray;
  }

  TempDir dir;
  ResolvedPaths paths;
  ScriptedMsgDialog boxes;
  TFHRMainWin window;
};

}  // namespace fhr::test
