#pragma once
// Checking minisign signatures (Ed25519) of downloaded update files against the maker's public
// key. Both kinds of minisign signature are accepted: over the file itself ("Ed", the older
// form) and over its BLAKE2b-512 hash ("ED", the default of current minisign). The trusted
// comment carries a second signature, over the first one and the comment, which must hold too.
//
// Public key text: "untrusted comment: ..." then a base64 line of "Ed", the 8-byte key id and
// the 32-byte key; the base64 line alone is accepted as well.
// Signature text: "untrusted comment: ...", a base64 line of the algorithm ("Ed" or "ED"), the
// key id and the 64-byte signature, "trusted comment: <text>", and a base64 line of the 64-byte
// signature over (signature || text).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace owb {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

enum class SignatureCheck {
  Valid,
  Malformed,     // not a minisign signature
  OtherKey,      // made with another key than the one trusted
  BadSignature,  // the file is not what was signed
  BadComment,    // the trusted comment was changed
  Unreadable,    // the signed file cannot be read
};

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text);

// Checks a signature text against the message bytes.
SignatureCheck VerifyMinisign(const MinisignPublicKey& key, std::string_view signature,
                              std::string_view message);

// Checks a signature text against a file, read in pieces (a prehashed signature) or whole, up
// to maxBytes (an older-form signature).
SignatureCheck VerifyMinisignFile(const MinisignPublicKey& key, std::string_view signature,
                                  const std::string& path, std::uint64_t maxBytes);

// The trusted comment of a well-formed signature text (for the log).
std::string MinisignTrustedComment(std::string_view signature);

const char* SignatureCheckText(SignatureCheck check);

}  // namespace owb
