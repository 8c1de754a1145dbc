/*
 * Tests ClassificationSchemeList, which loads schemes from a user folder and a delivered folder,
 * sorts each entry into a kind and offers only usable entries to lookups by identity, name or file
 * name. Loading also rewrites the known-schemes file list.olz in the user folder and settles
 * shared identities with numbers drawn from the RandomSource it is given; a counter is passed so
 * drawn numbers are known. Deleting, saving, safe file names and the known-schemes format are
 * tested too.
 */
#include "schemes/scheme_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "scheme_builders.h"
#include "schemes/scheme_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

namespace fs = std::filesystem;

// root must stay declared first: user and delivered are initialised from it in declaration order.
// Both paths end in '/' because the tests append file names directly.
struct Folders {
  test::TempDir root;
  std::string user = root.File("schemes/");
  std::string delivered = root.File("default/");
  Folders() {
    fs::create_directories(user);
    fs::create_directories(delivered);
  }
};

// Every test scheme has two classes and one Always rule; firstClass lets a test tell which file an
// entry came from.
ClassificationScheme SchemeWithId(std::int32_t id, const char* firstClass = "Car") {
  ClassificationScheme s = test::SchemeWithClasses(2);
  s.classes[0].description = firstClass;
  s.schemeId = id;
  s.maxAxleSpacing = 1524;
  s.AddRule(test::Always(kResultClassify, 1));
  return s;
}

// An ASSERT inside this helper ends only the helper on failure; the calling test goes on.
void SaveAs(const std::string& path, ClassificationScheme s) { ASSERT_EQ(SaveScheme(s, path), 0); }

// Draws 5001, 5002, ... so renumbered identities are known.
RandomSource Counting(std::uint32_t start = 5001) {
  // The lambda owns its counter, so each list built with Counting() starts again at start.
  return [next = start]() mutable { return next++; };
}

// Records carry only a file name and an identity; their other fields keep their defaults.
void WriteKnown(const std::string& path, std::vector<std::pair<std::string, std::int32_t>> recs) {
  ClassificationSchemeFileList k;
  for (auto& [name, id] : recs) {
    ClassificationSchemeFileRecord r;
    r.fileName = name;
    r.schemeId = id;
    k.records.push_back(r);
  }
  ASSERT_EQ(WriteKnownSchemes(k, path), 0);
}

const ClassificationSchemeExtended& EntryNamed(const ClassificationSchemeList& list,
                                               const std::string& plainName) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.PlainName(i) == plainName) return *list.Entry(i);
  }
  // On a miss the failure is recorded and a shared default entry is returned, so callers can still
  // read its fields.
  ADD_FAILURE() << "no entry " << plainName;
  static ClassificationSchemeExtended none;
  return none;
}

TEST(SchemeList, GathersBothFoldersWithKindsNamesAndLookups) {
  Folders f;
  SaveAs(f.user + "FHWA.owz", SchemeWithId(123456, "My cars"));
  SaveAs(f.user + "Mine.owz", SchemeWithId(-2000000));
  SaveAs(f.user + "Low.owz", SchemeWithId(500));
  SaveAs(f.delivered + "FHWA.owz", SchemeWithId(1));
  SaveAs(f.delivered + "AustRoads.owz", SchemeWithId(2));
  SaveAs(f.delivered + "High.owz", SchemeWithId(1500));
  test::WriteWholeFile(f.delivered + "notes.txt", "not a scheme");
  fs::create_directories(f.user + "folder.owz");

  ClassificationSchemeList list(Counting());
  ASSERT_EQ(list.LoadSchemeList(f.user, f.delivered), 0);
  // Six schemes are saved but the delivered FHWA is hidden, and neither notes.txt nor the
  // directory named folder.owz is listed, leaving 5.
  ASSERT_EQ(list.count(), 5);

  // User files first, each folder in name order; the user's FHWA hides the delivered one.
  EXPECT_EQ(list.DisplayName(0), "FHWA (*)");
  // User entries show "(*)" after the plain name; delivered entries show the plain name alone.
  EXPECT_EQ(list.DisplayName(1), "Low (*)");
  EXPECT_EQ(list.DisplayName(2), "Mine (*)");
  EXPECT_EQ(list.DisplayName(3), "AustRoads");
  EXPECT_EQ(list.DisplayName(4), "High");
  EXPECT_EQ(list.Entry(0)->defaultFileName.str(), "FHWA.owz");
  EXPECT_EQ(list.Entry(0)->scheme.classes[0].description.str(), "My cars");
  EXPECT_EQ(list.Entry(0)->scheme.protectedId, 0);
  EXPECT_TRUE(list.Entry(2)->defaultFileName.empty());
  EXPECT_TRUE(list.Entry(3)->userFileName.empty());
  EXPECT_EQ(list.Entry(3)->scheme.protectedId, 1);

  EXPECT_EQ(list.Entry(0)->kind, kSchemeUsable);
  // Identity ranges depend on the folder: 500 is refused for a user scheme and 1500 for a
  // delivered one, though both files load.
  EXPECT_EQ(list.Entry(1)->kind, kSchemeIdOutOfRange);  // a user scheme with identity 500
  EXPECT_EQ(list.Entry(2)->kind, kSchemeUsable);
  EXPECT_EQ(list.Entry(3)->kind, kSchemeUsable);
  EXPECT_EQ(list.Entry(4)->kind, kSchemeIdOutOfRange);  // a delivered scheme with 1500
  EXPECT_EQ(list.Entry(0)->storedChecksum, list.Entry(0)->scheme.checksum);

  // Lookups offer usable entries only.
  EXPECT_EQ(list.IndexOfId(123456), 0);
  // Negative identities are usable for user schemes: -2000000 finds Mine at index 2.
  EXPECT_EQ(list.IndexOfId(-2000000), 2);
  EXPECT_EQ(list.IndexOfId(500), -1);
  EXPECT_EQ(list.IndexOfId(1500), -1);
  EXPECT_EQ(list.IndexOfId(1), -1);  // hidden by the user's copy
  // The only entry with identity 2 is index 3, which is excluded, so none is found.
  EXPECT_EQ(list.IndexOfIdExcept(2, 3), -1);
  EXPECT_EQ(list.IndexOfName("AustRoads"), 3);
  EXPECT_EQ(list.IndexOfName("FHWA"), 0);
  // Name lookups skip out-of-range entries just as identity lookups do.
  EXPECT_EQ(list.IndexOfName("Low"), -1);
  EXPECT_EQ(list.IndexOfUserFileName("Mine.owz"), 2);
  EXPECT_EQ(list.IndexOfUserFileName("AustRoads.owz"), -1);
  ClassificationScheme probe;
  probe.schemeId = 2;
  EXPECT_EQ(list.IndexOfScheme(&probe), 3);
  // A null scheme gives -2, apart from the -1 of a scheme not found.
  EXPECT_EQ(list.IndexOfScheme(nullptr), -2);
  EXPECT_EQ(list.Entry(5), nullptr);
  EXPECT_EQ(list.PlainName(-1), "");

  // The known-schemes file remembers the usable entries, delivered ones by delivered name.
  ClassificationSchemeFileList known;
  ASSERT_EQ(ReadKnownSchemes(known, f.user + "list.olz"), 0);
  // Low and High are out of range, so only three of the five entries are recorded, in list order.
  ASSERT_EQ(known.records.size(), 3u);
  EXPECT_EQ(known.records[0].fileName.str(), "FHWA.owz");
  EXPECT_EQ(known.records[0].schemeId, 123456);
  EXPECT_EQ(known.records[0].checksum, list.Entry(0)->scheme.checksum);
  EXPECT_EQ(known.records[1].fileName.str(), "Mine.owz");
  EXPECT_EQ(known.records[2].fileName.str(), "AustRoads.owz");
  EXPECT_EQ(known.records[2].schemeId, 2);
}

// A rule index no cluster can have is damage even under a matching checksum; a pipe named like
// a scheme file is neither listed nor waited for.
TEST(SchemeList, SchemesWithImpossibleIndexesAndPipesAreNotOffered) {
  Folders f;
  ClassificationScheme damaged = SchemeWithId(7001);
  // This test index is above kMaxRuleTestIndex; SaveScheme still stores a matching checksum, so
  // only the index check can reject the scheme.
  damaged.AddRule(test::Classify(kTestAxleSpacing, 4194306, 0, 10, 1));
  SaveAs(f.user + "Damaged.owz", damaged);
  ClassificationScheme sound = SchemeWithId(7002);
  sound.AddRule(test::Classify(kTestAxleSpacing, kMaxRuleTestIndex, 0, 10, 1));
  SaveAs(f.user + "Sound.owz", sound);
  // Opening a named pipe for reading blocks until a writer appears, so the loader must not wait on
  // it.
  ASSERT_EQ(mkfifo((f.user + "Pipe.owz").c_str(), 0600), 0);

  ClassificationSchemeList list(Counting());
  ASSERT_EQ(list.LoadSchemeList(f.user, f.delivered), 0);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(EntryNamed(list, "Damaged").kind, kSchemeChangedOutside);
  EXPECT_EQ(EntryNamed(list, "Sound").kind, kSchemeUsable);
  ClassificationScheme fromPipe;
  // Loading the pipe directly returns kSchemeCannotOpen instead of hanging.
  EXPECT_EQ(LoadScheme(fromPipe, f.user + "Pipe.owz"), kSchemeCannotOpen);
  EXPECT_TRUE(SchemeIsDamaged(EntryNamed(list, "Damaged").scheme));
  EXPECT_FALSE(SchemeIsDamaged(EntryNamed(list, "Sound").scheme));
  ClassificationScheme edited = EntryNamed(list, "Sound").scheme;
  // Any edit after loading makes the computed checksum differ from the stored one, which
  // SchemeIsDamaged counts as damage.
  edited.maxAxleSpacing += 1;
  EXPECT_TRUE(SchemeIsDamaged(edited));
}

TEST(SchemeList, FilesEditedOutsideOrUnreadableAreNotOffered) {
  Folders f;
  SaveAs(f.user + "Edited.owz", SchemeWithId(7000));
  std::string bytes = test::ReadWholeFile(f.user + "Edited.owz");
  // Changing a stored byte without updating the checksum makes the file look edited outside the
  // program.
  bytes[1163] = 'X';  // first letter of the first class
  test::WriteWholeFile(f.user + "Edited.owz", bytes);
  // An empty delivered file cannot be read, yet it is still listed, as changed outside.
  test::WriteWholeFile(f.delivered + "Empty.owz", "");
  // A scheme of a newer program is listed but never offered, and does not stop the load.
  std::string newer = test::ReadWholeFile(f.user + "Edited.owz");
  // Byte 23 is the lowest byte of the version after the 23-byte marker; 2 is newer than the reader
  // supports.
  newer[23] = 2;
  test::WriteWholeFile(f.user + "Newer.owz", newer);

  ClassificationSchemeList list(Counting());
  ASSERT_EQ(list.LoadSchemeList(f.user, f.delivered), 0);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(EntryNamed(list, "Edited").kind, kSchemeChangedOutside);
  EXPECT_EQ(EntryNamed(list, "Empty").kind, kSchemeChangedOutside);
  EXPECT_NE(EntryNamed(list, "Newer").kind, kSchemeUsable);
  EXPECT_EQ(list.IndexOfId(7000), -1);
  EXPECT_EQ(list.IndexOfId(0), -1);
  EXPECT_EQ(list.IndexOfName("Empty"), -1);
}

TEST(SchemeList, UserFilesSharingAnIdentityAreRenumberedAsTheKnownFileSays) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::int32_t>> known;
    const char* keeps;
    const char* renumbered;
  };
  // With no known record the earlier file in name order gives way and b keeps its identity.
  const std::vector<Case> cases = {
      {"known file records b", {{"b.owz", 9000}}, "b", "a"},
      {"known file records a", {{"a.owz", 9000}}, "a", "b"},
      {"nothing known: the earlier file gives way", {}, "b", "a"},
  };
  for (const Case& c : cases) {
    Folders f;
    SaveAs(f.user + "a.owz", SchemeWithId(9000, "first"));
    SaveAs(f.user + "b.owz", SchemeWithId(9000, "second"));
    if (!c.known.empty()) WriteKnown(f.user + "list.olz", c.known);

    ClassificationSchemeList list(Counting());
    ASSERT_EQ(list.LoadSchemeList(f.user, f.delivered), 0);
    const ClassificationSchemeExtended& keeper = EntryNamed(list, c.keeps);
    const ClassificationSchemeExtended& moved = EntryNamed(list, c.renumbered);
    EXPECT_EQ(keeper.scheme.schemeId, 9000) << c.what;
    // The counter's first draw is 5001; originalId keeps the identity the file had before.
    EXPECT_EQ(moved.scheme.schemeId, 5001) << c.what;
    EXPECT_EQ(moved.scheme.originalId, 9000) << c.what;
    EXPECT_EQ(moved.kind, kSchemeUsable) << c.what;
    // The renumbered scheme gets a fresh checksum, so it is not taken for a file changed outside.
    EXPECT_EQ(moved.storedChecksum, moved.scheme.checksum) << c.what;

    // The renumbered scheme was written back and is usable on the next load.
    ClassificationScheme onDisk;
    ASSERT_EQ(LoadScheme(onDisk, f.user + c.renumbered + ".owz"), 0);
    EXPECT_EQ(onDisk.schemeId, 5001) << c.what;
    EXPECT_EQ(onDisk.originalId, 9000) << c.what;
    EXPECT_EQ(SchemeChecksum(onDisk), onDisk.checksum) << c.what;
    // A counter starting at 7001 would reveal any second renumbering; both files keep the
    // identities from the first load.
    ClassificationSchemeList again(Counting(7001));
    again.LoadSchemeList(f.user, f.delivered);
    EXPECT_EQ(again.IndexOfId(9000), again.IndexOfName(c.keeps)) << c.what;
    EXPECT_EQ(again.IndexOfId(5001), again.IndexOfName(c.renumbered)) << c.what;
  }
}

TEST(SchemeList, RenumberingDrawsAnIdentityNoOtherEntryHas) {
  Folders f;
  SaveAs(f.user + "a.owz", SchemeWithId(9000));
  SaveAs(f.user + "b.owz", SchemeWithId(5001));
  SaveAs(f.user + "c.owz", SchemeWithId(9000));
  ClassificationSchemeList list(Counting());
  list.LoadSchemeList(f.user, f.delivered);
  // The first draw, 5001, is already b's identity, so a takes the next draw, 5002; c, the later
  // file, keeps 9000.
  EXPECT_EQ(EntryNamed(list, "a").scheme.schemeId, 5002);
  EXPECT_EQ(EntryNamed(list, "b").scheme.schemeId, 5001);
  EXPECT_EQ(EntryNamed(list, "c").scheme.schemeId, 9000);
}

TEST(SchemeList, DeliveredFilesSharingAnIdentity) {
  for (bool knownRecordsX : {false, true}) {
    Folders f;
    SaveAs(f.delivered + "X.owz", SchemeWithId(3));
    SaveAs(f.delivered + "Y.owz", SchemeWithId(3));
    if (knownRecordsX) WriteKnown(f.user + "list.olz", {{"X.owz", 3}});
    ClassificationSchemeList list(Counting());
    list.LoadSchemeList(f.user, f.delivered);
    // With no known record X, the earlier name, gives way; a record of X keeps X instead.
    const char* setAside = knownRecordsX ? "Y" : "X";
    const char* keeps = knownRecordsX ? "X" : "Y";
    // A delivered duplicate gets no drawn identity: it is set aside as 999 with its old identity
    // kept in originalId.
    EXPECT_EQ(EntryNamed(list, setAside).kind, kSchemeDeliveredRenumbered);
    EXPECT_EQ(EntryNamed(list, setAside).scheme.schemeId, 999);
    EXPECT_EQ(EntryNamed(list, setAside).scheme.originalId, 3);
    EXPECT_EQ(EntryNamed(list, keeps).kind, kSchemeUsable);
    EXPECT_EQ(list.IndexOfId(3), list.IndexOfName(keeps));
  }
}

TEST(SchemeList, AKnownSchemesFileOfAnotherKindIsIgnoredAndRewritten) {
  Folders f;
  SaveAs(f.user + "a.owz", SchemeWithId(9000));
  test::WriteWholeFile(f.user + "list.olz", "something else entirely, long enough to read");
  ClassificationSchemeList list(Counting());
  list.LoadSchemeList(f.user, f.delivered);
  ClassificationSchemeFileList known;
  // A file without the expected marker is replaced by a fresh known-schemes file holding the
  // usable entries.
  ASSERT_EQ(ReadKnownSchemes(known, f.user + "list.olz"), 0);
  ASSERT_EQ(known.records.size(), 1u);
  EXPECT_EQ(known.records[0].fileName.str(), "a.owz");
}

TEST(SchemeList, DeleteAndSaveReloadTheList) {
  Folders f;
  SaveAs(f.user + "Mine.owz", SchemeWithId(8000));
  SaveAs(f.delivered + "FHWA.owz", SchemeWithId(1));
  ClassificationSchemeList list(Counting());
  list.LoadSchemeList(f.user, f.delivered);
  ASSERT_EQ(list.count(), 2);

  EXPECT_EQ(list.DeleteScheme(1), 1);   // delivered schemes cannot be deleted
  // Index 2 is past the end and -1 before the start; both give 1, like the delivered entry.
  EXPECT_EQ(list.DeleteScheme(2), 1);
  EXPECT_EQ(list.DeleteScheme(-1), 1);
  // A successful delete removes both the user file and the entry, leaving only FHWA.
  EXPECT_EQ(list.DeleteScheme(0), 0);
  EXPECT_FALSE(fs::exists(f.user + "Mine.owz"));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.PlainName(0), "FHWA");

  // A file that cannot be removed is told, and stays in the list.
  SaveAs(f.user + "Stuck.owz", SchemeWithId(8001));
  list.LoadSchemeList(f.user, f.delivered);
  const int stuck = list.IndexOfUserFileName("Stuck.owz");
  ASSERT_NE(stuck, -1);
  fs::remove(f.user + "Stuck.owz");
  fs::create_directories(f.user + "Stuck.owz/inside");  // a folder that is not empty stays
  // Removing a directory that is not empty fails, giving 2.
  EXPECT_EQ(list.DeleteScheme(stuck), 2);
  EXPECT_TRUE(fs::exists(f.user + "Stuck.owz"));
  fs::remove_all(f.user + "Stuck.owz");
  list.LoadSchemeList(f.user, f.delivered);

  ClassificationScheme added = SchemeWithId(-77777);
  // SaveSchemeAs writes into the user folder and reloads the list, so the new identity is found at
  // once.
  EXPECT_EQ(list.SaveSchemeAs(added, "Added.owz"), 0);
  EXPECT_EQ(list.IndexOfId(-77777), list.IndexOfUserFileName("Added.owz"));
  EXPECT_NE(list.IndexOfId(-77777), -1);

  // Names that would leave the user folder are refused.
  for (const char* bad : {"../Escaped.owz", "", "..", "sub/x.owz"}) {
    // Empty names, parent references and names with a folder part all give -2 and write nothing.
    EXPECT_EQ(list.SaveSchemeAs(added, bad), -2) << bad;
  }
  EXPECT_FALSE(fs::exists(f.root.File("Escaped.owz")));
}

TEST(SchemeList, SchemeNamesMadeSafeAsFileNames) {
  // Control characters such as tab and 0x01 become '-' like the reserved ones; only a last full
  // stop is replaced, so ".." becomes ".-".
  const std::pair<std::string, std::string> cases[] = {
      {"FHWA Modified", "FHWA Modified"},
      {"a<b>c:d\"e/f\\g|h?i*j", "a-b-c-d-e-f-g-h-i-j"},
      {std::string("tab\there\x01", 9), "tab-here-"},
      {"v1.2.", "v1.2-"},  // only a full stop at the end
      {".", "-"},
      {"..", ".-"},
      {"", ""},
  };
  for (const auto& [name, safe] : cases) {
    EXPECT_EQ(SafeSchemeFileName(name), safe) << name;
    if (!safe.empty()) {
      EXPECT_TRUE(IsPlainFileName(SafeSchemeFileName(name))) << name;
    }
  }
}

TEST(KnownSchemes, RoundTripAndResultCodes) {
  test::TempDir dir;
  ClassificationSchemeFileList k;
  ClassificationSchemeFileRecord r;
  r.fileName = "FHWA.owz";
  r.schemeId = 1;
  r.checksum = 0xDEADBEEF;
  k.records.push_back(r);
  r.fileName = "Mine.owz";
  r.schemeId = -5;
  r.reserved[10] = 3;
  k.records.push_back(r);
  ASSERT_EQ(WriteKnownSchemes(k, dir.File("list.olz")), 0);
  std::string bytes = test::ReadWholeFile(dir.File("list.olz"));
  // The file is a 27-byte marker, a 4-byte version and one 520-byte record per entry.
  ASSERT_EQ(bytes.size(), 27u + 4 + 2 * 520);
  EXPECT_EQ(bytes.substr(0, 27), "OrlentaWorkbench.SchemeList");
  // The first record's identity follows its 256-byte file name field and is stored low byte first.
  EXPECT_EQ(bytes.substr(27 + 4 + 256, 4), std::string("\x01\x00\x00\x00", 4));

  ClassificationSchemeFileList back;
  ASSERT_EQ(ReadKnownSchemes(back, dir.File("list.olz")), 0);
  EXPECT_EQ(back.records, k.records);
  EXPECT_TRUE(back.Records("Mine.owz", -5));
  EXPECT_FALSE(back.Records("Mine.owz", 1));

  // A partial record at the end is not a record.
  test::WriteWholeFile(dir.File("cut.olz"), bytes.substr(0, bytes.size() - 1));
  // Cutting one byte from the last record still reads with result 0 and keeps only the first
  // record.
  ASSERT_EQ(ReadKnownSchemes(back, dir.File("cut.olz")), 0);
  EXPECT_EQ(back.records.size(), 1u);

  std::string wrongVersion = bytes;
  wrongVersion[27] = 2;
  test::WriteWholeFile(dir.File("v2.olz"), wrongVersion);
  test::WriteWholeFile(dir.File("short.olz"), bytes.substr(0, 29));
  test::WriteWholeFile(dir.File("marker.olz"), "OrlentaWorkbench.SchemeLisT" + bytes.substr(27));
  // Codes: an empty path 1, a missing file -1, a wrong marker 2, and a wrong or cut version 3; 29
  // bytes end inside the version.
  EXPECT_EQ(ReadKnownSchemes(back, ""), 1);
  EXPECT_EQ(ReadKnownSchemes(back, dir.File("missing.olz")), -1);
  EXPECT_EQ(ReadKnownSchemes(back, dir.File("marker.olz")), 2);
  EXPECT_EQ(ReadKnownSchemes(back, dir.File("v2.olz")), 3);
  EXPECT_EQ(ReadKnownSchemes(back, dir.File("short.olz")), 3);
  // The failed reads leave the list empty rather than holding the records read before.
  EXPECT_TRUE(back.records.empty());
  EXPECT_EQ(WriteKnownSchemes(k, ""), 1);
  EXPECT_EQ(WriteKnownSchemes(k, dir.File("no/such/list.olz")), -1);
}

}  // namespace
}  // namespace owb
