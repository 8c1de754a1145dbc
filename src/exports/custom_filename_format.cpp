/*
 * Reads and writes a CustomFilenameFormat under one registry key, with matching value names on
 * both sides, so a saved format reads back into the same fields. Loading first replaces the whole
 * format with a default-constructed one, so nothing of its earlier contents is kept.
 */
#include "exports/custom_filename_format.h"

namespace owb {

void LoadCustomFilenameFormat(CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  format = CustomFilenameFormat();
  in.Read("FormatString", format.formatString);
  in.Read("RemoveLeadingZeros", format.removeLeadingZeros);
  // Value names are numbered from 1: index 0 is read from DirText1 and TypeText1. typeText is
  // indexed with dirText's size, so it must be at least as long.
  for (std::size_t i = 0; i < format.dirText.size(); ++i) {
    in.Read("DirText" + std::to_string(i + 1), format.dirText[i]);
    in.Read("TypeText" + std::to_string(i + 1), format.typeText[i]);
  }
}

void SaveCustomFilenameFormat(const CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  out.String("FormatString", format.formatString);
  out.Bool("RemoveLeadingZeros", format.removeLeadingZeros);
  // The same numbering as in loading, so each saved pair loads back into the same index.
  for (std::size_t i = 0; i < format.dirText.size(); ++i) {
    out.String("DirText" + std::to_string(i + 1), format.dirText[i]);
    out.String("TypeText" + std::to_string(i + 1), format.typeText[i]);
  }
}

}  // namespace owb
