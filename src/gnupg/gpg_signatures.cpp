/*
 * Reads the signatures of one gpg run from its status lines into SignatureReport values, then
 * renders them as a fixed-wording verification block. ReadSignatureReports walks the lines once,
 * keeping two pieces of state across lines: a creation time from SIG_ID waiting for its verdict,
 * and whether the last report already took its VALIDSIG. Verdict lines, ERRSIG and NO_PUBKEY start
 * or amend reports. VALIDSIG only adds time, algorithm and fingerprint to the last one. User IDs
 * are percent-decoded on reading, and QuotedForDisplay escapes them before they appear in any
 * block line.
 */
#include "gnupg/gpg_signatures.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/text_helpers.h"
#include "gnupg/gpg_process.h"
#include "gnupg/pgp_markers.h"

namespace fhr {

namespace {

// UserIdOf drops this many bytes from a line that ParseStatusLine accepted.
constexpr std::string_view kStatusPrefix = "[GNUPG:] ";

bool AllHex(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsHexDigit); }

// Only a 16-hex-digit ID is kept, upper-cased: "0123abcd0123abcd" gives "0123ABCD0123ABCD";
// anything else gives "".
std::string KeyIdOrEmpty(const std::string& text) {
  return text.size() == 16 && AllHex(text) ? AsciiUppered(text) : std::string();
}

// At most 12 decimal digits keeps std::stoll in range and rules out signs and blanks; any other
// text gives 0, meaning no time.
std::time_t TimeOrZero(const std::string& text) {
  if (text.empty() || text.size() > 12 || !AllDecimalDigits(text)) return 0;
  return static_cast<std::time_t>(std::stoll(text));
}

// At most three digits: "17" gives 17, "" or "x1" give 0.
int SmallNumberOrZero(const std::string& text) {
  return !text.empty() && text.size() <= 3 && AllDecimalDigits(text) ? std::stoi(text) : 0;
}

// gpg writes "%XX" for the bytes of a user ID that a status line cannot hold.
std::string PercentDecoded(std::string_view text) {
  // "a%25b" gives "a%b"; a '%' not followed by two hex digits is copied as it is. Decoded bytes
  // may be control bytes, which QuotedForDisplay escapes later.
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
      decoded += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The text after the keyword and its first argument (GOODSIG KEYID USERID),
// taken from the raw line so the user ID keeps its blanks.
std::string UserIdOf(const std::string& line) {
  // "[GNUPG:] GOODSIG 0123456789ABCDEF Some Name" gives "Some Name"; a line with fewer than two
  // blanks after the prefix gives "".
  std::string_view rest(line);
  rest.remove_prefix(kStatusPrefix.size());
  for (int skip = 0; skip < 2; ++skip) {
    const auto blank = rest.find(' ');
    if (blank == std::string_view::npos) return {};
    rest.remove_prefix(blank + 1);
  }
  return PercentDecoded(rest);
}

// The keywords whose first argument is a key ID and whose rest is a user ID; ERRSIG is read
// separately because its arguments differ.
std::optional<SignatureState> VerdictKeyword(const std::string& keyword) {
  if (keyword == "GOODSIG") return SignatureState::kGood;
  if (keyword == "BADSIG") return SignatureState::kBad;
  if (keyword == "EXPSIG") return SignatureState::kExpiredSignature;
  if (keyword == "EXPKEYSIG") return SignatureState::kExpiredKey;
  if (keyword == "REVKEYSIG") return SignatureState::kRevokedKey;
  return std::nullopt;
}

// An unlisted number gives "", and SignatureMadeLine then leaves out the "using" part.
std::string AlgorithmName(int algorithm) {
  switch (algorithm) {
    case 1:
    case 2:
    case 3:
      return "RSA";
    case 16:
    case 20:
      return "ELG";
    case 17:
      return "DSA";
    case 19:
      return "ECDSA";
    case 22:
      return "EDDSA";
    default:
      return {};
  }
}

// gpg's own "Signature made" line: its date as the C locale writes it.
std::string SignatureMadeLine(const SignatureReport& report) {
  std::string line = "*** Signature made";
  // A time of 0 means gpg gave none, so no date is written.
  if (report.created != 0) {
    std::tm local{};
    char date[64];
    if (localtime_r(&report.created, &local) != nullptr &&
        std::strftime(date, sizeof date, " %a %b %e %H:%M:%S %Y %Z", &local) > 0) {
      line += date;
    }
  }
  const std::string algorithm = AlgorithmName(report.publicKeyAlgorithm);
  if (!algorithm.empty()) line += " using " + algorithm;
  // keyId is either "" or 16 characters, so substr(8) keeps the last eight hex digits.
  if (!report.keyId.empty()) line += " key ID " + report.keyId.substr(8);
  return line;
}

std::string Quoted(const SignatureReport& report) { return "\"" + QuotedForDisplay(report.userId) + "\""; }

// An expired or revoked key still gets a "Good signature" line, followed by its note; an expired
// signature gets its own wording.
void AddVerdictLines(StringList& lines, const SignatureReport& report) {
  switch (report.state) {
    case SignatureState::kGood:
      lines.Add("*** Good signature from " + Quoted(report));
      break;
    case SignatureState::kBad:
      lines.Add("*** BAD signature from " + Quoted(report));
      break;
    case SignatureState::kUnknownKey:
      lines.Add("*** Can't check signature: public key not found");
      break;
    case SignatureState::kError:
      lines.Add("*** Can't check signature: the signature could not be read");
      break;
    case SignatureState::kExpiredSignature:
      lines.Add("*** Expired signature from " + Quoted(report));
      break;
    case SignatureState::kExpiredKey:
      lines.Add("*** Good signature from " + Quoted(report));
      lines.Add("*** Note: This key has expired!");
      break;
    case SignatureState::kRevokedKey:
      lines.Add("*** Good signature from " + Quoted(report));
      lines.Add("*** WARNING: This key has been revoked by its owner!");
      break;
  }
}

}  // namespace

std::vector<SignatureReport> ReadSignatureReports(const StringList& statusLines) {
  std::vector<SignatureReport> reports;
  std::time_t pendingTime = 0;  // SIG_ID comes before the verdict it belongs to
  bool validated = false;       // the last report already has its VALIDSIG
  for (const std::string& text : statusLines) {
    const auto line = ParseStatusLine(text);
    if (!line) continue;
    const std::vector<std::string>& args = line->args;
    // A new signature forgets any SIG_ID time that was not claimed, so it cannot reach the next
    // verdict.
    if (line->keyword == "NEWSIG") {
      pendingTime = 0;
    } else if (line->keyword == "SIG_ID") {
      // The third SIG_ID argument is the creation time.
      pendingTime = args.size() >= 3 ? TimeOrZero(args[2]) : 0;
    } else if (const auto state = VerdictKeyword(line->keyword)) {
      SignatureReport report;
      report.state = *state;
      report.keyId = args.empty() ? std::string() : KeyIdOrEmpty(args[0]);
      report.userId = UserIdOf(text);
      report.created = pendingTime;
      reports.push_back(std::move(report));
      pendingTime = 0;
      // The verdict just added may now take a VALIDSIG.
      validated = false;
    } else if (line->keyword == "ERRSIG") {
      SignatureReport report;
      report.keyId = args.empty() ? std::string() : KeyIdOrEmpty(args[0]);
      report.publicKeyAlgorithm = args.size() >= 2 ? SmallNumberOrZero(args[1]) : 0;
      // ERRSIG carries its own time as the fifth argument; without it, a pending SIG_ID time is
      // used.
      report.created = args.size() >= 5 ? TimeOrZero(args[4]) : pendingTime;
      // A sixth argument of "9" is read as a missing key; any other value, or none, is kept as
      // kError.
      report.state = args.size() >= 6 && args[5] == "9" ? SignatureState::kUnknownKey : SignatureState::kError;
      reports.push_back(std::move(report));
      pendingTime = 0;
      // Marked as validated, so a later VALIDSIG is not applied to an ERRSIG report.
      validated = true;
    } else if (line->keyword == "NO_PUBKEY") {
      // Confirms an ERRSIG for a missing key; a NO_PUBKEY of a recipient
      // (no ERRSIG before it) is not about a signature.
      if (!reports.empty() && reports.back().state == SignatureState::kError &&
          !args.empty() && KeyIdOrEmpty(args[0]) == reports.back().keyId) {
        reports.back().state = SignatureState::kUnknownKey;
      }
    } else if (line->keyword == "VALIDSIG" && !reports.empty() && !validated &&
               reports.back().state != SignatureState::kBad) {
      SignatureReport& report = reports.back();
      validated = true;
      // A creation time already taken from SIG_ID is kept.
      if (args.size() >= 3 && report.created == 0) report.created = TimeOrZero(args[2]);
      if (args.size() >= 7) report.publicKeyAlgorithm = SmallNumberOrZero(args[6]);
      // The primary key's fingerprint is the tenth argument when present, else the first.
      const std::string primary = args.size() >= 10 ? args[9] : (args.empty() ? std::string() : args[0]);
      if (AllHex(primary) && primary.size() >= 16) report.primaryFingerprint = AsciiUppered(primary);
    }
  }
  return reports;
}

std::string QuotedForDisplay(const std::string& text, std::size_t limit) {
  std::string cut = text.substr(0, limit);
  if (cut.size() < text.size()) {
    // Back off to the start of a UTF-8 character.
    std::size_t end = cut.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
  }
  std::string shown;
  for (char ch : cut) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      // A tab becomes "\x09", so the shown text stays on one line.
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else if (ch == '"' || ch == '\\') {
      shown += '\\';
      shown += ch;
    } else {
      shown += ch;
    }
  }
  return shown;
}

StringList BuildVerificationBlock(const std::vector<SignatureReport>& reports, std::time_t now) {
  StringList lines;
  // No reports gives no lines, not even the banner.
  if (reports.empty()) return lines;
  lines.Add(std::string(PGPSignatureVerification));
  for (const SignatureReport& report : reports) {
    lines.Add(SignatureMadeLine(report));
    AddVerdictLines(lines, report);
  }
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // tm_mon counts from 0, hence +1; tm_year % 100 keeps the year's last two digits.
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
  lines.Add(std::string("*** Verified ") + stamp);
  return lines;
}

StringList BuildVerificationBlock(const std::vector<SignatureReport>& reports) {
  // Stamps the block with the current time.
  return BuildVerificationBlock(reports, std::time(nullptr));
}

}  // namespace fhr
