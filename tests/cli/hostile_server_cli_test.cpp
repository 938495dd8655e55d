// fhr-cli get, check and catchup against a news server that misbehaves: the
// exit status says the pass failed, the account's last article and the mail
// already stored stay as they were, and the program's memory stays bounded
// however much the server sends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "storage/fhrdb.h"
#include "subjects/hsub.h"
#include "support/cli_process.h"
#include "support/cli_runner.h"
#include "support/hostile_news_server.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Hostility;
using test::HostileNewsServer;

constexpr const char* kGroup = "alt.anonymous.messages";

using test::Contains;

// A data directory with one news account "hostile" on 127.0.0.1, chosen, an
// active hashed subject line "hsub secret" and keyrings named, so that every
// pass can run.
class HostileDataDir {
 public:
  HostileDataDir() {
    dir_.write("gpg.conf", "secret-keyring /k/secring.skr\nkeyring /k/pubring.pkr\n");
    {
      // Stored as it is: the key need not exist for a pass to match.
      auto db = OpenMailDatabase(dir_.file("fhr.db"));
      StringList line;
      line.SetCommaText("subno=2000,active=1,\"subject=hsub secret\",esub=0,keyid=0x11111111");
      EXPECT_TRUE(db && db->PutSubjectLine("2000", line) && db->SaveDatabase());
    }
    EXPECT_EQ(Cli({"account", "add", "hostile", "--host", "127.0.0.1", "--port", "119"}).status, 0);
    EXPECT_EQ(Cli({"account", "use", "hostile"}).status, 0);
    EXPECT_EQ(Cli({"settings", "set", "newsgroup", kGroup}).status, 0);
  }
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") const {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  void Aim(int port, const std::string& lastarticle) const {
    EXPECT_EQ(Cli({"account", "set", "hostile", "--port", std::to_string(port), "--lastarticle", lastarticle}).status,
              0);
  }
  // The account's last article; nothing when the field is absent.
  std::optional<std::string> LastArticle() const {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList account;
    if (!db || !db->GetHost("hostile", account)) return "(unreadable)";
    if (account.IndexOfName("lastarticle") < 0) return std::nullopt;
    return account.Value("lastarticle");
  }
  // The stored messages, each as its lines joined.
  std::vector<std::string> Inbox() const {
    std::vector<std::string> messages;
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList keys;
    if (!db || !db->ListInbox(keys)) return {"(unreadable)"};
    for (const std::string& key : keys) {
      StringList lines;
      db->ReadMessage(key, lines);
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      messages.push_back(text);
    }
    return messages;
  }
  const std::string& path() const { return dir_.path(); }

 private:
  test::TempDir dir_;
};

// Runs fhr-cli as a child and follows its peak resident memory (VmHWM) until
// it ends.
struct ChildRun {
  int exit_status = -1;
  std::size_t peak_kb = 0;
  std::chrono::steady_clock::duration took{};
};

ChildRun RunChild(const std::vector<std::string>& args) {
  ChildRun run;
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = test::StartCliProcess(args, "/dev/null");
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(proc, line);) {
      if (line.rfind("VmHWM:", 0) == 0) run.peak_kb = std::max<std::size_t>(run.peak_kb, std::stoul(line.substr(6)));
    }
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120)) test::KillCliProcess(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.took = std::chrono::steady_clock::now() - started;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CliHostileServer, EveryPassThatFailsExitsOneAndKeepsTheLastArticleAndTheMail) {
  HostileDataDir data;
  {
    // A first, honest pass stores one message.
    test::FakeNewsServer honest(kGroup, 400, 500);
    auto hsub = MakeHashedSubject("hsub secret");
    ASSERT_TRUE(hsub);
    honest.AddArticle(450, *hsub, "kept safe");
    honest.FillWithNoise();
    honest.Start();
    data.Aim(honest.port(), "440");
    auto get = data.Cli({"get"});
    ASSERT_EQ(get.status, 0) << get.out << get.err;
  }
  const std::vector<std::string> inbox = data.Inbox();
  ASSERT_EQ(inbox.size(), 1u);
  ASSERT_TRUE(Contains(inbox[0], "kept safe"));

  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string name;
    std::optional<Hostility> hostility;  // nothing: an honest server with these numbers
    std::int64_t low, high;
    std::string logged;
  };
  const Case cases[] = {
      {"bad greeting", Hostility::kBadGreeting, 400, 600, "ReplyError: 400 not today"},
      {"garbage greeting", Hostility::kGarbageGreeting, 400, 600, "The server sent no valid reply"},
      {"closed after the greeting", Hostility::kCloseAfterGreeting, 400, 600, "Connection closed by the server"},
      {"closed at GROUP", Hostility::kCloseAtGroup, 400, 600, "Connection closed by the server"},
      {"numbers at the top", std::nullopt, kTop - 4, kTop, "is the largest article number there is"},
      {"high below low", std::nullopt, 600, 400, "is below its low mark 600"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"get", "check", "catchup"}) {
      SCOPED_TRACE(c.name + ", " + command);
      std::unique_ptr<test::FakeNewsServer> server =
          c.hostility ? std::make_unique<HostileNewsServer>(*c.hostility, kGroup, c.low, c.high)
                      : std::make_unique<test::FakeNewsServer>(kGroup, c.low, c.high);
      server->Start();
      data.Aim(server->port(), "500");
      auto pass = data.Cli({command});
      EXPECT_EQ(pass.status, 1) << pass.out << pass.err;
      EXPECT_TRUE(Contains(pass.out, c.logged)) << pass.out;
      EXPECT_EQ(data.LastArticle(), "500");
    }
  }
  EXPECT_EQ(data.Inbox(), inbox);
}

TEST(CliHostileServer, MemoryStaysBoundedWhateverTheServerSends) {
  struct Case {
    std::string name;
    Hostility hostility;
    std::int64_t high;
    int exit_status;
    std::string lastarticle;
  };
  const Case cases[] = {
      // 10,000 refusals of 30 KB: 300 MB if every line were kept.
      {"long 423 lines", Hostility::kLong423, 10000, 0, "10000"},
      {"endless greeting", Hostility::kEndlessGreeting, 10, 1, "0"},
      {"endless article line", Hostility::kEndlessArticleLine, 10, 1, "1"},
      {"a 40 MB article", Hostility::kHugeArticle, 10, 0, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileDataDir data;
    HostileNewsServer server(c.hostility, kGroup, 1, c.high);
    if (c.high <= 10) server.FillWithNoise();
    server.set_target(2);
    server.set_size(c.hostility == Hostility::kLong423 ? 30000 : 40 << 20);
    server.Start();
    data.Aim(server.port(), "0");
    ChildRun run = RunChild({"--data-dir", data.path(), "get"});
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_GT(run.peak_kb, 0u) << "the memory was read";
    EXPECT_LT(run.peak_kb, 64u * 1024) << "peak resident memory in KB";
    EXPECT_EQ(data.LastArticle(), c.lastarticle);
  }
}

TEST(CliHostileServer, ASilentOrTricklingServerIsATimeOutThatExitsOneAndMovesNothing) {
  // Three passes at once, so the shortest time-out there is (10 s) is waited
  // for only once: a server that never speaks, to an account without a last
  // article and to one at 0, and a greeting that comes at one byte a second,
  // each within the time-out of the one before.
  struct Case {
    Hostility hostility;
    std::optional<std::string> lastarticle;
  };
  const Case cases[] = {{Hostility::kSilentGreeting, std::nullopt},
                        {Hostility::kSilentGreeting, "0"},
                        {Hostility::kTrickledGreeting, "7"}};
  std::vector<std::unique_ptr<HostileDataDir>> dirs;
  std::vector<std::unique_ptr<HostileNewsServer>> servers;
  std::vector<std::thread> passes;
  std::vector<ChildRun> runs(std::size(cases));
  for (const Case& c : cases) {
    servers.push_back(std::make_unique<HostileNewsServer>(c.hostility, kGroup, 1, 10));
    servers.back()->set_trickle(1, std::chrono::milliseconds(1000));
    servers.back()->Start();
    dirs.push_back(std::make_unique<HostileDataDir>());
    const HostileDataDir& data = *dirs.back();
    EXPECT_EQ(data.Cli({"settings", "set", "nntptimeout", "10"}).status, 0);
    EXPECT_EQ(data.Cli({"account", "set", "hostile", "--port", std::to_string(servers.back()->port())}).status, 0);
    if (c.lastarticle) data.Aim(servers.back()->port(), *c.lastarticle);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    passes.emplace_back([&, i] { runs[i] = RunChild({"--data-dir", dirs[i]->path(), "--count", "5", "get"}); });
  }
  for (std::thread& pass : passes) pass.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].exit_status, 1);
    EXPECT_LT(runs[i].took, std::chrono::seconds(25));
    EXPECT_EQ(dirs[i]->LastArticle(), cases[i].lastarticle);
  }
}

}  // namespace
}  // namespace fhr
