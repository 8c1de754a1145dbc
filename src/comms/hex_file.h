#pragma once
// A firmware image in Intel HEX form, packed into the blocks the boot loader takes: each block
// has a start address, a fill count and block-size bytes pre-set to 0xFF.

#include <cstdint>
#include <string>
#include <vector>

namespace owb {

struct HexBlock {
  std::uint32_t start = 0;
  std::uint32_t fill = 0;
  std::vector<std::uint8_t> bytes;  // block size bytes once the block is in use
};

class HexFile {
 public:
  static constexpr std::uint32_t kDefaultMaximum = 2u * 1024u * 1024u;
  static constexpr std::uint32_t kDefaultBlockSize = 1024;

  // 0 loaded; -1 the file cannot be opened; 111 it is empty; 1 a malformed record, an address
  // beyond the maximum or more blocks than the maximum holds; 2 no memory. A maximum or block
  // size of 0 means 2 MiB and 1024.
  int Load(const std::string& path, std::uint32_t maximumAddress, std::uint32_t blockSize);
  // The same for the text of an image already in memory.
  int Parse(const std::vector<std::uint8_t>& text, std::uint32_t maximumAddress, std::uint32_t blockSize);

  std::uint32_t maximumAddress() const { return maximumAddress_; }
  std::uint32_t blockSize() const { return blockSize_; }
  std::size_t blockCount() const { return blocks_.size(); }
  std::size_t blocksUsed() const { return blocksUsed_; }
  const std::vector<HexBlock>& blocks() const { return blocks_; }
  std::uint32_t length() const { return length_; }      // data bytes in the image
  std::uint32_t checksum() const { return checksum_; }  // sum of every data byte

 private:
  int StoreData(std::uint32_t address, const std::uint8_t* data, std::size_t count);
  HexBlock* FirstEmptyBlock();

  std::uint32_t maximumAddress_ = 0;
  std::uint32_t blockSize_ = 0;
  std::vector<HexBlock> blocks_;
  std::size_t blocksUsed_ = 0;
  std::size_t current_ = static_cast<std::size_t>(-1);
  std::uint32_t length_ = 0;
  std::uint32_t checksum_ = 0;
};

}  // namespace owb
