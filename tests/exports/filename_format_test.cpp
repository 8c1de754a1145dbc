// Custom file name formats, the file list handed to the exporters, and names that must stay in
// their folder.

#include "exports/filename_format.h"

#include <gtest/gtest.h>

#include <set>

#include "exports/filename_format_dialog.h"
#include "exports/filename_selection.h"
#include "exports/safe_file_name.h"
#include "settings/range_selection.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// PrnValues fills every token with a fixed value except station and id. The dates come from
// 2023-06-05 08:12, so formats that begin with the short date expand to "230605".
FilenameTokenValues PrnValues(std::string station, std::string id = "000000000077") {
  FilenameTokenValues v;
  v[kTokenAutoInc] = "0";
  v[kTokenStation] = std::move(station);
  v[kTokenIdNum] = std::move(id);
  v[kTokenLocation] = "Elm St";
  v[kTokenDirName] = "N";
  v[kTokenDirCode] = "0";
  v[kTokenDirText] = "NORTH";
  v[kTokenTypeText] = "VOL";
  SetDateTokens(v, QVDateTime::FromParts(2023, 6, 5, 8, 12));
  return v;
}

// Predefined returns a fresh format filled in by SetPredefinedFilenameFormat from a preset index.
// The optional text is passed through, and it is empty unless a test gives one.
CustomFilenameFormat Predefined(std::int32_t index, std::string_view text = "") {
  CustomFilenameFormat f;
  SetPredefinedFilenameFormat(f, index, text);
  return f;
}

TEST(FilenameFormat, AutoIncrementTakesTheFirstFreeNumberInTheFolder) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("230605_000123_001.prn"), "");
  test::WriteWholeFile(dir.File("230605_000123_002.prn"), "");
  // Files 001 and 002 already exist, so predefined format 1 picks 003. The counter is written with
  // three digits.
  EXPECT_EQ(ExpandFilenameFormat(Predefined(1), dir.path(), PrnValues("000123")),
            "230605_000123_003.prn");
  // Every occurrence takes the same number.
  CustomFilenameFormat twice;
  twice.formatString = "%AUTOINC%-%AUTOINC%";
  // No file named "001-001" exists, so both occurrences receive 001 rather than 001 and 002.
  EXPECT_EQ(ExpandFilenameFormat(twice, dir.path(), PrnValues("1")), "001-001");
}

TEST(FilenameFormat, WithoutAutoIncrementAnExistingFileIsNamedAgain) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("000123.prn"), "old");
  CustomFilenameFormat f;
  f.formatString = "%STATION%.prn";
  // With no %AUTOINC% in the format, the name of an existing file comes back unchanged, so the old
  // file would be written over.
  EXPECT_EQ(ExpandFilenameFormat(f, dir.path(), PrnValues("000123")), "000123.prn");
}

TEST(FilenameFormat, RemoveLeadingZerosWritesStationAndIdAsPlainNumbers) {
  struct Case {
    const char* station;
    const char* id;
    const char* expected;
  };
  // Text that is not all digits, such as "A12" or "12B", becomes 0. Leading blanks are dropped
  // before the number is read, and an empty id also becomes 0.
  const Case cases[] = {
      {"000123", "000000000077", "123_77"},
      {"A12", "12B", "0_0"},
      {"    1234", "", "1234_0"},  // ODOT pads with blanks
  };
  CustomFilenameFormat f;
  f.formatString = "%STATION%_%IDNUM%";
  f.removeLeadingZeros = true;
  // The last argument is a predicate on names; this one answers false for every name.
  auto none = [](const std::string&) { return false; };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandFilenameFormat(f, "", PrnValues(c.station, c.id), none), c.expected)
        << c.station;
  }
  f.removeLeadingZeros = false;
  // With the flag off, station and id are copied with their zeros.
  EXPECT_EQ(ExpandFilenameFormat(f, "", PrnValues("000123", "077"), none), "000123_077");
}

TEST(FilenameFormat, EveryTokenIsReplacedCaseSensitively) {
  CustomFilenameFormat f;
  // Date tokens from 2024-03-07 expand as YYYY 2024, MM 03, DD 07, YY 24, M 3 and D 7. Token names
  // must match exactly, so lowercase %station% stays literal.
  f.formatString =
      "%STATION%|%IDNUM%|%LOCATION%|%DIRNAME%|%DIRCODE%|%DIRTEXT%|%TYPETEXT%|"
      "%YYYY%|%MM%|%DD%|%YY%|%M%|%D%|%station%";
  FilenameTokenValues v = PrnValues("S1", "I2");
  SetDateTokens(v, QVDateTime::FromParts(2024, 3, 7));
  EXPECT_EQ(ExpandFilenameFormat(f, "", v, [](const std::string&) { return false; }),
            "S1|I2|Elm St|N|0|NORTH|VOL|2024|03|07|24|3|7|%station%");
}

TEST(FilenameFormat, OutsideTextCannotLeaveTheFolder) {
  test::TempDir dir;
  auto none = [](const std::string&) { return false; };
  // Each station contains a separator, a bare "..", a backslash or a newline, and each must still
  // give a usable name with no '/'.
  for (const char* station : {"../x", "a/b", "..", "c\\d", "e\nf"}) {
    const std::string name =
        ExpandFilenameFormat(Predefined(10), dir.path(), PrnValues(station), none);
    EXPECT_TRUE(IsUsableFileName(name)) << station << " gave " << name;
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  // The slash becomes '-', so "../x" turns into "..-x". Preset 10 adds "_001.prn", and the result
  // starts with dots but is not a bare "..".
  EXPECT_EQ(ExpandFilenameFormat(Predefined(10), "", PrnValues("../x"), none), "..-x_001.prn");
  // The format itself is text from outside too.
  CustomFilenameFormat f;
  f.formatString = "../%STATION%";
  EXPECT_EQ(ExpandFilenameFormat(f, "", PrnValues("1"), none), "..-1");
}

TEST(FilenameFormat, SafeNamesAndUsableNames) {
  // SafeFileNamePart replaces '/' with '-' and turns a bare ".." into "--". Blanks and '&' are
  // kept, and an empty part stays empty.
  EXPECT_EQ(SafeFileNamePart("North/South"), "North-South");
  EXPECT_EQ(SafeFileNamePart(".."), "--");
  EXPECT_EQ(SafeFileNamePart("21st & Salmon St"), "21st & Salmon St");
  EXPECT_EQ(SafeFileNamePart(""), "");
  // IsUsableFileName rejects empty names, "." and "..", and any name with a slash, a backslash or
  // a control character. Names that merely start with dots, such as "..x", pass.
  for (const char* bad : {"", ".", "..", "a/b", "../x", "a\\b", "tab\there"}) {
    EXPECT_FALSE(IsUsableFileName(bad)) << bad;
  }
  for (const char* good : {"counts", "..x", "a.b.csv", "Elm St"}) {
    EXPECT_TRUE(IsUsableFileName(good)) << good;
  }
}

TEST(FilenameSelection, EntriesAreNumberedFromOneUnderTheFolder) {
  FilenameSelection files;
  // A trailing slash is trimmed from the folder.
  files.SetDirectory("/data/out/");
  EXPECT_EQ(files.directory(), "/data/out");
  // Append returns 0 when it accepts a name.
  EXPECT_EQ(files.Append("a.csv", kKindClass, 2), 0);
  EXPECT_EQ(files.Append("b.csv", kKindVolume, 0), 0);
  std::string path;
  std::int32_t kind = 0;
  std::uint32_t section = 9;
  // Entries are numbered from 1. Index 0 and index 3, past the two entries, both return 1 and
  // leave the outputs as they were, so section keeps 9.
  EXPECT_EQ(files.GetEntry(0, path, kind, section), 1);
  EXPECT_EQ(files.GetEntry(3, path, kind, section), 1);
  EXPECT_EQ(section, 9u);
  ASSERT_EQ(files.GetEntry(1, path, kind, section), 0);
  EXPECT_EQ(path, "/data/out/a.csv");
  EXPECT_EQ(kind, kKindClass);
  EXPECT_EQ(section, 2u);

  // A folder of one character keeps its slash.
  files.SetDirectory("/");
  // The folder is joined when an entry is read, so a later SetDirectory changes the path of
  // entries added before it.
  ASSERT_EQ(files.GetEntry(2, path, kind, section), 0);
  EXPECT_EQ(path, "/b.csv");
  // Clear empties both the entries and the folder.
  files.Clear();
  EXPECT_EQ(files.Count(), 0);
  EXPECT_EQ(files.directory(), "");
}

TEST(FilenameSelection, NamesThatLeaveTheFolderAreRefused) {
  FilenameSelection files;
  files.SetDirectory("/data/out");
  // Each refused name returns 1 and is not stored. The refused names are a parent step, a
  // subfolder, "..", an empty name and an absolute path.
  for (const char* bad : {"../x", "a/b", "..", "", "/etc/passwd"}) {
    EXPECT_EQ(files.Append(bad, kKindVolume, 0), 1) << bad;
  }
  EXPECT_EQ(files.Count(), 0);
}

TEST(FilenameFormatDialog, SampleUsesTheSampleValuesAndTheChosenDirection) {
  CustomFilenameFormat f;
  f.formatString =
      "%STATION%_%IDNUM%_%LOCATION%_%DIRNAME%%DIRCODE%_%DIRTEXT%_%TYPETEXT%_%YYYY%%MM%%DD%_%"
      "AUTOINC%";
  f.dirText = {"NORTH", "SOUTH", "", ""};
  f.typeText = {"VOL", "CLS", "SPD", "ALL"};
  const QVDateTime today = QVDateTime::FromParts(2023, 6, 5);
  // The dialog fills the tokens with its own sample values rather than study data. The lane name
  // "Northbound" gives direction N1 for the DOT connection type.
  FilenameFormatDialog conn(f, kExportConnDot, "Northbound", "", 0, today);
  EXPECT_EQ(conn.Sample(), "00123456_022229_21st & Salmon St_N1_NORTH_VOL_20230605_001");
  // Without a lane name the sample direction is "Eastbound"; ODOT writes the chosen code.
  FilenameFormatDialog odot(f, kExportOdot, "", "", 5, today);
  EXPECT_EQ(odot.Sample(), "00123456_022229_21st & Salmon St_E5_NORTH_VOL_20230605_001");
  // format() hands back the dialog's own format, so editing it changes what Sample returns.
  // Removing leading zeros turns 00123456 into 123456 and 022229 into 22229.
  odot.format().removeLeadingZeros = true;
  odot.format().formatString = "%STATION%-%IDNUM%";
  EXPECT_EQ(odot.Sample(), "123456-22229");
}

}  // namespace
}  // namespace owb
