#pragma once
// Reading a unit's whole memory into the thread's record: the optional faster line speed, the
// partial page before and after a fresh look at the geometry, every page with retries, and
// the message texts and result codes the window shows.

#include <cstdint>

#include "comms/command_context.h"

namespace owb {

namespace download {
inline constexpr int kNoProtocol = -1;
inline constexpr int kInfoFailedAfterSpeedBack = 9;
inline constexpr int kInfoFailed = 10;
inline constexpr int kReReadFailed = 11;
inline constexpr int kBufferFailed = 20;
inline constexpr int kAborted = 200;
inline constexpr int kNoMemory = -100;
// The unit reported a memory geometry no counter has (a partial page longer than a page, more
// pages than it holds, or an image beyond any counter's size).
inline constexpr int kImpossibleGeometry = 104;
// Largest image any counter can hold; anything beyond is a garbled reply.
inline constexpr std::uint64_t kMaxImageBytes = 4ull << 30;
}  // namespace download

struct DownloadCounters {
  std::uint32_t block = 0;
  std::uint32_t page = 0;
  std::uint32_t retry = 0;
};

// Runs the download on the context's protocol. The image ends up in unit->rawMemory (empty
// after an abort or a failure). Returns 0 or one of the codes above, or a page's protocol code.
int DownloadMemory(CommandContext& context, DownloadCounters& counters);

// Runs an operation again as long as the automatic login says so (a bounded number of times,
// in case a unit accepts the password but stays locked).
template <typename Operation>
int WithLoginRetry(CommandContext& context, Operation operation) {
  int result = operation();
  for (int repeats = 0; repeats < 5 && AutoLoginRetry(context, result); ++repeats) result = operation();
  return result;
}

}  // namespace owb
