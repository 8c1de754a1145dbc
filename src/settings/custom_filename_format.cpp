/*
 * Reads and writes a CustomFilenameFormat as named values under one key. The single field list is
 * run by both the load and the save function, so value names, types and order always match in both
 * directions.
 */
#include "settings/custom_filename_format.h"

#include "settings/registry_fields.h"

namespace owb {
namespace {

template <typename Fields, typename Format>
void CustomFilenameFormatFields(Fields& f, Format& format) {
  f.Value("FormatString", kString, format.formatString);
  f.Value("RemoveLeadingZeros", kBool, format.removeLeadingZeros);
  // Names are numbered from i + 1, so array slot 0 is stored under number 1. typeText shares the
  // index with dirText, which works because both arrays have four entries.
  for (std::size_t i = 0; i < format.dirText.size(); ++i) {
    f.Value(Numbered("DirText", i + 1), kString, format.dirText[i]);
    f.Value(Numbered("TypeText", i + 1), kString, format.typeText[i]);
  }
}

}  // namespace

void LoadCustomFilenameFormat(CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors) {
  LoadFields(format, store, keyPath, errors,
             [](auto& f, auto& record) { CustomFilenameFormatFields(f, record); });
}

void SaveCustomFilenameFormat(const CustomFilenameFormat& format, RegistryStore& store,
                              std::string_view keyPath, RegistryErrors& errors) {
  SaveFields(format, store, keyPath, errors,
             [](auto& f, auto& record) { CustomFilenameFormatFields(f, record); });
}

}  // namespace owb
