#include <malloc.h>

#include "platform/heap_policy.h"

namespace corvane {

void keep_large_blocks_mapped() {
  // A threshold set here is fixed: the allocator no longer moves it. Best
  // effort: an allocator that takes no such setting (a sanitizer's) keeps
  // its own way.
  (void)mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
}

}  // namespace corvane
