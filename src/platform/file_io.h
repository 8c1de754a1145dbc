#pragma once
// Whole-file and piecewise reads and atomic replacement of a file, for the readers and writers of
// the data files, which work on byte buffers. Standard library only, so the portable core may use
// it.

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
  CannotOpen = 1,  // missing, no permission
  ReadFailed = 2,  // an I/O error part-way, or not a regular file
  TooLarge = 3,    // longer than the caller's limit: nothing is kept
};

// Reads the whole file into out (replacing its contents). Files longer than maxBytes are refused
// without reading them all, so a hostile path (a device, a huge file) cannot exhaust memory. A
// regular file is read in one piece into a buffer of its size.
FileReadResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                             std::size_t maxBytes);

// A file opened for reading pieces of it where they lie, so a reader that knows where a large
// block is (a study's counter memory) reads it straight into the buffer that keeps it.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // Ok, or CannotOpen (missing, no permission).
  FileReadResult Open(const std::string& path);
  // The length of a regular file when it was opened; none for anything else (a device, a pipe).
  std::optional<std::uint64_t> size() const { return size_; }
  // The whole file into out (replacing its contents), as ReadFileBytes reads it.
  FileReadResult ReadAll(std::vector<std::uint8_t>& out, std::size_t maxBytes);
  // Fills out with the bytes from offset on; false on an I/O error or when the file ends first.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);

 private:
  std::FILE* file_ = nullptr;
  std::optional<std::uint64_t> size_;
};

enum class FileWriteResult : int {
  Ok = 0,
  CannotCreate = 1,   // the temporary file cannot be created in the target's folder
  WriteFailed = 2,    // writing, flushing or closing the temporary file failed
  ReplaceFailed = 3,  // the temporary file could not take the target's place
};

// Replaces the file at path with the given bytes, or leaves it untouched. The bytes go to a
// temporary file in the same folder, which is flushed, closed and then renamed over the target,
// so a failure at any point leaves the previous file as it was; the temporary file is removed
// on failure.
FileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// The name part of a path (after the last '/').
std::string FileNamePart(const std::string& path);

// The extension of a path's name part in lower case, with its dot (".owb"); empty when the
// name has no dot.
std::string LowerCaseExtension(const std::string& path);

}  // namespace owb
