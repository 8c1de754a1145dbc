/*
 * Checks minisign signature verification as the updater uses it. Fixtures made by the minisign
 * tool must verify in both the prehashed and the legacy form. Each of these must map to its own
 * SignatureCheck result: changed content, a changed trusted comment, another key, a malformed
 * signature or public key, and a file that is too large or cannot be read. Key pairs made by
 * TestKeyPair cover the file check over content larger than one read.
 */
#include "online/minisign.h"

#include <gtest/gtest.h>

#include "online/update_site.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Made with the minisign tool itself (a key pair whose secret half was thrown away): the
// checks read what the maker's signing tool writes, in both of its forms.
std::string Fixture(const std::string& name) {
  // Fixtures are read from the source tree through OWB_TEST_SOURCE_DIR, so the tests do not depend
  // on the working directory.
  return test::ReadWholeFile(std::string(OWB_TEST_SOURCE_DIR) + "/tests/online/minisign/" + name);
}

TEST(Minisign, AcceptsWhatTheMinisignToolSigned) {
  const auto key = ParseMinisignPublicKey(Fixture("maker.pub"));
  ASSERT_TRUE(key);
  const std::string manifest = Fixture("update.nfo");
  // The signed bytes include the CRLF endings, so a checkout that rewrote them would break every
  // check that follows.
  ASSERT_EQ(manifest.substr(0, 18), "Version: 1.2.0.0\r\n");  // kept byte for byte by git
  EXPECT_EQ(VerifyMinisign(*key, Fixture("prehashed.minisig"), manifest), SignatureCheck::Valid);
  EXPECT_EQ(VerifyMinisign(*key, Fixture("legacy.minisig"), manifest), SignatureCheck::Valid);
  EXPECT_EQ(MinisignTrustedComment(Fixture("prehashed.minisig")),
            "timestamp:1700000000\tfile:update.nfo\thashed");

  // The base64 line of the key alone is a key too (the form the build takes it in).
  const std::string pub = Fixture("maker.pub");
  // Skipping past the first newline drops the comment line and leaves the base64 key line; both
  // parses must give the same key bytes.
  const auto lineOnly = ParseMinisignPublicKey(pub.substr(pub.find('\n') + 1));
  ASSERT_TRUE(lineOnly);
  EXPECT_EQ(lineOnly->key, key->key);
}

TEST(Minisign, RefusesAChangedFileCommentOrKey) {
  const auto key = ParseMinisignPublicKey(Fixture("maker.pub"));
  ASSERT_TRUE(key);
  const std::string manifest = Fixture("update.nfo");
  for (const char* form : {"prehashed.minisig", "legacy.minisig"}) {
    SCOPED_TRACE(form);
    const std::string signature = Fixture(form);
    std::string changed = manifest;
    // Flipping the low bit of byte 10 changes one character of the signed manifest, and appending
    // a File line changes its length; both must fail.
    changed[10] ^= 0x01;
    EXPECT_EQ(VerifyMinisign(*key, signature, changed), SignatureCheck::BadSignature);
    EXPECT_EQ(VerifyMinisign(*key, signature, manifest + "File: ../x\r\n"),
              SignatureCheck::BadSignature);

    std::string comment = signature;
    // 18 is the length of "\ntrusted comment: ", so the first character of the trusted comment is
    // replaced; the global signature covers that comment, hence BadComment.
    comment.replace(comment.find("\ntrusted comment: ") + 18, 1, "X");
    EXPECT_EQ(VerifyMinisign(*key, comment, manifest), SignatureCheck::BadComment);
    // The untrusted comment is what its name says.
    std::string untrusted = signature;
    // Index 19 is just past "untrusted comment: ", which is 19 characters long, so the change
    // falls in text that no signature covers.
    untrusted.replace(19, 1, "X");
    EXPECT_EQ(VerifyMinisign(*key, untrusted, manifest), SignatureCheck::Valid);

    const test::TestKeyPair other = test::TestKeyPair::Make();
    const auto otherKey = ParseMinisignPublicKey(other.PublicKeyText());
    ASSERT_TRUE(otherKey);
    // A freshly made key has a different key id and gives OtherKey; the impostor copies the
    // maker's id but keeps its own key bytes, so only the signature check can refuse it.
    EXPECT_EQ(VerifyMinisign(*otherKey, signature, manifest), SignatureCheck::OtherKey);
    // Another key that claims the maker's key id is still refused by the signature itself.
    MinisignPublicKey impostor = *otherKey;
    impostor.keyId = key->keyId;
    EXPECT_NE(VerifyMinisign(impostor, signature, manifest), SignatureCheck::Valid);
  }
}

TEST(Minisign, RefusesWhatIsNoSignatureOrKey) {
  const auto key = ParseMinisignPublicKey(Fixture("maker.pub"));
  ASSERT_TRUE(key);
  const std::string good = Fixture("prehashed.minisig");
  // line2 is where the base64 signature line starts; the cases below splice into it.
  const std::size_t line2 = good.find('\n') + 1;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"three lines", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
      {"no untrusted comment", good.substr(line2)},
      {"bad base64", good.substr(0, line2) + "!!!!" + good.substr(line2 + 4)},
      {"short blob", good.substr(0, line2) + "RURnXV7ArPM+PA==" + good.substr(good.find('\n', line2))},
      {"unknown algorithm", good.substr(0, line2) + "Rd" + good.substr(line2 + 2)},
      {"text after the signature", good + "more\n"},
      {"an HTML page", "<html><body>Not Found</body></html>"},
  };
  for (const auto& [what, text] : cases) {
    EXPECT_EQ(VerifyMinisign(*key, text, Fixture("update.nfo")), SignatureCheck::Malformed) << what;
  }
  // None of these parses as a public key.
  for (const char* text : {"", "untrusted comment: x\n", "RWRnXV7ArPM+PAH9", "a\nb\nc\n"}) {
    EXPECT_FALSE(ParseMinisignPublicKey(text)) << text;
  }
}

TEST(Minisign, ChecksFilesInEitherForm) {
  test::TempDir dir;
  const test::TestKeyPair pair = test::TestKeyPair::Make();
  const auto key = ParseMinisignPublicKey(pair.PublicKeyText());
  ASSERT_TRUE(key);
  // Larger than one read so that the hash runs over several pieces.
  std::string content(200000, '\0');
  // Each byte is i * 7 + i / 251 truncated to a char, so the content varies across the 200000
  // bytes.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  test::WriteWholeFile(dir.File("image.hex"), content);

  for (bool prehashed : {true, false}) {
    SCOPED_TRACE(prehashed ? "prehashed" : "older form");
    const std::string signature = pair.Sign(content, prehashed);
    EXPECT_EQ(VerifyMinisign(*key, signature, content), SignatureCheck::Valid);
    // The last argument is a size limit: 1 << 20 admits the 200000-byte file, while 1000 gives
    // Unreadable, as a missing file does.
    EXPECT_EQ(VerifyMinisignFile(*key, signature, dir.File("image.hex"), 1 << 20),
              SignatureCheck::Valid);
    EXPECT_EQ(VerifyMinisignFile(*key, signature, dir.File("image.hex"), 1000),
              SignatureCheck::Unreadable);
    EXPECT_EQ(VerifyMinisignFile(*key, signature, dir.File("missing.hex"), 1 << 20),
              SignatureCheck::Unreadable);
    std::string changed = content;
    // Only the final byte changes, so the mismatch appears after every earlier piece has been
    // hashed.
    changed.back() ^= 0x40;
    test::WriteWholeFile(dir.File("changed.hex"), changed);
    EXPECT_EQ(VerifyMinisignFile(*key, signature, dir.File("changed.hex"), 1 << 20),
              SignatureCheck::BadSignature);
  }
}

}  // namespace
}  // namespace owb
