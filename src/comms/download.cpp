/*
 * Downloads a unit's memory into unit->rawMemory through a Session holding the context, the
 * counters, the current line speed and the saved dwell. Run may raise the line speed, reads the
 * unit information, then hands over to Flash or Nand by memory type. Each of these settles the
 * geometry around the partial page, allocates the whole image once, reads every full page with
 * retries and progress notices, and appends the partial page. Past the protocol check, every
 * failure is reported through DownloadFailed and leaves the link at the base speed.
 */
#include "comms/download.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "comms/device_info.h"
#include "comms/result_codes.h"
#include "study/model_table.h"

namespace owb {
namespace {

// Shared bound for the speed switch, the partial-page read and each page: five tries apiece.
constexpr int kDownloadAttempts = 5;
constexpr std::uint32_t kBaseSpeed = SerialLink::kBaseSpeed;

// The unit first, then the link: the unit answers at the old speed and then listens at the new.
bool SwitchSpeed(CommandContext& c, std::uint32_t speed) {
  bool unitSwitched = false;
  for (int attempt = 0; attempt < kDownloadAttempts && !unitSwitched; ++attempt) {
    unitSwitched = c.protocol->SetUnitSpeed(speed) == comm::kSuccess;
  }
  // The link follows only once the unit has accepted the new speed; after five refusals both stay
  // where they were. A null link leaves the line speed untouched.
  if (unitSwitched && c.link != nullptr) c.link->SetSpeed(speed);
  return unitSwitched;
}

// The first `offset` bytes of the partial buffer as read.
std::span<const std::uint8_t> PartialBytes(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
  // The min keeps the span inside the buffer. When no partial page was read, the buffer is empty
  // and so is the span.
  return std::span<const std::uint8_t>(buffer).first(std::min(offset, buffer.size()));
}

struct Session {
  CommandContext& c;
  DownloadCounters& counters;
  // The speed both the unit and the link were last switched to; SpeedBack and the status text rely
  // on it.
  std::uint32_t speed = kBaseSpeed;
  std::uint8_t dwell = 0;

  void Status(const std::string& text) {
    c.message = text;
    c.Notify([&](CommEvents& e) { e.StatusText(c.message); });
  }
  int Fail(const std::string& text, int code) {
    c.message = text;
    c.Notify([&](CommEvents& e) { e.DownloadFailed(c.message); });
    return code;
  }
  // speed is reset even when the switch back fails, so a second SpeedBack does not try again.
  void SpeedBack() {
    if (speed != kBaseSpeed) SwitchSpeed(c, kBaseSpeed);
    speed = kBaseSpeed;
  }
  // Reads the unit information; the dwell the unit had stays (each read clears it).
  bool ReadInfo() {
    bool ok = ReadDeviceInfo(c.protocol, *c.unit, c.catalogue) == 0;
    c.unit->status.unitDwell = dwell;
    return ok;
  }
  void ShowSpeed() { Status("Download Baud rate: " + std::to_string(speed)); }

  template <typename Read>
  int ReadPartial(Read read) {
    // A stop before the first attempt leaves kNoReply, which SettleGeometry then reports as a
    // buffer failure.
    int result = comm::kNoReply;
    for (int attempt = 0; attempt < kDownloadAttempts && result != comm::kSuccess; ++attempt) {
      if (c.Stopping()) break;
      result = WithLoginRetry(c, read);
    }
    return result;
  }

  // The partial page is read before the information is read again; when the unit has finished
  // that page meanwhile, its new partial page is read once more, else the geometry of the first
  // reading is kept (the one the partial buffer belongs to). Returns 0 or the failure's code.
  template <typename ReadPartialPage, typename SamePage, typename KeepGeometry>
  int SettleGeometry(ReadPartialPage readPartial, SamePage samePage, KeepGeometry keepGeometry) {
    if (readPartial() != comm::kSuccess) {
      SpeedBack();
      return Fail("Error reading data buffer!", download::kBufferFailed);
    }
    if (!ReadInfo()) {
      SpeedBack();
      return Fail("Error re-reading device info!", download::kReReadFailed);
    }
    // samePage compares the re-read current page with the snapshot taken before the first partial
    // read.
    if (samePage()) {
      keepGeometry();
    } else if (readPartial() != comm::kSuccess) {
      SpeedBack();
      return Fail("Error reading data buffer!", download::kBufferFailed);
    }
    // The stop is checked before allocation, so an aborted download never reserves the image.
    if (c.Stopping()) {
      SpeedBack();
      return Fail("Download aborted!", download::kAborted);
    }
    return comm::kSuccess;
  }

  // The image in one buffer of the whole size, allocated once. Returns 0 or the failure's code.
  int AllocateImage(std::uint64_t bytes, bool sane) {
    // A unit cannot report more than 4 GiB (4 << 30 bytes). A larger total, or a geometry the
    // caller judged inconsistent, fails before any memory is touched.
    if (!sane || bytes > download::kMaxImageBytes) {
      SpeedBack();
      return Fail("Error!", download::kImpossibleGeometry);
    }
    // The previous image is released before the new one is sized, so two images are not held at
    // once.
    c.unit->rawMemory.clear();
    c.unit->rawMemory.shrink_to_fit();
    try {
      c.unit->rawMemory.resize(bytes);
    } catch (const std::bad_alloc&) {
      SpeedBack();
      // The status line is blanked before the failure message goes out.
      c.message.clear();
      c.Notify([&](CommEvents& e) { e.StatusText(c.message); });
      return Fail("Memory allocation error!", download::kNoMemory);
    }
    return comm::kSuccess;
  }

  // One page with its attempts, each announced as progress.
  template <typename ReadPage>
  int ReadOnePage(std::uint32_t block, std::uint32_t page, std::uint64_t done, std::uint64_t pages,
                  ReadPage read) {
    int result = comm::kNoReply;
    for (std::uint32_t attempt = 1; attempt <= kDownloadAttempts && result != comm::kSuccess; ++attempt) {
      // The counters show the attempt in progress, numbered from 1, so an observer sees which try
      // of which page is running.
      counters = {block, page, attempt};
      DownloadProgress progress{block, page, attempt, done, pages};
      c.Notify([&](CommEvents& e) { e.DownloadProgressed(progress); });
      // A locked unit is logged into and the page read again, within WithLoginRetry's bound.
      result = WithLoginRetry(c, read);
    }
    return result;
  }

  // After the page loop: a failed or aborted download keeps no image; a finished one gets the
  // partial page at its end.
  int FinishImage(bool aborted, int result, std::span<const std::uint8_t> partial, std::uint64_t at) {
    // On failure or abort, the partly filled image is discarded, so rawMemory ends empty.
    if (aborted || result != comm::kSuccess) {
      c.unit->rawMemory.clear();
      SpeedBack();
      if (aborted) return Fail("Download aborted!", download::kAborted);
      return Fail("Error!", result);
    }
    // Example: pageSize 256, 3 full pages, offset 100 gives an image of 868 bytes. The pages fill
    // bytes 0 to 767, and the partial bytes land at 768 to 867.
    std::copy(partial.begin(), partial.end(), c.unit->rawMemory.begin() + static_cast<std::ptrdiff_t>(at));
    return comm::kSuccess;
  }

  int Run();
  int Flash();
  int Nand();
};

int Session::Run() {
  // The counters are cleared on every run, including one that stops at the protocol check.
  counters = {};
  if (c.protocol == nullptr || c.unit == nullptr) return download::kNoProtocol;
  // The dwell is saved before the first ReadInfo, since each read clears it.
  dwell = c.unit->status.unitDwell;

  // Only a newer-protocol unit with a link is offered a faster speed; any other runs at the base
  // speed.
  if (c.protocol->kind() == ProtocolKind::Newer && c.link != nullptr) {
    // The fastest speed both the port and the unit can take; a unit that refuses it is
    // downloaded at the base speed.
    const std::uint32_t faster =
        std::min(c.link->highestSpeed(), ModelOfKind(c.unit->identity.deviceKind).fastestDownloadSpeed);
    if (faster > kBaseSpeed && SwitchSpeed(c, faster)) speed = faster;
  }
  ShowSpeed();
  c.Notify([](CommEvents& e) { e.DownloadStarted(); });

  // If the read fails at a raised speed, the unit and link drop back and the read is tried once
  // more. Code 9 then distinguishes this case from a failure at the base speed (10).
  if (!ReadInfo()) {
    if (speed == kBaseSpeed) return Fail("Error reading device info!", download::kInfoFailed);
    SpeedBack();
    ShowSpeed();
    if (!ReadInfo()) return Fail("Error reading device info!", download::kInfoFailedAfterSpeedBack);
  }

  int result = comm::kSuccess;
  switch (c.unit->status.memoryType) {
    case 1: result = Flash(); break;
    case 2: result = Nand(); break;
    default: break;  // nothing is known about this memory: nothing to read
  }
  if (result != comm::kSuccess) return result;  // already reported
  SpeedBack();
  c.Notify([&](CommEvents& e) { e.DownloadComplete(*c.unit); });
  Status("");
  return comm::kSuccess;
}

int Session::Flash() {
  DeviceStatus& s = c.unit->status;
  // The snapshot is the geometry the partial buffer belongs to, in case the re-read moves on a
  // page.
  const DeviceStatus snapshot = s;
  std::vector<std::uint8_t> scratch;
  const int settled = SettleGeometry(
      [&] {
        // An empty partial page needs no read and counts as success.
        if (s.pageOffset == 0) return comm::kSuccess;
        // An offset beyond the page is rejected before reading; SettleGeometry reports it as a
        // buffer failure.
        if (s.pageOffset > s.pageSize) return download::kImpossibleGeometry;
        scratch.assign(s.pageSize, 0);
        return ReadPartial([&] { return c.protocol->ReadFlashPage(kPartialBuffer, scratch); });
      },
      [&] { return s.currentPage == snapshot.currentPage; },
      [&] {
        s.pageSize = snapshot.pageSize;
        s.pageCount = snapshot.pageCount;
        s.currentPage = snapshot.currentPage;
        s.pageOffset = snapshot.pageOffset;
      });
  if (settled != comm::kSuccess) return settled;

  const std::uint64_t pages = s.currentPage;
  const std::uint64_t bytes = pages * s.pageSize + s.pageOffset;
  // A pageCount of zero turns off the page-count bound; the offset must never exceed the page
  // size.
  const bool sane = s.pageOffset <= s.pageSize && (s.pageCount == 0 || pages <= s.pageCount);
  if (const int allocated = AllocateImage(bytes, sane); allocated != comm::kSuccess) return allocated;

  int result = comm::kSuccess;
  bool aborted = false;
  // Each page is checked for a stop before its read, and the loop ends at the first page that
  // fails all its tries.
  for (std::uint32_t page = 0; page < pages && result == comm::kSuccess; ++page) {
    if (c.Stopping()) {
      aborted = true;
      break;
    }
    // Page n lands at n * pageSize; the size_t factor widens the product before multiplying.
    std::span<std::uint8_t> destination(c.unit->rawMemory.data() + page * std::size_t{s.pageSize}, s.pageSize);
    // Flash has no blocks, so block 0 is reported and the page index doubles as the count done.
    result = ReadOnePage(0, page, page, pages, [&] {
      return c.protocol->ReadFlashPage(static_cast<std::uint16_t>(page), destination);
    });
  }
  return FinishImage(aborted, result, PartialBytes(scratch, s.pageOffset),
                     pages * s.pageSize);
}

int Session::Nand() {
  DeviceStatus& s = c.unit->status;
  const DeviceStatus snapshot = s;
  std::vector<std::uint8_t> scratch;
  const int settled = SettleGeometry(
      [&] {
        if (s.nandPageOffset == 0) return comm::kSuccess;
        if (s.nandPageOffset > s.nandPageSize) return download::kImpossibleGeometry;
        scratch.assign(s.nandPageSize, 0);
        return ReadPartial([&] { return c.protocol->ReadNandPage(kPartialBuffer, kPartialBuffer, scratch); });
      },
      [&] { return s.nandCurrentPage == snapshot.nandCurrentPage; },
      [&] {
        s.nandPageSize = snapshot.nandPageSize;
        s.pagesPerBlock = snapshot.pagesPerBlock;
        s.blockCount = snapshot.blockCount;
        s.nandCurrentPage = snapshot.nandCurrentPage;
        s.nandCurrentBlock = snapshot.nandCurrentBlock;
        s.nandPageOffset = snapshot.nandPageOffset;
      });
  if (settled != comm::kSuccess) return settled;

  const std::uint64_t pageBytes = s.nandPageSize;
  const std::uint64_t perBlock = s.pagesPerBlock;
  // Example: 64 pages per block, block 2 and page 5 give 133 full pages. With 2048-byte pages and
  // an offset of 100, that makes 272484 bytes.
  const std::uint64_t pages = std::uint64_t{s.nandCurrentBlock} * perBlock + s.nandCurrentPage;
  const std::uint64_t bytes = pages * pageBytes + s.nandPageOffset;
  // Zero pages per block is allowed only when there is nothing to read. The current page must lie
  // inside a block, and the current block inside blockCount when that is known.
  const bool sane = s.nandPageOffset <= s.nandPageSize && (perBlock != 0 || pages == 0) &&
                    (perBlock == 0 || s.nandCurrentPage < perBlock) &&
                    (s.blockCount == 0 || s.nandCurrentBlock < s.blockCount);
  if (const int allocated = AllocateImage(bytes, sane); allocated != comm::kSuccess) return allocated;

  int result = comm::kSuccess;
  bool aborted = false;
  std::uint64_t done = 0;
  // The outer loop tests aborted itself, because the break below leaves only the inner loop.
  for (std::uint32_t block = 0; block <= s.nandCurrentBlock && result == comm::kSuccess && !aborted; ++block) {
    // Every block before the current one is read in full; the current block only up to its current
    // page.
    const std::uint32_t last = block == s.nandCurrentBlock ? s.nandCurrentPage : s.pagesPerBlock;
    // done counts pages across blocks for the progress notices.
    for (std::uint32_t page = 0; page < last && result == comm::kSuccess; ++page, ++done) {
      if (c.Stopping()) {
        aborted = true;
        break;
      }
      // The offset is the page's linear index times the page size, the same layout the byte total
      // above assumes.
      std::span<std::uint8_t> destination(c.unit->rawMemory.data() + pageBytes * (page + perBlock * block), pageBytes);
      result = ReadOnePage(block, page, done, pages, [&] {
        return c.protocol->ReadNandPage(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(block),
                                        destination);
      });
    }
  }
  // The partial page goes right after the last full page, as in Flash.
  return FinishImage(aborted, result, PartialBytes(scratch, s.nandPageOffset),
                     pages * pageBytes);
}

}  // namespace

// A fresh Session per call, so no speed or dwell carries over from an earlier download.
int DownloadMemory(CommandContext& context, DownloadCounters& counters) {
  Session session{context, counters};
  return session.Run();
}

}  // namespace owb
