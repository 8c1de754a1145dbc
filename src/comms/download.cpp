#include "comms/download.h"

#include <new>
#include <vector>

#include "comms/device_info.h"
#include "comms/result_codes.h"

namespace owb {
namespace {

constexpr int kAttempts = 5;
constexpr std::uint32_t kBaseSpeed = SerialLink::kBaseSpeed;

// The unit first, then the link: the unit answers at the old speed and then listens at the new.
bool SwitchSpeed(CommandContext& c, std::uint32_t speed) {
  bool unitSwitched = false;
  for (int attempt = 0; attempt < kAttempts && !unitSwitched; ++attempt) {
    unitSwitched = c.protocol->SetUnitSpeed(speed) == comm::kSuccess;
  }
  if (unitSwitched && c.link != nullptr) c.link->SetSpeed(speed);
  return unitSwitched;
}

struct Session {
  CommandContext& c;
  DownloadCounters& counters;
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
    int result = comm::kNoReply;
    for (int attempt = 0; attempt < kAttempts && result != comm::kSuccess; ++attempt) {
      if (c.Stopping()) break;
      result = WithLoginRetry(c, read);
    }
    return result;
  }

  int Run();
  int Flash();
  int Nand();
};

int Session::Run() {
  counters = {};
  if (c.protocol == nullptr || c.unit == nullptr) return download::kNoProtocol;
  dwell = c.unit->status.unitDwell;

  if (c.protocol->kind() == ProtocolKind::Newer && c.link != nullptr && c.link->highestSpeed() != kBaseSpeed) {
    // A unit that refuses the faster speed is downloaded at the base speed.
    if (SwitchSpeed(c, c.link->highestSpeed())) speed = c.link->highestSpeed();
  }
  ShowSpeed();
  c.Notify([](CommEvents& e) { e.DownloadStarted(); });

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
  const DeviceStatus snapshot = s;
  std::vector<std::uint8_t> scratch;
  auto readPartial = [&] {
    if (s.pageOffset == 0) return comm::kSuccess;
    if (s.pageOffset > s.pageSize) return download::kImpossibleGeometry;
    scratch.assign(s.pageSize, 0);
    return ReadPartial([&] { return c.protocol->ReadFlashPage(kPartialBuffer, scratch); });
  };
  if (readPartial() != comm::kSuccess) {
    SpeedBack();
    return Fail("Error reading data buffer!", download::kBufferFailed);
  }
  if (!ReadInfo()) {
    SpeedBack();
    return Fail("Error re-reading device info!", download::kReReadFailed);
  }
  if (s.currentPage == snapshot.currentPage) {
    s.pageSize = snapshot.pageSize;
    s.pageCount = snapshot.pageCount;
    s.currentPage = snapshot.currentPage;
    s.pageOffset = snapshot.pageOffset;
  } else if (readPartial() != comm::kSuccess) {
    // The unit finished a page meanwhile; its partial page is new.
    SpeedBack();
    return Fail("Error reading data buffer!", download::kBufferFailed);
  }
  if (c.Stopping()) {
    SpeedBack();
    return Fail("Download aborted!", download::kAborted);
  }

  const std::uint64_t pages = s.currentPage;
  const std::uint64_t bytes = pages * s.pageSize + s.pageOffset;
  if (s.pageOffset > s.pageSize || (s.pageCount != 0 && pages > s.pageCount) || bytes > download::kMaxImageBytes) {
    SpeedBack();
    return Fail("Error!", download::kImpossibleGeometry);
  }
  c.unit->rawMemory.clear();
  c.unit->rawMemory.shrink_to_fit();
  try {
    c.unit->rawMemory.resize(bytes);
  } catch (const std::bad_alloc&) {
    SpeedBack();
    c.message.clear();
    c.Notify([&](CommEvents& e) { e.StatusText(c.message); });
    return Fail("Memory allocation error!", download::kNoMemory);
  }

  int result = comm::kSuccess;
  bool aborted = false;
  for (std::uint32_t page = 0; page < pages; ++page) {
    if (c.Stopping()) {
      aborted = true;
      break;
    }
    std::span<std::uint8_t> destination(c.unit->rawMemory.data() + page * std::size_t{s.pageSize}, s.pageSize);
    result = comm::kNoReply;
    for (std::uint32_t attempt = 1; attempt <= kAttempts && result != comm::kSuccess; ++attempt) {
      counters = {0, page, attempt};
      DownloadProgress progress{0, page, attempt, page, pages};
      c.Notify([&](CommEvents& e) { e.DownloadProgressed(progress); });
      result = WithLoginRetry(c, [&] { return c.protocol->ReadFlashPage(static_cast<std::uint16_t>(page), destination); });
    }
    if (result != comm::kSuccess) break;
  }
  if (aborted || result != comm::kSuccess) {
    c.unit->rawMemory.clear();
    SpeedBack();
    if (aborted) return Fail("Download aborted!", download::kAborted);
    return Fail("Error!", result);
  }
  if (s.pageOffset != 0) std::copy_n(scratch.begin(), s.pageOffset, c.unit->rawMemory.begin() + pages * s.pageSize);
  return comm::kSuccess;
}

int Session::Nand() {
  DeviceStatus& s = c.unit->status;
  const DeviceStatus snapshot = s;
  std::vector<std::uint8_t> scratch;
  auto readPartial = [&] {
    if (s.nandPageOffset == 0) return comm::kSuccess;
    if (s.nandPageOffset > s.nandPageSize) return download::kImpossibleGeometry;
    scratch.assign(s.nandPageSize, 0);
    return ReadPartial([&] { return c.protocol->ReadNandPage(kPartialBuffer, kPartialBuffer, scratch); });
  };
  if (readPartial() != comm::kSuccess) {
    SpeedBack();
    return Fail("Error reading data buffer!", download::kBufferFailed);
  }
  if (!ReadInfo()) {
    SpeedBack();
    return Fail("Error re-reading device info!", download::kReReadFailed);
  }
  if (s.nandCurrentPage == snapshot.nandCurrentPage) {
    s.nandPageSize = snapshot.nandPageSize;
    s.pagesPerBlock = snapshot.pagesPerBlock;
    s.blockCount = snapshot.blockCount;
    s.nandCurrentPage = snapshot.nandCurrentPage;
    s.nandCurrentBlock = snapshot.nandCurrentBlock;
    s.nandPageOffset = snapshot.nandPageOffset;
  } else if (readPartial() != comm::kSuccess) {
    SpeedBack();
    return Fail("Error reading data buffer!", download::kBufferFailed);
  }
  if (c.Stopping()) {
    SpeedBack();
    return Fail("Download aborted!", download::kAborted);
  }

  const std::uint64_t pageBytes = s.nandPageSize;
  const std::uint64_t perBlock = s.pagesPerBlock;
  const std::uint64_t pages = std::uint64_t{s.nandCurrentBlock} * perBlock + s.nandCurrentPage;
  const std::uint64_t bytes = pages * pageBytes + s.nandPageOffset;
  const bool sane = s.nandPageOffset <= s.nandPageSize && (perBlock != 0 || pages == 0) &&
                    (perBlock == 0 || s.nandCurrentPage < perBlock) &&
                    (s.blockCount == 0 || s.nandCurrentBlock < s.blockCount) && bytes <= download::kMaxImageBytes;
  if (!sane) {
    SpeedBack();
    return Fail("Error!", download::kImpossibleGeometry);
  }
  c.unit->rawMemory.clear();
  c.unit->rawMemory.shrink_to_fit();
  try {
    c.unit->rawMemory.resize(bytes);
  } catch (const std::bad_alloc&) {
    SpeedBack();
    c.message.clear();
    c.Notify([&](CommEvents& e) { e.StatusText(c.message); });
    return Fail("Memory allocation error!", download::kNoMemory);
  }

  int result = comm::kSuccess;
  bool aborted = false;
  std::uint64_t done = 0;
  for (std::uint32_t block = 0; block <= s.nandCurrentBlock && result == comm::kSuccess && !aborted; ++block) {
    const std::uint32_t last = block == s.nandCurrentBlock ? s.nandCurrentPage : s.pagesPerBlock;
    for (std::uint32_t page = 0; page < last; ++page, ++done) {
      if (c.Stopping()) {
        aborted = true;
        break;
      }
      std::span<std::uint8_t> destination(c.unit->rawMemory.data() + pageBytes * (page + perBlock * block), pageBytes);
      result = comm::kNoReply;
      for (std::uint32_t attempt = 1; attempt <= kAttempts && result != comm::kSuccess; ++attempt) {
        counters = {block, page, attempt};
        DownloadProgress progress{block, page, attempt, done, pages};
        c.Notify([&](CommEvents& e) { e.DownloadProgressed(progress); });
        result = WithLoginRetry(c, [&] {
          return c.protocol->ReadNandPage(static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(block),
                                          destination);
        });
      }
      if (result != comm::kSuccess) break;
    }
  }
  if (aborted || result != comm::kSuccess) {
    c.unit->rawMemory.clear();
    SpeedBack();
    if (aborted) return Fail("Download aborted!", download::kAborted);
    return Fail("Error!", result);
  }
  if (s.nandPageOffset != 0) std::copy_n(scratch.begin(), s.nandPageOffset, c.unit->rawMemory.begin() + pages * pageBytes);
  return comm::kSuccess;
}

}  // namespace

int DownloadMemory(CommandContext& context, DownloadCounters& counters) {
  Session session{context, counters};
  return session.Run();
}

}  // namespace owb
