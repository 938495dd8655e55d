#pragma once
// The list of known nymservers, kept in the database's "nymservers" record:
// one line per server, its domain, "=", and the comma text of its record
// ("server", "type", and for vell servers "enckey"). The type decides the
// format of configuration messages and whether replies can be prepared; a
// vell server also records the Encrypt-Key cipher it supports. Lookups go by
// domain without regard to letter case (TFHRDB::GetNymserver and
// TFHRDB::NymserverType, which answers "error" for an unknown domain).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/stringlist.h"

namespace fhr {

class TFHRDB;

// The record's fields in stored order.
inline constexpr std::array<std::string_view, 3> kNymserverFields = {"server", "type", "enckey"};

inline constexpr std::string_view kVellType = "vell";
inline constexpr std::string_view kTydeType = "tyde";
// The Encrypt-Key ciphers a vell server may support; the first is the one
// given when none is chosen.
inline constexpr std::array<std::string_view, 3> kNymserverCiphers = {"3DES", "CAST", "IDEA"};

// The list an empty table is given: two tyde and three vell servers, each
// vell one with "enckey=3DES". The domains are placeholders under ".invalid"
// that name no real server; the user replaces them with the servers in use.
StringList DefaultNymserverLines();

// The stored line of a record: its "server", "=", the comma text of its
// fields in stored order (empty fields left out).
std::string NymserverLine(const StringList& record);

// The record of a server: "enckey" only for a vell server (its cipher, the
// first of kNymserverCiphers when `cipher` is empty), never for a tyde one.
StringList MakeNymserverRecord(const std::string& domain, std::string_view type, const std::string& cipher = {});

// Normalises a record as it is stored: the type in lower case, a vell
// server's cipher in upper case (3DES when it has none), a tyde server's
// cipher dropped.
void CompleteNymserverRecord(StringList& record);

// The lines of an older release, whose value was a bare type keyword ("Vell",
// any letter case), rewritten as full records; `changed` tells whether any
// line was. Lines that already hold a record are kept as they are.
StringList UpgradeNymserverLines(const StringList& lines, bool* changed);

// At start-up, in this order: an empty table gets the default list; old
// lines are then upgraded. Each writes the table only when it changes it
// and returns false only when the table cannot be read or written; the
// caller saves the database.
bool InitNymserverTable(TFHRDB& db);
bool UpgradeNymserverTable(TFHRDB& db);
bool PrepareNymserverTable(TFHRDB& db);

enum class NymserverProblem { kNone, kEmpty, kBadCharacter, kNoPeriod, kExists };

// The first reason, in the order the nymserver dialog checks them, why a
// domain cannot be stored, with the text the user is shown. The domain is
// trimmed of blanks first (`domain` of the result). It may not hold "=" (the
// line's key ends at the first one, so the server would be stored under
// another name and never found), "," or "@" (it is what follows the "@" of a
// nym's address), blanks or control characters. `existing` are the domains
// of the other servers; one differing only in letter case already exists.
struct NymserverCheck {
  NymserverProblem problem = NymserverProblem::kNone;
  std::string message;
  std::string domain;
};
NymserverCheck CheckNymserverDomain(std::string_view domain, const std::vector<std::string>& existing);

// The texts of the nymserver dialogs.
inline constexpr const char* kNymserverExistsText = "Sorry, this nymserver already exists!   ";
inline constexpr const char* kDeleteNymserverQuestion = "Delete the current nymserver?  ";

}  // namespace fhr
