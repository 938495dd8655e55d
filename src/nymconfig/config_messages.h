#pragma once
// Writing the messages that create and delete a nym at its nymserver, from
// the nym's subject line record, the keys on the keyring and the server's
// entry in the nymserver list. The program does not send them: a finished
// message is handed on (to the companion program, which signs it with the
// nym's key, encrypts it to the server and mails it). What the user is
// asked on the way, and where the message goes, is the front end's part.
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "gnupg/gpg_setup.h"
#include "handoff/handoff_protocol.h"

namespace fhr {

class Settings;
class TFHRDB;

enum class ConfigAction { kCreate, kDelete };

class ConfigMessageHost {
 public:
  virtual ~ConfigMessageHost() = default;
  // A vell create asks for the nym's Anon-To gateways and options (both in
  // and out); false when the user cancelled. `userId` is the nym key's.
  // The front end refuses an empty Anon-To (kAnonToRequiredText).
  virtual bool EditNymOptions(const std::string& userId, std::string* anonTo, std::string* options) = 0;
  // The Encrypt-Key password holds a comma, which a reply block cannot
  // carry: explain (BadCommaText of `header`); no message is made.
  virtual void ShowBadComma(const std::string& header) = 0;
  // Takes the finished message (it holds the nym's secrets: the caller
  // wipes the lines afterwards). False when it reached neither the
  // companion nor the clipboard.
  virtual bool HandOff(const StringList& lines, HandOffKind kind) = 0;
};

struct NymConfigEnvironment {
  TFHRDB& db;  // the subject line is stored back after a vell create's options
  Settings& settings;  // "defoptions", "defanonto", "maskgpgversion"
  GpgSetup setup;
  ConfigMessageHost& host;
};

// A nym that messages can be written for: an active subject line with a
// key, and the address in the key's user ID.
struct ConfigurableNym {
  std::string nym;     // the address
  std::string record;  // the subject line's comma text (holds secrets)

  ConfigurableNym(std::string n, std::string r) : nym(std::move(n)), record(std::move(r)) {}
  ConfigurableNym(const ConfigurableNym&) = default;
  ConfigurableNym& operator=(const ConfigurableNym&) = default;
  ~ConfigurableNym();
};

// The nyms of the active subject lines that name a key, sorted by address
// (ASCII letter case ignored). A line whose key is not on the keyring, or
// whose key's user ID holds no address, is left out with an error box.
std::vector<ConfigurableNym> ListConfigurableNyms(TFHRDB& db, const GpgSetup& setup);

// The short ID of the nymserver's key: the key of exactly <send@domain>,
// else of exactly <config@domain> (an address that merely contains it, as
// resend@domain does, is someone else's); "" when neither is on the keyring.
std::string ServerKeyId(const GpgSetup& setup, const std::string& domain);

// The four messages. Each builds its lines and hands them on, or stops with
// a box saying why (the nym's key or the server's key is missing, the
// export failed, a comma in the Encrypt-Key password, the options were
// cancelled) and returns false; false too when the host could not hand the
// message on. `record` is the subject line record.
bool CreateVellNym(NymConfigEnvironment& env, const std::string& nym, StringList record);
bool DeleteVellNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record);
bool CreateTydeNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record);
bool DeleteTydeNym(NymConfigEnvironment& env, const std::string& nym, const StringList& record);

// The message for the nym's server: vell format when the server list says
// "vell" (any case), tyde format otherwise, a server missing from the list
// included. A field with a control byte (CheckConfigRecordFields, and for a
// vell create CheckNymOptionFields of what the user gave) is refused with a
// box before anything is stored or handed on.
bool MakeConfigMessage(NymConfigEnvironment& env, ConfigAction action, const std::string& nym,
                       const StringList& record);

// The questions before a message is made.
inline constexpr const char* kCreateNymQuestion = "Generate a nym create message now?   ";
inline constexpr const char* kDeleteNymQuestion = "Generate a nym delete message now?   ";

}  // namespace fhr
