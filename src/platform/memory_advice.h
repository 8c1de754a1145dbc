#pragma once
// Advice to the system on how a large block of memory will be used.

#include <cstddef>

namespace owb {

// Asks for the block [data, data + size) to be backed by huge pages where the system offers them
// on request (Linux's transparent huge pages in "madvise" mode): a block filled once from end to
// end, such as a study's counter memory read from its file, then costs a few page faults instead
// of one per 4 KB. Call it before the block is first written. Does nothing elsewhere or when the
// system declines.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace owb
