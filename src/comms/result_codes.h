#pragma once
// Result codes of every counter operation: 0 success, negative for local failures, 100 and up
// for what the unit answered. Compound operations return the number of their failing step.

namespace owb::comm {

inline constexpr int kSuccess = 0;
inline constexpr int kInvalidArgument = -1;   // missing buffer, table row 0, dwell out of range
inline constexpr int kShortWrite = -2;        // fewer bytes written than requested
inline constexpr int kNotAvailable = -20;     // not offered by the older protocol
inline constexpr int kNak = 100;              // the unit refused (0x15)
inline constexpr int kUnexpectedByte = 101;   // not ACK, or a malformed live line
inline constexpr int kNoReply = 102;          // no reply byte arrived
inline constexpr int kIncomplete = 103;       // a reply arrived incomplete
inline constexpr int kBadReply = 104;         // unexpected length or content
inline constexpr int kChecksum = 105;         // checksum mismatch
inline constexpr int kCancelled = 120;        // the unit answered CAN (0x18)
inline constexpr int kLocked = 121;           // ESC (0x1B): locked, a password is wanted first

// Control bytes of both protocols.
inline constexpr unsigned char kAck = 0x06;
inline constexpr unsigned char kNakByte = 0x15;
inline constexpr unsigned char kCan = 0x18;
inline constexpr unsigned char kEsc = 0x1B;

}  // namespace owb::comm
