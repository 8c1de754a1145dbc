/*
 * Appends a block of bytes to the end of a file while holding an exclusive flock on it, so several
 * writers each land their block whole. The descriptor is owned by an RAII handle, and closing it
 * on any return releases the lock.
 */
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace owb {
namespace {

// Closes the descriptor (and so drops the lock) on every path.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

AppendResult AppendToFile(const std::string& path, std::string_view bytes) {
  // No O_APPEND or O_TRUNC here. The end is found by the seek below, only after the lock is held;
  // 0644 applies only when the file is created.
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (file.get() < 0) return AppendResult::CannotOpen;
  // Retried only when a signal interrupts the wait; any other error is reported as CannotOpen.
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return AppendResult::CannotOpen;
  }
  if (::lseek(file.get(), 0, SEEK_END) < 0) return AppendResult::CannotSeek;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A short write advances done and loops for the rest.
    ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return AppendResult::WriteFailed;
    done += static_cast<std::size_t>(n);
  }
  return AppendResult::Ok;
}

}  // namespace owb
