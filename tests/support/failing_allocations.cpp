/*
 * Replaces the global operator new and delete with versions built on malloc and free. A
 * FailingAllocations guard sets a process-wide size threshold: while it lives, every request of at
 * least that many bytes adds one to a counter and throws std::bad_alloc. Its destructor raises the
 * threshold back to the largest size_t.
 */
#include "support/failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace owb::test {
namespace {

// The largest size_t, so no request size reaches it.
constexpr std::size_t kNever = static_cast<std::size_t>(-1);
std::atomic<std::size_t> failFrom{kNever};
std::atomic<std::size_t> refusedCount{0};

}  // namespace

FailingAllocations::FailingAllocations(std::size_t fromBytes) {
  // The counter is reset before the threshold is set.
  refusedCount = 0;
  failFrom = fromBytes;
}

FailingAllocations::~FailingAllocations() {
  failFrom = kNever;
}

std::size_t FailingAllocations::refused() const {
  return refusedCount;
}

}  // namespace owb::test

// The replaced allocation functions; the standard operator delete frees what malloc gave.
void* operator new(std::size_t size) {
  if (size >= owb::test::failFrom.load(std::memory_order_relaxed)) {
    ++owb::test::refusedCount;
    throw std::bad_alloc();
  }
  // A zero-byte request asks malloc for one byte, so it still gets its own pointer.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  // Array requests pass through the same threshold and counter.
  return ::operator new(size);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
