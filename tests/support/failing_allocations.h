#pragma once
// Running out of memory on demand, for programs that link owb_failing_allocations: while a
// guard is alive, operator new throws std::bad_alloc for every request of at least its size.

#include <cstddef>

namespace owb::test {

class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t fromBytes);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Requests refused since the guard was made.
  std::size_t refused() const;
};

}  // namespace owb::test
