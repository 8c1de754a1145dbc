#pragma once
// Defensive reads of outside files and atomic replacement of a file, for the readers and
// writers of the data files, which work on byte buffers. POSIX calls and the standard library
// only, so the portable core may use it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace owb {

enum class FileReadResult : int {
  Ok = 0,
  CannotOpen = 1,      // missing, no permission
  ReadFailed = 2,      // an I/O error part-way, or the file shrank while it was read
  TooLarge = 3,        // longer than the caller's limit: nothing is read
  NotRegularFile = 4,  // a folder, device, pipe or socket: refused before anything is read
};

// A file opened for reading without ever blocking: a pipe or device given where a file was
// expected is refused at once, and so is a file longer than the caller allows, before a byte
// of it is read. Closed by the destructor.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  FileReadResult Open(const std::string& path, std::uint64_t maxBytes);
  // The file's length when it was opened.
  std::uint64_t size() const { return size_; }
  // Bytes not yet read, by the length at opening.
  std::uint64_t remaining() const { return size_ - position_; }
  // Appends the next count bytes (at most remaining()) to out: Ok, or ReadFailed when the file
  // gives fewer.
  FileReadResult ReadAppend(std::vector<std::uint8_t>& out, std::size_t count);
  // Fills out with the bytes from offset on, wherever the sequential reads stand, so a reader
  // that knows where a large block lies (a study's counter memory) reads it straight into the
  // buffer that keeps it: Ok, or ReadFailed when the file gives fewer.
  FileReadResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);
  // The operating system's error number of the last failure, 0 when it gave none.
  int osError() const { return osError_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  int osError_ = 0;
};

// Reads the whole file into out (replacing its contents), as InputFile opens it. osError, when
// given, receives the operating system's reason of a failure (0 when there is none).
FileReadResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                             std::uint64_t maxBytes, int* osError = nullptr);

enum class FileWriteResult : int {
  Ok = 0,
  CannotCreate = 1,   // the temporary file cannot be created in the target's folder
  WriteFailed = 2,    // writing, flushing or closing the temporary file failed
  ReplaceFailed = 3,  // the temporary file could not take the target's place
  NotWritable = 4,    // the target exists and the user may not write it, or is no regular file
};

// Replaces the file at path with the given bytes, or leaves it untouched. The bytes go to a
// uniquely named temporary file beside the target, which is flushed to the disk and then
// renamed over the target, and the folder is flushed after the rename; a failure at any point
// leaves the previous file as it was and removes the temporary file. A symbolic link is
// followed: the file it points to is replaced and the link stays. The replaced file's
// permissions are kept, and a file the user may not write is not replaced (as writing it in
// place would fail too). Temporary files left by earlier saves that were interrupted are
// removed first. osError, when given, receives the operating system's reason of a failure.
FileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                    int* osError = nullptr);

// The operating system's text for an error number ("Permission denied").
std::string OsErrorText(int osError);

// The name part of a path (after the last '/').
std::string FileNamePart(const std::string& path);

// The extension of a path's name part in lower case, with its dot (".owb"); empty when the
// name has no dot.
std::string LowerCaseExtension(const std::string& path);

}  // namespace owb
