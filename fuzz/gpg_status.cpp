// Any status output (gpg's, or whatever a damaged or hostile gpg could
// write) goes through the signature reports, the verification lines and
// the verdicts without a crash, and no verification line a signer's user
// ID reaches holds a line break or starts other than the program's lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "articles/message_verdict.h"
#include "decrypt/gpg_verdicts.h"
#include "gnupg/gpg_signatures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fhr::StringList status;
  status.SetText(text);
  const std::vector<fhr::SignatureReport> reports = fhr::ReadSignatureReports(status);
  const fhr::StringList lines = fhr::BuildVerificationBlock(reports, 0);
  for (const std::string& line : lines) {
    if (!line.starts_with("*** ") || line.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  fhr::MessageVerdict verdict;
  verdict.nym = fhr::JudgeNymLayer(reports, text.substr(0, 16));
  verdict.inner = fhr::JudgeLayer(reports);
  verdict.nymSigner = fhr::SignerOf(reports);
  verdict.innerSigner = verdict.nymSigner;
  // A verdict survives its trip through the list key's field.
  if (!(fhr::DecodeVerdict(fhr::EncodeVerdict(verdict)) == verdict)) std::abort();
  fhr::DescribeVerdict(fhr::DecodeVerdict(text));
  return 0;
}
