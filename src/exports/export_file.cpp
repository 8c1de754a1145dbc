/*
 * Buffers an export file's bytes in memory and writes them in blocks. Create opens the file empty,
 * EndLine flushes a full block, and Close writes the rest. A short write or a failed fclose sets
 * failed_, which Close returns.
 */
#include "exports/export_file.h"

#include <cstdio>

namespace owb {

ExportFile::~ExportFile() { Close(); }

bool ExportFile::Create(const std::string& path) {
  Close();
  // Reset here so that a failure of an earlier file does not mark this one as failed.
  failed_ = false;
  buffer_.clear();
  // An existing file is replaced, never appended to.
  std::remove(path.c_str());
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void ExportFile::Flush() {
  if (file_ != nullptr && buffer_.size() > 0 &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}

bool ExportFile::Close() {
  if (file_ == nullptr) return true;
  Flush();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace owb
