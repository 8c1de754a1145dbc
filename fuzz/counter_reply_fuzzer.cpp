// Whatever a counter (or line noise) answers: the bytes are served as the replies to the
// identification and status requests of both protocols, and to page reads. No answer may make
// the protocols read or write outside their buffers, and they must end with a result code.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "comms/frame_codec.h"
#include "comms/new_qvk_protocol.h"
#include "comms/old_qvk_protocol.h"
#include "comms/result_codes.h"
#include "comms/scripted_stream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// What a single exchange ends in.
bool IsResultCode(int result) {
  using namespace owb::comm;
  for (int code : {kSuccess, kInvalidArgument, kShortWrite, kNotAvailable, kNak, kUnexpectedByte,
                   kNoReply, kIncomplete, kBadReply, kChecksum, kCancelled, kLocked}) {
    if (result == code) return true;
  }
  return false;
}

// The reads of the unit information and status run several steps and may also give the number
// of the step that failed.
bool IsResultCodeOrStep(int result) {
  return IsResultCode(result) || (result >= 1 && result <= 9);
}

// Splits the input into replies: each starts with a length byte.
void ServeReplies(owb::ScriptedStream& stream, const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t length = data[pos++];
    if (length > size - pos) length = size - pos;
    stream.Reply(std::vector<std::uint8_t>(data + pos, data + pos + length));
    pos += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  owb::ManualClock clock;
  owb::FixedWallClock wall({2026, 3, 14, 12, 0, 0, 0});
  owb::ScriptedStream stream(&clock);
  owb::DeviceData unit;
  owb::DeviceData settings;
  ServeReplies(stream, data + 1, size - 1);

  std::vector<std::uint8_t> page(65535 + 16);
  if ((data[0] & 1) != 0) {
    owb::NewQVKProtocol protocol(&clock, &wall);
    protocol.Bind(&unit, &settings, &stream);
    Check(IsResultCodeOrStep(protocol.ReadUnitInfo()));
    Check(IsResultCodeOrStep(protocol.ReadUnitStatus()));
    Check(IsResultCode(protocol.ReadLive()));
    Check(IsResultCode(protocol.ReadTables()));
    Check(IsResultCode(protocol.ReadFlashPage(0, page)));
    Check(IsResultCode(protocol.ReadFlashPage(owb::kPartialBuffer, page)));
    Check(IsResultCode(protocol.ReadNandPage(1, 2, page)));
    Check(IsResultCode(protocol.ReadNandPage(owb::kPartialBuffer, owb::kPartialBuffer, page)));
  } else {
    owb::OldQVKProtocol protocol(&clock, &wall);
    protocol.Bind(&unit, &settings, &stream);
    Check(IsResultCodeOrStep(protocol.ReadUnitInfo()));
    Check(IsResultCode(protocol.ReadFlashPage(0, page)));
    unit.identity.deviceKind = 2;
    Check(IsResultCode(protocol.ReadLive()));
  }

  // The same bytes as requests reaching a unit.
  owb::qvk::RequestParser parser;
  for (std::size_t i = 1; i < size; ++i) parser.Feed(data[i]);
  return 0;
}
