/*
 * A CommEvents listener for unattended runs: every event becomes one line for the log function,
 * and download progress also draws a text bar when the output is a terminal. lastLoggedTenth_
 * limits progress lines to one per ten-percent step, and lastDrawnPercent_ limits redraws to one
 * per percent and records whether a bar line is still open. DownloadStarted resets both, and
 * DownloadFailed and DownloadComplete close the bar with a newline.
 */
#include "cli/batch_comm_events.h"

#include <unistd.h>

namespace owb {

// The terminal is kept only when it is a tty, so output redirected to a file never gets
// carriage-return bar lines.
BatchCommEvents::BatchCommEvents(LogFunction log, std::FILE* terminal)
    : log_(std::move(log)), terminal_(terminal != nullptr && isatty(fileno(terminal)) ? terminal : nullptr) {}

void BatchCommEvents::Log(std::string_view text) {
  if (log_ && !text.empty()) log_(text);
}

void BatchCommEvents::PortOpened(std::int32_t portNumber, const std::string& path) {
  Log("Port " + std::to_string(portNumber) + " opened (" + path + ").");
}

void BatchCommEvents::PortClosed(std::int32_t portNumber, const std::string& path) {
  Log("Port " + std::to_string(portNumber) + " closed (" + path + ").");
}

void BatchCommEvents::DeviceDisconnected(bool timedOut) {
  Log(timedOut ? "Operator Timed Out" : "Device disconnected.");
}

void BatchCommEvents::StatusText(const std::string& text) { Log(text); }
void BatchCommEvents::ErrorText(const std::string& text) { Log(text); }

void BatchCommEvents::DownloadStarted() {
  lastLoggedTenth_ = -1;
  lastDrawnPercent_ = -1;
  Log("Download started.");
}

void BatchCommEvents::DownloadProgressed(const DownloadProgress& progress) {
  // Attempt 1 is the first try; only the attempts after it are logged.
  if (progress.retry > 1) {
    Log("Retrying block " + std::to_string(progress.block) + " page " + std::to_string(progress.page) +
        " (attempt " + std::to_string(progress.retry) + ").");
  }
  if (progress.pagesTotal == 0) return;
  // Integer division: 37 of 100 pages gives tenth 3, logged as "30%". A zero total has already
  // returned above.
  int tenth = static_cast<int>(progress.pagesDone * 10 / progress.pagesTotal);
  if (tenth != lastLoggedTenth_) {
    lastLoggedTenth_ = tenth;
    Log("Downloading: " + std::to_string(tenth * 10) + "% (" + std::to_string(progress.pagesDone) + " of " +
        std::to_string(progress.pagesTotal) + " pages)");
  }
  DrawBar(progress.pagesDone, progress.pagesTotal);
}

void BatchCommEvents::DownloadFailed(const std::string& text) {
  EndBar();
  Log("Download failed: " + text);
}

void BatchCommEvents::DownloadComplete(DeviceData& unit) {
  // Redraws at 100% only when a bar was drawn, so a download without a terminal prints no bar.
  if (lastDrawnPercent_ >= 0) DrawBar(1, 1);
  EndBar();
  Log("Download complete: " + std::to_string(unit.rawMemory.size()) + " bytes.");
}

void BatchCommEvents::DrawBar(std::uint64_t done, std::uint64_t total) {
  if (terminal_ == nullptr || total == 0) return;
  // For 37 of 100 pages: 37%, 37 x 40 / 100 = 14 hashes and 26 spaces; "\r" makes each draw
  // overwrite the previous one.
  int percent = static_cast<int>(done * 100 / total);
  if (percent == lastDrawnPercent_) return;
  lastDrawnPercent_ = percent;
  constexpr int kWidth = 40;
  int filled = percent * kWidth / 100;
  std::fprintf(terminal_, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), percent);
  std::fflush(terminal_);
}

void BatchCommEvents::EndBar() {
  if (terminal_ != nullptr && lastDrawnPercent_ >= 0) {
    std::fputc('\n', terminal_);
    std::fflush(terminal_);
  }
  // Reset even without a terminal, so a later DownloadComplete does not redraw a closed bar.
  lastDrawnPercent_ = -1;
}

}  // namespace owb
