/*
 * Turns a stored subject line into a configuration message and passes it to the host, wrapping the
 * line builders with GnuPG lookups, dialogs and database writes. MakeConfigMessage first refuses
 * control bytes, then chooses vell or tyde from the nymserver's type and create or delete from the
 * action. Each path runs FindKeys, create paths also ExportNymKey, and every built message leaves
 * through HandOffConfigMessage, which wipes its lines afterwards. Secret-bearing texts and records
 * are wiped with WipeText once they have been read, and ListConfigurableNyms offers only active
 * subject lines with a key ID whose key and nym address are found.
 */
#include "nymconfig/config_messages.h"

#include <algorithm>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_keys.h"
#include "nymconfig/config_fields.h"
#include "nymconfig/config_message_lines.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

std::string NoNymKeyText(const std::string& keyId) {
  return "I can't find a PGP key for key ID: " + keyId +
         "    \n\nHave you possibly deleted a nym? If so, you may have       \ndeleted the nym's PGP key, but "
         "forgotten to delete the         \nassociated DIZ subject line.";
}

std::string NoServerKeyText(const std::string& domain) {
  return "I can't find the PGP key of the nymserver " + domain + "!   \n\nNeither <send@" + domain +
         "> nor <config@" + domain + ">   \nis on your public keyring, and the message must be   \nencrypted to "
         "one of them. Please import the nymserver's   \nkey, then try again.";
}

// Each line is overwritten through WipeText before the list itself is emptied.
void WipeLines(StringList& lines) {
  for (std::string& line : lines) WipeText(line);
  lines.Clear();
}

// Wipes a record that holds the nym's secrets however the function ends.
class WipedOnExit {
 public:
  // Holds only a reference, so the guarded record must live at least as long as the guard; in
  // CreateVellNym both are locals of the same call.
  explicit WipedOnExit(StringList& lines) : lines_(lines) {}
  ~WipedOnExit() { WipeLines(lines_); }
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;

 private:
  StringList& lines_;
};

// The parts every message needs: the nym's key (its user ID) and the
// server's key. False, after a box, when either is not on the keyring.
bool FindKeys(const NymConfigEnvironment& env, const std::string& nym, const StringList& record,
              ConfigMessageFacts* facts, std::string* userId) {
  // The nym is set before any check, so the error texts below can name it.
  facts->nym = nym;
  facts->nymKeyId = record.Value("keyid");
  const std::string keyRecord = GetPublicKeyLine(env.setup, facts->nymKeyId);
  if (keyRecord.empty()) {
    MsgDialog(NoNymKeyText(facts->nymKeyId), MsgKind::Error, kMbOk);
    return false;
  }
  *userId = FieldOf(0, keyRecord, ':', "");
  // A nym without "@" has an empty domain, for which ServerKeyId returns empty, so that case ends
  // in the no-server-key box.
  facts->serverKeyId = ServerKeyId(env.setup, NymDomain(nym));
  if (facts->serverKeyId.empty()) {
    MsgDialog(NoServerKeyText(NymDomain(nym)), MsgKind::Error, kMbOk);
    return false;
  }
  return true;
}

// The nym's public key block for a create message.
bool ExportNymKey(const NymConfigEnvironment& env, ConfigMessageFacts* facts) {
  if (!ExportKeys(env.setup, facts->nymKeyId, &facts->keyBlock, true)) {
    MsgDialog("Sorry, I failed to get the required PGP key for " + facts->nym + "!   ", MsgKind::Error, kMbOk);
    return false;
  }
  // The gpg version header is masked only when the "maskgpgversion" setting is on.
  if (env.settings.Flag("maskgpgversion")) MaskGpgVersion(facts->keyBlock);
  return true;
}

// The one place a finished message leaves the engine.
bool HandOffConfigMessage(NymConfigEnvironment& env, StringList lines) {
  // The lines are taken by value, and this copy is wiped whether or not the hand-off succeeded.
  const bool delivered = env.host.HandOff(lines, HandOffKind::kConfiguration);
  WipeLines(lines);
  return delivered;
}

}  // namespace

// The stored subject line text is wiped when the entry is destroyed.
ConfigurableNym::~ConfigurableNym() { WipeText(record); }

std::vector<ConfigurableNym> ListConfigurableNyms(TFHRDB& db, const GpgSetup& setup) {
  std::vector<ConfigurableNym> nyms;
  StringList lines;
  db.ReadSubjects(lines);
  for (std::string& text : lines) {
    StringList record;
    record.SetCommaText(text);
    // A subject line is offered only when "active" is "1" and it has a key ID.
    const bool offered = record.Value("active") == "1" && !record.Value("keyid").empty();
    const std::string keyId = record.Value("keyid");
    // The parsed record is wiped right after the two values are read; the raw text is wiped on
    // every path through the loop.
    WipeLines(record);
    if (!offered) {
      WipeText(text);
      continue;
    }
    const std::string keyRecord = GetPublicKeyLine(setup, keyId);
    const std::string nym = NymAddressOf(FieldOf(0, keyRecord, ':', ""));
    if (keyRecord.empty()) {
      MsgDialog(NoNymKeyText(keyId), MsgKind::Error, kMbOk);
    } else if (nym.empty()) {
      MsgDialog("I can't find a NYM for key ID: '" + keyId + "'", MsgKind::Error, kMbOk);
    } else {
      // The entry is made before the raw text is wiped below.
      nyms.emplace_back(nym, text);
    }
    WipeText(text);
  }
  // The comparison is on lowered addresses, so order ignores letter case, and stable_sort keeps
  // subject-line order among equal addresses.
  std::stable_sort(nyms.begin(), nyms.end(), [](const ConfigurableNym& a, const ConfigurableNym& b) {
    return AsciiLowered(a.nym) < AsciiLowered(b.nym);
  });
  return nyms;
}

std::string ServerKeyId(const GpgSetup& setup, const std::string& domain) {
  // An empty domain returns empty without asking gpg.
  if (domain.empty()) return {};
  // KeySearchArgument puts a bare address in angle brackets: gpg then
  // matches that whole address only.
  std::string id = ShortKeyId(setup, "send@" + domain);
  // The "send@" key is preferred; "config@" is tried only when there is none.
  if (id.empty()) id = ShortKeyId(setup, "config@" + domain);
  return id;
}

// The record is taken by value, and WipedOnExit wipes that copy on every return, early ones
// included.
bool CreateVellNym(NymConfigEnvironment& env, const std::string& nym, StringList record) {
  const WipedOnExit wiped(record);
  ConfigMessageFacts facts;
  std::string userId;
  if (!FindKeys(env, nym, record, &facts, &userId)) return false;
  facts.displayName = DisplayNameOf(userId);
  if (!ExportNymKey(env, &facts)) return false;

  std::string options = record.Value("options");
  std::string anonTo = record.Value("anonto");
  bool changed = false;
  // Empty options or Anon-To take the configured defaults and are marked changed so those defaults
  // get stored back.
  if (options.empty()) {
    options = env.settings.Text("defoptions");
    changed = true;
  }
  if (anonTo.empty()) {
    anonTo = env.settings.Text("defanonto");
    changed = true;
  }
  // Copies of what the dialog is shown, to tell whether the user edited anything.
  const std::string shownOptions = options, shownAnonTo = anonTo;
  // A cancelled options dialog ends the create with nothing stored or sent.
  if (!env.host.EditNymOptions(userId, &anonTo, &options)) return false;
  if (const std::string refusal = CheckNymOptionFields(anonTo, options); !refusal.empty()) {
    MsgDialog(refusal, MsgKind::Error, kMbOk);
    return false;
  }
  // The subject line is rewritten only when defaults were filled in or the user changed something,
  // under its "subno".
  if (changed || options != shownOptions || anonTo != shownAnonTo) {
    record.SetValue("options", options);
    record.SetValue("anonto", anonTo);
    env.db.PutSubjectLine(record.Value("subno"), record);  // a failure was shown; the message is still made
  }
  WaitProcessing(200);

  StringList serverRecord;
  env.db.GetNymserver(NymDomain(nym), serverRecord);
  facts.encryptKeyHeader = EncryptKeyHeader(serverRecord.Value("enckey"));
  // With an Encrypt-Key layer a comma in the password stops the create after the bad-comma dialog,
  // even though the options may already have been stored.
  if (record.Value("ekey") == "1" && record.Value("kphrase").find(',') != std::string::npos) {
    env.host.ShowBadComma(facts.encryptKeyHeader);
    return false;
  }
  facts.options = options;
  facts.anonTo = anonTo;
  return HandOffConfigMessage(env, VellCreateLines(facts, record));
}

bool DeleteVellNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record) {
  ConfigMessageFacts facts;
  std::string userId;
  if (!FindKeys(env, nym, record, &facts, &userId)) return false;
  return HandOffConfigMessage(env, VellDeleteLines(facts));
}

bool CreateTydeNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record) {
  ConfigMessageFacts facts;
  std::string userId;
  // The key is exported only when both keys were found, because of the short-circuit.
  if (!FindKeys(env, nym, record, &facts, &userId) || !ExportNymKey(env, &facts)) return false;
  return HandOffConfigMessage(env, TydeCreateLines(facts, record));
}

bool DeleteTydeNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record) {
  ConfigMessageFacts facts;
  std::string userId;
  if (!FindKeys(env, nym, record, &facts, &userId)) return false;
  return HandOffConfigMessage(env, TydeDeleteLines(facts));
}

bool MakeConfigMessage(NymConfigEnvironment& env, ConfigAction action, const std::string& nym,
                       const StringList& record) {
  // The control-byte check comes before any key lookup, dialog or database write.
  if (const std::string refusal = CheckConfigRecordFields(nym, record); !refusal.empty()) {
    MsgDialog(refusal, MsgKind::Error, kMbOk);
    return false;
  }
  // The type is compared lowered to kVellType; any other type, an empty one included, takes the
  // tyde path.
  const bool vell = AsciiLowered(env.db.NymserverType(NymDomain(nym))) == kVellType;
  if (action == ConfigAction::kCreate) {
    return vell ? CreateVellNym(env, nym, record) : CreateTydeNym(env, nym, record);
  }
  return vell ? DeleteVellNym(env, nym, record) : DeleteTydeNym(env, nym, record);
}

}  // namespace fhr
