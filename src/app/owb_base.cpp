#include "app/owb_base.h"
#include "app/comm_adapter.h"

#include "core/qv_date_time.h"
#include "core/text_util.h"
#include "platform/log_file.h"
#include "platform/memory_registry_store.h"
#include "platform/secret_key_file.h"
#include "platform/sqlite_registry_store.h"
#include "platform/system_clock.h"
#include "settings/update_marks.h"

namespace owb {
namespace {

OWBBase* gApplication = nullptr;

std::string LogTimeStamp(const WallClock& clock, bool dayFirst) {
  QVDateTime now;
  now.SetNow(clock);
  return (dayFirst ? now.FormatDMY("/") : now.FormatMDY("/")) + " " + now.FormatHMS(":");
}

std::string WithoutTrailingSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

OWBBase* Application() { return gApplication; }
void SetApplication(OWBBase* app) { gApplication = app; }

OWBBase::OWBBase() : OWBBase(Environment{ProcessEnvironment(), ProgramShareDir(), nullptr, nullptr}) {}

OWBBase::OWBBase(Environment environment) : environment_(std::move(environment)) {
  if (!environment_.env) environment_.env = ProcessEnvironment();
}

OWBBase::~OWBBase() { Disconnect(); }

const WallClock& OWBBase::clock() const {
  return environment_.clock ? *environment_.clock : DefaultWallClock();
}

int OWBBase::Initialize(std::string_view programVersion, bool prerelease,
                        std::string_view commandLine) {
  // 1. Version and the registry key of this kind of build.
  programVersion_ = std::string(programVersion);
  prerelease_ = prerelease;
  commandLine_ = std::string(commandLine);
  folders_ = ResolveAppFolders(prerelease_, environment_.env, environment_.shareDir);
  if (environment_.registry) {
    registry_ = std::move(environment_.registry);
  } else {
    std::string dir = folders_.registryFile.substr(0, folders_.registryFile.find_last_of('/'));
    if (!folders_.registryFile.empty() && CreateDirectories(dir)) {
      auto store = std::make_unique<SqliteRegistryStore>(folders_.registryFile);
      if (store->isOpen()) registry_ = std::move(store);
    }
    // Without a usable store the preferences stay at their defaults for this run.
    if (!registry_) registry_ = std::make_unique<MemoryRegistryStore>();
  }

  // 2. The serial ports of the machine, sorted.
  commOptions.ports = EnumerateComPorts(environment_.serialDevices);

  // 3. The user's schemes folder, and the scheme list from it and the delivered folder.
  if (!folders_.schemes.empty()) CreateDirectories(folders_.schemes);
  schemeList.LoadSchemeList(folders_.schemes, folders_.defaultSchemes);

  // 4. Shared data folder and the log beside it.
  if (!folders_.appData.empty()) CreateDirectories(folders_.appData);

  // 5. Preferences.
  LoadPreferences();

  // 6. Process-wide date formats.
  SetProcessDateFormats(preferences.dayFirstDates != 0);

  // 7. Data and export folders.
  SetUpDataFolders();

  // 8. The firmware catalogue (its checksum cache lives under the registry key) and the images
  // outside it, so that the unit information can be checked against them.
  firmwareList.Build(folders_.firmware, *registry_, folders_.registryKey);
  builtInFirmware.Load(folders_.builtInFirmware);

  // 9. New studies bin with the preferred bins and gap measure.
  for (DeviceData* study : {&fileStudy, &downloadStudy}) {
    study->speedBins = preferences.speedBins;
    study->gapBins = preferences.gapBins;
    study->useHeadway = preferences.useHeadway;
  }

  // The command line is parsed by the program's entry once this returns (it knows the batch
  // options; this object only keeps the line).
  return 0;
}

void OWBBase::LoadPreferences() {
  if (environment_.secretKeys) {
    secretKeys_ = std::move(environment_.secretKeys);
  } else {
    secretKeys_ = std::make_unique<SecretKeyFile>(SecretKeyFileBeside(folders_.registryFile));
  }
  RegistryErrors errors;
  preferences.Load(*registry_, folders_.registryKey, *secretKeys_, errors);
  ReportStartupErrors(errors);
}

void OWBBase::SetUpDataFolders() {
  bool filledIn = false;
  if (preferences.dataDir.empty() && !folders_.documents.empty()) {
    preferences.dataDir = WithoutTrailingSlash(folders_.documents);
    filledIn = true;
  }
  if (preferences.exportDir.empty() && !preferences.dataDir.empty()) {
    preferences.exportDir = preferences.dataDir;
    filledIn = true;
  }
  RegistryErrors errors;
  if (filledIn) SavePreferences(errors);
  for (const std::string& folder : {preferences.dataDir, preferences.exportDir}) {
    if (!folder.empty() && !CreateDirectories(folder)) {
      errors.push_back("Could not create directory: " + folder);
    }
  }
  ReportStartupErrors(errors);
  dataFolder_ = preferences.dataDir;
  exportFolder_ = preferences.exportDir;
}

bool OWBBase::SavePreferences(RegistryErrors& errors) {
  return preferences.Save(*registry_, folders_.registryKey, *secretKeys_, errors);
}

void OWBBase::ReportStartupErrors(const RegistryErrors& errors) {
  for (const std::string& error : errors) {
    AppendLog(error);
    startupErrors_.push_back(error);
  }
}

int OWBBase::AppendLog(const std::string& path, std::string_view text) {
  std::string line = "[";
  line += LogTimeStamp(clock(), ProcessDateFormats().dayFirst);
  line += "] ";
  line.append(text);
  line += "\r\n";
  return static_cast<int>(AppendToFile(path, line));
}

std::array<std::int32_t, 4> ParseVersionNumbers(std::string_view text) {
  std::array<std::int32_t, 4> numbers{};
  std::size_t part = 0;
  while (part < numbers.size()) {
    std::size_t dot = text.find('.');
    long value = ParseDecimalOrZero(text.substr(0, dot));
    if (value < 0) value = 0;
    if (value > INT32_MAX) value = INT32_MAX;
    numbers[part++] = static_cast<std::int32_t>(value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return numbers;
}

std::array<std::int32_t, 4> OWBBase::ProgramVersionNumbers() const {
  return ParseVersionNumbers(programVersion_);
}

int OWBBase::CompareVersion(std::string_view text) const {
  std::array<std::int32_t, 4> other = ParseVersionNumbers(text);
  std::array<std::int32_t, 4> mine = ProgramVersionNumbers();
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (mine[i] > other[i]) return 1;
    if (mine[i] < other[i]) return -1;
  }
  return 0;
}

std::string OWBBase::ReadCurVersion() {
  return kCurVersionValue.Read(*registry_, folders_.registryKey);
}

void OWBBase::WriteCurVersion() {
  kCurVersionValue.Write(*registry_, folders_.registryKey, programVersion_);
}

std::string OWBBase::ReadIgnoreSecondUpdate() {
  return kIgnoreSecondUpdateValue.Read(*registry_, folders_.registryKey);
}

void OWBBase::WriteIgnoreSecondUpdate() {
  kIgnoreSecondUpdateValue.Write(*registry_, folders_.registryKey, programVersion_);
}

}  // namespace owb
