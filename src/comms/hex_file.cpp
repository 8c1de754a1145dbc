/*
 * Turns Intel HEX text into the fixed-size blocks of HexFile. Load reads a file whole and hands
 * its bytes to Parse, which checks each colon record's digits and checksum and passes the bytes of
 * data records to StoreData. StoreData appends them to a block they continue, or else opens the
 * first unused block with its start at that byte's address, so each block covers one contiguous
 * run of at most the block size. Parse resets all state first, so blocks, length and checksum
 * describe only the last text parsed.
 */
#include "comms/hex_file.h"

#include <fstream>
#include <iterator>
#include <new>

namespace owb {
namespace {

// Returns -1 for anything that is not 0-9, a-f or A-F; callers treat a negative as a malformed
// record.
int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two hexadecimal digits at pos; false when they are missing or not hexadecimal.
bool HexByte(const std::vector<std::uint8_t>& text, std::size_t pos, std::uint8_t& value) {
  // pos + 2 > size also catches a record cut off at the very end of the text.
  if (pos + 2 > text.size()) return false;
  int high = HexDigit(text[pos]);
  int low = HexDigit(text[pos + 1]);
  if (high < 0 || low < 0) return false;
  value = static_cast<std::uint8_t>(high * 16 + low);
  return true;
}

constexpr int kMalformed = 1;
constexpr int kHexNoMemory = 2;
constexpr std::uint8_t kDataRecord = 0;

}  // namespace

int HexFile::Load(const std::string& path, std::uint32_t maximumAddress, std::uint32_t blockSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::vector<std::uint8_t> text;
  try {
    // The whole file is held in memory; a file too large for it becomes code 2 rather than an
    // escaping exception.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    return kHexNoMemory;
  }
  // bad() reports a read error part way through; merely reaching end of file is not one.
  if (in.bad()) return -1;
  return Parse(text, maximumAddress, blockSize);
}

// A block with fill 0 has not been opened in this parse, because Parse rebuilds the vector and
// fill only grows.
HexBlock* HexFile::FirstEmptyBlock() {
  for (HexBlock& b : blocks_) {
    if (b.fill == 0) return &b;
  }
  return nullptr;
}

int HexFile::StoreData(std::uint32_t address, const std::uint8_t* data, std::size_t count) {
  // Continue the current block when the record follows it exactly, else a block that this
  // record continues, else a fresh block.
  HexBlock* block = nullptr;
  if (current_ < blocks_.size()) {
    HexBlock& c = blocks_[current_];
    if (c.fill > 0 && c.fill < blockSize_ && c.start + c.fill == address) block = &c;
  }
  if (block == nullptr) {
    for (HexBlock& b : blocks_) {
      if (b.fill > 0 && b.fill < blockSize_ && b.start + b.fill == address) {
        block = &b;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A record can run past the end of a block. With block size 1024 and a block at 0 holding 1016
    // bytes, a 16-byte record at 0x3F8 puts 8 bytes there and the other 8 in the next unused
    // block, which starts at 0x400.
    if (block == nullptr || block->fill >= blockSize_) {
      block = FirstEmptyBlock();
      if (block == nullptr) return kMalformed;  // more blocks than the device holds
    }
    if (block->fill == 0) {
      try {
        block->bytes.assign(blockSize_, 0xFF);
      } catch (const std::bad_alloc&) {
        return kHexNoMemory;
      }
      block->start = address + static_cast<std::uint32_t>(i);
      ++blocksUsed_;
    }
    block->bytes[block->fill++] = data[i];
    checksum_ += data[i];
  }
  // Remembering the last block lets the next consecutive record skip the search over all blocks.
  if (block != nullptr) current_ = static_cast<std::size_t>(block - blocks_.data());
  length_ += static_cast<std::uint32_t>(count);
  return 0;
}

int HexFile::Parse(const std::vector<std::uint8_t>& text, std::uint32_t maximumAddress, std::uint32_t blockSize) {
  // A zero argument picks the default: 0 and 0 give 2 MiB in 1024-byte blocks, so 2048 block
  // slots.
  maximumAddress_ = maximumAddress == 0 ? kDefaultMaximum : maximumAddress;
  blockSize_ = blockSize == 0 ? kDefaultBlockSize : blockSize;
  blocks_.clear();
  blocksUsed_ = 0;
  current_ = static_cast<std::size_t>(-1);
  length_ = 0;
  checksum_ = 0;
  if (text.empty()) return 111;
  try {
    // The slot count caps how many separate runs the image may use; StoreData returns code 1 once
    // they are all open.
    blocks_.resize(maximumAddress_ / blockSize_);
  } catch (const std::bad_alloc&) {
    return kHexNoMemory;
  }

  std::size_t pos = 0;
  // 255 is the most a one-byte count can ask for, so the data loop never writes past this buffer.
  std::uint8_t data[255];
  while (pos < text.size()) {
    const std::uint8_t c = text[pos];
    if (c == '\r' || c == '\n') {
      ++pos;
      continue;
    }
    // A line that does not start with ':' is skipped up to its end, so stray text between records
    // is ignored.
    if (c != ':') {
      while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
      continue;
    }
    ++pos;
    std::uint8_t count = 0;
    std::uint8_t addressHigh = 0;
    std::uint8_t addressLow = 0;
    std::uint8_t type = 0;
    if (!HexByte(text, pos, count) || !HexByte(text, pos + 2, addressHigh) || !HexByte(text, pos + 4, addressLow) ||
        !HexByte(text, pos + 6, type)) {
      return kMalformed;
    }
    pos += 8;
    // The eight-bit sum of every byte in the record, check byte included, must come to 0. For
    // :0300300002337A1E the sum before the check is 0xE2, and 0xE2 + 0x1E = 0x100.
    std::uint8_t sum = static_cast<std::uint8_t>(count + addressHigh + addressLow + type);
    for (std::size_t i = 0; i < count; ++i, pos += 2) {
      if (!HexByte(text, pos, data[i])) return kMalformed;
      sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    std::uint8_t check = 0;
    if (!HexByte(text, pos, check)) return kMalformed;
    pos += 2;
    if (static_cast<std::uint8_t>(sum + check) != 0) return kMalformed;

    // Only the 16-bit field address is used, so every data record lands below 0x10000.
    const std::uint32_t address = static_cast<std::uint32_t>(addressHigh) << 8 | addressLow;
    if (address > maximumAddress_) return kMalformed;
    if (type != kDataRecord) continue;  // validated, otherwise of no use here
    if (address + count > maximumAddress_) return kMalformed;
    if (int result = StoreData(address, data, count); result != 0) return result;
  }
  return 0;
}

}  // namespace owb
