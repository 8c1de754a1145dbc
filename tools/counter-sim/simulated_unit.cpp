/*
 * A simulated counter that turns decoded requests into reply bytes: newer-protocol requests go to
 * unit or data commands by lead byte, and older-protocol and boot-loader commands by letter with
 * their argument bytes. State shared between commands is a configuration memory holding serial
 * number and site identifier, the recorded memory image, the password and lock state, the pattern
 * and vehicle tables, live counts, and a clock kept as a base time plus the steady time elapsed
 * since it was set. The B commands switch the unit into boot-loader mode; the boot loader's R
 * switches it back, and after block writes it marks the firmware as updated. The memory and
 * identity replies are built from the config's geometry and from how many bytes the image holds.
 */
#include "simulated_unit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comms/result_codes.h"
#include "study/device_data.h"
#include "study/model_table.h"

namespace owb::sim {
namespace {

constexpr std::uint8_t kAck = comm::kAck;
constexpr std::uint16_t kVoltageStateAddress = 246;

// Little-endian: 0x1234 goes out as 0x34 then 0x12. Put32 writes four bytes in the same order, and
// Get16 reads two back.
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads bytes at and at+1; callers check the length before calling.
std::uint16_t Get16(const Bytes& in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

// Seven bytes: second, minute, hour, day, month, then a two-byte year. The short form below has
// six bytes, with the year modulo 100 (2026 gives 26).
void PutLongDateTime(Bytes& out, const DATE_TIME_DATA& t) {
  out.insert(out.end(), {t.second, t.minute, t.hour, t.day, t.month});
  Put16(out, t.year);
}

void PutShortDateTime(Bytes& out, const DATE_TIME_DATA& t) {
  out.insert(out.end(), {t.second, t.minute, t.hour, t.day, t.month, static_cast<std::uint8_t>(t.year % 100)});
}

// Plain byte sum that wraps modulo 65536.
std::uint16_t Sum16(const Bytes& bytes) {
  std::uint16_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
  return sum;
}

// Fixed-width field: the text is cut to width, and a shorter text gets a 0 right after it, then
// pad bytes. E.g. "V2.16" at width 7 with pad ' ' gives V 2 . 1 6, then 0, then a space. A text of
// exactly width bytes has no terminator.
Bytes Text(const std::string& text, std::size_t width, std::uint8_t pad) {
  Bytes out(width, pad);
  std::copy_n(text.begin(), std::min(width, text.size()), out.begin());
  if (text.size() < width) out[text.size()] = 0;
  return out;
}

Bytes Ack(const Bytes& data) { return qvk::EncodeReply(data); }

}  // namespace

SimulatedUnit::SimulatedUnit(SimulatorConfig config, const WallClock& clock)
    : config_(std::move(config)), wallClock_(clock) {
  const ModelInfo* model = FindModel(config_.modelCode);
  model_ = model != nullptr ? model : &UnknownModel();
  if (config_.protocol == SimProtocol::Older) {
    config_.memory = SimMemory::Flash;
    NormaliseOlderGeometry();
  }
  configMemory_.fill(0xFF);
  Bytes serial = Text(config_.serialNumber, 10, 0);
  std::copy(serial.begin(), serial.end(), configMemory_.begin());
  // An empty site identifier reads as erased memory, as on a new unit.
  if (!config_.siteId.empty()) {
    Bytes site = Text(config_.siteId, 32, 0);
    std::copy(site.begin(), site.end(), configMemory_.begin() + 10);
  }
  configMemory_[kVoltageStateAddress] = config_.voltageState;
  QVDateTime now;
  now.SetNow(wallClock_);
  // The QVDateTime value counts microseconds, so the offset in seconds is scaled by 1000000 to
  // match what UnitClock adds.
  clockBase_ = QVDateTime(static_cast<std::uint64_t>(static_cast<std::int64_t>(now.value()) +
                                                     config_.clockOffsetSeconds * 1000000LL));
  clockSetAt_ = std::chrono::steady_clock::now();
  // Row i of each table is filled with i+1, so every table entry reads back as different from the
  // others.
  for (std::size_t row = 0; row < patternTable_.size(); ++row) patternTable_[row].fill(static_cast<std::uint8_t>(row + 1));
  for (std::size_t row = 0; row < vehicleTable_.size(); ++row) vehicleTable_[row].fill(static_cast<std::uint8_t>(row + 1));
}

void SimulatedUnit::NormaliseOlderGeometry() {
  // The older identity reply carries a size code, not the geometry: keep to the sizes it names.
  // A model block without a size code stands for the one flash of 264 x 2048.
  const std::size_t block = model_->replies.olderModelBlock;
  // A model block with a clock but without a size code gives the program no way to learn another
  // geometry.
  if (block >= UnitReplies::kOlderBlockWithClock && block < UnitReplies::kOlderBlockWithSizeCode) {
    config_.pageSize = 264;
    config_.pageCount = 2048;
    return;
  }
  // The firmware whose size code the program does not believe has the flash of size code 8.
  const std::uint32_t wrong = model_->replies.wrongSizeCodeVersion;
  // This firmware version gets 528 x 8192 whatever the config asked for.
  if (wrong != 0 && VersionNumber() == wrong) {
    config_.pageSize = 528;
    config_.pageCount = 8192;
    return;
  }
  const std::pair<std::uint16_t, std::uint16_t> known[] = {{264, 2048}, {528, 4096}, {528, 8192}, {1056, 8192}};
  for (auto [size, count] : known) {
    if (config_.pageSize == size && config_.pageCount == count) return;
  }
  // Any other pair, such as 528 x 2048, falls back to 264 x 2048.
  config_.pageSize = 264;
  config_.pageCount = 2048;
}

DATE_TIME_DATA SimulatedUnit::UnitClock() const {
  // The unit clock advances with the steady clock, so changing the computer's time after start
  // does not move it.
  auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - clockSetAt_);
  return QVDateTime(clockBase_.value() + static_cast<std::uint64_t>(elapsed.count())).ToPacked();
}

std::string SimulatedUnit::siteId() const {
  std::string text;
  // Bytes 10 to 41, up to the first 0 or erased 0xFF; a fresh, erased field reads as an empty
  // text.
  for (std::size_t i = 10; i < 42 && configMemory_[i] != 0 && configMemory_[i] != 0xFF; ++i) {
    text.push_back(static_cast<char>(configMemory_[i]));
  }
  return text;
}

std::size_t SimulatedUnit::bootBlockSize() const { return model_->update.blockSize; }

std::uint8_t SimulatedUnit::bootIdentity() const { return model_->update.bootIdentity; }

// The version number is worked out through DeviceData, which parses the config's model and version
// text.
std::uint32_t SimulatedUnit::VersionNumber() const {
  DeviceData unit;
  unit.SetModel(config_.modelCode.c_str());
  unit.SetVersion(config_.versionText.c_str());
  return unit.identity.versionNumber;
}

// Sums addresses 0 to length-1 of the written firmware, counting unwritten bytes as 0xFF.
// upper_bound and one step back find the block starting at or below the address, e.g. for a block
// at 0x100 of 128 bytes, address 0x150 reads its byte 0x50.
std::uint16_t SimulatedUnit::ProgramSum(std::uint32_t length) const {
  std::uint16_t sum = 0;
  for (std::uint32_t address = 0; address < length; ++address) {
    std::uint8_t byte = 0xFF;
    // The block that holds the address, if any was written there.
    auto it = bootBlocks_.upper_bound(address);
    if (it != bootBlocks_.begin()) {
      --it;
      if (address - it->first < it->second.size()) byte = it->second[address - it->first];
    }
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

// Flash: the number of full pages recorded, e.g. 10000 bytes at 528 per page give page 18. NAND:
// the page within the current block. A page size of zero gives 0.
std::uint16_t SimulatedUnit::CurrentPage() const {
  const std::size_t size = config_.memoryImage.size();
  if (config_.memory == SimMemory::Flash) return static_cast<std::uint16_t>(config_.pageSize ? size / config_.pageSize : 0);
  const std::size_t pages = config_.nandPageSize ? size / config_.nandPageSize : 0;
  return static_cast<std::uint16_t>(config_.pagesPerBlock ? pages % config_.pagesPerBlock : 0);
}

// Bytes already in the partial page, e.g. 10000 % 528 = 496.
std::uint16_t SimulatedUnit::PageOffset() const {
  const std::size_t size = config_.memoryImage.size();
  const std::size_t page = config_.memory == SimMemory::Flash ? config_.pageSize : config_.nandPageSize;
  return static_cast<std::uint16_t>(page ? size % page : 0);
}

// Sets the unit clock and the study start to the given time and empties the recorded memory and
// the live counts; the second argument is not used.
void SimulatedUnit::Reset(const DATE_TIME_DATA& clock, std::uint8_t) {
  clockBase_ = QVDateTime::FromParts(clock.year, clock.month, clock.day, clock.hour, clock.minute, clock.second);
  clockSetAt_ = std::chrono::steady_clock::now();
  config_.studyStart = clock;
  config_.memoryImage.clear();
  liveCounts_.fill(0);
}

Bytes SimulatedUnit::FlashPage(std::uint16_t page) const {
  const std::size_t size = config_.pageSize;
  // Page 0xFFFF asks for the current, partial page. Bytes past the end of the image read as 0xFF,
  // as erased flash would.
  const std::size_t start = page == 0xFFFF ? std::size_t{CurrentPage()} * size : std::size_t{page} * size;
  Bytes out(size, 0xFF);
  const Bytes& image = config_.memoryImage;
  for (std::size_t i = 0; i < size && start + i < image.size(); ++i) out[i] = image[start + i];
  return out;
}

Bytes SimulatedUnit::NandPage(std::uint8_t pageInBlock, std::uint16_t block, bool partial) const {
  const std::size_t size = config_.nandPageSize;
  std::size_t start;
  if (partial) {
    // Start of the last incomplete page; pageInBlock and block are ignored.
    start = (config_.memoryImage.size() / size) * size;
  } else {
    start = size * (std::size_t{pageInBlock} + std::size_t{config_.pagesPerBlock} * block);
  }
  Bytes out(size, 0xFF);
  const Bytes& image = config_.memoryImage;
  for (std::size_t i = 0; i < size && start + i < image.size(); ++i) out[i] = image[start + i];
  return out;
}

// A kind byte (0 unknown, 1 flash, 2 NAND) followed by little-endian 16-bit fields: four for flash
// (9 bytes), six for NAND (13 bytes).
Bytes SimulatedUnit::MemoryInfo() const {
  Bytes out;
  if (config_.memory == SimMemory::Unknown) {
    out.push_back(0);
  } else if (config_.memory == SimMemory::Flash) {
    out.push_back(1);
    Put16(out, config_.pageSize);
    Put16(out, config_.pageCount);
    Put16(out, CurrentPage());
    Put16(out, PageOffset());
  } else {
    const std::size_t pages = config_.memoryImage.size() / config_.nandPageSize;
    out.push_back(2);
    Put16(out, config_.nandPageSize);
    Put16(out, config_.pagesPerBlock);
    Put16(out, config_.blockCount);
    Put16(out, CurrentPage());
    Put16(out, static_cast<std::uint16_t>(pages / config_.pagesPerBlock));
    Put16(out, PageOffset());
  }
  return out;
}

Bytes SimulatedUnit::StatusReply() const {
  Bytes out;
  const std::size_t length = model_->replies.statusBytes;
  // A length of 0 still yields a single zero byte.
  if (length == 0) return Bytes(1, 0);  // a model without a status says something all the same
  // Status with a clock: the 0x40 byte plus two 7-byte times make 15 bytes, then the memory
  // variant for models that have one. resize pads with zeros or cuts to the model's length.
  if (length >= UnitReplies::kStatusWithClock) {
    out.push_back(0x40);  // sub-second byte
    PutLongDateTime(out, UnitClock());
    PutLongDateTime(out, config_.studyStart);
    if (model_->features.memoryVariant.Ever()) out.push_back(config_.memoryVariant);
  }
  out.resize(length, 0);
  return out;
}

std::string SimulatedUnit::NextLiveLine() {
  // The two counters rise by 1 and 2, wrapping at 30000; after three calls the line is "000003
  // 000006" followed by CR LF.
  liveCounts_[0] = static_cast<std::int16_t>((liveCounts_[0] + 1) % 30000);
  liveCounts_[1] = static_cast<std::int16_t>((liveCounts_[1] + 2) % 30000);
  char line[32];
  std::snprintf(line, sizeof line, "%06d  %06d\r\n", liveCounts_[0], liveCounts_[1]);
  return line;
}

Answer SimulatedUnit::HandleNewer(const qvk::Request& r) {
  // A bad checksum is refused before any command runs, so it changes no state.
  if (!r.checksumOk) return {{comm::kNakByte}};
  bool handled = false;
  // Requests with the unit lead go to the unit commands; any other lead goes to the data commands.
  Bytes reply = r.lead == qvk::kLeadUnit ? NewerUnitCommand(r, handled) : NewerDataCommand(r, handled);
  if (!handled) return {{comm::kNakByte}};  // a command this model does not know
  return {reply};
}

Bytes SimulatedUnit::NewerUnitCommand(const qvk::Request& r, bool& handled) {
  const Bytes& p = r.payload;
  handled = true;
  static const std::string kProtected = "eizB";
  // While locked(), these four letters get Esc instead of running; the other unit commands still
  // answer.
  if (kProtected.find(static_cast<char>(r.letter)) != std::string::npos && locked()) return {comm::kEsc};
  switch (r.letter) {
    case 'C': return Ack({});
    case 'V': {
      // A 16-byte model field plus a 7-byte version field, 23 bytes, the same prefix as the older
      // identity.
      Bytes id = Text(config_.modelCode, 16, 0);
      Bytes version = Text(config_.versionText, 7, ' ');
      id.insert(id.end(), version.begin(), version.end());
      return Ack(id);
    }
    case 'M': return Ack(MemoryInfo());
    case 'S': {
      // The 10 serial bytes followed by four fixed bytes.
      Bytes out(configMemory_.begin(), configMemory_.begin() + 10);
      out.insert(out.end(), {0x11, 0x22, 0x33, 0x44});
      return Ack(out);
    }
    case 'I': return Ack(Bytes(configMemory_.begin() + 10, configMemory_.begin() + 42));
    case 'i':
      if (p.size() != 32) return {comm::kNakByte};
      std::copy(p.begin(), p.end(), configMemory_.begin() + 10);
      return Ack({});
    case 'F': {
      Bytes out;
      Put32(out, config_.unitWord);
      return Ack(out);
    }
    case 'E':
      if (p.size() != 2) return {comm::kNakByte};
      // Only the low byte of the 16-bit address is used, e.g. 0x01F6 reads byte 0xF6.
      return Ack({configMemory_[Get16(p, 0) & 0xFF]});
    case 'e':
      if (p.size() != 3) return {comm::kNakByte};
      configMemory_[Get16(p, 0) & 0xFF] = p[2];
      return Ack({});
    case 'G': {
      Bytes out;
      Put16(out, static_cast<std::uint16_t>(config_.voltage));
      return Ack(out);
    }
    case 'H': {
      if (p.size() != 2) return {comm::kNakByte};
      Bytes out;
      // Until a boot loader has run newly written blocks, this is the configured check value;
      // afterwards it is the sum of the first Get16(p, 0) bytes of the written firmware.
      Put16(out, firmwareUpdated_ ? ProgramSum(Get16(p, 0)) : static_cast<std::uint16_t>(config_.firmwareCheckValue));
      return Ack(out);
    }
    case 'R': return Ack({config_.optionByte});
    case 'b': {
      if (p.size() != 1) return {comm::kNakByte};
      static const std::uint32_t kSpeeds[] = {115200, 230400, 460800, 921600};
      // An index above 3 falls back to the first speed.
      lineSpeed_ = kSpeeds[p[0] < 4 ? p[0] : 0];
      return Ack({});
    }
    case 'z': {
      if (p.size() != 8) return {comm::kNakByte};
      // Byte 0 goes to Reset, which does not use it; bytes 1 to 5 are second, minute, hour, day
      // and month, and bytes 6 and 7 the year, little-endian.
      Reset({p[1], p[2], p[3], p[4], p[5], Get16(p, 6)}, p[0]);
      return Ack({});
    }
    case 'B':
      // Unlike the older protocol's B, this one acknowledges before the unit changes mode.
      mode_ = Mode::BootLoader;
      ++bootLoaderStarts_;
      blocksSinceBootStart_ = 0;
      return Ack({});
    default:
      handled = false;
      return {};
  }
}

Bytes SimulatedUnit::NewerDataCommand(const qvk::Request& r, bool& handled) {
  const Bytes& p = r.payload;
  handled = true;
  // A kind byte plus 12 password bytes. The size tells these apart from the pattern commands with
  // the same letters (a 1-byte P, a 33-byte p), and they skip the lock check so that logging in
  // works while locked.
  const bool passwordCommand = (r.letter == 'P' || r.letter == 'p') && p.size() == 13;
  static const std::string kProtected = "dLRPVpv";
  if (!passwordCommand && kProtected.find(static_cast<char>(r.letter)) != std::string::npos && locked()) {
    return {comm::kEsc};
  }
  if (passwordCommand) {
    std::string given(p.begin() + 1, p.end());
    // The given password ends at its first zero byte within the 12.
    given.resize(strnlen(given.c_str(), 12));
    const std::string& stored = p[0] == 1 ? config_.adminPassword : config_.workingPassword;
    if (r.letter == 'P') {
      // Compared with the first 12 characters of the stored password for kind 1 (admin) or any
      // other kind (working).
      if (given != stored.substr(0, 12)) return {comm::kNakByte};
      loggedIn_ = true;
      return Ack({});
    }
    // Changing a password is still refused while locked, even though logging in is allowed.
    if (locked()) return {comm::kEsc};
    (p[0] == 1 ? config_.adminPassword : config_.workingPassword) = given;
    return Ack({});
  }
  switch (r.letter) {
    case 'I': return Ack(StatusReply());
    case 'D': return Ack({config_.dwellRaw});
    case 'd':
      if (p.size() != 1) return {comm::kNakByte};
      config_.dwellRaw = p[0];
      return Ack({});
    case 'S': {
      if (p.size() != 1) return {comm::kNakByte};
      switch (p[0]) {
        // Only settings 2, 3 and 5 are known; any other number is refused.
        case 2: return Ack({static_cast<std::uint8_t>(config_.passwordsEnabled ? 1 : 0)});
        case 3: return Ack({config_.voltageState});
        case 5: return Ack({static_cast<std::uint8_t>(locked() ? 1 : 0)});
        default: return {comm::kNakByte};
      }
    }
    case 'L': {
      const std::size_t channels = model_->channelCount;
      Bytes out;
      for (std::size_t i = 0; i < channels; ++i) {
        // Channel i rises by i+1 on each request and is sent as two bytes.
        liveCounts_[i] = static_cast<std::int16_t>(liveCounts_[i] + static_cast<std::int16_t>(i + 1));
        Put16(out, static_cast<std::uint16_t>(liveCounts_[i]));
      }
      return Ack(out);
    }
    case 'R':
      // Flash takes a 2-byte page number. NAND takes the page in its block and then a 2-byte block
      // number; 0xFF with 0xFFFF asks for the partial page.
      if (config_.memory == SimMemory::Flash && p.size() == 2) return Ack(FlashPage(Get16(p, 0)));
      if (config_.memory == SimMemory::Nand && p.size() == 3) {
        const bool partial = p[0] == 0xFF && Get16(p, 1) == 0xFFFF;
        return Ack(NandPage(p[0], Get16(p, 1), partial));
      }
      return {comm::kNakByte};
    case 'P':
      // Pattern numbers run from 1 to 16 and vehicle numbers from 1 to 40, 1-based; the writes
      // carry 32 and 11 bytes after the number.
      if (p.size() != 1 || p[0] < 1 || p[0] > 16) return {comm::kNakByte};
      return Ack(Bytes(patternTable_[p[0] - 1u].begin(), patternTable_[p[0] - 1u].end()));
    case 'V':
      if (p.size() != 1 || p[0] < 1 || p[0] > 40) return {comm::kNakByte};
      return Ack(Bytes(vehicleTable_[p[0] - 1u].begin(), vehicleTable_[p[0] - 1u].end()));
    case 'p':
      if (p.size() != 33 || p[0] < 1 || p[0] > 16) return {comm::kNakByte};
      std::copy(p.begin() + 1, p.end(), patternTable_[p[0] - 1u].begin());
      return Ack({});
    case 'v':
      if (p.size() != 12 || p[0] < 1 || p[0] > 40) return {comm::kNakByte};
      std::copy(p.begin() + 1, p.end(), vehicleTable_[p[0] - 1u].begin());
      return Ack({});
    default:
      handled = false;
      return {};
  }
}

// Argument bytes after the letter; -1 marks a letter the unit does not know.
int SimulatedUnit::OlderArgumentBytes(std::uint8_t letter) {
  switch (letter) {
    case 'C': case 'T': case 'B': case 'S': return 0;
    case 'G': case 'R': return 2;
    case 'E': return 3;
    case 'D': return 7;
    default: return -1;
  }
}

int SimulatedUnit::BootArgumentBytes(std::uint8_t letter) {
  switch (letter) {
    case 'C': case 'I': case 'R': return 0;
    case 'W': return 2;
    default: return -1;
  }
}

// The 23-byte model and version text. With a model block the reply grows to 23 + block bytes: the
// memory variant at 23, and at 65 a 17-byte run of 0x40, two 6-byte times, the current page and
// the page offset. A block with a size code adds the code at 82 and seven fixed bytes at 83 to 89.
// Sum16 of everything is appended, little-endian.
Bytes SimulatedUnit::OlderIdentity() const {
  Bytes out = Text(config_.modelCode, 16, 0);
  Bytes version = Text(config_.versionText, 7, ' ');
  out.insert(out.end(), version.begin(), version.end());
  const std::size_t block = model_->replies.olderModelBlock;
  if (block == 0) return out;  // no model block, no checksum
  out.resize(23 + block, 0);
  if (block >= UnitReplies::kOlderBlockWithClock) {
    out[23] = config_.memoryVariant;
    Bytes times;
    times.push_back(0x40);
    PutShortDateTime(times, UnitClock());
    PutShortDateTime(times, config_.studyStart);
    Put16(times, CurrentPage());
    Put16(times, PageOffset());
    std::copy(times.begin(), times.end(), out.begin() + 65);
  }
  if (block >= UnitReplies::kOlderBlockWithSizeCode) {
    std::uint8_t code = 1;
    // 264 bytes per page give 1, 528 give 4 or, with 8192 pages, 8, and 1056 give 16.
    if (config_.pageSize == 528) code = config_.pageCount == 8192 ? 8 : 4;
    if (config_.pageSize == 1056) code = 16;
    out[82] = code;
    for (int i = 0; i < 7; ++i) out[83 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x70 + i);
  }
  Put16(out, Sum16(out));
  return out;
}

Answer SimulatedUnit::HandleOlder(std::uint8_t letter, const Bytes& args) {
  switch (letter) {
    case 'C': return {{kAck}};
    case 'S': return {OlderIdentity()};
    // As in the newer protocol, only the address's low byte is used.
    case 'G': return {{configMemory_[Get16(args, 0) & 0xFF]}};
    case 'E':
      configMemory_[Get16(args, 0) & 0xFF] = args[2];
      return {{kAck}};
    case 'D':
      // The year comes as one byte added to 2000, e.g. 26 gives 2026.
      Reset({args[1], args[2], args[3], args[4], args[5], static_cast<std::uint16_t>(2000 + args[6])}, args[0]);
      return {{kAck}};
    case 'T':
      liveStreaming_ = true;
      return {{kAck}};
    case 'B':
      mode_ = Mode::BootLoader;
      ++bootLoaderStarts_;
      blocksSinceBootStart_ = 0;
      return {};  // the unit restarts without a word
    case 'R': {
      Bytes page = FlashPage(Get16(args, 0));
      // The page followed by its own 16-bit sum.
      Put16(page, Sum16(Bytes(page.begin(), page.end())));
      return {page};
    }
    default: return {};
  }
}

Answer SimulatedUnit::HandleBoot(std::uint8_t letter, const Bytes& args) {
  switch (letter) {
    case 'C': return {{kAck}};
    case 'I': return {{0x01, 0x00, 30, bootIdentity()}};
    case 'R':
      mode_ = Mode::Application;
      // The application that starts now is the one just written.
      if (blocksSinceBootStart_ > 0) {
        firmwareUpdated_ = true;
        if (!config_.updatedVersionText.empty()) config_.versionText = config_.updatedVersionText;
        blocksSinceBootStart_ = 0;
      }
      return {{kAck}};
    case 'W': {
      const std::size_t blockSize = bootBlockSize();
      // W comes in two parts. First a 2-byte address, acknowledged; the second value of that
      // answer, blockSize + 2, is the size of the block and its 16-bit sum carried by the next W.
      if (args.size() == 2) {
        pendingBlockAddress_ = Get16(args, 0);
        return {{kAck}, blockSize + 2};
      }
      Bytes block(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(blockSize));
      // The checksum is checked first, so only blocks that arrive intact use up one of the
      // refusals.
      if (Sum16(block) != Get16(args, blockSize)) return {{comm::kNakByte, 0, 0}};
      if (config_.rejectedBlockWrites > 0) {
        --config_.rejectedBlockWrites;
        return {{comm::kNakByte, 0, 0}};
      }
      // A block written again at the same address replaces the earlier one.
      bootBlocks_[pendingBlockAddress_] = std::move(block);
      ++blocksSinceBootStart_;
      return {{kAck, 0, 0}};
    }
    default: return {};
  }
}

}  // namespace owb::sim
