#pragma once

#include <cstddef>

namespace corvane {

// Blocks at least this large are mapped on their own and given back to the
// system as soon as they are freed.
inline constexpr std::size_t kMappedBlockBytes = 256 * 1024;

// Keeps the heap from holding on to what large blocks leave behind: a video
// frame and its conversions take a few MiB each. Left to its own rule, the
// allocator raises the size it maps on its own to that of the first large
// block freed, so that frames then come from the heaps of the threads that
// handle them; a thread's heap gives back its freed top only beyond a limit
// that rose with it, and never on a trim, so every bodycam share left tens of
// MiB resident in the heaps of its threads. Call before any thread starts.
void keep_large_blocks_mapped();

}  // namespace corvane
