/*
 * Looks keys up in the keyrings through gpg's colon listings, and exports keys. ListKeys is the
 * shared runner: it clears the output list and fills it from one console run. GetPublicKeyLine
 * turns the first "pub:" record into a key record, and GetKeyUserId, ShortKeyId and NymNameForKey
 * cut fields from that record, so each of them starts its own listing. ExportKeys accepts an
 * export only when both the exit code and the shape of the output agree.
 */
#include "gnupg/gpg_keys.h"

#include "core/text_helpers.h"
#include "gnupg/gpg_console.h"
#include "gnupg/gpg_error_report.h"

namespace fhr {

namespace {

// Lists keys with `operation`; `*ran` tells whether gpg ran and ended.
void ListKeys(const GpgSetup& setup, std::string_view operation, StringList* lines, const std::string& key,
              bool* ran) {
  // Cleared first, so the caller gets an empty list and *ran false when the gpg files check fails
  // before anything runs.
  lines->Clear();
  *ran = false;
  if (!CheckGPGFiles(setup)) return;
  GpgRequest request{.operation = operation};
  const std::string argument = KeySearchArgument(key);
  // A blank or comma-only key adds no argument, so gpg lists every key of that kind.
  if (!argument.empty()) request.extraArguments.push_back(argument);
  TGPGConsole4 console(setup);
  *ran = console.Run(request);
  lines->SetText(console.Output());
}

// Recipient entries such as "1 passphrase", which ListEncryptionKeys adds for symmetric layers,
// are not keys and are kept from gpg.
bool IsRecipientCount(const std::string& key) { return key.ends_with(" passphrase"); }

}  // namespace

std::string KeySearchArgument(const std::string& key) {
  std::string text;
  for (char ch : key) {
    if (ch != ',') text += ch;
  }
  text = std::string(Trim(text, " "));
  // Only a bare address is bracketed; one that already holds '<' or a blank stays as it is.
  // Example: "ab@c, " loses its comma and its blank and becomes "<ab@c>".
  if (text.find('@') != std::string::npos && text.find('<') == std::string::npos && text.find(' ') == std::string::npos) {
    return "<" + text + ">";
  }
  return text;
}

bool ListPublicKeys(const GpgSetup& setup, StringList* lines, const std::string& key) {
  bool ran = false;
  // Whether gpg ran is ignored here; only the listed lines decide the result.
  ListKeys(setup, "listpublickeyswithcolons", lines, key, &ran);
  for (const std::string& line : *lines) {
    if (!line.empty() && !line.starts_with("tru:")) return true;
  }
  return false;
}

bool ListSecretKeys(const GpgSetup& setup, StringList* lines, const std::string& key) {
  bool ran = false;
  ListKeys(setup, "listsecretkeyswithcolons", lines, key, &ran);
  return ran;
}

std::string GetPublicKeyLine(const GpgSetup& setup, const std::string& key) {
  // An empty key or a recipient count returns before any listing runs.
  if (key.empty() || IsRecipientCount(key)) return {};
  StringList lines;
  ListPublicKeys(setup, &lines, key);
  for (const std::string& line : lines) {
    // Field 9 replaces the "pub" field, so every other field keeps its index: ShortKeyId reads
    // field 4 of the result and GetKeyUserId reads field 9.
    if (line.starts_with("pub:")) return FieldOf(9, line, ':', "") + ":" + line.substr(4);
  }
  return {};
}

std::string GetKeyUserId(const GpgSetup& setup, const std::string& key) {
  return FieldOf(9, GetPublicKeyLine(setup, key), ':', "");
}

std::string ShortKeyId(const GpgSetup& setup, const std::string& key) {
  const std::string id = FieldOf(4, GetPublicKeyLine(setup, key), ':', "");
  // This also catches the empty record of a key that was not found. Example: the ID
  // "0123456789ABCDEF" gives "0x89ABCDEF".
  if (id.size() < 8) return {};
  return "0x" + id.substr(id.size() - 8);
}

std::string NymNameForKey(const GpgSetup& setup, const std::string& keyId) {
  // The user ID cut at its first ':'; an ID without a ':' comes back whole.
  return FieldOf(0, GetKeyUserId(setup, keyId), ':', "");
}

bool IsWholeKeyBlock(const StringList& lines) {
  std::size_t first = 0;
  while (first < lines.size() && IsBlankLine(lines[first])) ++first;
  // A list with no non-blank line, or whose first such line is not the begin line, is not a block.
  if (first == lines.size() || lines[first] != kBeginPublicKeyBlock) return false;
  std::size_t last = lines.size();
  while (last > first && IsBlankLine(lines[last - 1])) --last;
  // Requires at least three lines from begin to end, so a begin line followed directly by the end
  // line is refused.
  return last - first >= 3 && lines[last - 1] == kEndPublicKeyBlock;
}

bool ExportKeys(const GpgSetup& setup, const StringList& keyIds, StringList* result, bool armored) {
  result->Clear();
  if (!CheckGPGFiles(setup)) return false;
  std::vector<std::string> values(keyIds.begin(), keyIds.end());
  TGPGConsole4 console(setup);
  const bool ran = console.Run({.operation = "exportkeys",
                                .placeholders = {{"%armor%", {armored ? "--armor" : "--no-armor"}},
                                                 {"%keyids%", values}}});
  // When gpg did not run, this returns without a report of its own.
  if (!ran) return false;
  const GpgRun& run = console.Result();
  StringList exported;
  exported.SetText(run.output);
  // gpg's remarks on stderr ("checking the trustdb" after a new key, a
  // warning about the home's permissions) do not spoil an export; a
  // missing key shows as exit code 0 with "nothing exported" and no block.
  const bool whole = armored ? IsWholeKeyBlock(exported) : !run.output.empty();
  // A nonzero exit fails even when the output holds a whole block.
  if (run.exitCode != 0 || !whole) {
    ReportGpgFailure(run);
    return false;
  }
  *result = std::move(exported);
  return true;
}

bool ExportKeys(const GpgSetup& setup, const std::string& keyId, StringList* result, bool armored) {
  // Wraps the single ID in a list and uses the list form.
  return ExportKeys(setup, StringList{keyId}, result, armored);
}

}  // namespace fhr
