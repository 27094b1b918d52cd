/*
 * Moves state bytes between live data and a memory blob or a stdio file, in the direction given by
 * the stream's writing flag. The StateStream makers choose the transfer and peek functions, and
 * callers go through ss->func, so one sequence of fields serves both saving and loading. A failed
 * transfer sets error, after which these transfers do nothing, so a caller can test it once at the
 * end. For rollback streams, WrittenPages records what was written since data and blob last
 * agreed, and where that blob lies, so ss_written_bytes can copy the marked pages alone.
 */
#include "base/state_stream.h"

#include <cstring>
#include <sys/stat.h>

#include "base/state_stream_cold.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// Streaming stores need an aligned destination, so a head copy first brings d to a 64-byte
// boundary: an address ending in 0x30 gets 16 bytes, an aligned one none. The source may stay
// unaligned, hence the loadu loads.
void ss_copy_around_cache(void* dst, const void* src, size_t count) {
#if defined(__x86_64__)
  auto* d = static_cast<uint8_t*>(dst);
  auto* s = static_cast<const uint8_t*>(src);
  // The partial lines at either end go through the cache: a line written
  // partly by streaming stores would be merged in memory.
  size_t head = (64 - (uintptr_t(d) & 63)) & 63;
  if (head >= count) {
    memcpy(d, s, count);
    return;
  }
  memcpy(d, s, head);
  d += head, s += head, count -= head;
  for (size_t lines = count / 64; lines; lines--, d += 64, s += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + 48), e);
  }
  // Streaming stores are weakly ordered; the fence puts them before any later store, such as one
  // that tells another thread the blob is complete.
  _mm_sfence();
  memcpy(d, s, count & 63);
#else
  memcpy(dst, src, count);
#endif
}

// A null base while writing only measures: pos advances and nothing is copied, so the final pos is
// the size needed. A refused transfer leaves pos where it was and copies nothing.
void memory_sli_func(StateStream* ss, void* data, size_t count) {
  if (ss->error) return;
  uint64_t end = ss->pos + count;
  // Catches a sum that wrapped past 64 bits, which would otherwise pass the capacity test.
  if (end < ss->pos) { ss->error = 1; return; }
  if (!ss->base) {
    if (ss->writing) ss->pos = end;
    else ss->error = 1;
    return;
  }
  if (end > ss->capacity) { ss->error = 1; return; }
  if (count) {
    if (ss->writing) memcpy(ss->base + ss->pos, data, count);
    else memcpy(data, ss->base + ss->pos, count);
  }
  ss->pos = end;
}

namespace {

// The smallest block a cold stream writes around the cache; the small
// fields between the big memories go through the cache.
constexpr size_t kColdCopyMin = 4096;

// Never looks at writing, so it suits write streams alone. Small blocks, measuring and every
// failing case go to memory_sli_func, which keeps the error rules in one place. The capacity test
// subtracts instead of adding, so it cannot wrap.
void memory_cold_sli_func(StateStream* ss, void* data, size_t count) {
  if (count < kColdCopyMin || ss->error || !ss->base || ss->pos > ss->capacity || count > ss->capacity - ss->pos)
    return memory_sli_func(ss, data, count);
  ss_copy_around_cache(ss->base + ss->pos, data, count);
  ss->pos += count;
}

// Both memory kinds.
bool memory_kind(const StateStream* ss) { return ss->func == memory_sli_func || ss->func == memory_cold_sli_func; }

}  // namespace

// offset counts from the current position. Neither pos nor error changes, so a failed peek leaves
// the stream usable.
bool memory_sli_peek(StateStream* ss, uint64_t offset, void* dst, size_t count) {
  if (ss->writing || ss->error || !ss->base) return false;
  uint64_t start = ss->pos + offset;
  uint64_t end = start + count;
  if (start < ss->pos || end < start || end > ss->capacity) return false;
  memcpy(dst, ss->base + start, count);
  return true;
}

void file_sli_func(StateStream* ss, void* data, size_t count) {
  if (ss->error || !count) return;
  size_t n = ss->writing ? fwrite(data, 1, count, ss->file) : fread(data, 1, count, ss->file);
  if (n != count) ss->error = 1;
}

// Seeks back even after a short read, so that the next transfer starts where it would have without
// the peek.
bool file_sli_peek(StateStream* ss, uint64_t offset, void* dst, size_t count) {
  if (ss->writing || ss->error) return false;
  long here = ftell(ss->file);
  if (here < 0 || fseek(ss->file, long(offset), SEEK_CUR) != 0) return false;
  size_t n = fread(dst, 1, count, ss->file);
  bool back = fseek(ss->file, here, SEEK_SET) == 0;
  return back && n == count;
}

StateStream StateStreamMemory(void* base, uint64_t capacity, bool writing) {
  StateStream ss{};
  ss.func = memory_sli_func;
  ss.peek = memory_sli_peek;
  ss.base = static_cast<uint8_t*>(base);
  ss.capacity = capacity;
  ss.writing = writing;
  return ss;
}

StateStream StateStreamColdMemory(void* base, uint64_t capacity) {
  StateStream ss = StateStreamMemory(base, capacity, true);
  ss.func = memory_cold_sli_func;
  return ss;
}

StateStream StateStreamFile(FILE* file, bool writing) {
  StateStream ss{};
  ss.func = file_sli_func;
  ss.peek = file_sli_peek;
  ss.file = file;
  ss.writing = writing;
  return ss;
}

// Streams with some other transfer function are left alone.
void RtlStateStreamFail(StateStream* ss) {
  if (memory_kind(ss) || ss->func == file_sli_func) ss->error = 1;
}

// -1 means unknown, not empty; a stream read exactly to its end gives 0.
int64_t RtlStateBytesRemaining(StateStream* ss) {
  if (ss->writing || ss->error) return -1;
  if (memory_kind(ss)) return ss->base ? int64_t(ss->capacity - ss->pos) : -1;
  if (ss->func == file_sli_func) {
    long here = ftell(ss->file);
    struct stat st;
    if (here < 0 || fstat(fileno(ss->file), &st) != 0) return -1;
    return st.st_size >= here ? int64_t(st.st_size - here) : -1;
  }
  return -1;
}

// Goes through func in pieces of at most 64 bytes, so it works for any stream kind: 100 bytes go
// as 64 and 36. Reading discards the bytes without checking that they are zero.
void ss_pad(StateStream* ss, size_t count) {
  static const uint8_t kZero[64] = {};
  uint8_t sink[64];
  while (count) {
    size_t n = count < sizeof(sink) ? count : sizeof(sink);
    if (ss->writing) ss->func(ss, const_cast<uint8_t*>(kZero), n);
    else ss->func(ss, sink, n);
    count -= n;
  }
}

// ---------------------------------------------------------------- written pages

void written_mark_range(WrittenPages* w, uint32_t first, uint32_t count, uint32_t shift) {
  if (!count) return;
  // Widened to 64 bits so that a range ending near the top of the 32-bit space does not wrap.
  const uint64_t last = uint64_t(first) + count - 1;
  // A range touching this many pages marks the whole table, which also bounds the loop below.
  if ((last >> shift) - (first >> shift) >= kWrittenPages - 1) return written_mark_all(w);
  // Page numbers wrap at 256. With shift 8, first 0x1FE and count 4 end at 0x201, so pages 1 and 2
  // are marked.
  for (uint64_t p = first >> shift; p <= last >> shift; p++) w->page[p & 0xFF] = 1;
}

// Zero matches no blob address, so the next transfer is a full one.
void written_mark_all(WrittenPages* w) {
  memset(w->page, 1, sizeof w->page);
  w->synced_at = 0;
}

// Copying by pages is right only against the very blob address last synced with; any other blob
// may differ in unmarked pages too. count must divide evenly into pages.
bool ss_written_by_pages(const StateStream* ss, const WrittenPages* w, size_t count) {
  if (!ss->rollback || !ss->pages_synced || ss->error || !ss->base || !memory_kind(ss)) return false;
  if (count % kWrittenPages || count > ss->capacity || ss->pos > ss->capacity - count) return false;
  return w->synced_at == uint64_t(uintptr_t(ss->base + ss->pos));
}

// Has no checks of its own: ss_written_by_pages must have accepted the same stream, count and
// table first. Adjacent marked pages are joined into one copy.
void ss_written_pages_only(StateStream* ss, uint8_t* data, size_t count, const WrittenPages* w, bool* changed) {
  const size_t page = count / kWrittenPages;
  uint8_t* const blob = ss->base + ss->pos;
  for (uint32_t p = 0; p < kWrittenPages;) {
    if (!w->page[p]) {
      p++;
      continue;
    }
    uint32_t q = p + 1;
    while (q < kWrittenPages && w->page[q]) q++;
    // Each run also carries kWrittenSpill bytes beyond its last page, cut at count so that the
    // final page does not overrun.
    const size_t lo = p * page, end = q * page + kWrittenSpill, hi = end < count ? end : count;
    if (ss->writing) {
      memcpy(blob + lo, data + lo, hi - lo);
    } else {
      // Must compare before the copy makes both sides equal; once a difference is found, later
      // runs skip the comparison.
      if (changed && !*changed) *changed = memcmp(data + lo, blob + lo, hi - lo) != 0;
      memcpy(data + lo, blob + lo, hi - lo);
    }
    p = q;
  }
  ss->pos += count;
}

// at is the position before the transfer, since pos has moved on by now. After an error the data
// may be half replaced, so everything is marked. A plain save changes no live data and leaves
// marks and sync address alone; a plain load replaces the data, so every page is marked.
void written_after_transfer(const StateStream* ss, WrittenPages* w, uint64_t at) {
  if (ss->error) {
    written_mark_all(w);
  } else if (ss->rollback && ss->base && memory_kind(ss)) {
    memset(w->page, 0, sizeof w->page);
    w->synced_at = uint64_t(uintptr_t(ss->base + at));
  } else if (!ss->writing) {
    written_mark_all(w);
  }
}

// A null table means a plain transfer without tracking.
void ss_written_bytes(StateStream* ss, void* data, size_t count, WrittenPages* w) {
  if (!w) return ss->func(ss, data, count);
  const uint64_t at = ss->pos;
  if (ss_written_by_pages(ss, w, count)) ss_written_pages_only(ss, static_cast<uint8_t*>(data), count, w, nullptr);
  else ss->func(ss, data, count);
  written_after_transfer(ss, w, at);
}
