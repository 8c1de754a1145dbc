#pragma once
// One export file being written: bytes are gathered in memory and handed to the file in large
// blocks, so a list of millions of lines streams to disk without ever being held whole. Export
// files are single-byte text with CR LF line ends; the writers put the system code page's bytes
// in as they are.

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace owb {

class ExportFile {
 public:
  ExportFile() = default;
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Deletes a file of that name when one exists, then creates it empty; false when it cannot
  // be created (nothing is open then).
  bool Create(const std::string& path);
  // Writes what is left and closes the file; false when any part of the file could not be
  // written. Closing a file that is not open is true.
  bool Close();
  bool isOpen() const { return file_ != nullptr; }

  // The line being built; writers format straight into it.
  fmt::memory_buffer& line() { return buffer_; }
  void Append(std::string_view text) { buffer_.append(text); }
  void Append(char c) { buffer_.push_back(c); }
  // Ends the line with CR LF and hands full blocks to the file.
  void EndLine() {
    buffer_.push_back('\r');
    buffer_.push_back('\n');
    if (buffer_.size() >= kBlock) Flush();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  void Flush();

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  fmt::memory_buffer buffer_;
};

}  // namespace owb
