// How long the desktop's event loop keeps the user waiting. A probe, a
// precise timer due every 2 ms, records how late the loop comes to each due
// time; the 99th percentile of that lateness is the delay a key press or a
// repaint may meet. It is measured, in the main window driven through its
// own controls (offscreen), while nothing runs (the baseline) and in three
// situations:
//   get pass    Get Mail over 50,000 articles of an in-process news server,
//               1,000 of them tagged for the window's subject line and stored;
//   decryption  Decrypt on stored nym messages, run by the real gpg1 with the
//               test keys, the passphrase dialog answered as a user would;
//   scrolling   the list of 50,000 stored messages turned down from the top
//               by the wheel, a page each frame (16 ms), for 1,500 frames.
// Each prints p50, p99 and the largest delay, p99 as a ratio to the idle
// p99, and whether p99 stays under one frame (16 ms). The program's own
// pauses apply (FHR_PACE_SCALE is ignored).
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/widgets/qt_pacer.h"
#include "subjects/esub.h"
#include "support/data_dir_paths.h"
#include "support/decrypt_fixtures.h"
#include "support/fake_news_server.h"
#include "support/get_mail_dir.h"
#include "support/nym_store.h"
#include "support/temp_dir.h"
#include "ui/widgets/main_window.h"
#include "large_mailbox.h"
#include "percentile.h"

namespace fhr::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbePeriod = std::chrono::milliseconds(2);
constexpr double kFrameMs = 16.0;
constexpr int kArticles = 50000;
constexpr int kMatchEvery = 50;  // 1,000 of the 50,000 articles are tagged
constexpr int kMailboxMessages = 50000;
constexpr int kDecryptions = 10;
constexpr int kWheelTurns = 1500;  // 24 s of frames
constexpr const char* kGetCaption = " Get Mail  ";
constexpr const char* kCancelCaption = " Cancel  ";

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A precise timer due every kProbePeriod on a fixed grid. When it fires,
// every due time that has passed counts with its own lateness, so a stall
// of the loop weighs by its length, as input arriving at any moment during
// it would wait. It records while started, also in the nested event loops
// of dialogs and pauses.
class LatenessProbe {
 public:
  LatenessProbe() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      for (; due_ <= now; due_ += kProbePeriod) samples_.push_back(Milliseconds(now - due_));
      Arm();
    });
  }
  void Start() {
    due_ = Clock::now() + kProbePeriod;
    Arm();
  }
  void Stop() { timer_.stop(); }
  const std::vector<double>& samples() const { return samples_; }

 private:
  // Started for the next due time, rounded up to the timer's milliseconds
  // (at once when the loop came back to it only after that time).
  void Arm() {
    timer_.start(std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(due_ - Clock::now())));
  }

  QTimer timer_;
  Clock::time_point due_;
  std::vector<double> samples_;
};

// Any box is answered OK and printed: the figures of a run that showed one
// are suspect.
class PrintingBoxes : public MsgDialogHost {
 public:
  int Show(const MsgBox& box) override {
    std::fprintf(stderr, "box: %s\n", box.text.c_str());
    return kMrOk;
  }
};

// Runs the event loop until `done` holds (checked every 20 ms) or `limit`
// passes. False on the limit.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  QEventLoop loop;
  bool met = false;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) {
      met = true;
      loop.quit();
    }
  });
  check.start(20);
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  return met;
}

// The event loop left alone for `time`.
void RunFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

// The main window over `paths`, shown at a common size; null when it did
// not start.
std::unique_ptr<TFHRMainWin> ShowWindow(const ResolvedPaths& paths) {
  auto window = std::make_unique<TFHRMainWin>(paths);
  if (window->StartAborted()) return nullptr;
  window->resize(1024, 768);
  window->show();
  RunFor(std::chrono::milliseconds(200));
  return window;
}

struct Figures {
  std::string name;
  std::vector<double> samples;
};

// The idle loop: the probe alone, the window open and nothing running.
std::optional<Figures> Idle(const ResolvedPaths& paths) {
  auto window = ShowWindow(paths);
  if (!window) return std::nullopt;
  LatenessProbe probe;
  probe.Start();
  RunFor(std::chrono::seconds(3));
  probe.Stop();
  return Figures{"idle, the window open", probe.samples()};
}

// Get Mail over the in-process server, as the user starts it, until the
// pass has ended; every tagged article must be in the list afterwards.
std::optional<Figures> GetPass(const test::TempDir& dir) {
  test::FakeNewsServer server("alt.anonymous.messages", 1, kArticles);
  std::mt19937 random(20240601u);
  for (int n = kMatchEvery; n <= kArticles; n += kMatchEvery) {
    const std::optional<std::string> tag = MakeEncryptedSubject("desk nym", "desk pass");
    if (!tag) return std::nullopt;
    const std::string text = RandomArmour(random).Text();
    server.AddArticle(n, *tag, text.substr(0, text.size() - 2));  // the last CR LF ends the article
  }
  server.FillWithNoise();
  server.Start();
  const ResolvedPaths paths = test::DataDirPaths(dir);
  if (!test::PrepareGetMailDir(paths, "alt.anonymous.messages", "inn", server.port())) return std::nullopt;
  auto window = ShowWindow(paths);
  if (!window) return std::nullopt;
  auto* get = window->findChild<QPushButton*>("GetBtn");
  auto* list = window->findChild<QTableView*>("ListView");
  LatenessProbe probe;
  probe.Start();
  const auto start = Clock::now();
  QTimer::singleShot(0, get, &QPushButton::click);
  bool started = false;
  const bool ended = RunUntil(
      [&] {
        started = started || get->text() == kCancelCaption;
        return started && get->text() == kGetCaption;
      },
      std::chrono::minutes(3));
  probe.Stop();
  const int stored = list->model()->rowCount();
  std::printf("  get pass: %d articles, %d stored, %.1f s\n", kArticles, stored, Milliseconds(Clock::now() - start) / 1000);
  if (!ended || stored != kArticles / kMatchEvery) {
    std::fprintf(stderr, "the get pass %s with %d messages stored\n", ended ? "ended" : "did not end", stored);
    return std::nullopt;
  }
  return Figures{"get pass, 50,000 articles, 1,000 stored", probe.samples()};
}

// Answers every passphrase dialog with alice's passphrase as soon as it shows.
class PassphraseTyper {
 public:
  PassphraseTyper() {
    QObject::connect(&poll_, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* field = modal ? modal->findChild<QLineEdit*>("Phrase") : nullptr;
      if (field == nullptr || !modal->isVisible()) return;
      field->setText("alice pass");
      qobject_cast<QDialog*>(modal)->accept();
    });
    poll_.start(5);
  }

 private:
  QTimer poll_;
};

// Decrypt pressed on each of kDecryptions stored nym messages in turn; the
// probe records while each decryption runs.
std::optional<Figures> Decryptions(const test::TempDir& dir) {
  const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
  if (!fx.ok) {
    std::fprintf(stderr, "the decryption fixtures could not be made:\n%s\n", fx.log.c_str());
    return std::nullopt;
  }
  std::vector<test::StoredNymMessage> messages;
  for (int i = 0; i < kDecryptions; ++i) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "1703051422%05d", i);
    messages.push_back({test::NymMessageKey(stamp, "s"), "onelayer.txt"});
  }
  const ResolvedPaths paths = test::PrepareNymStore(fx, dir, messages);
  auto window = ShowWindow(paths);
  if (!window) return std::nullopt;
  auto* list = window->findChild<QTableView*>("ListView");
  auto* decrypt = window->findChild<QToolButton*>("DecryptBtn");
  auto* message = window->findChild<QPlainTextEdit*>("Message");
  PassphraseTyper typer;
  LatenessProbe probe;
  const auto start = Clock::now();
  for (int row = 0; row < kDecryptions; ++row) {
    list->selectRow(row);
    if (!RunUntil([decrypt] { return decrypt->isEnabled(); }, std::chrono::seconds(10))) {
      std::fprintf(stderr, "Decrypt was not offered for row %d\n", row);
      return std::nullopt;
    }
    probe.Start();
    decrypt->click();
    probe.Stop();
    if (!message->toPlainText().contains("Secret body for alice.")) {
      std::fprintf(stderr, "row %d was not decrypted:\n%s\n", row, qPrintable(message->toPlainText()));
      return std::nullopt;
    }
  }
  std::printf("  decryption: %d messages in %.1f s\n", kDecryptions, Milliseconds(Clock::now() - start) / 1000);
  return Figures{"decryption, " + std::to_string(kDecryptions) + " nym messages", probe.samples()};
}

// A wheel turn over the list, far enough for a whole page (a turn never
// scrolls more than one).
void TurnWheel(QTableView* list) {
  QWidget* viewport = list->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * 20),
                                                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

// The list of kMailboxMessages messages turned down from the top by the
// wheel, a page each frame, for kWheelTurns frames or to its bottom.
std::optional<Figures> Scrolling(const test::TempDir& dir) {
  const ResolvedPaths paths = test::DataDirPaths(dir);
  std::size_t fileSize = 0;
  const auto built = Clock::now();
  if (!BuildMailbox(paths.DbFileName(), kMailboxMessages, &fileSize)) return std::nullopt;
  std::printf("  scrolling: a mailbox of %d messages, %.1f MB, built in %.1f s\n", kMailboxMessages,
              static_cast<double>(fileSize) / 1e6, Milliseconds(Clock::now() - built) / 1000);
  auto window = ShowWindow(paths);
  if (!window) return std::nullopt;
  auto* list = window->findChild<QTableView*>("ListView");
  QScrollBar* bar = list->verticalScrollBar();
  if (list->model()->rowCount() != kMailboxMessages || bar->value() != 0) return std::nullopt;
  int turns = 0;
  QTimer frames;
  QObject::connect(&frames, &QTimer::timeout, [&] {
    if (turns == kWheelTurns || bar->value() == bar->maximum()) return;
    ++turns;
    TurnWheel(list);
  });
  LatenessProbe probe;
  probe.Start();
  const auto start = Clock::now();
  frames.start(static_cast<int>(kFrameMs));
  // The last turn's page painted, or the bottom reached.
  const bool done = RunUntil([&] { return turns == kWheelTurns || bar->value() == bar->maximum(); },
                             std::chrono::minutes(2));
  RunFor(std::chrono::milliseconds(100));
  frames.stop();
  probe.Stop();
  std::printf("  scrolling: %d wheel turns in %.1f s, down to row %d\n", turns,
              Milliseconds(Clock::now() - start) / 1000, list->rowAt(0));
  if (!done || list->rowAt(0) <= 0) {
    std::fprintf(stderr, "the list did not scroll (%d turns, at row %d)\n", turns, list->rowAt(0));
    return std::nullopt;
  }
  return Figures{"scrolling 50,000 rows, a page a frame", probe.samples()};
}

void PrintFigures(const Figures& figures, double idleP99) {
  const std::vector<double>& s = figures.samples;
  const double p99 = Percentile(s, 99);
  std::printf("%-42s %7zu %8.2f %8.2f %8.2f %9.1f   %s\n", figures.name.c_str(), s.size(), Percentile(s, 50), p99,
              *std::max_element(s.begin(), s.end()), p99 / idleP99, p99 < kFrameMs ? "yes" : "NO");
}

}  // namespace
}  // namespace fhr::bench

int main(int argc, char** argv) {
  using namespace fhr;
  using namespace fhr::bench;
  // The program's own pauses, whatever the tests' environment says.
  ::unsetenv("FHR_PACE_SCALE");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PrintingBoxes boxes;
  ScopedMsgDialogHost host(&boxes);
  QtPacer pacer;
  ScopedPacer pacerInstall(&pacer);

  test::TempDir idleDir, passDir, decryptDir, scrollDir;
  std::printf("Delay of the event loop: how late a %lld ms timer fires (ms)\n",
              static_cast<long long>(kProbePeriod.count()));
  const std::optional<Figures> idle = Idle(test::DataDirPaths(idleDir));
  if (!idle || idle->samples.empty()) {
    std::fprintf(stderr, "the window did not start\n");
    return 1;
  }
  int status = 0;
  std::vector<Figures> measured;
  for (std::optional<Figures> figures : {GetPass(passDir), Decryptions(decryptDir), Scrolling(scrollDir)}) {
    if (figures && !figures->samples.empty()) {
      measured.push_back(std::move(*figures));
    } else {
      status = 1;
    }
  }
  const double idleP99 = Percentile(idle->samples, 99);
  std::printf("%-42s %7s %8s %8s %8s %9s   %s\n", "", "samples", "p50", "p99", "max", "p99/idle", "p99 < 16 ms");
  PrintFigures(*idle, idleP99);
  for (const Figures& figures : measured) PrintFigures(figures, idleP99);
  return status;
}
