/*
 * Simulates a unit by holding written bytes as one pending request until the protocol next reads,
 * then appending the scripted or computed answer to the input queue. A read that comes up short
 * advances the manual clock by the silence time-out.
 */
#include "comms/scripted_stream.h"

#include <algorithm>

namespace owb {

std::size_t ScriptedStream::Write(const std::uint8_t* data, std::size_t count) {
  std::size_t n = std::min(count, writeLimit_);
  // The all-ones limit means unlimited and is never decremented. For example, a limit of 5 lets a
  // 7-byte write through as 5, and later writes give 0.
  if (writeLimit_ != static_cast<std::size_t>(-1)) writeLimit_ -= n;
  written_.insert(written_.end(), data, data + n);
  pendingRequest_.insert(pendingRequest_.end(), data, data + n);
  return n;
}

void ScriptedStream::ReleaseReply() {
  // Nothing was written since the last read, so there is no new request and no reply is taken from
  // the script.
  if (pendingRequest_.empty()) return;
  requests_.push_back(pendingRequest_);
  Bytes answer;
  if (!replies_.empty()) {
    answer = std::move(replies_.front());
    replies_.pop_front();
  } else if (responder_) {
    answer = responder_(pendingRequest_);
  }
  pendingRequest_.clear();
  input_.insert(input_.end(), answer.begin(), answer.end());
}

std::size_t ScriptedStream::Read(std::uint8_t* buffer, std::size_t count) {
  ReleaseReply();
  std::size_t n = std::min(count, input_.size());
  std::copy_n(input_.begin(), n, buffer);
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
  // The real link waits out its silence time-out before it returns short.
  if (n < count && clock_ != nullptr) clock_->Advance(silenceMs_);
  return n;
}

void ScriptedStream::Purge() {
  ++purges_;
  input_.clear();
}

}  // namespace owb
