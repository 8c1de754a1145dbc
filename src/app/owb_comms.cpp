// The application's side of the counter conversation: starting and stopping the
// communications thread, running one command at a time through the command block, and the
// operations the batch run and the window use.

#include <chrono>

#include "app/comm_adapter.h"
#include "app/owb_base.h"
#include "comms/result_codes.h"

namespace owb {

CommEvents* OWBCommAdapter::Next() const { return app_.commListener; }

void OWBCommAdapter::PortOpened(std::int32_t n, const std::string& path) {
  if (CommEvents* e = Next()) e->PortOpened(n, path);
}
void OWBCommAdapter::PortClosed(std::int32_t n, const std::string& path) {
  if (CommEvents* e = Next()) e->PortClosed(n, path);
}
void OWBCommAdapter::DeviceConnected() {
  if (CommEvents* e = Next()) e->DeviceConnected();
}
void OWBCommAdapter::DeviceDisconnected(bool timedOut) {
  if (CommEvents* e = Next()) e->DeviceDisconnected(timedOut);
}
void OWBCommAdapter::DeviceInfoReady(const DeviceData& unit) {
  if (CommEvents* e = Next()) e->DeviceInfoReady(unit);
}
void OWBCommAdapter::StatusText(const std::string& text) {
  if (CommEvents* e = Next()) e->StatusText(text);
}
void OWBCommAdapter::ErrorText(const std::string& text) {
  if (CommEvents* e = Next()) e->ErrorText(text);
}
void OWBCommAdapter::DownloadStarted() {
  if (CommEvents* e = Next()) e->DownloadStarted();
}
void OWBCommAdapter::DownloadProgressed(const DownloadProgress& progress) {
  if (CommEvents* e = Next()) e->DownloadProgressed(progress);
}
void OWBCommAdapter::DownloadFailed(const std::string& text) {
  if (CommEvents* e = Next()) e->DownloadFailed(text);
}
void OWBCommAdapter::DownloadComplete(DeviceData& unit) {
  // The thread waits while this runs, so its record may be taken over here.
  if (CommEvents* e = Next()) e->DownloadComplete(unit);
  app_.downloadStudy.MoveIdentityFrom(&unit);
}
void OWBCommAdapter::LiveStarted() {
  if (CommEvents* e = Next()) e->LiveStarted();
}
void OWBCommAdapter::LiveValuesChanged(const DeviceData& unit) {
  if (CommEvents* e = Next()) e->LiveValuesChanged(unit);
}
void OWBCommAdapter::LiveEnded() {
  if (CommEvents* e = Next()) e->LiveEnded();
}
void OWBCommAdapter::TablesRead(const DeviceData& unit) {
  if (CommEvents* e = Next()) e->TablesRead(unit);
}
void OWBCommAdapter::FirmwareStarted() {
  if (CommEvents* e = Next()) e->FirmwareStarted();
}
void OWBCommAdapter::FirmwareProgressed(const FirmwareProgressInfo& progress) {
  if (CommEvents* e = Next()) e->FirmwareProgressed(progress);
}
void OWBCommAdapter::FirmwareMessage(const std::string& text) {
  if (CommEvents* e = Next()) e->FirmwareMessage(text);
}
void OWBCommAdapter::FirmwareComplete() {
  if (CommEvents* e = Next()) e->FirmwareComplete();
}
void OWBCommAdapter::ThreadEnded() {
  if (CommEvents* e = Next()) e->ThreadEnded();
}

int OWBBase::Connect(std::string_view port) {
  Disconnect();
  for (int entry = 0; entry < cmd::kAutoLogin; ++entry) commandBlock.Clear(entry);
  commAdapter_ = std::make_unique<OWBCommAdapter>(*this);
  TCommThread::Options options = commOptions;
  if (!options.log) options.log = [this](std::string_view text) { AppendLog(text); };
  options.dayFirst = options.dayFirst || preferences.dayFirstDates != 0 || preferences.metric();
  if (options.catalogue == nullptr) options.catalogue = &firmwareList;
  if (options.builtInFirmware == nullptr) options.builtInFirmware = &builtInFirmware;
  options.limitedReleaseFirmware = options.limitedReleaseFirmware || preferences.limitedReleaseFirmware != 0;
  commThread_ = std::make_unique<TCommThread>(std::move(options), commAdapter_.get(), commandBlock, commandResult,
                                              settingsStudy);
  const bool scan = port.empty() || port == "0";
  int result = scan ? commThread_->ScanPorts() : commThread_->ConnectTo(port);
  commThread_->Start();
  if (result != 0) {
    Disconnect();
    return 1;
  }
  return 0;
}

int OWBBase::Disconnect() {
  if (commThread_ == nullptr) return 1;
  commThread_->RequestTermination();
  // Notifications of a batch listener run on the thread itself, so nothing here has to let
  // them through while the thread closes its port and ends.
  TCommThread& thread = *commThread_;
  thread.WaitFor([&thread] { return thread.finished(); });
  thread.Join();
  commThread_.reset();
  commAdapter_.reset();
  return 0;
}

bool OWBBase::WaitForCommand(int entry) {
  using Clock = std::chrono::steady_clock;
  if (commThread_ == nullptr) {
    commandBlock.Clear(entry);
    return false;
  }
  TCommThread& thread = *commThread_;
  Clock::time_point lastSeen = Clock::now();
  // The thread wakes us when it lowers the entry, ends, or connects to or loses the unit.
  while (commandBlock.IsSet(entry)) {
    if (thread.finished()) {
      commandBlock.Clear(entry);
      return false;
    }
    if (thread.connected()) {
      thread.WaitFor([&] { return !commandBlock.IsSet(entry) || thread.finished() || !thread.connected(); });
      lastSeen = Clock::now();  // the unit answered until now
      continue;
    }
    auto unitBackOrDone = [&] { return !commandBlock.IsSet(entry) || thread.finished() || thread.connected(); };
    if (lostUnitLimitMs == 0) {
      thread.WaitFor(unitBackOrDone);
      continue;
    }
    // The thread runs commands only while the unit answers; a unit that went away for good
    // would keep an unattended run waiting forever.
    const Clock::time_point giveUpAt = lastSeen + std::chrono::milliseconds(lostUnitLimitMs);
    if (Clock::now() >= giveUpAt) {
      commandBlock.Clear(entry);
      return false;
    }
    thread.WaitFor(unitBackOrDone, giveUpAt);
  }
  return true;
}

void OWBBase::WithdrawCommand(int entry) {
  if (commThread_ == nullptr) {
    commandBlock.Clear(entry);
    return;
  }
  commThread_->Withdraw(entry);
}

int OWBBase::RunUnitCommand(int entry) {
  if (commThread_ == nullptr || commThread_->finished()) return comm::kInvalidArgument;
  // The default unit password allows the thread to log in by itself when the unit is locked.
  const std::string& password = preferences.defaultUnitPassword;
  commandBlock.SetDefaultPassword(password);
  commandBlock.Store(cmd::kAutoLogin, password.empty() ? 0 : 1);
  commandBlock.Raise(entry);
  if (!WaitForCommand(entry)) return comm::kInvalidArgument;
  return commandResult.Get();
}

int OWBBase::Download() {
  downloadStudy.rawMemory.clear();
  return RunUnitCommand(cmd::kDownload);
}

int OWBBase::ClearUnit() { return RunUnitCommand(cmd::kResetUnit); }

int OWBBase::ReadUnitInfo() {
  int result = RunUnitCommand(cmd::kReadDeviceInfo);
  if (result != 0 || commThread_ == nullptr) return result;
  commThread_->WithUnit([this](const DeviceData& unit) {
    unitInfo.CopyUnitInformation(unit);
    // The settings to write start from what the unit holds.
    settingsStudy.identity.unitId = unit.identity.unitId;
    settingsStudy.status.unitDwell = unit.status.unitDwell;
    return 0;
  });
  return result;
}

int OWBBase::WriteUnitId(std::string_view text) {
  settingsStudy.identity.unitId.Set(text);
  return RunUnitCommand(cmd::kWriteId);
}

int OWBBase::UpdateFirmware(const std::string& imagePath) {
  if (commThread_ == nullptr) return comm::kInvalidArgument;
  commThread_->SetFirmwareImage(imagePath);
  const int result = RunUnitCommand(cmd::kUpdateFirmware);
  if (commThread_ != nullptr) commThread_->SetFirmwareImage({});
  return result;
}

FirmwareOffer OWBBase::FirmwareOfferFor(const DeviceData& unit) const {
  return MakeFirmwareOffer(unit, {&firmwareList, &builtInFirmware, preferences.limitedReleaseFirmware != 0});
}

}  // namespace owb
