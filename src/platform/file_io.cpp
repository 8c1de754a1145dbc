#include "platform/file_io.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace owb {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The temporary file is opened exclusively ("x"), so a stale one left by a crash is never
// written into; the next free number is taken instead.
FilePtr CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(attempt);
    if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return FilePtr(f);
  }
  tempPath.clear();
  return nullptr;
}

}  // namespace

FileReadResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                             std::size_t maxBytes) {
  out.clear();
  ReadableFile file;
  if (file.Open(path) != FileReadResult::Ok) return FileReadResult::CannotOpen;
  return file.ReadAll(out, maxBytes);
}

ReadableFile::~ReadableFile() {
  if (file_ != nullptr) std::fclose(file_);
}

FileReadResult ReadableFile::Open(const std::string& path) {
  if (file_ != nullptr) std::fclose(file_);
  size_.reset();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return FileReadResult::CannotOpen;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (!error) size_ = static_cast<std::uint64_t>(length);
  }
  return FileReadResult::Ok;
}

FileReadResult ReadableFile::ReadAll(std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  out.clear();
  if (file_ == nullptr) return FileReadResult::ReadFailed;
  if (size_ && *size_ > maxBytes) return FileReadResult::TooLarge;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return FileReadResult::ReadFailed;
  // The file's own length first, in one piece; then whatever it still holds (it grew, or its
  // length is not known), piece by piece.
  if (size_ && *size_ > 0) {
    out.resize(static_cast<std::size_t>(*size_));
    out.resize(std::fread(out.data(), 1, out.size(), file_));
  }
  std::uint8_t chunk[65536];
  while (!std::feof(file_) && !std::ferror(file_)) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file_);
    if (n > maxBytes - out.size()) {
      out.clear();
      out.shrink_to_fit();
      return FileReadResult::TooLarge;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  if (std::ferror(file_)) {
    out.clear();
    return FileReadResult::ReadFailed;
  }
  return FileReadResult::Ok;
}

bool ReadableFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (file_ == nullptr || offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
    return false;
  }
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return out.empty() || std::fread(out.data(), 1, out.size(), file_) == out.size();
}

FileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string tempPath;
  FilePtr file = CreateTemporaryBeside(path, tempPath);
  if (!file) return FileWriteResult::CannotCreate;

  bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  written = written && std::fflush(file.get()) == 0;
  // Closing reports the last deferred write error, so its result counts too.
  written = std::fclose(file.release()) == 0 && written;
  if (!written) {
    std::remove(tempPath.c_str());
    return FileWriteResult::WriteFailed;
  }
  // On POSIX systems rename replaces the target in one step.
  if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
    std::remove(tempPath.c_str());
    return FileWriteResult::ReplaceFailed;
  }
  return FileWriteResult::Ok;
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
