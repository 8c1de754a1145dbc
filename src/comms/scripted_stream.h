#pragma once
// An in-process byte stream for tests: it records what the protocol writes and answers from a
// script. Each scripted reply "arrives" once the protocol has written its next request, so the
// purge a protocol does before a request never eats the reply to it; bytes fed with Feed are
// there at once. When a read finds too few bytes, the link's silence time-out passes on the
// injected clock instead of in real time.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "comms/byte_stream.h"
#include "comms/monotonic_clock.h"

namespace owb {

class ScriptedStream : public ByteStream {
 public:
  using Bytes = std::vector<std::uint8_t>;
  // Produces the answer to what was written since the last answer (a whole request).
  using Responder = std::function<Bytes(const Bytes& request)>;

  explicit ScriptedStream(ManualClock* clock = nullptr, std::uint32_t silenceMs = 200)
      : clock_(clock), silenceMs_(silenceMs) {}

  // Queues the answer to the next request.
  void Reply(Bytes bytes) { replies_.push_back(std::move(bytes)); }
  // Makes bytes available now (a unit that talks on its own, such as live lines).
  void Feed(const Bytes& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }
  // Answers every request through a function once the scripted replies are used up.
  void SetResponder(Responder responder) { responder_ = std::move(responder); }
  // Lets only this many more bytes be written; later writes come up short.
  void LimitWrites(std::size_t bytes) { writeLimit_ = bytes; }

  std::size_t Write(const std::uint8_t* data, std::size_t count) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  void Purge() override;

  // Every byte written so far, and the requests as separated by the reads between them.
  const Bytes& written() const { return written_; }
  const std::vector<Bytes>& requests() const { return requests_; }
  std::size_t pendingReplies() const { return replies_.size(); }
  std::size_t purgeCount() const { return purges_; }
  void ClearWritten() {
    written_.clear();
    requests_.clear();
  }

 private:
  void ReleaseReply();

  ManualClock* clock_;
  std::uint32_t silenceMs_;
  std::deque<Bytes> replies_;
  Responder responder_;
  std::deque<std::uint8_t> input_;
  Bytes written_;
  Bytes pendingRequest_;
  std::vector<Bytes> requests_;
  std::size_t writeLimit_ = static_cast<std::size_t>(-1);
  std::size_t purges_ = 0;
};

}  // namespace owb
