// The companion hand-off against the companion stand-in (fhl_peer) over real
// Unix sockets: the bytes and the request, finding and starting the
// companion, every bounded wait expiring into its box and the clipboard
// question, and the data channel's protection.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "handoff/companion.h"
#include "handoff/data_channel.h"
#include "support/companion_peer.h"
#include "support/recording_clipboard.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Lists a folder's names except "." and "..". A folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// Builds a StringList from C strings for the cases below.
StringList Lines(std::initializer_list<const char*> lines) {
  StringList list;
  for (const char* line : lines) list.Add(line);
  return list;
}

class HandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app folder ends in "/" because file names are appended to it directly.
    setup_.appDir = app_.path() + "/";
    setup_.runtimeDir = runtime_.path();
    // The current user is the owner, so the data channel accepts this test's own connections.
    setup_.ownerUid = getuid();
    // Short enough for a test, long enough for a process to start.
    setup_.timeouts = HandOffTimeouts{.startLooks = 10,
                                      .lookInterval = 100ms,
                                      .answer = 300ms,
                                      .connect = 300ms,
                                      .transfer = 300ms};
    // Each status text is recorded, so the tests can check the exact order, including the " " that
    // clears the status.
    setup_.showStatus = [this](const std::string& text) { statuses_.push_back(text); };
    // The clipboard is a fixture member, so the pointer stays valid for as long as setup_ is used.
    setup_.clipboard = &clipboard_;
  }

  std::string Socket() const { return setup_.CompanionSocket(); }
  std::string Record() const { return record_.file("record"); }
  // The companion's record once it holds `texts` texts (it writes them as it reads).
  test::CompanionRecord RecordWithTexts(std::size_t texts) const {
    // Polls up to 200 times at 10 ms, about 2 s. If fewer texts arrive, the last read is returned
    // and the caller's assertions report the shortfall.
    test::CompanionRecord r;
    for (int i = 0; i < 200; ++i) {
      r = test::ReadCompanionRecord(Record());
      if (r.texts.size() >= texts) break;
      std::this_thread::sleep_for(10ms);
    }
    return r;
  }

  test::TempDir app_, runtime_, record_;
  HandOffSetup setup_;
  std::vector<std::string> statuses_;
  test::RecordingClipboard clipboard_;
  test::ScriptedMsgDialog dialogs_;
};

TEST(HandOffBytes, EveryLineEndsInCrLfAndTheTextInOneZeroByte) {
  const struct {
    StringList lines;
    std::string data;
  } cases[] = {
      {Lines({"a", "b"}), "a\r\nb\r\n\0"s},
      {Lines({}), "\0"s},
      {Lines({""}), "\r\n\0"s},
      {Lines({"Nym: x", "", "caf\xe9 \xff"}), "Nym: x\r\n\r\ncaf\xe9 \xff\r\n\0"s},
  };
  // Each line gets CR LF and the whole text gets one final NUL. An empty list is just the NUL.
  // Bytes such as \xe9 and \xff pass unchanged. ClipboardText is the same bytes without the NUL.
  for (const auto& c : cases) {
    EXPECT_EQ(HandOffData(c.lines), c.data);
    EXPECT_EQ(ClipboardText(c.lines), c.data.substr(0, c.data.size() - 1));
  }
  // For "a" and "b": a, CR, LF, b, CR, LF, NUL, which makes 7 bytes.
  EXPECT_EQ(HandOffData(Lines({"a", "b"})).size(), 7u);
}

// The window that asked closes once the text is handed off, so the user is
// told where it went: the clipboard's own notice, or nothing from a clipboard
// that has nothing to say (standard output).
TEST_F(HandOff, WithoutTheCompanionTheTextGoesToTheClipboardAndTheUserIsTold) {
  const struct {
    std::string notice;
    std::vector<std::string> boxes;
  } cases[] = {
      {"On the clipboard for 9 seconds.", {"On the clipboard for 9 seconds."}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // A new scripted dialog for each case, so each case's boxes are counted alone.
    test::ScriptedMsgDialog dialogs;
    clipboard_.notice = c.notice;
    statuses_.clear();
    // No companion is installed, yet the call returns true because the text reached the clipboard.
    EXPECT_TRUE(HandOffMessage(setup_, Lines({"a", "b"}), HandOffKind::kReply));
    EXPECT_EQ(clipboard_.text, "a\r\nb\r\n");
    EXPECT_EQ(statuses_, (std::vector<std::string>{"...copying message to clipboard...", " "}));
    EXPECT_EQ(dialogs.texts(), c.boxes) << c.notice;
    // Any notice shown is an information box, not an error.
    for (const MsgBox& box : dialogs.boxes()) EXPECT_EQ(box.kind, MsgKind::Information);
  }
}

TEST(HandOffNotice, SaysWhereTheTextIsAndWhenItIsCleared) {
  const struct {
    int seconds;
    std::string notice;
  } cases[] = {
      {120, "The message is on the clipboard. Paste it into your mail program; the clipboard will be cleared in "
            "120 seconds."},
      {1, "The message is on the clipboard. Paste it into your mail program; the clipboard will be cleared in "
          "1 second."},
      {0, "The message is on the clipboard. Paste it into your mail program."},
  };
  // One second is singular, and zero leaves out the clause about clearing.
  for (const auto& c : cases) EXPECT_EQ(ClipboardHandOffNotice(c.seconds), c.notice) << c.seconds;
}

TEST_F(HandOff, ARunningCompanionGetsTheKindAndTheExactBytesOnAFreshChannel) {
  test::InstallDeadCompanion(app_.path());  // installed; the running one is found first
  // The peer listens on the companion socket and writes what it receives to the record file.
  test::CompanionPeer peer(Socket(), Record());
  ASSERT_TRUE(peer.running());

  EXPECT_TRUE(HandOffMessage(setup_, Lines({"a", "b"}), HandOffKind::kReply));
  EXPECT_TRUE(HandOffMessage(setup_, Lines({"config"}), HandOffKind::kConfiguration));

  const test::CompanionRecord r = RecordWithTexts(2);
  ASSERT_EQ(r.requests.size(), 2u);
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0], "a\r\nb\r\n\0"s);
  EXPECT_EQ(r.texts[1], "config\r\n\0"s);
  // A reply is sent as 999 and a configuration as 998, each followed by a channel path under the
  // runtime folder.
  const std::string prefix999 = "HANDOFF 999 " + runtime_.path() + "/fhr-handoff-";
  const std::string prefix998 = "HANDOFF 998 " + runtime_.path() + "/fhr-handoff-";
  EXPECT_TRUE(r.requests[0].starts_with(prefix999)) << r.requests[0];
  EXPECT_TRUE(r.requests[1].starts_with(prefix998)) << r.requests[1];
  // substr(12) skips "HANDOFF 99x ", so the channel paths are compared: each hand-off gets a new
  // channel.
  EXPECT_NE(r.requests[0].substr(12), r.requests[1].substr(12));
  EXPECT_EQ(statuses_, (std::vector<std::string>{"...processing message...", " ", "...processing message...", " "}));
  EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.texts().front();
  // After a hand-off that succeeds, the clipboard is never touched.
  EXPECT_EQ(clipboard_.puts, 0);
  // Each channel is gone once its hand-off has ended.
  EXPECT_EQ(Entries(runtime_.path()), std::vector<std::string>{"fhl.sock"});
}

TEST_F(HandOff, ACompanionNotRunningIsStartedAndWaitedFor) {
  const std::string pidFile = record_.file("pid");
  // The launcher writes the started process's pid to pidFile, so the test can get hold of it
  // afterwards.
  test::InstallCompanionLauncher(app_.path(), Record(), pidFile);
  // The launched companion listens in XDG_RUNTIME_DIR.
  const char* previous = ::getenv("XDG_RUNTIME_DIR");
  // XDG_RUNTIME_DIR belongs to the whole process, so its old value is saved and restored, or unset
  // if it had none.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  // At 1 s per look and 10 looks, waiting could take up to 10 s. The 5 s bound below therefore
  // requires the started companion to be found within its first few looks.
  setup_.timeouts.lookInterval = 1000ms;  // as the program waits

  const auto start = std::chrono::steady_clock::now();
  HandOffMessage(setup_, Lines({"a", "b"}), HandOffKind::kReply);
  const auto took = std::chrono::steady_clock::now() - start;
  // The started process is taken over before anything else runs, whether the hand-off succeeded or
  // not.
  const test::CompanionPeer started = test::CompanionPeer::Adopt(pidFile);
  if (saved) {
    ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }

  EXPECT_TRUE(started.running());
  EXPECT_EQ(RecordWithTexts(1).texts, std::vector<std::string>{"a\r\nb\r\n\0"s});
  EXPECT_TRUE(dialogs_.boxes().empty()) << dialogs_.texts().front();
  EXPECT_LT(took, 5s);
}

// Every way the companion can fail ends, within its bound, in its own box
// and the clipboard question; declining leaves the clipboard alone, and the
// hand-off says it reached neither route.
TEST_F(HandOff, EveryFailureEndsInItsBoxAndTheClipboardQuestion) {
  const struct {
    const char* name;
    std::vector<std::string> peerOptions;  // empty name: no peer at all
    const char* box;
  } cases[] = {
      {"never starts", {}, "Sorry, I failed to start FHL."},
      {"refuses", {"--refuse"}, "I failed to send FHL the pipe name for data transfer!"},
      {"never answers", {"--silent"}, "I failed to send FHL the pipe name for data transfer!"},
      {"never connects", {"--no-connect"}, "I failed to connect with FHL for data transfer!"},
      {"never reads", {"--stall"}, "I failed piping data to FHL. The error reported was:   \n\nConnection timed out"},
      {"never confirms", {"--no-ack"}, "I failed piping data to FHL. The error reported was:   \n\nConnection timed out"},
  };
  const std::string question = "I failed to pipe the message to FHL. Sorry.  \nWould you like to use the clipboard?";
  // The companion is installed but cannot start, so the case without a peer ends in the start
  // failure.
  test::InstallDeadCompanion(app_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::CompanionPeer> peer;
    // The peer is created only when the case needs one. The optional destroys it at the end of
    // each iteration, so every case starts without a peer.
    if (std::string(c.name) != "never starts") peer.emplace(Socket(), Record(), c.peerOptions);
    test::ScriptedMsgDialog dialogs;
    // The first answer closes the error box and the second declines the clipboard.
    dialogs.Answer(kMrOk);
    dialogs.Answer(kMrNo);
    statuses_.clear();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HandOffMessage(setup_, Lines({"secret"}), HandOffKind::kReply)) << "it reached neither route";
    // The bounds are 10 looks of 100 ms and 300 ms for each wait, so every failure must end well
    // under 4 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);

    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{c.box, question}));
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].kind, MsgKind::Error);
    // The clipboard question offers exactly Yes and No.
    EXPECT_EQ(dialogs.boxes()[1].buttons, (std::vector<int>{kMrYes, kMrNo}));
    // Declining leaves the recording clipboard's text as it was before the hand-off.
    EXPECT_EQ(clipboard_.text, "before");
    // The status is cleared twice: once after the failed attempt and once after the question.
    EXPECT_EQ(statuses_, (std::vector<std::string>{"...processing message...", " ", " "}));
  }
  // No channel is left behind (the killed stand-in leaves its own socket).
  for (const std::string& name : Entries(runtime_.path())) EXPECT_FALSE(name.starts_with("fhr-handoff-")) << name;
}

TEST_F(HandOff, YesToTheClipboardQuestionPutsTheTextThere) {
  // The companion cannot start, and the answers are Ok to the error box and Yes to the clipboard
  // question.
  test::InstallDeadCompanion(app_.path());
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrYes);
  clipboard_.notice = "On the clipboard.";
  HandOffMessage(setup_, Lines({"a", "b"}), HandOffKind::kReply);
  EXPECT_EQ(clipboard_.text, "a\r\nb\r\n");
  // Three boxes are expected: the error, the question, and the clipboard's own notice.
  ASSERT_EQ(dialogs_.texts().size(), 3u);
  EXPECT_EQ(dialogs_.texts()[2], "On the clipboard.");
  EXPECT_EQ(statuses_, (std::vector<std::string>{"...processing message...", " ",
                                                 "...copying message to clipboard...", " "}));
}

// A connection to the data channel from a process of another user is
// closed unread; the wait goes on for the owner's own process. The test
// runs as one user, so "another user" is the channel's owner set apart.
TEST_F(HandOff, TheDataChannelRefusesAnotherUsersProcess) {
  const struct {
    const char* name;
    uid_t owner;
    bool accepted;
  } cases[] = {{"own process", getuid(), true}, {"stranger", getuid() + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<DataChannel> channel = DataChannel::Create(runtime_.path(), c.owner);
    ASSERT_TRUE(channel);
    const UniqueFd client = ConnectLocal(channel->name());
    ASSERT_TRUE(client.valid());
    // The deadline is 200 ms away. The owner's connection is accepted, while the other user's is
    // closed and the wait runs out, returning false.
    EXPECT_EQ(channel->AwaitPeer(HandOffClock::now() + 200ms), c.accepted);
    EXPECT_EQ(channel->strangersRefused(), c.accepted ? 0 : 1);
    if (!c.accepted) {
      char byte = 0;
      // recv returning 0 means the other side closed the connection without sending a byte.
      EXPECT_EQ(recv(client.get(), &byte, 1, 0), 0);  // closed, nothing sent
    }
  }
}

TEST_F(HandOff, EachDataChannelIsAPrivateDirectoryUnderARandomName) {
  const auto a = DataChannel::Create(runtime_.path(), getuid());
  const auto b = DataChannel::Create(runtime_.path(), getuid());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->name(), b->name());
  // The folder is the path up to the last "/". The 12 characters of "fhr-handoff-" are skipped to
  // reach the random part, which must be 32 lower-case hex characters.
  const std::string dir = a->name().substr(0, a->name().rfind('/'));
  const std::string random = dir.substr(dir.rfind("fhr-handoff-") + 12);
  EXPECT_EQ(random.size(), 32u);
  EXPECT_EQ(random.find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // The folder is 0700 and the socket 0600, so only the owner can reach or open it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(a->name().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Only root can switch to another user, so this part runs only then.
  if (getuid() == 0) {
    // Another user cannot even reach the socket, though the directory
    // around the channel lets anybody through.
    ASSERT_EQ(chmod(runtime_.path().c_str(), 0711), 0);
    const pid_t child = fork();
    if (child == 0) {
      // The child switches to uid and gid 65534 and exits with 2 if it cannot.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, a->name().c_str(), sizeof(address.sun_path) - 1);
      // Only a connect that fails with EACCES counts as refused; any other outcome fails the
      // check.
      const bool refused = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno == EACCES;
      // _exit ends the child without running the parent's exit handlers or flushing its copied
      // buffers.
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST_F(HandOff, ComposeNeedsCompanionVersion101OrLater) {
  test::InstallDeadCompanion(app_.path());
  test::CompanionPeer peer(Socket(), Record());
  const struct {
    const char* name;
    std::optional<std::string> ini;
    bool posted;
  } cases[] = {
      {"absent", std::nullopt, false},
      {"1.0.0", "[settings]\nversion=1.0.0\n", false},
      {"no key", "[settings]\nother=1\n", false},
      {"1.0.1", "[settings]\nversion=1.0.1\n", true},
      {"1.1", "[Settings]\nversion=1.1\n", true},
  };
  std::size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The ini from the previous case is removed first, so "absent" really has no file.
    unlink(setup_.CompanionIni().c_str());
    // The "1.1" case shows that a section written "[Settings]" is still accepted.
    if (c.ini) app_.write("fhl.ini", *c.ini);
    test::ScriptedMsgDialog dialogs;
    EXPECT_EQ(ComposeNewMessage(setup_), c.posted);
    if (c.posted) {
      // The peer's record builds up across cases, so the expected number of COMPOSE requests grows
      // only when a case posts.
      ++requests;
      EXPECT_TRUE(dialogs.boxes().empty());
    } else {
      EXPECT_EQ(dialogs.texts(),
                std::vector<std::string>{"Sorry, I require FHL version 1.0.1 or greater   \nto handle this feature!"});
    }
    test::CompanionRecord r;
    // Polls up to 100 times at 10 ms until the record shows the expected number of requests.
    for (int i = 0; i < 100 && (r = test::ReadCompanionRecord(Record())).requests.size() < requests; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    // Exactly that many COMPOSE requests must appear, so a refused compose must post nothing.
    EXPECT_EQ(r.requests, std::vector<std::string>(requests, "COMPOSE"));
  }
}

TEST_F(HandOff, ComposeWithoutAnyCompanionSaysItIsNotInstalled) {
  // There is neither an installed companion nor a running one, so the only outcome is the "not
  // installed" box.
  EXPECT_FALSE(ComposeNewMessage(setup_));
  EXPECT_EQ(dialogs_.texts(), std::vector<std::string>{"Sorry, FHL is not installed."});
}

}  // namespace
}  // namespace fhr
