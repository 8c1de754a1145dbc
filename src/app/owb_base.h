#pragma once
// The application object: owns the study records, the preferences, the scheme list and the
// other long-lived parts, and decides at start-up where registry values, shared data and the
// log are kept. One instance lives from start-up to exit.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/preferences.h"
#include "core/wall_clock.h"
#include "platform/folders.h"
#include "platform/registry_access.h"
#include "platform/registry_store.h"
#include "platform/secret_box.h"
#include "schemes/scheme_list.h"
#include "study/device_data.h"

namespace owb {

class OWBBase {
 public:
  // Everything the object takes from the machine; tests replace each part.
  struct Environment {
    EnvLookup env;                          // process environment (OWB_HOME, XDG_*, HOME)
    std::string shareDir;                   // read-only data beside the program
    const WallClock* clock = nullptr;       // null: the system clock
    std::unique_ptr<RegistryStore> registry;  // null: the SQLite store of the chosen key
    std::unique_ptr<SecretKeySource> secretKeys = nullptr;  // null: the key file beside the store
  };

  OWBBase();
  explicit OWBBase(Environment environment);
  ~OWBBase();
  OWBBase(const OWBBase&) = delete;
  OWBBase& operator=(const OWBBase&) = delete;

  // The start-up sequence; returns 0.
  int Initialize(std::string_view programVersion, bool prerelease, std::string_view commandLine);

  // Appends "[date time] text\r\n" to the log at path; 0, or 1 cannot open or create, 2 cannot
  // reach the end, 3 write failed.
  int AppendLog(const std::string& path, std::string_view text);
  int AppendLog(std::string_view text) { return AppendLog(folders_.logFile, text); }

  // 1 when the program is newer than the version text, -1 when older, 0 when equal.
  int CompareVersion(std::string_view text) const;
  std::array<std::int32_t, 4> ProgramVersionNumbers() const;

  std::string ReadCurVersion();
  void WriteCurVersion();
  std::string ReadIgnoreSecondUpdate();
  void WriteIgnoreSecondUpdate();

  // Writes the preferences to the registry key; false (with the reasons added to errors) when
  // something could not be written.
  bool SavePreferences(RegistryErrors& errors);

  // The three study records and the one the window and the exports work on.
  DeviceData fileStudy;
  DeviceData downloadStudy;
  DeviceData settingsStudy;
  DeviceData* currentStudy = &fileStudy;

  PreferencesData preferences;
  // Every scheme of the user's schemes folder and of the delivered folder.
  ClassificationSchemeList schemeList;
  // The options of the command line, parsed at the end of Initialize.
  CommandLineParameters commandLineParameters;

  const std::string& programVersion() const { return programVersion_; }
  bool prerelease() const { return prerelease_; }
  const std::string& commandLine() const { return commandLine_; }
  const AppFolders& folders() const { return folders_; }
  const std::string& registryKey() const { return folders_.registryKey; }
  // Problems met at start-up (registry values of the wrong type, folders that could not be
  // made) for the window to show; each is also written to the log.
  const RegistryErrors& startupErrors() const { return startupErrors_; }
  // The data and export folders in use, without a trailing separator.
  const std::string& dataFolder() const { return dataFolder_; }
  const std::string& exportFolder() const { return exportFolder_; }
  RegistryStore& registry() { return *registry_; }
  SecretKeySource& secretKeys() { return *secretKeys_; }
  const WallClock& clock() const;

 private:
  void LoadPreferences();
  void SetUpDataFolders();
  void ReportStartupErrors(const RegistryErrors& errors);

  Environment environment_;
  std::unique_ptr<RegistryStore> registry_;
  std::unique_ptr<SecretKeySource> secretKeys_;
  std::string programVersion_;
  bool prerelease_ = false;
  std::string commandLine_;
  AppFolders folders_;
  std::string dataFolder_;
  std::string exportFolder_;
  RegistryErrors startupErrors_;
};

// Parses up to four dot-separated decimal numbers; empty, invalid or negative parts are 0.
std::array<std::int32_t, 4> ParseVersionNumbers(std::string_view text);

// The application object of the running program (set by the entry, null in tests).
OWBBase* Application();
void SetApplication(OWBBase* app);

}  // namespace owb
