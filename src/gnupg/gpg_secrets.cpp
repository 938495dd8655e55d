#include "gnupg/gpg_secrets.h"

#include <algorithm>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_console.h"
#include "gnupg/gpg_error_report.h"

namespace fhr {
namespace {

// Beyond twice gpg's part, for the database's own small uncompressed parts
// (header, free list, indexes) that gpg compresses well.
constexpr std::size_t kImageReserveSlack = 1 << 20;

}  // namespace

bool EncryptStringToStream(const GpgSetup& setup, std::string& key, const std::string& text, std::string* output) {
  output->clear();
  bool ok = false;
  if (CheckGPGFiles(setup)) {
    TGPGConsole console(setup);
    ok = console.RunWithTextInput({.operation = "encryptstringtostream", .passphrase = &key}, text, output);
    if (!ok) ReportGpgFailure(console.Result());
  }
  WipeText(key);
  WaitProcessing(200);
  return ok;
}

bool DecryptStreamToString(const GpgSetup& setup, std::string& key, std::string_view input, std::string* text) {
  text->clear();
  bool ok = false;
  if (CheckGPGFiles(setup)) {
    TGPGConsole console(setup);
    ok = console.RunWithStreamInput({.operation = "decryptstreamtostring", .passphrase = &key}, input, text);
    if (!ok) {
      WipeText(*text);
      ReportGpgFailure(console.Result());
    }
  }
  WipeText(key);
  WaitProcessing(200);
  return ok;
}

bool EncryptDatabase(const GpgSetup& setup, std::string& passphrase, std::string_view image,
                     std::string* encrypted) {
  encrypted->clear();
  bool ok = false;
  if (CheckGPGFiles(setup)) {
    TGPGConsole4 console(setup);
    // "-" makes gpg write standard output where the template names a file:
    // the caller writes the file itself, private to the user.
    const bool ran = console.Run({.operation = "encryptdb",
                                  .placeholders = {{"%filename%", {"-"}}},
                                  .input = image,
                                  .passphrase = &passphrase});
    ok = ran && console.ExitCode() == 0 && console.Result().HasStatus("END_ENCRYPTION") &&
         !console.Output().empty();
    if (ok) {
      *encrypted = std::move(console.Result().output);
    } else {
      WaitProcessing(200);
      ReportGpgFailure(console.Result());
    }
  }
  WipeText(passphrase);
  return ok;
}

bool DecryptDatabase(const GpgSetup& setup, const std::string& passphrase, std::string_view encrypted,
                     std::size_t expectedLength, SecretBytes* image) {
  WipeText(*image);
  if (!CheckGPGFiles(setup)) return false;
  // Room for the whole image at once when the stored length is plausible:
  // the image is made of compressed records, so gpg's part is never much
  // smaller. A length beyond that (a damaged file) is not trusted with an
  // allocation; the output then grows as it comes, and is refused.
  image->reserve(std::min<std::size_t>(expectedLength, 2 * encrypted.size() + kImageReserveSlack));
  TGPGConsole4 console(setup);
  // "-" makes gpg read standard input where the template names a file.
  const bool ran = console.Run({.operation = "decryptdb",
                                .placeholders = {{"%filename%", {"-"}}},
                                .input = encrypted,
                                .passphrase = &passphrase,
                                .secretOutput = image});
  GpgRun& run = console.Result();
  if (!ran) {
    WipeText(*image);
    return false;
  }
  WaitProcessing(200);
  const bool ok = run.exitCode == 0 && run.HasStatus("DECRYPTION_OKAY") && !run.HasStatus("DECRYPTION_FAILED") &&
                  image->size() == expectedLength;
  if (ok) return true;
  WipeText(*image);
  bool badKey = false;
  for (const std::string& line : run.errorLines) badKey = badKey || line.find("bad key") != std::string::npos;
  if (run.HasStatus("DECRYPTION_FAILED") && badKey) {
    MsgDialog("Bad passphrase!    ", MsgKind::Error, kMbOk);
  } else {
    ShowGPGError(run.errorLines, run.statusLines);
  }
  return false;
}

}  // namespace fhr
