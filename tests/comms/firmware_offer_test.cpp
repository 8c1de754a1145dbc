// Which firmware a unit is offered and updated with: the maker's serial-number list and images
// beside the catalogue, the limited-release images, the catalogue, and the texts the window shows.

#include <gtest/gtest.h>

#include <filesystem>

#include "comms/builtin_firmware.h"
#include "comms/firmware_choice.h"
#include "comms/firmware_offer.h"
#include "comms/hex_file.h"
#include "platform/memory_registry_store.h"
#include "study/model_table.h"
#include "support/hex_image.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

const std::string kOneBlock = test::HexImage(0, std::vector<std::uint8_t>(20, 0x11));

class FirmwareSourcesTest : public ::testing::Test {
 protected:
  FirmwareSourcesTest() {
    for (const char* name : {"firmware/kadence_2100/kd_215.hex", "firmware/kadence_2100/kd_231.hex",
                             "firmware/kadence_4100/k4_231.hex", "firmware-builtin/serial/kadence_2100_221.hex",
                             "firmware-builtin/limited/kadence_2100_224.hex",
                             "firmware-builtin/limited/kadence_2100_225.hex",
                             "firmware-builtin/limited/kadence_4100_225.hex",
                             // Neither the model's name nor a version: never chosen.
                             "firmware-builtin/limited/kadence_2100_x25.hex",
                             "firmware-builtin/limited/kadence_2100_old_226.hex"}) {
      // Each nested folder is created first, so every file write lands in a directory that already
      // exists.
      std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
      test::WriteWholeFile(dir.File(name), kOneBlock);
    }
    // The list mixes CRLF and LF endings, a blank line, padding spaces and lines that begin with
    // '#'. The test below expects only the two trimmed serials, so K2100-0009 behind its '#' is
    // not listed.
    test::WriteWholeFile(dir.File("firmware-builtin/serial_numbers.txt"),
                         "# units that take the serial image\r\n\r\n  K2100-0007  \r\nK2100-0008\n#K2100-0009\n");
    // The catalogue keeps its per-image checksums in the in-memory registry under this key.
    catalogue.Build(dir.File("firmware"), registry, "\\SOFTWARE\\OrlentaWorkbench");
    builtIn.Load(dir.File("firmware-builtin"));
  }

  static void Describe(DeviceData& unit, const char* model, const char* version, const char* serial) {
    unit.SetModel(model);
    unit.SetVersion(version);
    unit.identity.serialNumber.Set(serial);
  }

  // The returned sources point at the fixture's own catalogue and built-in set, so they are valid
  // only while the fixture lives. The flag decides whether limited-release images take part.
  FirmwareSources Sources(bool limitedRelease) { return {&catalogue, &builtIn, limitedRelease}; }

  test::TempDir dir;
  MemoryRegistryStore registry;
  FirmwareList catalogue;
  BuiltInFirmware builtIn;
};

TEST_F(FirmwareSourcesTest, SerialListSkipsCommentsAndBlankLines) {
  EXPECT_EQ(builtIn.serialNumbers(), (std::vector<std::string>{"K2100-0007", "K2100-0008"}));
  EXPECT_TRUE(builtIn.ListsSerial("K2100-0008"));
  EXPECT_FALSE(builtIn.ListsSerial("K2100-0009"));
  // An empty serial matches nothing, so a unit that reports no serial never gets the serial image.
  EXPECT_FALSE(builtIn.ListsSerial(""));
  ASSERT_TRUE(builtIn.LimitedReleaseImage("Kadence 2100").has_value());
  EXPECT_EQ(builtIn.LimitedReleaseImage("Kadence 2100")->version, 200025u);  // the newer of _224 and _225
  // The serial folder holds only a Kadence 2100 image, so the 4100 has none.
  EXPECT_FALSE(builtIn.SerialImage("Kadence 4100").has_value());

  // Without the folder there is nothing to offer, and nothing breaks.
  BuiltInFirmware none;
  none.Load(dir.File("no-such-folder"));
  EXPECT_TRUE(none.serialNumbers().empty());
  EXPECT_FALSE(none.LimitedReleaseImage("Kadence 2100").has_value());
}

// The choice tries the serial list first, then the limited release when the flag is set, then the
// newest catalogue image of the unit's major version. The limited image is taken only when it is
// newer: a unit at 2.24 gets 2.25, while one already at 2.25 falls through to the catalogue's
// 2.31.
TEST_F(FirmwareSourcesTest, ChoiceByListThenLimitedReleaseThenCatalogue) {
  struct Case {
    const char* model;
    const char* version;
    const char* serial;
    bool limitedRelease;
    FirmwareOrigin origin;
    const char* image;  // below the temporary folder
  };
  // The last case has a listed serial and the limited flag, yet gets nothing, because no catalogue
  // folder or built-in image exists for KD2102.
  const Case cases[] = {
      {"KD2100", "V2.16", "K2100-0007", false, FirmwareOrigin::SerialList, "firmware-builtin/serial/kadence_2100_221.hex"},
      // The list wins over the limited release and over a newer catalogue image.
      {"KD2100", "V2.16", "K2100-0007", true, FirmwareOrigin::SerialList, "firmware-builtin/serial/kadence_2100_221.hex"},
      {"KD2100", "V2.24", "K2100-0100", true, FirmwareOrigin::LimitedRelease,
       "firmware-builtin/limited/kadence_2100_225.hex"},
      {"KD4100", "V2.10", "K4100-0001", true, FirmwareOrigin::LimitedRelease,
       "firmware-builtin/limited/kadence_4100_225.hex"},
      // Only the two-hose model takes the serial image.
      {"KD4100", "V2.10", "K2100-0007", false, FirmwareOrigin::Catalogue, "firmware/kadence_4100/k4_231.hex"},
      {"KD2100", "V2.25", "K2100-0100", true, FirmwareOrigin::Catalogue, "firmware/kadence_2100/kd_231.hex"},
      {"KD2100", "V2.16", "K2100-0100", false, FirmwareOrigin::Catalogue, "firmware/kadence_2100/kd_231.hex"},
      {"KD2100", "V3.01", "K2100-0100", false, FirmwareOrigin::None, ""},  // no image of major 3
      {"KD2102", "V2.10", "K2100-0007", true, FirmwareOrigin::None, ""},
  };
  for (const Case& c : cases) {
    DeviceData unit;
    Describe(unit, c.model, c.version, c.serial);
    const FirmwareChoice choice = ChooseFirmware(unit, Sources(c.limitedRelease));
    EXPECT_EQ(choice.origin, c.origin) << c.model << " " << c.version << " " << c.serial;
    // An empty image name in a case means no image, and the chosen path must then be the empty
    // string.
    EXPECT_EQ(choice.path, *c.image ? dir.File(c.image) : "") << c.model << " " << c.version << " " << c.serial;
  }
}

TEST_F(FirmwareSourcesTest, OfferAndChecksumTexts) {
  const std::string update =
      "There is a firmware update available for this unit.  It is recommended that you always update your units to "
      "the latest version.";
  const std::string badChecksum =
      "This unit has a bad firmware checksum.  It is HIGHLY recommended you re-program the firmware.  Click "
      "'Update Unit' to re-program. ";
  // 20 x 0x11 = 340 fits in 16 bits and equals the data checksum of kd_231.hex. A unit at 2.31
  // that reports this value therefore passes the check.
  const std::uint16_t exactChecksum = static_cast<std::uint16_t>(20 * 0x11);
  struct Case {
    const char* version;
    const char* serial;
    bool limitedRelease;
    bool checkSupported;
    std::uint32_t checkValue;
    FirmwareOffer expected;
  };
  // An available update outranks the checksum: at V2.20, with the check supported and a value of
  // 0, the offer is still the 2.25 update. At V2.31 without check support nothing is shown at all.
  // The V2.015B form gets the no-firmware text even with a listed serial and limited release.
  const Case cases[] = {
      {"V2.16", "K2100-0007", false, false, 0,
       {"New firmware available:\r\nVersion 2.21", true, "Firmware Update Available", update, "Update to version 2.21?"}},
      {"V2.20", "K2100-0100", true, true, 0,
       {"New firmware available:\r\nVersion 2.25", true, "Firmware Update Available", update, "Update to version 2.25?"}},
      {"V2.15", "K2100-0100", false, false, 0,
       {"New firmware available:\r\nVersion 2.31", true, "Firmware Update Available", update, "Update to version 2.31?"}},
      // Up to date: the unit's own checksum against the catalogue image of its version.
      {"V2.31", "K2100-0100", false, true, exactChecksum, {"Firmware checksum passed.", false, "", "", ""}},
      {"V2.31", "K2100-0100", false, true, 0x1234,
       {"Firmware checksum failure!", true, "Unit Checksum Failure", badChecksum, "Re-program unit now?"}},
      {"V2.31", "K2100-0100", false, false, 0x1234, {"", false, "", "", ""}},
      {"V3.01", "K2100-0100", false, false, 0, {"No firmware is available for this device.", false, "", "", ""}},
      {"V2.015B", "K2100-0007", true, false, 0, {"No firmware is available for this device.", false, "", "", ""}},
  };
  for (const Case& c : cases) {
    DeviceData unit;
    Describe(unit, "KD2100", c.version, c.serial);
    unit.power.firmwareCheckSupported = c.checkSupported ? 1 : 0;
    unit.power.firmwareCheckValue = c.checkValue;
    const FirmwareOffer offer = MakeFirmwareOffer(unit, Sources(c.limitedRelease));
    EXPECT_EQ(offer.hint, c.expected.hint) << c.version << " " << c.serial;
    EXPECT_EQ(offer.showNotice, c.expected.showNotice) << c.version << " " << c.serial;
    EXPECT_EQ(offer.caption, c.expected.caption) << c.version << " " << c.serial;
    EXPECT_EQ(offer.text, c.expected.text) << c.version << " " << c.serial;
    EXPECT_EQ(offer.question, c.expected.question) << c.version << " " << c.serial;
  }
}

// A version is major x 100000 plus minor, and the text always shows the minor with two digits, so
// 300004 reads 3.04 and 200000 reads 2.00.
TEST(FirmwareVersionText, MajorAndTwoDigitMinor) {
  EXPECT_EQ(FirmwareVersionText(200021), "2.21");
  EXPECT_EQ(FirmwareVersionText(300004), "3.04");
  EXPECT_EQ(FirmwareVersionText(200000), "2.00");
}

// The product data the build copies beside the catalogue: every image is readable with the
// update parameters of the models it is for.
TEST(DeliveredBuiltInFirmware, ImagesFitTheirModels) {
  BuiltInFirmware delivered;
  // Reads the built-in folder placed in the build output rather than the temporary tree, so the
  // shipped files are what gets checked.
  delivered.Load(std::string(OWB_TEST_BINARY_DIR) + "/share/orlenta-workbench/firmware-builtin");
  EXPECT_FALSE(delivered.serialNumbers().empty());
  struct Expected {
    const char* model;
    std::optional<BuiltInImage> image;
    std::uint32_t version;
  };
  const Expected expected[] = {
      {"KD2100", delivered.SerialImage("Kadence 2100"), 200021},
      {"KD2100", delivered.LimitedReleaseImage("Kadence 2100"), 200025},
      {"KD4100", delivered.LimitedReleaseImage("Kadence 4100"), 200025},
  };
  for (const Expected& e : expected) {
    ASSERT_TRUE(e.image.has_value()) << e.model;
    EXPECT_EQ(e.image->version, e.version) << e.image->path;
    // Each image is loaded with the maximum address and block size of its own model, so an image
    // that does not fit that model fails with a nonzero result.
    const FirmwareUpdateParameters& update = FindModel(e.model)->update;
    HexFile hex;
    EXPECT_EQ(hex.Load(e.image->path, update.maximumAddress, update.blockSize), 0) << e.image->path;
    // Requiring more than one block rules out an image that loads but carries almost no data.
    EXPECT_GT(hex.blocksUsed(), 1u) << e.image->path;
  }
}

}  // namespace
}  // namespace owb
