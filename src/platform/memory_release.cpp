#include "platform/memory_release.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace owb {

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // Setting the limit fixes it: blocks of 256 KB and more are mapped on their own and unmapped
  // when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace owb
