/*
 * Loads and saves the preferences in a registry store. Load starts from a default object, reads
 * each named value under the key, replaces values out of range, converts older value names, then
 * passes the export, report, speed-bin, gap-bin and meter subkeys to their own loaders. Save
 * writes the same values inside one store batch and reports success only when it added no error.
 * The default unit password is stored only after sealing it with a key from the key source.
 */
#include "app/preferences.h"

#include <cmath>

#include "core/code_page.h"
#include "processing/bin_defaults.h"
#include "processing/bin_store.h"
#include "processing/meter_store.h"

namespace owb {
namespace {

constexpr float kDefaultAxleFactor = 2.0f;

// Folders are kept without a trailing separator; a lone "/" stays.
std::string WithoutTrailingSeparator(std::string path) {
  // Only one separator is dropped: "C:\data\" becomes "C:\data", and "/" stays because its size is
  // 1.
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// Day 0 gives "AxleFactor0"; Load and Save use the same names, so they stay paired.
std::string AxleFactorName(std::size_t day) {
  return "AxleFactor" + std::to_string(day);
}

// The prefix keeps the two layouts apart, e.g. "2100NumLanes" and "4100NumLanes".
void ReadLayout(const RegistryReader& in, const std::string& prefix, LayoutPresetArgs& layout) {
  in.Read(prefix + "LayoutType", layout.type);
  in.Read(prefix + "NumLanes", layout.lanes);
  in.Read(prefix + "NumHoses", layout.hoses);
  in.Read(prefix + "HasMedian", layout.median);
}

void WriteLayout(const RegistryWriter& out, const std::string& prefix,
                 const LayoutPresetArgs& layout) {
  out.Int(prefix + "LayoutType", layout.type);
  out.Int(prefix + "NumLanes", layout.lanes);
  out.Int(prefix + "NumHoses", layout.hoses);
  out.Bool(prefix + "HasMedian", layout.median);
}

// Older settings kept the spacing in the unit of the measure: centimetres, or whole inches.
std::int32_t SpacingFromOlderValue(std::int32_t stored, bool metric) {
  // An imperial value is rounded to whole centimetres: 10 inches gives trunc(25.4 + 0.5) = 25 cm.
  const double cm = metric ? stored : std::trunc(stored * 2.54 + 0.5);
  // No spacing makes no layout; a new setup would have no speeds.
  if (cm <= 0) return PreferencesData::kDefaultHoseSpacingCm;
  // A large inch value times 2.54 can pass the int32 range, so it is clamped.
  return cm >= INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(cm);
}

}  // namespace

// Load assigns a fresh object, so these default bins and meters remain wherever their subkeys hold
// nothing.
PreferencesData::PreferencesData() {
  SetDefaultSpeedBins(speedBins);
  SetDefaultGapBins(gapBins);
  SetDefaultMeters(meters);
}

void PreferencesData::SetMeasure(bool metricUnits) {
  // A single measure flag sets four fields: metric turns on day-first dates and metric speed and
  // length units together.
  const std::int32_t unit = metricUnits ? 1 : 0;
  settings.metric = static_cast<std::uint8_t>(unit);
  dayFirstDates = unit;
  speedUnits = unit;
  lengthUnits = unit;
}

// Always returns 0; any problems are added to errors instead.
int PreferencesData::Load(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
                          RegistryErrors& errors) {
  *this = PreferencesData();
  RegistryReader in(store, keyPath, errors);

  if (in.Read("DataDir", dataDir)) dataDir = WithoutTrailingSeparator(dataDir);
  if (in.Read("ExportDir", exportDir)) exportDir = WithoutTrailingSeparator(exportDir);
  in.Read("CompanyName", companyName);
  std::int32_t measure = 0;
  // Measure is read before the hose spacing because SetMeasure decides whether an older spacing
  // value is read as centimetres or inches.
  in.Read("Measure", measure);
  SetMeasure(measure != 0);
  in.Read("AutoUpdate", autoUpdate);
  in.Read("AutoDownloadUpdate", autoDownloadUpdate);
  in.Read("AutoUpdateConfirmed", autoUpdateConfirmed);
  in.Read("WebUpdateLogging", webUpdateLogging);
  in.Read("LimitedReleaseFirmwareUpdates", limitedReleaseFirmware);
  ReadLayout(in, "2100", layout2Channel);
  ReadLayout(in, "4100", layout4Channel);

  // The centimetre value wins; the older "HoseSpacing" is converted only when "HoseSpacingCM" is
  // absent.
  if (in.Exists("HoseSpacingCM")) {
    in.Read("HoseSpacingCM", hoseSpacingCm);
  } else if (std::optional<std::int32_t> older = in.Int("HoseSpacing")) {
    hoseSpacingCm = SpacingFromOlderValue(*older, metric());
  }

  double dwell = kDefaultDwell;
  in.Read(in.Exists("Dwell") ? "Dwell" : "DwellA", dwell);
  // Written as !(dwell > 0) so that NaN, zero and negative values all fall back to the default;
  // both channels get the same dwell.
  if (!(dwell > 0)) dwell = kDefaultDwell;
  processing.dwellA = dwell;
  processing.dwellB = dwell;

  in.Read("BelkinAdapter", belkinAdapter);
  in.Read("LiveDataList", liveDataList);
  in.Read("AssocOWB", assocOwb);
  in.Read("AllowMultiStudy", allowMultiStudy);
  for (std::size_t day = 0; day < processing.axleFactors.size(); ++day) {
    float factor = kDefaultAxleFactor;
    in.Read(AxleFactorName(day), factor);
    // A stored factor of 0 or below becomes 2.0.
    processing.axleFactors[day] = factor > 0 ? factor : kDefaultAxleFactor;
  }

  // A scheme chosen by identity needs no name.
  if (in.Exists("SchemeID")) defaultSchemeName.clear();
  std::string schemeName;
  // The name is kept as UTF-8 in the store and converted to code page 1252 in memory; Save
  // converts it back.
  if (in.Read("SchemeName", schemeName)) defaultSchemeName = Utf8ToCp1252(schemeName);
  in.Read("SchemeID", defaultSchemeId);

  std::string sealed;
  // An empty stored value leaves the password empty with no error; a value that cannot be opened
  // also leaves it empty but adds the reason to errors.
  if (in.Read("DefaultUnitPassword", sealed) && !sealed.empty()) {
    std::string reason;
    std::optional<SecretKey> key = keys.Key(false, reason);
    std::optional<std::string> password;
    if (key) password = OpenSealedSecret(sealed, *key);
    if (password) {
      defaultUnitPassword = std::move(*password);
    } else {
      errors.push_back("the stored default unit password cannot be decrypted" +
                       (reason.empty() ? std::string() : " (" + reason + ")") +
                       "; it is left empty");
    }
  }

  // Users of the first program versions (a data folder but no choice stored) keep the old screen.
  useOldSetup = in.Exists("DataDir") ? 1 : 0;
  // With no stored choice, the default is 1 when a data folder is stored and 0 otherwise.
  in.Read("UseOldSetup", useOldSetup);
  in.Read("DwellCalcSpacing", dwellCalcSpacingCm);
  // A stored 0 would make no spacing, so it is replaced by the default.
  if (dwellCalcSpacingCm == 0) dwellCalcSpacingCm = kDefaultDwellCalcSpacingCm;
  in.Read("UseHeadway", useHeadway);

  LoadExportSettings(exportSettings, store, JoinKey(keyPath, kExportingSubkey), errors);
  LoadReportSettings(reportSettings, store, JoinKey(keyPath, kReportingSubkey), errors);
  LoadSpeedBins(speedBins, store, JoinKey(keyPath, kSpeedBinsSubkey), errors);
  LoadGapBins(gapBins, store, JoinKey(keyPath, kGapBinsSubkey), errors);
  LoadMeterSettings(meters, store, JoinKey(keyPath, kQualityMetersSubkey), errors);
  return 0;
}

bool PreferencesData::Save(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
                           RegistryErrors& errors) const {
  // Success counts only new errors, so errors already in the list when Save is called do not make
  // it fail.
  const std::size_t errorsBefore = errors.size();
  RegistryWriter out(store, keyPath, errors);
  // The values are committed together at EndBatch, whose failure is reported at the end.
  store.BeginBatch();

  out.String("DataDir", dataDir);
  out.String("ExportDir", exportDir);
  out.String("CompanyName", companyName);
  out.Int("Measure", metric() ? 1 : 0);
  WriteLayout(out, "2100", layout2Channel);
  WriteLayout(out, "4100", layout4Channel);
  out.Int("HoseSpacingCM", hoseSpacingCm);
  // Only dwellA is written; Load gives this one value to both channels.
  out.Double("Dwell", processing.dwellA);
  out.Bool("AutoUpdate", autoUpdate != 0);
  out.Bool("AutoDownloadUpdate", autoDownloadUpdate != 0);
  out.Bool("LimitedReleaseFirmwareUpdates", limitedReleaseFirmware != 0);
  out.Bool("BelkinAdapter", belkinAdapter != 0);
  out.Bool("LiveDataList", liveDataList != 0);
  out.Bool("AssocOWB", assocOwb != 0);
  out.Bool("AllowMultiStudy", allowMultiStudy != 0);
  out.Bool("AutoUpdateConfirmed", autoUpdateConfirmed != 0);
  for (std::size_t day = 0; day < processing.axleFactors.size(); ++day) {
    out.Double(AxleFactorName(day), processing.axleFactors[day]);
  }
  out.String("SchemeName", Cp1252ToUtf8(defaultSchemeName));
  out.Int("SchemeID", defaultSchemeId);

  // An empty password is written as an empty string, which clears any sealed value stored before.
  if (defaultUnitPassword.empty()) {
    out.String("DefaultUnitPassword", "");
  } else {
    std::string reason;
    std::optional<SecretKey> key = keys.Key(true, reason);
    std::optional<std::string> sealed;
    if (key) sealed = SealSecret(defaultUnitPassword, *key);
    if (sealed) {
      out.String("DefaultUnitPassword", *sealed);
    } else {
      // Never fall back to plain text; the value stored before stays as it was.
      errors.push_back("the default unit password cannot be encrypted" +
                       (reason.empty() ? std::string() : " (" + reason + ")") +
                       "; it was not saved");
    }
  }

  out.Bool("UseOldSetup", useOldSetup != 0);
  out.Int("DwellCalcSpacing", dwellCalcSpacingCm);
  out.Bool("UseHeadway", useHeadway != 0);

  SaveExportSettings(exportSettings, store, JoinKey(keyPath, kExportingSubkey), errors);
  SaveReportSettings(reportSettings, store, JoinKey(keyPath, kReportingSubkey), errors);
  SaveSpeedBins(speedBins, store, JoinKey(keyPath, kSpeedBinsSubkey), errors);
  SaveGapBins(gapBins, store, JoinKey(keyPath, kGapBinsSubkey), errors);
  SaveMeterSettings(meters, store, JoinKey(keyPath, kQualityMetersSubkey), errors);

  // The store's own reason is appended when it has one.
  if (!store.EndBatch()) {
    std::string reason = store.lastError();
    errors.push_back("cannot save the preferences" +
                     (reason.empty() ? std::string() : ": " + reason));
  }
  return errors.size() == errorsBefore;
}

}  // namespace owb
