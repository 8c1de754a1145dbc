/*
 * Checks the typed reader and writer that wrap a RegistryStore under one key and collect problems
 * into a shared RegistryErrors list. A read returns false and leaves its target untouched when a
 * value is missing or unusable. Only type mismatches and store failures add messages, and the key
 * in each message drops the leading backslash.
 */
#include "platform/registry_access.h"

#include <gtest/gtest.h>

#include "platform/memory_registry_store.h"
#include "platform/sqlite_registry_store.h"

namespace owb {
namespace {

constexpr const char* kAccessKey = "\\SOFTWARE\\OrlentaWorkbench";

TEST(RegistryReader, MissingKeepsTheTargetWrongTypeKeepsItAndSaysWhy) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  store.WriteInt(kAccessKey, "Flag", 7);
  store.WriteBool(kAccessKey, "Count", true);
  store.WriteDouble(kAccessKey, "Spacing", 2.5);
  RegistryReader in(store, kAccessKey, errors);

  // Count is stored as a boolean, so reading it into a 32-bit integer fails and the default 60
  // survives. A missing name adds no message.
  std::int32_t count = 60;
  EXPECT_FALSE(in.Read("Nothing", count));
  EXPECT_FALSE(in.Read("Count", count));
  EXPECT_EQ(count, 60);
  // Booleans kept as integers, as the registry keeps them, read as flags.
  std::uint8_t flag = 0;
  EXPECT_TRUE(in.Read("Flag", flag));
  EXPECT_EQ(flag, 1);
  // A stored double narrows into a float target, and 2.5 is exact in both.
  float spacing = 0;
  EXPECT_TRUE(in.Read("Spacing", spacing));
  EXPECT_EQ(spacing, 2.5f);
  std::string text = "kept";
  EXPECT_FALSE(in.Read("Spacing", text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(in.Exists("Spacing"));
  EXPECT_FALSE(in.Exists("Nothing"));

  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0],
            "registry value \"SOFTWARE\\OrlentaWorkbench\\Count\" holds a boolean, expected a "
            "32-bit integer");
  EXPECT_EQ(errors[1],
            "registry value \"SOFTWARE\\OrlentaWorkbench\\Spacing\" holds a double, expected a "
            "string");
  EXPECT_EQ(in.Sub("Exporting").key(), "SOFTWARE\\OrlentaWorkbench\\Exporting");
}

TEST(RegistryReader, AnUnreadableStoreIsOneMessageAndEveryValueKeepsItsDefault) {
  // The folder does not exist, so the store cannot open and every access through it fails.
  SqliteRegistryStore store("/nonexistent-folder/for/sure/r.sqlite3");
  ASSERT_FALSE(store.isOpen());
  RegistryErrors errors;
  RegistryReader in(store, kAccessKey, errors);
  std::int32_t a = 1;
  std::string b = "b";
  double c = 3;
  EXPECT_FALSE(in.Read("A", a));
  EXPECT_FALSE(in.Read("B", b));
  EXPECT_FALSE(in.Read("C", c));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, "b");
  // Three failed reads produce a single message for the key, not one per value.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot read the registry values under \"SOFTWARE\\OrlentaWorkbench\""),
            std::string::npos)
      << errors[0];

  RegistryWriter out(store, kAccessKey, errors);
  out.Int("A", 2);
  ASSERT_EQ(errors.size(), 2u);
  // rfind at position 0 tests that the message starts with this text.
  EXPECT_EQ(errors[1].rfind("cannot write registry value \"SOFTWARE\\OrlentaWorkbench\\A\"", 0), 0u)
      << errors[1];
}

TEST(RegistryWriter, WritesTypedValuesAndDeletesQuietly) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  RegistryWriter out(store, kAccessKey, errors);
  out.String("Name", "x");
  out.Int("Count", 4);
  out.Bool("Flag", true);
  out.Sub("Sub").Double("Value", 0.25);
  out.Delete("Name");
  // Deleting a value that was never written adds no message.
  out.Delete("NeverWritten");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(store.ReadString(kAccessKey, "Name").status, RegStatus::Missing);
  EXPECT_EQ(store.ReadInt(kAccessKey, "Count").value, 4);
  EXPECT_TRUE(store.ReadBool(kAccessKey, "Flag").value);
  EXPECT_EQ(store.ReadDouble(std::string(kAccessKey) + "\\Sub", "Value").value, 0.25);
}

}  // namespace
}  // namespace owb
