/*
 * Tests sealing a secret with a key and opening it again, and the key file that holds that key.
 * The sealing checks cover the sb1: prefix, absence of the plain text, and refusal to open with
 * another key or from altered, cut or malformed text. The key file checks cover several
 * behaviours: reading alone never makes a key, and making one writes SecretKey::kBytes bytes with
 * mode 0600. Later readers get the same bytes, and a widened mode is narrowed again. A damaged
 * file is an error left untouched, and two processes making the key at once agree.
 */
#include "platform/secret_box.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/secret_key_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Every byte is fill, so two keys differ exactly when their fills differ, as KeyOf(7) and KeyOf(8)
// do in the wrong-key check.
SecretKey KeyOf(unsigned char fill) {
  SecretKey key;
  key.bytes.fill(fill);
  return key;
}

// Keeps only the permission bits, so a regular file at 0600 compares equal to 0600u; a failed stat
// fails the test and leaves the zeroed mode, giving 0.
unsigned FileMode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(SecretBox, SealsAndOpensWithTheSameKeyOnly) {
  const SecretKey key = KeyOf(7);
  for (std::string plain :
       {std::string("Tr4ffic#2026"), std::string(), std::string("\xC3\xA9t\xC3\xA9")}) {
    std::optional<std::string> sealed = SealSecret(plain, key);
    ASSERT_TRUE(sealed);
    // rfind from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(sealed->rfind("sb1:", 0), 0u);
    if (!plain.empty()) {
      EXPECT_EQ(sealed->find(plain), std::string::npos);
    }
    EXPECT_EQ(OpenSealedSecret(*sealed, key), plain);
    // A key differing in every byte yields nullopt, not a wrongly decoded text.
    EXPECT_EQ(OpenSealedSecret(*sealed, KeyOf(8)), std::nullopt);
  }
  // A fresh nonce each time: the same password never gives the same stored text.
  EXPECT_NE(SealSecret("secret", key), SealSecret("secret", key));
}

TEST(SecretBox, AlteredOrForeignTextsDoNotOpen) {
  const SecretKey key = KeyOf(1);
  std::string sealed = *SealSecret("secret", key);
  std::string altered = sealed;
  // Changes one character of the encoded body to a different one, keeping the length, so only the
  // content check can reject it.
  altered[10] = altered[10] == 'A' ? 'B' : 'A';
  for (const std::string& text :
       {altered, sealed.substr(0, 20), std::string("secret"), std::string("sb1:"),
        std::string("sb1:!!!not base64"), std::string("sb1:AAAA")}) {
    EXPECT_EQ(OpenSealedSecret(text, key), std::nullopt) << text;
  }
}

TEST(SecretKeyFile, MadeOnceOwnerOnlyAndSharedByEveryReader) {
  test::TempDir dir;
  const std::string path = SecretKeyFileBeside(dir.File("config/registry.sqlite3"));
  EXPECT_EQ(path, dir.File("config/unit-password.key"));
  std::string error;
  SecretKeyFile reader(path);
  EXPECT_EQ(reader.Key(false, error), std::nullopt);  // reading alone makes no key
  // The error names the file, so a failed read can be traced to its path.
  EXPECT_NE(error.find("unit-password.key"), std::string::npos);

  SecretKeyFile maker(path);
  std::optional<SecretKey> made = maker.Key(true, error);
  ASSERT_TRUE(made) << error;
  EXPECT_EQ(FileMode(path), 0600u);
  EXPECT_EQ(test::ReadWholeFile(path).size(), SecretKey::kBytes);

  SecretKeyFile other(path);
  // A second object on the same path, with creation allowed, reads the existing key instead of
  // making another.
  std::optional<SecretKey> again = other.Key(true, error);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bytes, made->bytes);

  // A copy restored with wider permissions is closed to others again before use.
  chmod(path.c_str(), 0644);
  SecretKeyFile restored(path);
  ASSERT_TRUE(restored.Key(false, error));
  EXPECT_EQ(FileMode(path), 0600u);
}

TEST(SecretKeyFile, DamagedFileIsAnErrorAndIsNotReplaced) {
  test::TempDir dir;
  const std::string path = dir.File("unit-password.key");
  test::WriteWholeFile(path, "short");
  std::string error;
  SecretKeyFile file(path);
  EXPECT_EQ(file.Key(true, error), std::nullopt);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  // Creation does not replace a file that exists but holds the wrong number of bytes.
  EXPECT_EQ(test::ReadWholeFile(path), "short");
  // An empty path yields no key even with creation allowed.
  SecretKeyFile nowhere("");
  EXPECT_EQ(nowhere.Key(true, error), std::nullopt);
}

TEST(SecretKeyFile, TwoProgramsMakingTheKeyAtOnceGetTheSameKey) {
  test::TempDir dir;
  const std::string path = dir.File("unit-password.key");
  const std::string childKey = dir.File("child.bin");
  test::StartLine startLine;
  pid_t child = startLine.Fork();
  ASSERT_GE(child, 0);
  std::string error;
  SecretKeyFile file(path);
  // Both make the key together, so that they race for the file.
  const bool started = startLine.Arrive();
  std::optional<SecretKey> key = file.Key(true, error);
  // The child shares no memory with the parent, so it reports through a file and its exit code;
  // _exit skips the forked copy's exit handlers.
  if (child == 0) {
    if (key) test::WriteWholeFile(childKey, std::string(key->bytes.begin(), key->bytes.end()));
    _exit(key && started ? 0 : 1);
  }
  // A 60-second limit turns a hung child into a failure instead of a stuck test.
  const test::ChildEnd end = test::WaitForChild(child, std::chrono::seconds(60));
  ASSERT_TRUE(started);
  ASSERT_TRUE(key) << error;
  ASSERT_TRUE(end.exited && end.exitCode == 0);
  EXPECT_EQ(test::ReadWholeFile(childKey), std::string(key->bytes.begin(), key->bytes.end()));
  EXPECT_EQ(test::ReadWholeFile(path), std::string(key->bytes.begin(), key->bytes.end()));
}

}  // namespace
}  // namespace owb
