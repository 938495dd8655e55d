/*
 * Turns a MessageVerdict into the short field stored in a list key and back, and into the lines
 * and tone shown to the user. EncodeVerdict writes one letter per layer, taken from the enums'
 * char values, plus both signer IDs when either is set. DecodeVerdict accepts only the letters in
 * the two tables and 16-hex-digit IDs, and answers a default verdict on anything else.
 * DescribeVerdict lets the nym layer set the tone and adds the inner layer only after a nym line,
 * raising the tone through Worse.
 */
#include "articles/message_verdict.h"

#include <algorithm>
#include <array>

#include "core/text_helpers.h"

namespace fhr {

namespace {

// A letter missing from these tables makes DecodeVerdict answer the default verdict for the whole
// field.
constexpr std::array kNymLetters = {NymLayerVerdict::kNotOpened,   NymLayerVerdict::kNotRecorded,
                                    NymLayerVerdict::kNymserverGood, NymLayerVerdict::kUnsigned,
                                    NymLayerVerdict::kOtherSigner,   NymLayerVerdict::kBadSignature,
                                    NymLayerVerdict::kUnknownKey};
constexpr std::array kInnerLetters = {InnerLayerVerdict::kNone,     InnerLayerVerdict::kClosed,
                                      InnerLayerVerdict::kUnsigned, InnerLayerVerdict::kGood,
                                      InnerLayerVerdict::kBadSignature, InnerLayerVerdict::kUnknownKey};

// Compares each enumerator's char value to the letter; with no match, *verdict is left as it was.
template <typename Verdict, std::size_t N>
bool FromLetter(char letter, const std::array<Verdict, N>& known, Verdict* verdict) {
  for (Verdict candidate : known) {
    if (static_cast<char>(candidate) == letter) {
      *verdict = candidate;
      return true;
    }
  }
  return false;
}

bool IsKeyId(const std::string& text) {
  return text.size() == 16 && std::all_of(text.begin(), text.end(), IsHexDigit);
}

// The last eight hex digits, so 0123456789ABCDEF gives 0x89ABCDEF; substr throws on a non-empty ID
// shorter than eight bytes, and DecodeVerdict yields only empty or 16-byte signers.
std::string ShortKey(const std::string& keyId) { return keyId.empty() ? std::string() : "0x" + keyId.substr(8); }

std::string ByKey(const std::string& keyId) { return keyId.empty() ? std::string() : " (key " + ShortKey(keyId) + ")"; }

VerdictTone Worse(VerdictTone a, VerdictTone b) {
  // A higher rank is worse; ties keep a, and a value outside the enum ranks as danger, so
  // Worse(kGood, kCaution) is kCaution.
  const auto rank = [](VerdictTone tone) {
    switch (tone) {
      case VerdictTone::kDanger:
        return 3;
      case VerdictTone::kCaution:
        return 2;
      case VerdictTone::kNeutral:
        return 1;
      case VerdictTone::kGood:
        return 0;
    }
    return 3;
  };
  return rank(a) >= rank(b) ? a : b;
}

void DescribeNymLayer(const MessageVerdict& v, VerdictWords& words) {
  const std::string by = ByKey(v.nymSigner);
  // The nym layer runs first on fresh words, so it assigns the tone outright; kNotOpened adds no
  // line, which makes DescribeVerdict stop.
  switch (v.nym) {
    case NymLayerVerdict::kNotOpened:
      return;
    case NymLayerVerdict::kNotRecorded:
      words.tone = VerdictTone::kNeutral;
      words.lines.Add("Nym layer: decrypted by an earlier version, which kept no signature verdict.");
      return;
    case NymLayerVerdict::kNymserverGood:
      words.tone = VerdictTone::kGood;
      words.lines.Add("Nym layer: signed by the nymserver, good signature" + by + ".");
      return;
    case NymLayerVerdict::kUnsigned:
      words.tone = VerdictTone::kDanger;
      words.lines.Add("Nym layer: NOT signed by the nymserver. This message could be dangerous.");
      return;
    case NymLayerVerdict::kOtherSigner:
      words.tone = VerdictTone::kDanger;
      words.lines.Add("Nym layer: NOT signed by the nymserver; a good signature, but by another key" + by + ".");
      return;
    case NymLayerVerdict::kBadSignature:
      words.tone = VerdictTone::kDanger;
      words.lines.Add("Nym layer: BAD signature" + by + ". NOT signed by the nymserver.");
      return;
    case NymLayerVerdict::kUnknownKey:
      words.tone = VerdictTone::kDanger;
      words.lines.Add("Nym layer: signed by an unknown key" + by +
                      ", which could not be checked. NOT known to be signed by the nymserver.");
      return;
  }
}

void DescribeInnerLayer(const MessageVerdict& v, VerdictWords& words) {
  const std::string by = ByKey(v.innerSigner);
  // Tones only rise through Worse; a good inner signature adds a line but leaves the nym layer's
  // tone, so it never clears a danger.
  switch (v.inner) {
    case InnerLayerVerdict::kNone:
      return;
    case InnerLayerVerdict::kClosed:
      words.tone = Worse(words.tone, VerdictTone::kNeutral);
      words.lines.Add("Inner layer (added by the sender): not opened yet.");
      return;
    case InnerLayerVerdict::kUnsigned:
      words.tone = Worse(words.tone, VerdictTone::kCaution);
      words.lines.Add("Inner layer (added by the sender): unsigned.");
      return;
    case InnerLayerVerdict::kGood:
      words.lines.Add("Inner layer (added by the sender): good signature" + by + ".");
      return;
    case InnerLayerVerdict::kBadSignature:
      words.tone = Worse(words.tone, VerdictTone::kDanger);
      words.lines.Add("Inner layer (added by the sender): BAD signature" + by + ".");
      return;
    case InnerLayerVerdict::kUnknownKey:
      words.tone = Worse(words.tone, VerdictTone::kCaution);
      words.lines.Add("Inner layer (added by the sender): signed by an unknown key" + by + ", not checked.");
      return;
  }
}

}  // namespace

std::string EncodeVerdict(const MessageVerdict& verdict) {
  // A nym signer alone gives the two letters, a colon, the 16-digit ID and a trailing colon.
  std::string field{static_cast<char>(verdict.nym), static_cast<char>(verdict.inner)};
  if (!verdict.nymSigner.empty() || !verdict.innerSigner.empty()) {
    field += ":" + verdict.nymSigner + ":" + verdict.innerSigner;
  }
  return field;
}

MessageVerdict DecodeVerdict(const std::string& field) {
  MessageVerdict verdict;
  // read fills in as parsing goes while verdict stays default, so any failure returns the default
  // and never a half-read verdict.
  MessageVerdict read;
  if (field.size() < 2 || !FromLetter(field[0], kNymLetters, &read.nym) ||
      !FromLetter(field[1], kInnerLetters, &read.inner)) {
    return verdict;
  }
  if (field.size() > 2) {
    if (field[2] != ':') return verdict;
    const std::string signers = field.substr(3);
    // The first colon splits the signers; a further colon stays in the inner signer and fails
    // IsKeyId. Two letters and a lone colon hold no second colon and decode as default.
    const auto colon = signers.find(':');
    if (colon == std::string::npos) return verdict;
    read.nymSigner = signers.substr(0, colon);
    read.innerSigner = signers.substr(colon + 1);
    if ((!read.nymSigner.empty() && !IsKeyId(read.nymSigner)) ||
        (!read.innerSigner.empty() && !IsKeyId(read.innerSigner))) {
      return verdict;
    }
  }
  return read;
}

VerdictWords DescribeVerdict(const MessageVerdict& verdict) {
  VerdictWords words;
  DescribeNymLayer(verdict, words);
  // No nym line means the nym layer was not opened; the inner layer is then not described and the
  // words keep their default tone.
  if (words.lines.empty()) return words;
  DescribeInnerLayer(verdict, words);
  return words;
}

}  // namespace fhr
