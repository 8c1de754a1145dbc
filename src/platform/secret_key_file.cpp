/*
 * Reads and, when allowed, creates the per-user sealing key in a single file. Key returns a cached
 * key when it has one, otherwise asks ReadKey, and calls CreateKey only when the file is absent.
 * ReadKey accepts only a regular file owned by the effective user and exactly 32 bytes long.
 * CreateKey writes a temporary file and hard-links it into place; if another process got there
 * first, it reads that process's key instead.
 */
#include "platform/secret_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folders.h"

namespace owb {
namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
  return what + " \"" + path + "\": " + std::strerror(err);
}

// Loops because write may move fewer bytes than asked. EINTR is retried, but a write of zero bytes
// counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A read that returns 0 (end of file before size bytes) fails. ReadKey checks the file size first,
// so this only happens if the file shrinks during the read.
bool ReadAll(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Closes the descriptor when ReadKey returns, on each of its early error returns as well.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

// For example, "/home/u/cfg/reg.db" gives "/home/u/cfg/unit-password.key", and "reg.db" with no
// folder gives "unit-password.key". An empty name gives an empty path, which Key reports as having
// no folder.
std::string SecretKeyFileBeside(const std::string& registryFile) {
  if (registryFile.empty()) return {};
  std::size_t slash = registryFile.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : registryFile.substr(0, slash + 1);
  return dir + "unit-password.key";
}

std::optional<SecretKey> SecretKeyFile::Key(bool create, std::string& error) {
  // Once a key has been obtained, the file is not read again for the rest of this object's life,
  // even if the file changes.
  if (cached_) return cached_;
  if (path_.empty()) {
    error = "no folder for the key file of stored passwords";
    return std::nullopt;
  }
  bool missing = false;
  std::optional<SecretKey> key = ReadKey(error, &missing);
  // Only a key that does not exist is made; a damaged one is reported, never replaced.
  if (!key && create && missing) {
    error.clear();
    key = CreateKey(error);
  }
  if (key) cached_ = key;
  return key;
}

std::optional<SecretKey> SecretKeyFile::ReadKey(std::string& error, bool* missing) const {
  // With O_NOFOLLOW a symbolic link at the path fails to open with an error other than ENOENT.
  // Missing stays false, so the link is reported and never replaced by a new key.
  int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    error = Reason("cannot open the key file", path_, errno);
    return std::nullopt;
  }
  FileCloser closer(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = Reason("cannot examine the key file", path_, errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    error = "the key file \"" + path_ + "\" is not a file of this user";
    return std::nullopt;
  }
  if (info.st_size != static_cast<off_t>(SecretKey::kBytes)) {
    error = "the key file \"" + path_ + "\" is damaged (wrong size)";
    return std::nullopt;
  }
  // Nobody else may read the key: a copy restored with looser permissions is closed again.
  if ((info.st_mode & 077) != 0 && fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    error = Reason("cannot restrict the key file to its owner", path_, errno);
    return std::nullopt;
  }
  SecretKey key;
  if (!ReadAll(fd, key.bytes.data(), key.bytes.size())) {
    error = Reason("cannot read the key file", path_, errno);
    return std::nullopt;
  }
  return key;
}

std::optional<SecretKey> SecretKeyFile::CreateKey(std::string& error) const {
  std::size_t slash = path_.find_last_of('/');
  // The check slash > 0 skips a path such as "/unit-password.key", whose folder would be the empty
  // string.
  if (slash != std::string::npos && slash > 0 && !CreateDirectories(path_.substr(0, slash))) {
    error = Reason("cannot create the folder of the key file", path_, errno);
    return std::nullopt;
  }
  std::optional<SecretKey> key = NewSecretKey();
  if (!key) {
    error = "no source of random numbers for a new key";
    return std::nullopt;
  }
  // Written whole under a temporary name (mkstemp makes it 0600), then linked to its name: a
  // second copy of the program racing to make the key finds the first one's file and uses it.
  std::string temp = path_ + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot create the key file", path_, errno);
    return std::nullopt;
  }
  bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                 WriteAll(fd, key->bytes.data(), key->bytes.size()) && fsync(fd) == 0;
  // Saved before close, because close may change errno.
  int writeErrno = errno;
  close(fd);
  if (!written) {
    unlink(temp.c_str());
    error = Reason("cannot write the key file", path_, writeErrno);
    return std::nullopt;
  }
  // link, unlike rename, fails with EEXIST when the name is already taken, so an existing key is
  // never overwritten. The temporary name is removed on either outcome.
  int linked = link(temp.c_str(), path_.c_str());
  int linkErrno = errno;
  unlink(temp.c_str());
  if (linked != 0) {
    // Another process linked its key first; its file is read instead. Missing is not needed here,
    // so nullptr is passed.
    if (linkErrno == EEXIST) return ReadKey(error, nullptr);
    error = Reason("cannot create the key file", path_, linkErrno);
    return std::nullopt;
  }
  return key;
}

}  // namespace owb
