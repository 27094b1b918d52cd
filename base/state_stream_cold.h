// Writing streams into memory that is not read again soon (a rewind slot).
//
// A store to a line that is not in the cache first reads the line; a large
// copy into a cold buffer therefore moves its bytes twice and pushes the
// running machine's memory out of the cache. The copy here writes whole
// lines with stores that go around the cache instead.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/state_stream.h"

// Copies `count` bytes like memcpy, the whole cache lines of `dst` with
// stores that do not keep them in the cache (x86-64; elsewhere memcpy).
// Ordered before any later store when it returns.
void ss_copy_around_cache(void* dst, const void* src, size_t count);

// A writing memory stream over [base, base + capacity) (base null measures
// only) whose large blocks go through ss_copy_around_cache. It writes the
// bytes a StateStreamMemory stream does.
StateStream StateStreamColdMemory(void* base, uint64_t capacity);
