// Opening a large mailbox in the main window (offscreen) and showing the
// list's first screen, for plain databases of 10,000 and 50,000 messages of
// realistic sizes, as a ratio to the least any reader must do in the same
// run: read the file, walk its index to the inbox, find the newest screen of
// keys and inflate their records (the goal is at most 2). Then the 50,000-row
// list is scrolled from top to bottom a page at a time, each step painted at
// once, and the step times are printed at the 50th and 99th percentiles (the
// goal is under 16 ms at the 99th), and the oldest message's date is typed
// in the list to jump to it, a search that passes every row. Last, each
// mailbox is switched to secure mode and opened again, as a ratio to gpg1
// alone decrypting the same file plus the plain least work (the goal is at
// most 1.2).
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "articles/list_key.h"
#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/stringlist.h"
#include "storage/fhrdb.h"
#include "storage/secure_file.h"
#include "support/scripted_passphrase_prompt.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_list_model.h"
#include "large_mailbox.h"
#include "percentile.h"

namespace {

using fhr::bench::BuildMailbox;
using fhr::bench::Percentile;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time this thread has used: on a busy machine a step's wall
// time also holds the time other programs had the processor.
double ThreadMilliseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Any box start-up shows is answered OK and printed: the figures of a run
// that showed one are suspect.
class PrintingBoxes : public fhr::MsgDialogHost {
 public:
  int Show(const fhr::MsgBox& box) override {
    std::fprintf(stderr, "box: %s\n", box.text.c_str());
    return fhr::kMrOk;
  }
};

// The least work of opening, on the file's own format: 32-bit little-endian
// integers, each block's payload a flags word, a length L and L bytes of one
// zlib stream; a folder's stream holds its names (each ending in CR LF),
// followed by one payload position per name.
class RawReader {
 public:
  explicit RawReader(std::string bytes) : bytes_(std::move(bytes)) {}

  int32_t Int(std::size_t at) const {
    uint32_t v = 0;
    std::memcpy(&v, bytes_.data() + at, 4);
    return static_cast<int32_t>(v);  // the file is little-endian, as is this machine
  }

  std::string Inflate(int32_t payload) const {
    const auto length = static_cast<uLong>(Int(static_cast<std::size_t>(payload) + 4));
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data())) + payload + 8;
    z.avail_in = static_cast<uInt>(length);
    std::string out;
    int rc = Z_OK;
    while (rc == Z_OK) {
      const std::size_t had = out.size();
      out.resize(had + 4 * length + 64);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
      z.avail_out = static_cast<uInt>(out.size() - had);
      rc = inflate(&z, Z_NO_FLUSH);
      out.resize(out.size() - z.avail_out);
    }
    inflateEnd(&z);
    return out;
  }

  // The names of the folder at `payload` and their positions.
  void Folder(int32_t payload, std::vector<std::string_view>* names, std::vector<int32_t>* positions,
              std::string* text) const {
    *text = Inflate(payload);
    names->clear();
    std::size_t start = 0;
    for (std::size_t end; (end = text->find("\r\n", start)) != std::string::npos; start = end + 2) {
      names->emplace_back(text->data() + start, end - start);
    }
    const std::size_t positionsAt = static_cast<std::size_t>(payload) + 8 + static_cast<std::size_t>(Int(static_cast<std::size_t>(payload) + 4));
    positions->resize(names->size());
    for (std::size_t i = 0; i < names->size(); ++i) (*positions)[i] = Int(positionsAt + 4 * i);
  }

 private:
  std::string bytes_;
};

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(file)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Read the file, walk to the inbox, pick the newest `screen` keys and
// inflate their records. Returns the bytes inflated, so nothing is skipped.
std::size_t Baseline(const std::string& file, int screen) {
  const RawReader reader(ReadFile(file));
  std::vector<std::string_view> names;
  std::vector<int32_t> positions;
  std::string rootText;
  reader.Folder(reader.Int(static_cast<std::size_t>(reader.Int(11))), &names, &positions, &rootText);
  const auto inbox = std::find(names.begin(), names.end(), "inbox") - names.begin();
  std::vector<std::string_view> keys;
  std::vector<int32_t> records;
  std::string inboxText;
  reader.Folder(positions[static_cast<std::size_t>(inbox)], &keys, &records, &inboxText);
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto shown = std::min<std::size_t>(static_cast<std::size_t>(screen), order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
  std::size_t inflated = 0;
  for (std::size_t i = 0; i < shown; ++i) inflated += reader.Inflate(records[order[i]]).size();
  return inflated;
}

constexpr const char kPassphrase[] = "bench secure passphrase";

// Switches the database to secure mode and saves it: the plain file is
// replaced by the encrypted one (and erased).
bool MakeSecure(const std::string& file, fhr::test::ScriptedPassphrasePrompt& prompt) {
  auto db = fhr::OpenMailDatabase(file);
  std::string notice;
  prompt.TypeTwice(kPassphrase);
  return db && db->ToggleSecureMode(&notice) && db->SaveDatabase() && db->IsSecure();
}

// gpg1 alone decrypting the secure file's gpg part (written beside it as
// `encrypted`), its output read whole into memory, as any reader must.
class GpgAlone {
 public:
  GpgAlone(const std::string& dir, const std::string& secureFile) : dir_(dir) {
    const std::string file = ReadFile(secureFile);
    std::string_view encrypted;
    if (!fhr::SplitSecureFile(file, &encrypted, &length_)) return;
    std::ofstream(dir_ + "/alone.gpg", std::ios::binary).write(encrypted.data(), static_cast<std::streamsize>(encrypted.size()));
    std::ofstream(dir_ + "/alone.pass") << kPassphrase << "\n";
  }

  // The milliseconds of one decryption; negative when gpg1 failed.
  double Run() const {
    const auto start = Clock::now();
    int out[2];
    if (::pipe(out) != 0) return -1;
    std::vector<std::string> args{"gpg1", "--homedir", dir_, "--batch", "--no-tty", "--quiet",
                                  "--passphrase-file", dir_ + "/alone.pass", "-d", dir_ + "/alone.gpg"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "gpg1", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string image(length_, '\0');
    std::size_t got = 0;
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], image.data() + got, std::max<std::size_t>(image.size() - got, 1))) > 0;) {
      got += static_cast<std::size_t>(n);
      if (got == image.size()) image.resize(image.size() + 65536);
    }
    ::close(out[0]);
    int status = 1;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    if (status != 0 || got != length_) return -1;
    return MillisecondsSince(start);
  }

 private:
  std::string dir_;
  std::uint64_t length_ = 0;
};

struct Opened {
  std::unique_ptr<fhr::TFHRMainWin> window;
  QTableView* list = nullptr;
  double milliseconds = 0;
};

// The window built, shown and its list's first screen painted.
Opened OpenWindow(const fhr::ResolvedPaths& paths) {
  Opened opened;
  const auto start = Clock::now();
  opened.window = std::make_unique<fhr::TFHRMainWin>(paths);
  if (opened.window->StartAborted()) return opened;
  opened.window->resize(1024, 768);
  opened.window->show();
  QCoreApplication::processEvents();
  opened.list = opened.window->findChild<QTableView*>("ListView");
  opened.list->viewport()->repaint();
  opened.milliseconds = MillisecondsSince(start);
  return opened;
}

int VisibleRows(QTableView* list) {
  const int first = list->rowAt(0);
  const int last = list->rowAt(list->viewport()->height() - 1);
  return (last < 0 ? list->model()->rowCount() - 1 : last) - first + 1;
}

struct Steps {
  std::vector<double> wall;
  std::vector<double> processor;
};

// Page by page from the top to the bottom, each page painted at once.
Steps ScrollSteps(QTableView* list) {
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(0);
  QCoreApplication::processEvents();
  Steps steps;
  while (bar->value() < bar->maximum()) {
    const auto start = Clock::now();
    const double used = ThreadMilliseconds();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    list->viewport()->repaint();
    steps.processor.push_back(ThreadMilliseconds() - used);
    steps.wall.push_back(MillisecondsSince(start));
  }
  return steps;
}

// Types the date of the oldest message (the last rows) into the list as one
// search from the top row and prints how long the search alone and the
// whole jump took (selecting the row shows its message, with the window's
// 50 ms pause), and how many rows the search made.
void TypeToSearch(QTableView* list, int count) {
  auto* model = qobject_cast<fhr::MessageListModel*>(list->model());
  list->setCurrentIndex(model->index(0, fhr::MessageListModel::kDate));
  QCoreApplication::processEvents();
  const std::string& last = model->keys()[static_cast<std::size_t>(count - 1)];
  const QString oldest = QString::fromStdString(fhr::StampDisplayDate(fhr::StampOf(last)));
  const std::size_t before = model->ComputedRows();
  auto start = Clock::now();
  model->match(model->index(1, fhr::MessageListModel::kDate), Qt::DisplayRole, oldest);
  const double searched = MillisecondsSince(start);
  const std::size_t made = model->ComputedRows() - before;
  start = Clock::now();
  list->keyboardSearch(oldest);
  list->viewport()->repaint();
  const double jumped = MillisecondsSince(start);
  std::printf("  typing the oldest date \"%s\" in the %d-row list: search %.1f ms (%zu rows made), "
              "jump to row %d and show its message %.1f ms\n",
              qPrintable(oldest), count, searched, made, list->currentIndex().row(), jumped);
}

void PrintSteps(const char* what, const std::vector<double>& steps) {
  std::printf("    %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal p99 < 16 ms)\n", what, Percentile(steps, 50),
              Percentile(steps, 99), *std::max_element(steps.begin(), steps.end()));
}

std::string ProgramDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  PrintingBoxes boxes;
  fhr::ScopedMsgDialogHost host(&boxes);
  fhr::test::ScriptedPassphrasePrompt prompt;
  char dirTemplate[] = "/tmp/fhr-bench-open-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  int status = 0;

  // The sizes to measure may be given on the command line.
  std::vector<int> counts{0, 10000, 50000};
  if (argc > 1) counts.clear();
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  for (const int count : counts) {
    const std::string dataDir = dir + "/n" + std::to_string(count);
    std::filesystem::create_directories(dataDir);
    fhr::ResolvedPaths paths;
    paths.appDir = ProgramDir();
    paths.dataDir = dataDir + "/";
    paths.gnupgHome = dataDir;
    std::size_t fileSize = 0;
    const auto built = Clock::now();
    if (!BuildMailbox(paths.DbFileName(), count, &fileSize)) {
      std::fprintf(stderr, "could not build the mailbox of %d messages\n", count);
      status = 1;
      break;
    }
    std::printf("%d messages: %.1f MB file, built in %.1f s\n", count, static_cast<double>(fileSize) / 1e6,
                MillisecondsSince(built) / 1000);
    // A first open writes the settings of a first run; only later ones count.
    int screen = 0;
    {
      Opened warm = OpenWindow(paths);
      if (!warm.list) {
        std::fprintf(stderr, "the window did not start\n");
        status = 1;
        break;
      }
      screen = VisibleRows(warm.list);
    }
    std::vector<double> window;
    std::vector<double> baseline;
    std::size_t rowsRead = 0;
    for (int run = 0; run < 5; ++run) {
      auto start = Clock::now();
      if (count > 0 && Baseline(paths.DbFileName(), screen) == 0) status = 1;
      baseline.push_back(MillisecondsSince(start));
      Opened opened = OpenWindow(paths);
      window.push_back(opened.milliseconds);
      rowsRead = qobject_cast<fhr::MessageListModel*>(opened.list->model())->ComputedRows();
      if (run == 4 && count == 50000) {
        const Steps steps = ScrollSteps(opened.list);
        std::printf("  scrolling %d rows top to bottom: %zu page steps of %d rows\n", count, steps.wall.size(), screen);
        PrintSteps("wall time per step", steps.wall);
        PrintSteps("processor time per step", steps.processor);
        TypeToSearch(opened.list, count);
      }
    }
    if (count == 0) {
      std::printf("  window start-up with an empty mailbox: %.1f ms (median of 5)\n", Median(window));
      continue;
    }
    std::printf("  open and show the first screen: window %.1f ms, baseline %.1f ms (%d records inflated), "
                "rows read by the list %zu, ratio %.2f (goal <= 2)\n",
                Median(window), Median(baseline), screen, rowsRead, Median(window) / Median(baseline));

    if (!MakeSecure(paths.DbFileName(), prompt)) {
      std::fprintf(stderr, "could not switch the mailbox of %d messages to secure mode\n", count);
      status = 1;
      break;
    }
    const GpgAlone alone(dataDir, paths.DbFileName());
    std::vector<double> secureWindow;
    std::vector<double> gpg;
    for (int run = 0; run < 5; ++run) {
      gpg.push_back(alone.Run());
      prompt.Type(kPassphrase);
      const Opened opened = OpenWindow(paths);
      if (!opened.list || gpg.back() < 0) {
        std::fprintf(stderr, "the secure mailbox did not open, or gpg1 alone failed\n");
        status = 1;
        break;
      }
      secureWindow.push_back(opened.milliseconds);
    }
    if (status != 0) break;
    const double secureBaseline = Median(gpg) + Median(baseline);
    std::printf("  secure mode: window %.1f ms, gpg1 alone %.1f ms + baseline %.1f ms, ratio %.2f (goal <= 1.2)\n",
                Median(secureWindow), Median(gpg), Median(baseline), Median(secureWindow) / secureBaseline);
  }
  std::filesystem::remove_all(dir);
  return status;
}
