// Nym configuration messages made with the real gpg1 keys of the fixtures:
// the layouts against golden files, the server's key by its exact address,
// the stops (a missing key, a comma in the Encrypt-Key password, a
// cancelled options dialog), the options kept in the subject line, and a
// message handed to the companion stand-in that travels on to a nymserver
// stand-in and back out as a key that imports.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/atomic_file.h"
#include "core/settings.h"
#include "gnupg/gpg_keys.h"
#include "gnupg/gpg_process.h"
#include "handoff/companion.h"
#include "nymconfig/config_message_lines.h"
#include "nymconfig/config_messages.h"
#include "nymconfig/nym_options.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "support/companion_peer.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// Plays the front end: answers the options dialog as the user would (the
// dialog always writes the options in their full form), records the rest.
class RecordingHost : public ConfigMessageHost {
 public:
  bool acceptOptions = true;
  std::optional<std::string> typedAnonTo;
  std::optional<NymOptionSwitches> typedSwitches;
  std::vector<std::string> shownAnonTo, shownOptions, badCommas;
  std::vector<StringList> handed;
  std::vector<HandOffKind> kinds;
  // When set, the message also goes where the front ends send it.
  const HandOffSetup* handOff = nullptr;

  bool EditNymOptions(const std::string&, std::string* anonTo, std::string* options) override {
    shownAnonTo.push_back(*anonTo);
    shownOptions.push_back(*options);
    if (!acceptOptions) return false;
    if (typedAnonTo) *anonTo = *typedAnonTo;
    *options = NymOptionsText(typedSwitches.value_or(ReadNymOptions(*options)));
    return true;
  }
  void ShowBadComma(const std::string& header) override { badCommas.push_back(header); }
  bool HandOff(const StringList& lines, HandOffKind kind) override {
    handed.push_back(lines);
    kinds.push_back(kind);
    return handOff == nullptr || HandOffMessage(*handOff, lines, kind);
  }
};

GpgRun Gpg(const std::string& home, std::vector<std::string> args, const std::string& input = {}) {
  args.insert(args.begin(), {"--batch", "--status-fd", "%stat%"});
  return RunGpgProcess({.program = "gpg1", .arguments = args, .home = home, .input = input});
}

// The message with its key IDs and its key block (kept in `*block`) replaced
// by placeholders, so it can be held against a golden file.
StringList Normalized(const StringList& message, const std::string& nymKey, const std::string& serverKey,
                      StringList* block) {
  StringList out;
  bool inBlock = false;
  for (std::string line : message) {
    if (inBlock || line == kBeginPublicKeyBlock) {
      block->Add(line);
      inBlock = line != kEndPublicKeyBlock;
      if (!inBlock) out.Add("<KEY BLOCK>");
      continue;
    }
    for (const auto& [id, name] : {std::pair{nymKey, "<NYMKEY>"}, std::pair{serverKey, "<SERVERKEY>"}}) {
      for (auto at = line.find(id); at != std::string::npos; at = line.find(id)) line.replace(at, id.size(), name);
    }
    out.Add(line);
  }
  return out;
}

StringList Golden(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(FHR_SOURCE_DIR) + "/tests/nymconfig/golden/" + name + ".txt", &bytes,
                            nullptr))
      << name;
  StringList lines;
  lines.SetText(bytes);
  return lines;
}

// The fingerprints gpg imported from `block` into `home`; empty when the
// import did not exit with 0.
std::vector<std::string> Import(const std::string& home, const StringList& block) {
  const GpgRun run = Gpg(home, {"--import"}, block.Text());
  std::vector<std::string> imported;
  if (!run.Succeeded()) return imported;
  for (const StatusLine& status : run.status) {
    if (status.keyword == "IMPORT_OK" && status.args.size() >= 2) imported.push_back(status.args[1]);
  }
  return imported;
}

class ConfigMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    db_ = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db_);
    ASSERT_TRUE(PrepareNymserverTable(*db_));  // tyde1.invalid tyde, vell1.invalid vell (3DES), ...
  }

  // A subject line record, stored under subno 2000.
  StringList Line(const std::string& keyId, const std::string& subject, bool esub, bool ekey,
                  const std::string& kphrase = "kp one") {
    StringList record{"subno=2000", "active=1", "subject=" + subject, std::string("esub=") + (esub ? "1" : "0")};
    if (esub) record.Add("ephrase=esub pass");
    record.Add(std::string("ekey=") + (ekey ? "1" : "0"));
    if (ekey) record.Add("kphrase=" + kphrase);
    record.Add("keyid=" + keyId);
    EXPECT_TRUE(db_->PutSubjectLine("2000", record));
    return record;
  }

  StringList Stored() {
    StringList record;
    db_->GetSubjectLine("2000", record);
    return record;
  }

  // The server's entry: `type` empty removes it from the list.
  void SetServer(const std::string& domain, const std::string& type, const std::string& cipher) {
    StringList lines;
    ASSERT_TRUE(db_->ReadNymservers(lines));
    const int i = lines.IndexOfName(domain);
    ASSERT_GE(i, 0);
    if (type.empty()) {
      lines.Delete(static_cast<std::size_t>(i));
    } else {
      lines[static_cast<std::size_t>(i)] = NymserverLine(MakeNymserverRecord(domain, type, cipher));
    }
    ASSERT_TRUE(db_->WriteNymservers(lines));
  }

  bool Make(ConfigAction action, const std::string& nym, const StringList& record) {
    NymConfigEnvironment env{.db = *db_, .settings = settings_, .setup = fx_.Setup(), .host = host_};
    return MakeConfigMessage(env, action, nym, record);
  }

  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  test::TempDir dir_;
  Settings settings_{dir_.file("fhr.ini")};
  std::unique_ptr<TFHRDB> db_;
  RecordingHost host_;
  test::ScriptedMsgDialog boxes_;
};

TEST_F(ConfigMessages, LayoutsMatchTheGoldenFiles) {
  using Key = std::string test::GpgFixtures::*;
  struct Case {
    const char* golden;
    ConfigAction action;
    const char* nym;
    Key nymKey;
    Key serverKey;
    const char* type;  // of the nym's server; "" = not in the list
    const char* cipher;
    bool esub, ekey;
  };
  const auto kCreate = ConfigAction::kCreate, kDelete = ConfigAction::kDelete;
  const Key vell = &test::GpgFixtures::vellNym, plain = &test::GpgFixtures::plainNym,
            tyde = &test::GpgFixtures::tydeNym, vellServer = &test::GpgFixtures::vellSend,
            tydeServer = &test::GpgFixtures::tydeConfig;
  const Case cases[] = {
      {"vell_create_esub_3des", kCreate, "vellnym@vell1.invalid", vell, vellServer, "vell", "3DES", true, true},
      {"vell_create_hsub", kCreate, "vellnym@vell1.invalid", vell, vellServer, "vell", "3DES", false, false},
      {"vell_create_hsub_cast", kCreate, "vellnym@vell1.invalid", vell, vellServer, "vell", "CAST", false, true},
      {"vell_create_esub_idea", kCreate, "vellnym@vell1.invalid", vell, vellServer, "vell", "IDEA", true, true},
      {"vell_create_no_display_name", kCreate, "plain@vell1.invalid", plain, vellServer, "vell", "3DES", false, false},
      {"vell_delete", kDelete, "vellnym@vell1.invalid", vell, vellServer, "vell", "3DES", true, true},
      {"tyde_create", kCreate, "tydenym@tyde1.invalid", tyde, tydeServer, "tyde", "", true, true},
      {"tyde_delete", kDelete, "tydenym@tyde1.invalid", tyde, tydeServer, "tyde", "", false, false},
      {"unlisted_server_create", kCreate, "vellnym@vell1.invalid", vell, vellServer, "", "", true, true},
      {"unlisted_server_delete", kDelete, "vellnym@vell1.invalid", vell, vellServer, "", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    SetUp();
    host_ = RecordingHost{};
    const std::string domain = NymDomain(c.nym);
    SetServer(domain, c.type, c.cipher);
    const bool tydeNym = std::string(domain).starts_with("tyde");
    const StringList record = Line(fx_.*c.nymKey, tydeNym ? "tyde secret" : "vell secret", c.esub, c.ekey);
    ASSERT_TRUE(Make(c.action, c.nym, record));
    ASSERT_EQ(host_.handed.size(), 1u);
    EXPECT_EQ(host_.kinds[0], HandOffKind::kConfiguration);
    EXPECT_EQ(host_.shownOptions.size(), c.action == kCreate && std::string(c.type) == "vell" ? 1u : 0u);

    StringList block;
    const StringList got = Normalized(host_.handed[0], fx_.*c.nymKey, fx_.*c.serverKey, &block);
    const StringList want = Golden(c.golden);
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
      EXPECT_EQ(i < got.size() ? got[i] : "(no line)", i < want.size() ? want[i] : "(no line)") << "line " << i + 1;
    }
    if (c.action == kCreate) {
      // The block is the nym's own key, whole: it imports into an empty home.
      test::TempDir empty;
      const std::vector<std::string> imported = Import(empty.path(), block);
      ASSERT_EQ(imported.size(), 1u) << block.Text();
      EXPECT_TRUE(imported[0].ends_with((fx_.*c.nymKey).substr(2)));
    }
    EXPECT_TRUE(boxes_.boxes().empty());
  }
}

TEST_F(ConfigMessages, TheServerKeyIsTheKeyOfTheExactAddress) {
  const GpgSetup setup = fx_.Setup();
  // What makes the decoy a trap: gpg's substring search finds resend@ first.
  const GpgRun substring = Gpg(fx_.home, {"--with-colons", "--list-keys", "send@vell1.invalid"});
  EXPECT_TRUE(Contains(substring.output, "decoy <resend@vell1.invalid>")) << substring.output;

  EXPECT_EQ(ServerKeyId(setup, "vell1.invalid"), fx_.vellSend);  // send@ before config@, never resend@
  EXPECT_EQ(ServerKeyId(setup, "tyde1.invalid"), fx_.tydeConfig);  // no send@: config@
  EXPECT_EQ(ServerKeyId(setup, "nym.example"), "");  // only resend@nym.example is there
  EXPECT_EQ(ServerKeyId(setup, ""), "");
}

TEST_F(ConfigMessages, AMissingKeyStopsTheMessageWithABox) {
  // alice's server, nym.example, has no send@ or config@ key on the keyring.
  for (ConfigAction action : {ConfigAction::kCreate, ConfigAction::kDelete}) {
    const StringList record = Line(fx_.alice, "alice secret", false, false);
    EXPECT_FALSE(Make(action, "alice@nym.example", record));
  }
  const StringList unknown = Line("0xDEADBEEF", "lost secret", false, false);
  EXPECT_FALSE(Make(ConfigAction::kCreate, "lost@vell1.invalid", unknown));

  EXPECT_TRUE(host_.handed.empty());  // never "encrypt=0x;"
  EXPECT_TRUE(host_.shownOptions.empty());
  ASSERT_EQ(boxes_.boxes().size(), 3u);
  EXPECT_TRUE(boxes_.texts()[0].starts_with("I can't find the PGP key of the nymserver nym.example!")) << boxes_.texts()[0];
  EXPECT_TRUE(Contains(boxes_.texts()[0], "Neither <send@nym.example> nor <config@nym.example>"));
  EXPECT_EQ(boxes_.boxes()[0].kind, MsgKind::Error);
  EXPECT_EQ(boxes_.texts()[1], boxes_.texts()[0]);
  EXPECT_TRUE(boxes_.texts()[2].starts_with("I can't find a PGP key for key ID: 0xDEADBEEF")) << boxes_.texts()[2];
}

TEST_F(ConfigMessages, ACommaInTheEncryptKeyPasswordShowsTheBadCommaDialog) {
  SetServer("vell1.invalid", "vell", "CAST");
  const StringList record = Line(fx_.vellNym, "vell secret", false, true, "kp one,kp two");
  EXPECT_FALSE(Make(ConfigAction::kCreate, "vellnym@vell1.invalid", record));
  EXPECT_EQ(host_.badCommas, std::vector<std::string>{"Encrypt-CAST:"});
  EXPECT_TRUE(host_.handed.empty());
  EXPECT_FALSE(Stored().Value("options").empty());  // the options confirmed before stay stored

  // Without Encrypt-Key the password is not written, so its comma does not matter.
  StringList off = Line(fx_.vellNym, "vell secret", false, false);
  off.SetValue("kphrase", "kp one,kp two");
  EXPECT_TRUE(Make(ConfigAction::kCreate, "vellnym@vell1.invalid", off));
  EXPECT_EQ(host_.badCommas.size(), 1u);
  EXPECT_FALSE(Contains(host_.handed.at(0).Text(), "kp one"));
}

TEST(BadComma, TextsNameTheHeader) {
  EXPECT_EQ(BadCommaTitle("Encrypt-3DES:"), "Encrypt-3DES: No Commas Allowed");
  EXPECT_TRUE(Contains(BadCommaText("Encrypt-Key:"), "there's a COMMA in the Encrypt-Key field. Commas are"));
}

TEST_F(ConfigMessages, OptionsAreKeptInTheSubjectLine) {
  StringList record = Line(fx_.vellNym, "vell secret", false, false);
  const std::string nym = "vellnym@vell1.invalid";

  // A first create offers the defaults and stores them even unchanged.
  ASSERT_TRUE(Make(ConfigAction::kCreate, nym, record));
  EXPECT_EQ(host_.shownOptions.back(), "+acksend +cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_EQ(host_.shownAnonTo.back(), "mail2news@gateway1.invalid,mail2news@gateway2.invalid");
  EXPECT_EQ(Stored().Value("options"), " +acksend +cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_EQ(Stored().Value("anonto"), "mail2news@gateway1.invalid,mail2news@gateway2.invalid");

  // The stored values are offered next time; unchanged, nothing is written.
  record = Stored();
  ASSERT_TRUE(db_->SaveDatabase());
  ASSERT_TRUE(Make(ConfigAction::kCreate, nym, record));
  EXPECT_EQ(host_.shownOptions.back(), " +acksend +cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_FALSE(db_->Changed());

  // What the user changes is stored and written into the message.
  host_.typedAnonTo = "mail2news@mine.invalid";
  host_.typedSwitches = NymOptionSwitches{false, true, true, false, true};
  ASSERT_TRUE(Make(ConfigAction::kCreate, nym, record));
  EXPECT_EQ(Stored().Value("options"), " -acksend +cryptrecv +nobcc -signsend +fingerkey");
  EXPECT_EQ(Stored().Value("anonto"), "mail2news@mine.invalid");
  EXPECT_TRUE(Contains(host_.handed.back().Text(), "Nym-Commands: create? -acksend +cryptrecv +nobcc -signsend\r\n"
                                                   " +fingerkey name=\"vell nym\"\r\n"));
  EXPECT_TRUE(Contains(host_.handed.back().Text(), "\r\nAnon-To: mail2news@mine.invalid\r\n"));
  EXPECT_EQ(Stored().Value("subject"), "vell secret");  // the rest of the line is kept

  // Cancelled: no message, the line as it was.
  const StringList before = Stored();
  host_.acceptOptions = false;
  host_.typedAnonTo = "mail2news@other.invalid";
  EXPECT_FALSE(Make(ConfigAction::kCreate, nym, Stored()));
  EXPECT_EQ(host_.handed.size(), 3u);
  EXPECT_EQ(Stored(), before);
}

TEST_F(ConfigMessages, OnlyActiveLinesWithAKeyAreOfferedSortedByNym) {
  const std::vector<std::string> lines = {
      "subno=2000,active=1,subject=a,keyid=" + fx_.vellNym,
      "subno=2001,active=0,subject=b,keyid=" + fx_.plainNym,
      "subno=2002,active=1,subject=c",
      "subno=2003,active=1,subject=d,keyid=0xDEADBEEF",
      "subno=2004,active=1,subject=e,keyid=" + fx_.tydeNym,
  };
  StringList stored;
  for (const std::string& line : lines) stored.Add(line);
  ASSERT_TRUE(db_->WriteSubjects(stored));

  const std::vector<ConfigurableNym> nyms = ListConfigurableNyms(*db_, fx_.Setup());
  ASSERT_EQ(nyms.size(), 2u);
  EXPECT_EQ(nyms[0].nym, "tydenym@tyde1.invalid");
  EXPECT_EQ(nyms[0].record, lines[4]);
  EXPECT_EQ(nyms[1].nym, "vellnym@vell1.invalid");
  ASSERT_EQ(boxes_.texts().size(), 1u);
  EXPECT_TRUE(boxes_.texts()[0].starts_with("I can't find a PGP key for key ID: 0xDEADBEEF    \n\nHave you possibly"));
}

TEST_F(ConfigMessages, TheMessageTravelsToTheServerAndItsMaskedKeyImports) {
  ASSERT_TRUE(settings_.SetFlag("maskgpgversion", true));
  const StringList record = Line(fx_.vellNym, "vell secret", true, true);
  // The message is handed to the companion stand-in, as the front ends do.
  test::TempDir app, runtime, recordDir;
  HandOffSetup handOff = HandOffSetupFor(app.path() + "/", {}, nullptr);
  handOff.runtimeDir = runtime.path();
  test::InstallDeadCompanion(app.path());  // installed; the running one is found first
  test::CompanionPeer peer(handOff.CompanionSocket(), recordDir.file("record"));
  ASSERT_TRUE(peer.running());
  host_.handOff = &handOff;
  ASSERT_TRUE(Make(ConfigAction::kCreate, "vellnym@vell1.invalid", record));
  test::CompanionRecord companion;
  for (int i = 0; i < 200 && companion.texts.empty(); ++i) {
    companion = test::ReadCompanionRecord(recordDir.file("record"));
    if (companion.texts.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(companion.requests.size(), 1u);
  EXPECT_TRUE(companion.requests[0].starts_with("HANDOFF 998 ")) << companion.requests[0];
  ASSERT_EQ(companion.texts.size(), 1u);
  ASSERT_TRUE(companion.texts[0].ends_with(std::string("\r\n") + '\0'));
  StringList message;
  message.SetText(companion.texts[0].substr(0, companion.texts[0].size() - 1));
  EXPECT_EQ(message, host_.handed[0]);

  // The companion's part: sign and encrypt what follows the header as the
  // "Pgp:" line asks.
  ASSERT_EQ(message[0], "Pgp: sign=" + fx_.vellNym + "; encrypt=" + fx_.vellSend + ";");
  StringList body;
  for (std::size_t i = 3; i < message.size(); ++i) body.Add(message[i]);
  const GpgRun sent = Gpg(fx_.home, {"--armor", "-u", fx_.vellNym, "-r", fx_.vellSend, "--sign", "--encrypt"},
                          body.Text());
  ASSERT_TRUE(sent.Succeeded()) << sent.errorLines.Text();

  // The nymserver stand-in holds its secret key alone: it decrypts, and
  // cannot yet check the nym's signature.
  test::TempDir server;
  const GpgRun secret = Gpg(fx_.serversHome, {"--armor", "--export-secret-keys", fx_.vellSend});
  ASSERT_TRUE(secret.Succeeded());
  ASSERT_TRUE(Gpg(server.path(), {"--import"}, secret.output).Succeeded());
  GpgRun received = Gpg(server.path(), {"--decrypt"}, sent.output);
  ASSERT_TRUE(received.HasStatus("DECRYPTION_OKAY")) << received.errorLines.Text();
  EXPECT_TRUE(received.HasStatus("NO_PUBKEY"));
  StringList plain;
  plain.SetText(received.output);
  EXPECT_EQ(plain, body);

  // The key block it carries: "Version: N/A" after the armor line, the
  // blank line still after it, and it imports with exit code 0.
  const int begin = plain.IndexOf(kBeginPublicKeyBlock);
  const int end = plain.IndexOf(kEndPublicKeyBlock);
  ASSERT_GE(begin, 0);
  ASSERT_GT(end, begin);
  StringList block;
  for (int i = begin; i <= end; ++i) block.Add(plain[static_cast<std::size_t>(i)]);
  EXPECT_EQ(block[1], "Version: N/A");
  EXPECT_EQ(block[2], "");
  const std::vector<std::string> imported = Import(server.path(), block);
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_TRUE(imported[0].ends_with(fx_.vellNym.substr(2)));

  // With that key the signature checks out as the nym's.
  received = Gpg(server.path(), {"--decrypt"}, sent.output);
  const StatusLine* good = received.FindStatus("GOODSIG");
  ASSERT_NE(good, nullptr) << received.statusLines.Text();
  EXPECT_TRUE(good->args.at(0).ends_with(fx_.vellNym.substr(2)));
}

TEST(ConfigMessageLines, NymCommandsFoldOnceBeforeFiftyCharacters) {
  const std::string defaults = " +acksend +cryptrecv -nobcc -signsend -fingerkey";
  struct Case {
    std::string options, name;
    StringList lines;
  } cases[] = {
      {defaults, "vell nym",
       {"Nym-Commands: create? +acksend +cryptrecv -nobcc -signsend", " -fingerkey name=\"vell nym\""}},
      {defaults, "", {"Nym-Commands: create? +acksend +cryptrecv -nobcc -signsend -fingerkey name=\"\""}},
      {" -nobcc", "Short", {"Nym-Commands: create? -nobcc name=\"Short\""}},
      // "name=" before the 50th character: the fold goes at the blank before it.
      {" -nobcc", "A Rather Long Display Name For A Nym",
       {"Nym-Commands: create? -nobcc", " name=\"A Rather Long Display Name For A Nym\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(NymCommandsLines(c.options, c.name), c.lines) << c.name;
}

TEST(ConfigMessageLines, HeadersAndNamesFromKeysAndServers) {
  const std::pair<const char*, const char*> headers[] = {
      {"3DES", "Encrypt-3DES:"}, {"3des", "Encrypt-3DES:"}, {"CAST", "Encrypt-CAST:"},
      {"Cast", "Encrypt-CAST:"}, {"IDEA", "Encrypt-Key:"},  {"", "Encrypt-Key:"}};
  for (const auto& [cipher, header] : headers) EXPECT_EQ(EncryptKeyHeader(cipher), header) << cipher;

  EXPECT_EQ(NymAddressOf("vell nym <vellnym@vell1.invalid>"), "vellnym@vell1.invalid");
  EXPECT_EQ(NymAddressOf("no address"), "");
  EXPECT_EQ(NymAddressOf("cut short <nym@vell1.invalid"), "");
  EXPECT_EQ(DisplayNameOf("  vell nym  <vellnym@vell1.invalid>"), "vell nym");
  EXPECT_EQ(DisplayNameOf(" <plain@vell1.invalid>"), "");
  EXPECT_EQ(DisplayNameOf("no address"), "");
  EXPECT_EQ(NymDomain("a@b@c.example"), "b@c.example");
}

TEST(ConfigMessageLines, MaskingTheVersionKeepsTheArmorWhole) {
  const std::string begin = kBeginPublicKeyBlock, end = kEndPublicKeyBlock;
  struct Case {
    StringList block, masked;
  } cases[] = {
      {{begin, "", "mQENBF", end}, {begin, "Version: N/A", "", "mQENBF", end}},
      {{begin, "Version: GnuPG v1", "", "mQENBF", end}, {begin, "Version: N/A", "", "mQENBF", end}},
      {{begin, "Comment: x", "version: 2", "", "mQENBF", end}, {begin, "Comment: x", "Version: N/A", "", "mQENBF", end}},
      // A "Version:" line in the data is not a header.
      {{begin, "", "Version: 1", end}, {begin, "Version: N/A", "", "Version: 1", end}},
  };
  for (Case& c : cases) {
    MaskGpgVersion(c.block);
    EXPECT_EQ(c.block, c.masked) << c.block.Text();
  }
}

TEST(NymOptions, ReadWrittenAndChanged) {
  EXPECT_EQ(NymOptionsText(ReadNymOptions("+acksend +cryptrecv -nobcc -signsend -fingerkey")),
            " +acksend +cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_EQ(NymOptionsText(ReadNymOptions("")), " -acksend -cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_EQ(ChangeNymOptions(" +acksend -nobcc", "+nobcc -acksend +fingerkey"),
            " -acksend -cryptrecv +nobcc -signsend +fingerkey");
  EXPECT_EQ(ChangeNymOptions("+acksend", ""), " +acksend -cryptrecv -nobcc -signsend -fingerkey");
  EXPECT_EQ(ChangeNymOptions("", "+bogus"), std::nullopt);
  EXPECT_EQ(ChangeNymOptions("", "acksend"), std::nullopt);
}

}  // namespace
}  // namespace fhr
