#include "platform/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace owb {
namespace {

constexpr char kTempMarker[] = ".tmp";
constexpr int kMaxLinkDepth = 40;  // as the kernel allows when it follows links itself

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false (with errno) when closing reports a deferred write error.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

void SetError(int* out, int value) {
  if (out != nullptr) *out = value;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save really replaces: symbolic links are followed (a link that points nowhere
// yet names the file to create), so the link itself survives the save.
bool ResolveSaveTarget(const std::string& path, std::string& target, int& error) {
  target = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;  // a new file
      error = errno;
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) {
      error = errno;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    target = !link.empty() && link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
  error = ELOOP;
  return false;
}

// A temporary name carries the saving process's id, so a later save can tell the leftovers of
// a save that was killed from the file of a save still running in another process.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> sequence{0};
  const auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%s-%ld-%llx%x", kTempMarker, static_cast<long>(::getpid()),
                ticks, sequence.fetch_add(1));
  return target + suffix;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Whether a name beside the target is the temporary file of an earlier save that can no longer
// finish: the numbered form of earlier versions of this program, or one whose process is gone.
bool IsStaleTemporary(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + kTempMarker;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  if (AllDigits(rest)) return true;
  if (rest[0] != '-') return false;
  const std::size_t dash = rest.find('-', 1);
  if (dash == std::string_view::npos || !AllDigits(rest.substr(1, dash - 1))) return false;
  const long pid = std::strtol(std::string(rest.substr(1, dash - 1)).c_str(), nullptr, 10);
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const std::string& target) {
  namespace fs = std::filesystem;
  const std::string targetName = FileNamePart(target);
  std::error_code ec;
  fs::directory_iterator it(FolderOf(target), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsStaleTemporary(name, targetName)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// After the rename the folder holds the new entry only in memory until it is flushed too.
void FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot flush a folder; the file itself is already safe
  ::close(fd);
}

}  // namespace

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

FileReadResult InputFile::Open(const std::string& path, std::uint64_t maxBytes) {
  osError_ = 0;
  if (fd_ >= 0) ::close(fd_);
  size_ = position_ = 0;
  // O_NONBLOCK: opening a pipe without a writer or a device must not wait.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    osError_ = errno;
    return FileReadResult::CannotOpen;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    osError_ = errno;
    return FileReadResult::ReadFailed;
  }
  if (!S_ISREG(st.st_mode)) return FileReadResult::NotRegularFile;
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (size_ > maxBytes) return FileReadResult::TooLarge;
  return FileReadResult::Ok;
}

FileReadResult InputFile::ReadAppend(std::vector<std::uint8_t>& out, std::size_t count) {
  if (fd_ < 0 || count > remaining()) return FileReadResult::ReadFailed;
  const std::size_t start = out.size();
  out.resize(start + count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, out.data() + start + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      osError_ = n < 0 ? errno : 0;
      out.resize(start);
      return FileReadResult::ReadFailed;  // an error, or the file shrank
    }
    done += static_cast<std::size_t>(n);
  }
  position_ += count;
  return FileReadResult::Ok;
}

FileReadResult InputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (fd_ < 0 || offset > size_ || out.size() > size_ - offset) return FileReadResult::ReadFailed;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      osError_ = n < 0 ? errno : 0;
      return FileReadResult::ReadFailed;  // an error, or the file shrank
    }
    done += static_cast<std::size_t>(n);
  }
  return FileReadResult::Ok;
}

FileReadResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                             std::uint64_t maxBytes, int* osError) {
  out.clear();
  SetError(osError, 0);
  InputFile file;
  FileReadResult result = file.Open(path, maxBytes);
  if (result == FileReadResult::Ok) result = file.ReadAppend(out, file.remaining());
  if (result != FileReadResult::Ok) {
    out.clear();
    out.shrink_to_fit();
    SetError(osError, file.osError());
  }
  return result;
}

FileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                    int* osError) {
  SetError(osError, 0);
  std::string target;
  int error = 0;
  if (!ResolveSaveTarget(path, target, error)) {
    SetError(osError, error);
    return FileWriteResult::CannotCreate;
  }

  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  if (replacing) {
    if (!S_ISREG(existing.st_mode)) {
      SetError(osError, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
      return FileWriteResult::NotWritable;
    }
    // Writing the file in place would need write permission on it, not only on its folder.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      SetError(osError, errno);
      return FileWriteResult::NotWritable;
    }
  }

  RemoveStaleTemporaries(target);

  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = TemporaryName(target);
    // A new file gets the permissions a new file always gets (0666 less the umask); a replaced
    // one its own, set below before any byte is written.
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                replacing ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(osError, errno);
    return FileWriteResult::CannotCreate;
  }
  Descriptor file(fd);
  const auto fail = [&](FileWriteResult result, int reason) {
    ::unlink(tempPath.c_str());
    SetError(osError, reason);
    return result;
  };

  if (replacing) {
    // The group is kept where the user may set it; the permissions always.
    if (existing.st_gid != ::getegid() &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Only a member of the group may give a file to it; the file then has the user's group.
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
      return fail(FileWriteResult::WriteFailed, errno);
    }
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return fail(FileWriteResult::WriteFailed, errno);
  // Closing reports the last deferred write error, so its result counts too.
  if (!file.Close()) return fail(FileWriteResult::WriteFailed, errno);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) {
    return fail(FileWriteResult::ReplaceFailed, errno);
  }
  FlushFolder(FolderOf(target));
  return FileWriteResult::Ok;
}

std::string OsErrorText(int osError) {
  return std::error_code(osError, std::generic_category()).message();
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerCaseExtension(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return std::string();
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace owb
