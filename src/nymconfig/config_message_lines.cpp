/*
 * Builds configuration message lines as plain StringLists from ConfigMessageFacts and the subject
 * line record, together with small parsers for user IDs and nym addresses. Every message starts
 * with Head's three lines ("Pgp:", "To: config@" plus the domain, a blank line) and ends with
 * "~~"; vell messages add a "Config:" block in between, tyde messages bare "hsub:" or "delete:"
 * lines. NymCommandsLines folds the command value and MaskGpgVersion rewrites the key block's
 * armor headers, while the bad-comma texts take the header EncryptKeyHeader gives.
 */
#include "nymconfig/config_message_lines.h"

#include <algorithm>

#include "core/text_helpers.h"
#include "gnupg/gpg_keys.h"

namespace fhr {
namespace {

// The longest "Nym-Commands:" value left on one line.
constexpr std::size_t kNymCommandsFold = 50;

// The three lines every message starts with.
StringList Head(const ConfigMessageFacts& facts) {
  // A nym without "@" gives an empty domain here, so the line reads "To: config@".
  return StringList{"Pgp: sign=" + facts.nymKeyId + "; encrypt=" + facts.serverKeyId + ";",
                    "To: config@" + NymDomain(facts.nym), ""};
}

void Append(StringList& lines, const StringList& more) {
  for (const std::string& line : more) lines.Add(line);
}

}  // namespace

std::string NymAddressOf(const std::string& userId) {
  // Example: "x <y>" gives "y"; "x <y" has no ">" after the "<" and gives "".
  const std::size_t open = userId.find('<');
  if (open == std::string::npos) return {};
  const std::size_t close = userId.find('>', open + 1);
  if (close == std::string::npos) return {};
  return userId.substr(open + 1, close - open - 1);
}

// Example: "  x y\t<z>" gives "x y", blanks and tabs trimmed from both ends.
std::string DisplayNameOf(const std::string& userId) {
  const std::size_t open = userId.find('<');
  if (open == std::string::npos) return {};
  return std::string(Trim(std::string_view(userId).substr(0, open), " \t"));
}

std::string NymDomain(const std::string& nym) {
  const std::size_t at = nym.find('@');
  return at == std::string::npos ? std::string() : nym.substr(at + 1);
}

std::string EncryptKeyHeader(const std::string& cipher) {
  // Lowered first, so "3DES", "3des" and "3Des" all give "Encrypt-3DES:".
  const std::string lowered = AsciiLowered(cipher);
  if (lowered == "3des") return "Encrypt-3DES:";
  if (lowered == "cast") return "Encrypt-CAST:";
  return "Encrypt-Key:";
}

StringList NymCommandsLines(const std::string& options, const std::string& displayName) {
  // Example of the fold: a 60-character value with "name=" at index 40 gives fold = min(40, 49) =
  // 40; value[40] is the "n", so fold steps back to the blank at 39, and the second line starts
  // with " name=".
  std::string value = "create?" + options + " name=\"" + displayName + "\"";
  value = std::string(TrimStart(value, " "));
  if (displayName.empty() || value.size() <= kNymCommandsFold) return StringList{"Nym-Commands: " + value};
  // The fold goes before a blank at or before "name=", and never past the
  // 50th character, so the first line keeps at most 49 of the value.
  std::size_t fold = std::min(value.find("name="), kNymCommandsFold - 1);
  while (fold > 0 && value[fold] != ' ') --fold;
  if (fold == 0) return StringList{"Nym-Commands: " + value};  // no blank to fold at
  return StringList{"Nym-Commands: " + value.substr(0, fold), value.substr(fold)};
}

void MaskGpgVersion(StringList& keyBlock) {
  // IndexOf gives -1 when the block has no armor line, and the block is then left as it is.
  const int armor = keyBlock.IndexOf(kBeginPublicKeyBlock);
  if (armor < 0) return;
  const auto first = static_cast<std::size_t>(armor) + 1;
  // The armor headers end at the first blank line, so a "Version:" line after it is never touched.
  for (std::size_t i = first; i < keyBlock.size() && !IsBlankLine(keyBlock[i]); ++i) {
    if (StartsWithIgnoringCase(keyBlock[i], "Version:")) {
      keyBlock[i] = "Version: N/A";
      return;
    }
  }
  keyBlock.Insert(first, "Version: N/A");
}

std::string BadCommaTitle(const std::string& header) {
  // For "Encrypt-Key:" the title reads "Encrypt-Key: No Commas Allowed".
  return FieldOf(0, header, ':', header) + ": No Commas Allowed";
}

std::string BadCommaText(const std::string& header) {
  return "Sorry. I can't create this nym for you. The problem is, there's a COMMA in the " +
         FieldOf(0, header, ':', header) +
         " field. Commas are used to separate 2 or more passwords for an incoming message, created by another nym "
         "client, with multiple layers of symmetric encryption. Those messages have been through 2 or more "
         "remailers. I CAN decrypt messages with multiple layers, but can only create messages with reply blocks "
         "pointing directly to alt.anonymous.messages. Current thinking is that mail direct to the newsgroup is "
         "secure and doesn't introduce the unreliability that a trip through the remailer network might.";
}

// Order of a vell create: Head, "Config:", "From:", the Nym-Commands line or lines, "Public-Key:"
// with the key block, then the reply block from "Reply-Block:" and "::" down to "**", and "~~".
StringList VellCreateLines(const ConfigMessageFacts& facts, const StringList& record) {
  StringList lines = Head(facts);
  lines.Add("Config:");
  lines.Add("From: " + facts.nym);
  Append(lines, NymCommandsLines(facts.options, facts.displayName));
  lines.Add("Public-Key:");
  Append(lines, facts.keyBlock);
  lines.Add("Reply-Block:");
  lines.Add("::");
  lines.Add("Anon-To: " + facts.anonTo);
  // Only an "esub" of exactly "1" sends the Encrypt-Subject passphrase; any other value asks for a
  // hashed subject.
  lines.Add(record.Value("esub") == "1" ? "Encrypt-Subject: " + record.Value("ephrase") : "Hash-Subject: yes");
  // The key line goes in only when "ekey" is "1", using the header worked out from the server's
  // cipher.
  if (record.Value("ekey") == "1") lines.Add(facts.encryptKeyHeader + " " + record.Value("kphrase"));
  Append(lines, StringList{"", "##", "Subject: " + record.Value("subject"), "Newsgroups: alt.anonymous.messages", "",
                           "**", "~~"});
  return lines;
}

StringList VellDeleteLines(const ConfigMessageFacts& facts) {
  StringList lines = Head(facts);
  Append(lines, StringList{"Config:", "From: " + facts.nym, "Nym-Commands: delete", "~~"});
  return lines;
}

// A tyde create puts the key block straight after the "hsub:" line, with a blank line before "~~".
StringList TydeCreateLines(const ConfigMessageFacts& facts, const StringList& record) {
  StringList lines = Head(facts);
  lines.Add("hsub: " + record.Value("subject"));
  Append(lines, facts.keyBlock);
  Append(lines, StringList{"", "~~"});
  return lines;
}

StringList TydeDeleteLines(const ConfigMessageFacts& facts) {
  StringList lines = Head(facts);
  Append(lines, StringList{"delete: yes", "~~"});
  return lines;
}

}  // namespace fhr
