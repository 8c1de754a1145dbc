#pragma once
// The batch run's listener: status, errors and download progress go to the log, and on a
// terminal a progress bar is drawn while the memory downloads.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "comms/comm_events.h"

namespace owb {

class BatchCommEvents : public CommEvents {
 public:
  using LogFunction = std::function<void(std::string_view)>;
  // terminal: where the progress bar goes; null or not a terminal draws none.
  explicit BatchCommEvents(LogFunction log, std::FILE* terminal = nullptr);

  void PortOpened(std::int32_t portNumber, const std::string& path) override;
  void PortClosed(std::int32_t portNumber, const std::string& path) override;
  void DeviceDisconnected(bool timedOut) override;
  void StatusText(const std::string& text) override;
  void ErrorText(const std::string& text) override;
  void DownloadStarted() override;
  void DownloadProgressed(const DownloadProgress& progress) override;
  void DownloadFailed(const std::string& text) override;
  void DownloadComplete(DeviceData& unit) override;

  bool drawsProgressBar() const { return terminal_ != nullptr; }

 private:
  void Log(std::string_view text);
  void DrawBar(std::uint64_t done, std::uint64_t total);
  void EndBar();

  LogFunction log_;
  std::FILE* terminal_;
  int lastLoggedTenth_ = -1;
  int lastDrawnPercent_ = -1;
};

}  // namespace owb
