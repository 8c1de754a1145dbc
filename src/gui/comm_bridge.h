#pragma once
// The window's listener of the communications thread. Each notification is carried onto the
// window's thread with a blocking queued call, so the thread waits while the window handles it
// and the records it hands over stay valid for that time.

#include <QPointer>

#include "comms/comm_events.h"

namespace owb {

class TMainForm;

class GuiCommEvents : public CommEvents {
 public:
  explicit GuiCommEvents(TMainForm* window);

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
  template <typename F>
  void OnWindow(F f);
  QPointer<TMainForm> window_;
};

}  // namespace owb
