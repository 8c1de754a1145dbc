/*
 * Checks that BatchCommEvents turns download events into log lines through a callback. Progress
 * reaches the log once per tenth, and retries and failures each get their own line. A stream that
 * is not a terminal gets no progress bar.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/batch_comm_events.h"

namespace owb {
namespace {

TEST(BatchCommEvents, DownloadProgressGoesToTheLogInTenthsWithRetries) {
  std::vector<std::string> log;
  std::FILE* notTerminal = std::tmpfile();
  ASSERT_NE(notTerminal, nullptr);
  BatchCommEvents events([&](std::string_view text) { log.emplace_back(text); }, notTerminal);
  EXPECT_FALSE(events.drawsProgressBar());

  events.StatusText("Download Baud rate: 921600");
  events.DownloadStarted();
  // As the retry line shows, the first three fields are block, page and attempt; the last is the
  // page total. Of the 20 calls, only the even pages start a new tenth: page 2 is 10 % and page 18
  // is 90 %.
  for (std::uint32_t page = 0; page < 20; ++page) events.DownloadProgressed({0, page, 1, page, 20});
  events.DownloadProgressed({0, 19, 2, 19, 20});
  DeviceData unit;
  unit.rawMemory.assign(1234, 0);
  events.DownloadComplete(unit);

  std::vector<std::string> expected = {"Download Baud rate: 921600", "Download started."};
  for (int tenth = 0; tenth < 10; ++tenth) {
    expected.push_back("Downloading: " + std::to_string(tenth * 10) + "% (" + std::to_string(tenth * 2) + " of 20 pages)");
  }
  expected.push_back("Retrying block 0 page 19 (attempt 2).");
  expected.push_back("Download complete: 1234 bytes.");
  EXPECT_EQ(log, expected);
  std::fseek(notTerminal, 0, SEEK_END);
  EXPECT_EQ(std::ftell(notTerminal), 0);  // no progress bar into a file
  std::fclose(notTerminal);
}

TEST(BatchCommEvents, FailuresAndTimeOutAreLogged) {
  std::vector<std::string> log;
  BatchCommEvents events([&](std::string_view text) { log.emplace_back(text); });
  events.DownloadFailed("Download aborted!");
  // A time-out disconnect logs Operator Timed Out, and an empty status text logs nothing.
  events.DeviceDisconnected(true);
  events.StatusText("");
  EXPECT_EQ(log, (std::vector<std::string>{"Download failed: Download aborted!", "Operator Timed Out"}));
}

}  // namespace
}  // namespace owb
