#pragma once
// Firmware the product carries outside the catalogue, as data beside it (never as compiled-in
// bytes): an image for counters whose serial numbers are on a list kept by the maker, and the
// limited-release images some users choose to receive.
//
//   serial_numbers.txt  one serial number a line, as the unit information shows it; blank lines
//                       and lines starting with '#' are skipped
//   serial/             the image for listed units, "<model folder>_Mtu.hex"
//   limited/            the limited-release images, "<model folder>_Mtu.hex"
//
// A model folder is the catalogue's folder name of the model ("kadence_2100"), and the version
// is read from the name as in the catalogue ("_225" is 2.25).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

// One image of the product data: where it lies and the version its name carries.
struct BuiltInImage {
  std::string path;  // the whole path
  std::uint32_t version = 0;
};

class BuiltInFirmware {
 public:
  static constexpr char kSerialListFile[] = "serial_numbers.txt";
  static constexpr char kSerialFolder[] = "serial";
  static constexpr char kLimitedFolder[] = "limited";

  // Reads the serial-number list and the image names of folder; a missing folder or file
  // leaves that part empty. Replaces what was read before.
  void Load(const std::string& folder);

  // Whether the list holds this serial number (the unit information's serial text).
  bool ListsSerial(std::string_view serialText) const;
  // The image for listed units of the model (by display name); none when the folder has none.
  std::optional<BuiltInImage> SerialImage(std::string_view modelDisplayName) const;
  // The limited-release image of the model; none when the folder has none.
  std::optional<BuiltInImage> LimitedReleaseImage(std::string_view modelDisplayName) const;

  const std::string& folder() const { return folder_; }
  const std::vector<std::string>& serialNumbers() const { return serialNumbers_; }

 private:
  std::optional<BuiltInImage> ImageIn(const std::vector<BuiltInImage>& images, std::string_view modelDisplayName) const;

  std::string folder_;
  std::vector<std::string> serialNumbers_;
  std::vector<BuiltInImage> serialImages_;
  std::vector<BuiltInImage> limitedImages_;
};

}  // namespace owb
