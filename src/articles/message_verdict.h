#pragma once
// The program's verdict on a message it decrypted: whether the nym layer
// came signed by the nymserver, and what became of a layer the sender added.
// It is made from gpg's status when the layers are opened and kept by the
// program in the message's list key, never read from the text:
// an article can hold any lines it likes, including ones that look like the
// program's own verification blocks.
#include <string>

#include "core/stringlist.h"

namespace fhr {

// The nym layer (the one the nymserver encrypted to the nym's key).
enum class NymLayerVerdict : char {
  kNotOpened = '-',       // the program has not opened it
  kNotRecorded = '?',     // opened by an earlier version, which kept no verdict
  kNymserverGood = 'N',   // a good signature by the nymserver's key
  kUnsigned = 'U',        // no signature at all
  kOtherSigner = 'O',     // a good signature, but by a key that is not the nymserver's
  kBadSignature = 'B',    // a bad (or expired, revoked, unreadable) signature
  kUnknownKey = 'K',      // signed by a key the keyring does not hold
};

// A layer the sender added inside the nym layer.
enum class InnerLayerVerdict : char {
  kNone = '-',          // there is none (or it has not been looked at)
  kClosed = 'C',        // there is one, not opened yet
  kUnsigned = 'U',      // opened; it carried no signature
  kGood = 'G',          // opened or verified; good signature
  kBadSignature = 'B',  // bad, expired, revoked or unreadable signature
  kUnknownKey = 'K',    // signed by a key the keyring does not hold
};

struct MessageVerdict {
  NymLayerVerdict nym = NymLayerVerdict::kNotOpened;
  InnerLayerVerdict inner = InnerLayerVerdict::kNone;
  // The signing keys' IDs (16 hex digits) where a layer was signed; "".
  std::string nymSigner;
  std::string innerSigner;

  bool Opened() const { return nym != NymLayerVerdict::kNotOpened; }
  bool operator==(const MessageVerdict&) const = default;
};

// The verdict as the list key keeps it: two letters (nym layer, inner
// layer), then ":" and the nym layer's signer and ":" and the inner layer's
// signer when there are any. Only hex digits, letters, '-', '?' and ':', so
// it is always a safe key field.
std::string EncodeVerdict(const MessageVerdict& verdict);
// Reads a field made by EncodeVerdict; anything else reads as not opened.
MessageVerdict DecodeVerdict(const std::string& field);

enum class VerdictTone { kGood, kCaution, kDanger, kNeutral };

// The verdict in words, one line per layer, for the desktop's verdict bar
// and fhr-cli's "verdict:" lines. Empty when the nym layer is not opened.
struct VerdictWords {
  VerdictTone tone = VerdictTone::kNeutral;
  StringList lines;
};
VerdictWords DescribeVerdict(const MessageVerdict& verdict);

}  // namespace fhr
