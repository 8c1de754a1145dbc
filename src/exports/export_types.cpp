/*
 * Maps export type codes to what the user sees. kOffered holds the selection list's twelve types
 * in display order, and ExportTypeName searches it. IsPrnExportType names the seven PRN variants.
 * ExportExtension picks an extension by type, and for WSDOT and TMG also by kind. SaveDialogFilter
 * builds its filter from that extension for WSDOT and TMG, and a type or kind with no extension
 * gets an empty filter.
 */
#include "exports/export_types.h"

#include <array>

#include "exports/export_kinds.h"

namespace owb {
namespace {

constexpr std::array<ExportTypeInfo, 12> kOffered = {{
    {kExportCsv, "CSV, Standard"},
    {kExportGeocounts, "Geocounts"},
    {kExportPdf, "PDF"},
    {kExportPrn, "PRN, Standard"},
    {kExportTmg, "TMG 2022 Pipe-delimited"},
    {kExportConnDot, "ConnDOT (PRN)"},
    {kExportFdot, "FDOT (PRN)"},
    {kExportHdot, "HDOT (PRN)"},
    {kExportIndot, "INDOT (PRN)"},
    {kExportMndot, "MnDOT (MS2 PRN)"},
    {kExportOdot, "ODOT (MS2 PRN)"},
    {kExportWsdot, "WSDOT (GK Export)"},
}};

// Volume and axle volume both give "vol". Kinds with no case here, such as hose hit list or gap,
// give an empty extension.
std::string TmgExtension(std::int32_t kind) {
  switch (kind) {
    case kKindVolume:
    case kKindAxleVolume:
      return "vol";
    case kKindClass:
      return "cla";
    case kKindSpeed:
      return "spd";
    case kKindVehicleList:
      return "ivr";
    default:
      return "";
  }
}

}  // namespace

std::span<const ExportTypeInfo> OfferedExportTypes() {
  return kOffered;
}

std::string_view ExportTypeName(std::int32_t type) {
  for (const ExportTypeInfo& info : kOffered) {
    if (info.type == type) return info.name;
  }
  // An empty view also comes back for types left out of the offered list, such as NYSDOT, even
  // though NYSDOT has a writer.
  return {};
}

bool IsPrnExportType(std::int32_t type) {
  switch (type) {
    case kExportPrn:
    case kExportConnDot:
    case kExportFdot:
    case kExportHdot:
    case kExportIndot:
    case kExportOdot:
    case kExportMndot:
      return true;
    default:
      return false;
  }
}

std::string ExportExtension(std::int32_t type, std::int32_t kind) {
  switch (type) {
    case kExportCsv:
      return "csv";
    case kExportPdf:
      return "pdf";
    case kExportGeocounts:
      return "txt";
    case kExportWsdot: {
      const KindInfo* info = FindKind(kind);
      // A kind with no row gives an empty extension.
      return info != nullptr ? std::string(info->wsdotExtension) : std::string();
    }
    case kExportTmg:
      return TmgExtension(kind);
    default:
      return "";
  }
}

std::string SaveDialogFilter(std::int32_t type, std::int32_t kind) {
  const std::string ext = ExportExtension(type, kind);
  switch (type) {
    case kExportCsv:
      return "Comma Separated Values (*.csv)|*.csv";
    case kExportPdf:
      return "PDF Files (*.pdf)|*.pdf";
    case kExportGeocounts:
      return "TXT Files (*.txt)|*.txt";
    case kExportWsdot: {
      const KindInfo* info = FindKind(kind);
      if (info == nullptr) return "";
      // Kind speed, for example, gives "Speed File (*.spd)|*.spd".
      return std::string(info->fileKindName) + " File (*." + ext + ")|*." + ext;
    }
    case kExportTmg: {
      if (ext.empty()) return "";
      std::string upper = ext;
      // Each character is shifted from lowercase to uppercase. All TMG extensions are lowercase
      // letters, so kind class gives "CLA Files (*.cla)|*.cla".
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      return upper + " Files (*." + ext + ")|*." + ext;
    }
    default:
      return "";
  }
}

}  // namespace owb
