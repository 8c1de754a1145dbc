#include "settings/preferences.h"

#include <cmath>

#include "core/code_page.h"
#include "settings/bin_defaults.h"
#include "settings/bin_store.h"
#include "settings/meter_store.h"
#include "settings/registry_fields.h"

namespace owb {
namespace {

// Values that another value's reading depends on.
constexpr std::string_view kDataDirValue = "DataDir";
constexpr std::string_view kHoseSpacingCmValue = "HoseSpacingCM";
constexpr std::string_view kDwellValue = "Dwell";
constexpr std::string_view kSchemeIdValue = "SchemeID";

constexpr float kDefaultAxleFactor = 2.0f;

// Folders are kept without a trailing separator; a lone "/" stays.
struct FolderText {
  void Load(const std::string& stored, std::string& folder) const {
    folder = stored;
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  }
  bool Save(const std::string& folder, std::string& stored) const {
    stored = folder;
    return true;
  }
};

// The measure: any stored value but 0 is metric; metric is written as 1.
struct MeasureFlag {
  void Load(std::int32_t stored, std::uint8_t& metric) const { metric = stored != 0 ? 1 : 0; }
  bool Save(std::uint8_t metric, std::int32_t& stored) const {
    stored = metric != 0 ? 1 : 0;
    return true;
  }
};

// A value of 0 or less (or not a number) is read as the fallback.
template <typename M>
struct PositiveOr {
  M fallback;
  void Load(double stored, M& member) const {
    const M value = static_cast<M>(stored);
    member = value > 0 ? value : fallback;
  }
  bool Save(M member, double& stored) const {
    stored = member;
    return true;
  }
};

// A value of 0 is read as the fallback.
struct NonZeroOr {
  std::int32_t fallback;
  void Load(std::int32_t stored, std::int32_t& member) const {
    member = stored != 0 ? stored : fallback;
  }
  bool Save(std::int32_t member, std::int32_t& stored) const {
    stored = member;
    return true;
  }
};

// Older settings kept the hose spacing in the unit of the measure: centimetres, or whole inches.
struct SpacingInUnitOfMeasure {
  bool metric;
  void Load(std::int32_t stored, std::int32_t& spacingCm) const {
    const double cm = metric ? stored : std::trunc(stored * 2.54 + 0.5);
    // No spacing makes no layout; a new setup would have no speeds.
    if (cm <= 0) {
      spacingCm = PreferencesData::kDefaultHoseSpacingCm;
    } else {
      spacingCm = cm >= INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(cm);
    }
  }
};

// Scheme names are single-byte texts inside the program and UTF-8 in the store.
struct SystemCodePageText {
  void Load(const std::string& stored, std::string& text) const { text = Utf8ToCp1252(stored); }
  bool Save(const std::string& text, std::string& stored) const {
    stored = Cp1252ToUtf8(text);
    return true;
  }
};

// The default unit password is stored sealed under the user's key, never in plain text. A value
// that cannot be opened leaves the password empty; a password that cannot be sealed is not
// written, so the value stored before stays. Either is reported.
struct SealedPassword {
  SecretKeySource* keys;
  RegistryErrors* errors;

  void Load(const std::string& sealed, std::string& password) const {
    if (sealed.empty()) return;
    std::string reason;
    std::optional<SecretKey> key = keys->Key(false, reason);
    std::optional<std::string> opened;
    if (key) opened = OpenSealedSecret(sealed, *key);
    if (opened) {
      password = std::move(*opened);
    } else {
      errors->push_back("the stored default unit password cannot be decrypted" + Reason(reason) +
                        "; it is left empty");
    }
  }

  bool Save(const std::string& password, std::string& sealed) const {
    if (password.empty()) {
      sealed.clear();
      return true;
    }
    std::string reason;
    std::optional<SecretKey> key = keys->Key(true, reason);
    std::optional<std::string> result;
    if (key) result = SealSecret(password, *key);
    if (!result) {
      errors->push_back("the default unit password cannot be encrypted" + Reason(reason) +
                        "; it was not saved");
      return false;
    }
    sealed = std::move(*result);
    return true;
  }

  static std::string Reason(const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
  }
};

// A default layout of new setups as preset arguments: <prefix>LayoutType, NumLanes, NumHoses
// and HasMedian.
template <typename Fields, typename Layout>
void LayoutFields(Fields& f, std::string_view prefix, Layout& layout) {
  const std::string p(prefix);
  f.Value(p + "LayoutType", kInt, layout.type);
  f.Value(p + "NumLanes", kInt, layout.lanes);
  f.Value(p + "NumHoses", kInt, layout.hoses);
  f.Value(p + "HasMedian", kBool, layout.median);
}

// In the order the values are written.
template <typename Fields, typename Preferences>
void PreferencesFields(Fields& f, Preferences& p, SecretKeySource& keys) {
  f.Value(kDataDirValue, kString, p.dataDir, FolderText{});
  f.Value("ExportDir", kString, p.exportDir, FolderText{});
  f.Value("CompanyName", kString, p.companyName);
  f.Value("Measure", kInt, p.settings.metric, MeasureFlag{});
  f.WhenLoaded(p, [](PreferencesData& loaded, const RegistryReader&) {
    loaded.SetMeasure(loaded.metric());
  });
  LayoutFields(f, "2100", p.layout2Channel);
  LayoutFields(f, "4100", p.layout4Channel);
  f.Value(kHoseSpacingCmValue, kInt, p.hoseSpacingCm);
  f.Older("HoseSpacing", kHoseSpacingCmValue, kInt, p.hoseSpacingCm,
          SpacingInUnitOfMeasure{p.metric()});
  const PositiveOr<double> dwell{PreferencesData::kDefaultDwell};
  f.Value(kDwellValue, kDouble, p.processing.dwellA, dwell);
  f.Older("DwellA", kDwellValue, kDouble, p.processing.dwellA, dwell);
  f.WhenLoaded(p, [](PreferencesData& loaded, const RegistryReader&) {
    loaded.processing.dwellB = loaded.processing.dwellA;
  });
  f.Value("AutoUpdate", kBool, p.autoUpdate);
  f.Value("AutoDownloadUpdate", kBool, p.autoDownloadUpdate);
  f.Value("LimitedReleaseFirmwareUpdates", kBool, p.limitedReleaseFirmware);
  f.Value("BelkinAdapter", kBool, p.belkinAdapter);
  f.Value("LiveDataList", kBool, p.liveDataList);
  f.Value("AssocOWB", kBool, p.assocOwb);
  f.Value("AllowMultiStudy", kBool, p.allowMultiStudy);
  f.Value("AutoUpdateConfirmed", kBool, p.autoUpdateConfirmed);
  // Logging of the update exchange is switched on by hand, never by the program.
  f.ReadOnly("WebUpdateLogging", kBool, p.webUpdateLogging);
  for (std::size_t day = 0; day < p.processing.axleFactors.size(); ++day) {
    f.Value(Numbered("AxleFactor", day), kDouble, p.processing.axleFactors[day],
            PositiveOr<float>{kDefaultAxleFactor});
  }
  // A scheme chosen by identity needs no name.
  f.WhenLoaded(p, [](PreferencesData& loaded, const RegistryReader& stored) {
    if (stored.Exists(kSchemeIdValue)) loaded.defaultSchemeName.clear();
  });
  f.Value("SchemeName", kString, p.defaultSchemeName, SystemCodePageText{});
  f.Value(kSchemeIdValue, kInt, p.defaultSchemeId);
  f.Value("DefaultUnitPassword", kString, p.defaultUnitPassword,
          SealedPassword{&keys, &f.errors()});
  // Users of the first program versions (a data folder but no choice stored) keep the old screen.
  f.WhenLoaded(p, [](PreferencesData& loaded, const RegistryReader& stored) {
    loaded.useOldSetup = stored.Exists(kDataDirValue) ? 1 : 0;
  });
  f.Value("UseOldSetup", kBool, p.useOldSetup);
  f.Value("DwellCalcSpacing", kInt, p.dwellCalcSpacingCm,
          NonZeroOr{PreferencesData::kDefaultDwellCalcSpacingCm});
  f.Value("UseHeadway", kBool, p.useHeadway);

  f.Record(kExportingSubkey, p.exportSettings, LoadExportSettings, SaveExportSettings);
  f.Record(kReportingSubkey, p.reportSettings, LoadReportSettings, SaveReportSettings);
  f.Record(kSpeedBinsSubkey, p.speedBins, LoadSpeedBins, SaveSpeedBins);
  f.Record(kGapBinsSubkey, p.gapBins, LoadGapBins, SaveGapBins);
  f.Record(kQualityMetersSubkey, p.meters, LoadMeterSettings, SaveMeterSettings);
}

}  // namespace

PreferencesData::PreferencesData() {
  SetDefaultSpeedBins(speedBins);
  SetDefaultGapBins(gapBins);
  SetDefaultMeters(meters);
}

void PreferencesData::SetMeasure(bool metricUnits) {
  const std::int32_t unit = metricUnits ? 1 : 0;
  settings.metric = static_cast<std::uint8_t>(unit);
  dayFirstDates = unit;
  speedUnits = unit;
  lengthUnits = unit;
}

int PreferencesData::Load(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
                          RegistryErrors& errors) {
  LoadFields(*this, store, keyPath, errors,
             [&keys](auto& f, auto& record) { PreferencesFields(f, record, keys); });
  return 0;
}

bool PreferencesData::Save(RegistryStore& store, std::string_view keyPath, SecretKeySource& keys,
                           RegistryErrors& errors) const {
  const std::size_t errorsBefore = errors.size();
  store.BeginBatch();
  SaveFields(*this, store, keyPath, errors,
             [&keys](auto& f, auto& record) { PreferencesFields(f, record, keys); });
  if (!store.EndBatch()) {
    std::string reason = store.lastError();
    errors.push_back("cannot save the preferences" +
                     (reason.empty() ? std::string() : ": " + reason));
  }
  return errors.size() == errorsBefore;
}

}  // namespace owb
