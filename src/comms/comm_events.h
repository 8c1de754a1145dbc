#pragma once
// What the communications thread tells whoever drives it. Each call runs while the thread
// waits for it to return, so a listener may read the records it is given during the call and
// at no other time. The window marshals the calls onto its own thread; the batch run and the
// tests handle them where they arrive. Every call is optional.

#include <cstdint>
#include <string>

#include "study/device_data.h"

namespace owb {

struct DownloadProgress {
  std::uint32_t block = 0;
  std::uint32_t page = 0;
  std::uint32_t retry = 0;       // attempt number of this page, 1 for the first
  std::uint64_t pagesDone = 0;   // pages finished before this one
  std::uint64_t pagesTotal = 0;  // pages the download reads
};

// Where a firmware update stands, after each block write.
struct FirmwareProgressInfo {
  std::uint32_t blocks = 0;      // blocks of the image to write
  std::uint32_t totalBytes = 0;  // data bytes of the image
  std::uint32_t block = 0;       // index of the block just written or tried
  std::uint32_t bytesSent = 0;   // data bytes of the blocks written so far
  std::uint32_t retries = 0;     // failed writes of that block so far
};

class CommEvents {
 public:
  virtual ~CommEvents() = default;
  virtual void PortOpened(std::int32_t /*portNumber*/, const std::string& /*path*/) {}
  virtual void PortClosed(std::int32_t /*portNumber*/, const std::string& /*path*/) {}
  virtual void DeviceConnected() {}
  virtual void DeviceDisconnected(bool /*timedOut*/) {}
  virtual void DeviceInfoReady(const DeviceData& /*unit*/) {}
  virtual void StatusText(const std::string& /*text*/) {}
  virtual void ErrorText(const std::string& /*text*/) {}
  virtual void DownloadStarted() {}
  virtual void DownloadProgressed(const DownloadProgress& /*progress*/) {}
  virtual void DownloadFailed(const std::string& /*text*/) {}
  // The thread's record holds the downloaded memory; the listener may take it over.
  virtual void DownloadComplete(DeviceData& /*unit*/) {}
  virtual void LiveStarted() {}
  virtual void LiveValuesChanged(const DeviceData& /*unit*/) {}
  virtual void LiveEnded() {}
  virtual void TablesRead(const DeviceData& /*unit*/) {}
  virtual void FirmwareStarted() {}
  // Called after every block write, successful or not. A listener that only draws a bar may
  // take the two-number form instead: by default it receives bytes sent and the image's bytes.
  virtual void FirmwareProgressed(const FirmwareProgressInfo& progress) {
    FirmwareProgress(progress.bytesSent, progress.totalBytes);
  }
  virtual void FirmwareProgress(std::uint32_t /*done*/, std::uint32_t /*total*/) {}
  virtual void FirmwareMessage(const std::string& /*text*/) {}
  virtual void FirmwareComplete() {}
  virtual void ThreadEnded() {}
};

}  // namespace owb
