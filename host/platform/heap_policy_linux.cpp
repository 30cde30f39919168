#include <malloc.h>

#include <iostream>

#include "platform/heap_policy.h"

namespace corvane {

void keep_large_blocks_mapped() {
  // A threshold set here is fixed: the allocator no longer moves it.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes)) != 1) {
    std::cerr << "corvane: the heap kept its own threshold for mapped blocks" << std::endl;
  }
}

}  // namespace corvane
