#pragma once
// The mailbox between the window and the communications thread: 60 one-byte entries and a
// 32-bit result slot, shared without a lock. The window raises an entry and waits until the
// thread lowers it; the thread writes the result before it lowers the entry. Lowering is a
// release and the window's check an acquire, so the window always reads the result of the
// command it waited for.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace owb {

namespace cmd {
inline constexpr int kResetUnit = 0;
inline constexpr int kWriteId = 1;
inline constexpr int kWriteDwells = 2;
inline constexpr int kDownload = 3;
inline constexpr int kShowLive = 4;
inline constexpr int kUpdateFirmware = 5;
inline constexpr int kAbort = 6;
inline constexpr int kReadTables = 7;
inline constexpr int kWriteTables = 8;
inline constexpr int kReadDeviceInfo = 9;
inline constexpr int kRefresh = 10;
inline constexpr int kLiveOn = 11;
inline constexpr int kPause = 12;
inline constexpr int kCheckWorkingPassword = 15;
inline constexpr int kCheckAdminPassword = 16;
inline constexpr int kSetWorkingPassword = 17;
inline constexpr int kSetAdminPassword = 18;
inline constexpr int kPasswordText = 19;         // 20 bytes, NUL-terminated
inline constexpr int kPasswordTextBytes = 20;
inline constexpr int kAutoLogin = 39;
inline constexpr int kDefaultPassword = 40;      // 20 bytes, NUL-terminated
inline constexpr int kDefaultPasswordBytes = 20;
}  // namespace cmd

class CommandBlock {
 public:
  static constexpr std::size_t kSize = 60;

  // Window side: raise an entry; see it cleared.
  void Raise(int entry) { Store(entry, 1); }
  bool IsSet(int entry) const { return Load(entry) != 0; }
  // Thread side: lower an entry after the result has been written.
  void Clear(int entry) { Store(entry, 0); }

  std::uint8_t Load(int entry) const { return bytes_[Index(entry)].load(std::memory_order_acquire); }
  void Store(int entry, std::uint8_t value) { bytes_[Index(entry)].store(value, std::memory_order_release); }

  // A NUL-terminated text field of `bytes` bytes starting at `first`; longer texts are cut so
  // that the terminator always fits.
  void SetText(int first, int bytes, std::string_view text);
  std::string Text(int first, int bytes) const;

  void SetPasswordText(std::string_view text) { SetText(cmd::kPasswordText, cmd::kPasswordTextBytes, text); }
  std::string PasswordText() const { return Text(cmd::kPasswordText, cmd::kPasswordTextBytes); }
  void SetDefaultPassword(std::string_view text) { SetText(cmd::kDefaultPassword, cmd::kDefaultPasswordBytes, text); }
  std::string DefaultPassword() const { return Text(cmd::kDefaultPassword, cmd::kDefaultPasswordBytes); }

 private:
  static std::size_t Index(int entry) { return static_cast<std::size_t>(entry) % kSize; }
  std::array<std::atomic<std::uint8_t>, kSize> bytes_{};
};

static_assert(sizeof(std::atomic<std::uint8_t>) == 1);
static_assert(sizeof(CommandBlock) == CommandBlock::kSize);

// The result of the last command. Written by the thread before it lowers the entry.
class CommandResult {
 public:
  void Set(std::int32_t value) { value_.store(value, std::memory_order_release); }
  std::int32_t Get() const { return value_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int32_t> value_{0};
};

}  // namespace owb
