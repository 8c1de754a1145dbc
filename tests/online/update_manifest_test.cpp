/*
 * Pins how the update manifest is read and how names taken from it become install paths and
 * download URLs. OfferedVersion is checked on whole texts, ManifestItems on table rows, and
 * ConfinedRelativePath and UrlPathOf on single names. Each table loop streams the input into the
 * failure message or scopes it with SCOPED_TRACE, so a failing row names itself.
 */
#include "online/update_manifest.h"

#include <gtest/gtest.h>

#include "online/update_paths.h"

namespace owb {
namespace {

TEST(UpdateManifest, OfferedVersionStandsAtTheVeryStart) {
  // A version counts only when the text starts with exactly "Version:"; a leading blank line, a
  // leading space, lowercase or another line first gives nullopt. Surrounding spaces are trimmed,
  // and a missing line end loses nothing, unlike names. A bare "Version:" yields a present but
  // empty version.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Version: 1.2.3.4\r\nFile: bin/orlenta-workbench\r\n", "1.2.3.4"},
      {"Version: 2.1.0\r\n", "2.1.0"},
      {"Version:   3.0.0.0   \r\n", "3.0.0.0"},
      {"Version: 1.5.0.0", "1.5.0.0"},
      {"Version: 1.5.0.0\n", "1.5.0.0"},
      {"\r\nVersion: 9.0.0.0\r\n", std::nullopt},
      {" Version: 9.0.0.0\r\n", std::nullopt},
      {"version: 9.0.0.0\r\n", std::nullopt},
      {"File: bin/orlenta-workbench\r\nVersion: 9.0.0.0\r\n", std::nullopt},
      {"<html>Not Found</html>", std::nullopt},
      {"", std::nullopt},
      {"Version:", ""},
  };
  for (const auto& [manifest, version] : cases) {
    EXPECT_EQ(OfferedVersion(manifest), version) << manifest;
  }
}

struct ItemsCase {
  const char* what;
  std::string manifest;
  std::vector<std::pair<UpdateItemKind, std::string>> items;
};

TEST(UpdateManifest, EntriesAreReadKindAfterKindFromTheFront) {
  using K = UpdateItemKind;
  // Kinds are read in the order File, Firmware, Scheme, Message, so an entry standing before one
  // of an earlier kind is skipped, as early.hex shows. Names are cut as if every line ended in CR
  // LF: with LF alone or no line end, "FHWA.owz" comes out as "FHWA.ow". Names are not judged
  // here, so "../x" passes through.
  const std::vector<ItemsCase> cases = {
      {"every kind in order",
       "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\nFile: share/doc/a.txt\r\n"
       "Firmware: share/orlenta-workbench/firmware/K2100/k.hex\r\n"
       "Scheme: share/orlenta-workbench/default/FHWA.owz\r\nMessage: notes.txt\r\n",
       {{K::File, "bin/orlenta-workbench"},
        {K::File, "share/doc/a.txt"},
        {K::Firmware, "share/orlenta-workbench/firmware/K2100/k.hex"},
        {K::Scheme, "share/orlenta-workbench/default/FHWA.owz"},
        {K::Message, "notes.txt"}}},
      {"a firmware line before a file line is passed over",
       "Version: 1.1.0.0\r\nFirmware: early.hex\r\nFile: bin/orlenta-workbench\r\n"
       "Firmware: late.hex\r\n",
       {{K::File, "bin/orlenta-workbench"}, {K::Firmware, "late.hex"}}},
      {"line feeds alone lose the last character of every name",
       "Version: 1.1.0.0\nFile: bin/orlenta-workbench\nScheme: FHWA.owz\n",
       {{K::File, "bin/orlenta-workbenc"}, {K::Scheme, "FHWA.ow"}}},
      {"only messages; a later one is read after an earlier one",
       "Version: 1.1.0.0\r\nMessage: a.txt\r\nMessage: b.txt\r\n",
       {{K::Message, "a.txt"}, {K::Message, "b.txt"}}},
      {"the last line without a line end loses its last character too",
       "Version: 1.1.0.0\r\nFile: bin/orlenta-workbench\r\nScheme: FHWA.owz",
       {{K::File, "bin/orlenta-workbench"}, {K::Scheme, "FHWA.ow"}}},
      {"an empty name stays empty", "Version: 1.1.0.0\r\nFile: \r\n", {{K::File, ""}}},
      {"names keep what could leave the folder (judged later)",
       "Version: 1.1.0.0\r\nFile: ../x\r\n", {{K::File, "../x"}}},
      {"no entries", "Version: 1.1.0.0\r\n", {}},
  };
  for (const ItemsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<UpdateItem> items = ManifestItems(c.manifest);
    // ASSERT stops the test at a count mismatch, so the loop below never indexes past the shorter
    // list.
    ASSERT_EQ(items.size(), c.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].kind, c.items[i].first) << i;
      EXPECT_EQ(items[i].name, c.items[i].second) << i;
    }
  }
}

TEST(UpdatePaths, NamesMustStayInsideTheInstallation) {
  // Backslashes become slashes. A name is refused when it is empty, absolute, has a ".." or "."
  // segment, has an empty segment (double or trailing slash), or holds a control character such as
  // tab or NUL. Dots inside a segment, as in "..x/ok..", and spaces are kept.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"bin/orlenta-workbench", "bin/orlenta-workbench"},
      {"share/orlenta-workbench/firmware/K2100 v2.31.hex",
       "share/orlenta-workbench/firmware/K2100 v2.31.hex"},
      {"share\\orlenta-workbench\\default\\FHWA.owz", "share/orlenta-workbench/default/FHWA.owz"},
      {"..x/ok..", "..x/ok.."},
      {"../x", std::nullopt},
      {"..\\x", std::nullopt},
      {"share/../../x", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\etc\\passwd", std::nullopt},
      {"share//x", std::nullopt},
      {"share/./x", std::nullopt},
      {"share/x/", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"a\tb", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& [name, path] : cases) {
    EXPECT_EQ(ConfinedRelativePath(name), path) << name;
  }
}

TEST(UpdatePaths, UrlsCarryNamesUnchangedButForWhatAUrlCannotHold) {
  // Only bytes a URL path cannot carry are percent-encoded, in uppercase hex: space becomes %20,
  // "#" %23, "?" %3F and the byte 0xE4 %E4. Slashes, letters, digits and _-~.()+= stay as they
  // are.
  EXPECT_EQ(UrlPathOf("bin/orlenta-workbench"), "bin/orlenta-workbench");
  EXPECT_EQ(UrlPathOf("share/firmware/K2100 v2.31.hex"), "share/firmware/K2100%20v2.31.hex");
  EXPECT_EQ(UrlPathOf("notes#1?.txt"), "notes%231%3F.txt");
  EXPECT_EQ(UrlPathOf("Gr\xE4" "fin.owz"), "Gr%E4fin.owz");
  EXPECT_EQ(UrlPathOf("a_b-c~d.e(1)+x=y"), "a_b-c~d.e(1)+x=y");
}

}  // namespace
}  // namespace owb
