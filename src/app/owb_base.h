#pragma once
// The application object: owns the study records, the preferences, the scheme list and the
// other long-lived parts, and decides at start-up where registry values, shared data and the
// log are kept. One instance lives from start-up to exit.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "comms/builtin_firmware.h"
#include "comms/comm_thread.h"
#include "comms/firmware_list.h"
#include "comms/firmware_offer.h"
#include "core/wall_clock.h"
#include "platform/folders.h"
#include "platform/registry_access.h"
#include "platform/registry_store.h"
#include "platform/secret_box.h"
#include "schemes/scheme_list.h"
#include "settings/preferences.h"
#include "study/device_data.h"

namespace owb {

class OWBCommAdapter;

class OWBBase {
 public:
  // Everything the object takes from the machine; tests replace each part.
  struct Environment {
    EnvLookup env;                          // process environment (OWB_HOME, XDG_*, HOME)
    std::string shareDir;                   // read-only data beside the program
    const WallClock* clock = nullptr;       // null: the system clock
    std::unique_ptr<RegistryStore> registry;  // null: the SQLite store of the chosen key
    std::unique_ptr<SecretKeySource> secretKeys = nullptr;  // null: the key file beside the store
    SerialDeviceRoots serialDevices{};      // where the serial ports are listed from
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

  // The counter. Connect starts the communications thread on a port (a number, "COMn" or a
  // device path; empty or "0" scans every listed port) and returns 0 once a port is open, else 1.
  int Connect(std::string_view port);
  // Stops the thread and closes the link; 0, or 1 when nothing was connected.
  int Disconnect();
  bool IsConnected() const { return commThread_ != nullptr && !commThread_->finished(); }
  // Waits until the thread has lowered the entry; false when the thread ended first, or when the
  // unit stayed away longer than lostUnitLimitMs (the command is then withdrawn).
  bool WaitForCommand(int entry);
  // Gives up on a raised command: lowers the entry and wakes WaitForCommand (safe from any
  // thread; a command the thread is already running still finishes).
  void WithdrawCommand(int entry);
  // True while the thread runs and a unit answers on its port.
  bool UnitConnected() const { return commThread_ != nullptr && commThread_->connected(); }
  // Raises a command entry, waits for it and returns its result (-1 without a connection).
  int RunUnitCommand(int entry);
  // Downloads the unit's memory into downloadStudy (its identity, status and memory).
  int Download();
  // Clears the unit's data and sets its clock.
  int ClearUnit();
  // Reads the unit information into unitInfo.
  int ReadUnitInfo();
  // Writes a new site identifier; nothing is sent when the unit already has it.
  int WriteUnitId(std::string_view text);
  // Writes a firmware image into the unit (command entry 5): the image at imagePath, or with an
  // empty path the one chosen for the unit (firmware_choice.h). 0 when the update completed.
  int UpdateFirmware(const std::string& imagePath = {});
  // What the window says about the firmware of a unit whose information was just read.
  FirmwareOffer FirmwareOfferFor(const DeviceData& unit) const;

  // Listener of the thread's notifications besides the application itself (window or batch).
  CommEvents* commListener = nullptr;
  // Ports, link and time-outs of the next connection (tests put a simulator's device here).
  // Initialize lists the ports of the machine.
  TCommThread::Options commOptions;
  // How long a command may wait for a unit that stopped answering; 0 waits as long as the
  // thread runs (the window, whose user can disconnect). Unattended runs set a limit.
  std::uint64_t lostUnitLimitMs = 0;
  CommandBlock commandBlock;
  CommandResult commandResult;
  // What the unit told about itself at the last ReadUnitInfo.
  DeviceData unitInfo;

  // The three study records and the one the window and the exports work on.
  DeviceData fileStudy;
  DeviceData downloadStudy;
  DeviceData settingsStudy;
  DeviceData* currentStudy = &fileStudy;

  PreferencesData preferences;
  // Every scheme of the user's schemes folder and of the delivered folder.
  ClassificationSchemeList schemeList;
  // The firmware catalogue and the images outside it, read at start-up; the communications
  // thread reads them while it runs, so they change only while no unit is connected.
  FirmwareList firmwareList;
  BuiltInFirmware builtInFirmware;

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

  std::unique_ptr<OWBCommAdapter> commAdapter_;
  std::unique_ptr<TCommThread> commThread_;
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
