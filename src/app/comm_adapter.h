#pragma once
// The application's own listener of the communications thread: takes the downloaded memory
// over into the download study while the thread waits, and passes every notification on to
// the window or the batch listener.

#include "comms/comm_events.h"

namespace owb {

class OWBBase;

class OWBCommAdapter : public CommEvents {
 public:
  explicit OWBCommAdapter(OWBBase& app) : app_(app) {}

  void PortOpened(std::int32_t portNumber, const std::string& path) override;
  void PortClosed(std::int32_t portNumber, const std::string& path) override;
  void DeviceConnected() override;
  void DeviceDisconnected(bool timedOut) override;
  void DeviceInfoReady(const DeviceData& unit) override;
  void StatusText(const std::string& text) override;
  void ErrorText(const std::string& text) override;
  void DownloadStarted() override;
  void DownloadProgressed(const DownloadProgress& progress) override;
  void DownloadFailed(const std::string& text) override;
  void DownloadComplete(DeviceData& unit) override;
  void LiveStarted() override;
  void LiveValuesChanged(const DeviceData& unit) override;
  void LiveEnded() override;
  void TablesRead(const DeviceData& unit) override;
  void FirmwareStarted() override;
  void FirmwareProgressed(const FirmwareProgressInfo& progress) override;
  void FirmwareMessage(const std::string& text) override;
  void FirmwareComplete() override;
  void ThreadEnded() override;

 private:
  CommEvents* Next() const;
  OWBBase& app_;
};

}  // namespace owb
