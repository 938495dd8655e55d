/*
 * Runs the message-level GnuPG operations on a message held as a line list. Each one cuts a PGP
 * block out with ExtractPGPBlock, passes its text to one TGPGConsole4 run, and puts a block back
 * at the same index with RestorePGPBlock: either the original or one built from gpg's output.
 * Recipients come from ENC_TO status lines and from gpg's error text. Signature results come from
 * the status lines through ReadSignatureReports and BuildVerificationBlock. Decrypt wipes its own
 * plaintext copies once the message holds the text.
 */
#include "gnupg/gpg_messages.h"

#include <sys/stat.h>

#include "core/pacing.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_console.h"
#include "gnupg/gpg_error_report.h"
#include "gnupg/pgp_block.h"
#include "gnupg/pgp_markers.h"

namespace fhr {

namespace {

// gpg's "gpg: encrypted with 1 passphrase": the text from here on names
// the symmetric layers.
constexpr std::size_t kPassphraseTextStart = 19;

// A null list means the caller wants no diagnostics. The "-----" line always separates the error
// part from the status part, even when either part is empty.
void FillDiagnostics(StringList* diagnostics, const StringList& errorLines, const StringList& statusLines) {
  if (diagnostics == nullptr) return;
  diagnostics->Clear();
  for (const std::string& line : errorLines) diagnostics->Add(line);
  diagnostics->Add("-----");
  for (const std::string& line : statusLines) diagnostics->Add(line);
}

// DECRYPTION_OKAY alone is not enough: a run that also reports a failure, a bad modification check
// or no data counts as failed.
bool DecryptionSucceeded(const GpgRun& run) {
  return run.HasStatus("DECRYPTION_OKAY") && !run.HasStatus("DECRYPTION_FAILED") && !run.HasStatus("BADMDC") &&
         !run.HasStatus("NODATA");
}

void AddLines(StringList& to, const StringList& from) {
  for (const std::string& line : from) to.Add(line);
}

}  // namespace

bool ListEncryptionKeys(const GpgSetup& setup, StringList& message, StringList& keys) {
  keys.Clear();
  if (!CheckGPGFiles(setup)) return false;
  StringList block;
  std::size_t index = 0;
  if (!ExtractPGPBlock(message, &block, &index)) return false;
  // The block is repaired and restored before gpg runs, so the message keeps the repaired armor
  // whatever the listing finds.
  RepairArmor(block);
  RestorePGPBlock(message, block, index);

  TGPGConsole4 console(setup);
  const std::string input = block.Text();
  console.Run({.operation = "listencryptionkeys", .input = input});
  const GpgRun& run = console.Result();
  for (const StatusLine& line : run.status) {
    // Only a 16-digit ID is taken, and only its last 8 digits are kept. Example:
    // "0123456789ABCDEF" gives "0x89ABCDEF".
    if (line.keyword == "ENC_TO" && !line.args.empty() && line.args[0].size() == 16) {
      keys.Add("0x" + line.args[0].substr(8));
    }
  }
  for (const std::string& line : run.errorLines) {
    // For "gpg: encrypted with 1 passphrase", the text from offset 19 is " 1 passphrase", and the
    // trim removes its leading blank. At most 64 characters are taken.
    if (line.find("passphrase") != std::string::npos && line.size() > kPassphraseTextStart) {
      keys.Add(std::string(Trim(line.substr(kPassphraseTextStart, 64), " ")));
    }
  }
  // Encrypted data that gave neither a key nor a passphrase line is still counted as one symmetric
  // layer.
  if (keys.empty() && run.errorLines.IndexOf(":encrypted data packet:") >= 0) keys.Add("1 passphrase");
  const bool found = !keys.empty();
  // Found recipients return true whatever gpg's exit; a report is made only when nothing was
  // found.
  if (!found) ReportGpgFailure(run);
  WaitProcessing(200);
  return found;
}

bool IsOpenPGPFile(const GpgSetup& setup, const std::string& path) {
  struct stat info;
  // A missing or unreadable path returns false before gpg is started.
  if (stat(path.c_str(), &info) != 0) return false;
  if (!CheckGPGFiles(setup)) return false;
  TGPGConsole4 console(setup);
  const bool ran = console.Run({.operation = "listencryptionkeysfromfile", .placeholders = {{"%filename%", {path}}}});
  // The NODATA status marks input with no OpenPGP data; a run that did not complete also gives
  // false.
  return ran && !console.Result().HasStatus("NODATA");
}

bool IsOpenPGPData(const GpgSetup& setup, std::string_view data) {
  // Empty data returns false without starting gpg.
  if (data.empty() || !CheckGPGFiles(setup)) return false;
  TGPGConsole4 console(setup);
  // "-" makes gpg read standard input where the template names a file.
  const bool ran = console.Run(
      {.operation = "listencryptionkeysfromfile", .placeholders = {{"%filename%", {"-"}}}, .input = data});
  return ran && !console.Result().HasStatus("NODATA");
}

bool VerifyClear(const GpgSetup& setup, StringList& message, std::vector<SignatureReport>* signatures) {
  if (!CheckGPGFiles(setup)) return false;
  StringList block;
  std::size_t index = 0;
  if (!ExtractPGPBlock(message, &block, &index)) return false;

  TGPGConsole4 console(setup);
  const std::string input = block.Text();
  const bool ran = console.Run({.operation = "verifyclear", .input = input});
  if (!ran) {
    ReportGpgFailure(console.Result());
    // The original block goes back, so the message is unchanged.
    RestorePGPBlock(message, block, index);
  } else {
    std::vector<SignatureReport> reports = ReadSignatureReports(console.Result().statusLines);
    StringList replacement = BuildVerificationBlock(reports);
    if (signatures != nullptr) *signatures = std::move(reports);
    StringList text;
    text.SetText(console.Output());
    // A blank line follows the begin banner unless the signed text already starts with one; empty
    // text gets one as well.
    if (text.empty() || !IsBlankLine(text[0])) text.Insert(0, "");
    text.Insert(0, std::string(BeginPGPVerifiedMessage));
    // Likewise, a blank line precedes the end banner only when the last line is not blank.
    if (!IsBlankLine(text[text.size() - 1])) text.Add("");
    text.Add(std::string(EndPGPVerifiedMessage));
    AddLines(replacement, text);
    RestorePGPBlock(message, replacement, index);
  }
  WaitProcessing(200);
  // True whenever gpg ran, whether or not the signatures were good.
  return ran;
}

bool Decrypt(const GpgSetup& setup, StringList& message, const std::string& passphrase, StringList* diagnostics,
             DecryptedLayer* layer) {
  // Reset first, so a failure leaves the caller an empty layer.
  if (layer != nullptr) *layer = DecryptedLayer{};
  if (!CheckGPGFiles(setup)) return false;
  StringList block;
  std::size_t index = 0;
  if (!ExtractPGPBlock(message, &block, &index)) return false;
  // On failure the repaired block is what goes back, not the original text.
  RepairArmor(block);

  TGPGConsole4 console(setup);
  const std::string input = block.Text();
  const bool ran = console.Run({.operation = "decrypt", .input = input, .passphrase = &passphrase});
  GpgRun& run = console.Result();
  const bool ok = ran && DecryptionSucceeded(run);
  // A success keeps no error lines in its diagnostics: gpg's report of the
  // signatures is in the verification lines, made from the status.
  const StringList errorLines = ok ? StringList() : run.errorLines;
  if (ok) {
    StringList plain;
    plain.SetText(run.output);
    TrimBlankLines(plain);
    std::vector<SignatureReport> reports = ReadSignatureReports(run.statusLines);
    StringList verification = BuildVerificationBlock(reports);
    // The layer counts as signed when ReadSignatureReports found any report, so the banners and
    // the verification lines agree.
    const bool signedMessage = !reports.empty();
    if (layer != nullptr) layer->signatures = std::move(reports);
    StringList replacement = verification;
    replacement.Add(std::string(signedMessage ? BeginPGPDecryptedVerifiedMessage : BeginPGPDecryptedMessage));
    replacement.Add("");
    AddLines(replacement, plain);
    replacement.Add("");
    replacement.Add(std::string(signedMessage ? EndPGPDecryptedVerifiedMessage : EndPGPDecryptedMessage));
    RestorePGPBlock(message, replacement, index);
    // The plaintext now lives only in the message, so the working copy is wiped.
    for (std::string& line : plain) WipeText(line);
    if (layer != nullptr) layer->errorLines = run.errorLines;
  } else {
    RestorePGPBlock(message, block, index);
  }
  // run refers to the console's own result, so this wipes the decrypted output held there, on
  // success and on failure alike.
  WipeText(run.output);
  // Filled after the wipe, and only from error and status lines, never from the output.
  FillDiagnostics(diagnostics, errorLines, run.statusLines);
  WaitProcessing(200);
  return ok;
}

}  // namespace fhr
