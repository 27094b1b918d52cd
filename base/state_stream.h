// The state stream: one byte stream through which every emulated component
// saves and loads its fields.
//
// A component has one function, `<component>_saveload(record, stream)`, that
// transfers its fields in a fixed order; the stream's direction decides
// whether the bytes go out of the record (writing) or into it (reading). Save
// states, rewind, run-ahead and rollback all use it. Two kinds exist: memory
// (a buffer with a capacity; a null buffer only measures the size) and file.
// Errors are sticky: after the first short transfer every later one does
// nothing and the caller checks `error` once at the end.
//
//   void timer_saveload(Timer* t, StateStream* ss) {
//     ss_u8(ss, t->enabled);
//     ss_u16(ss, t->counter);
//   }
//
// Values are stored little-endian (the byte order of the hosts we run on).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "state streams assume a little-endian host");

struct StateStream {
  // Copies `count` bytes out of `data` (writing) or into it (reading).
  void (*func)(StateStream* ss, void* data, size_t count);
  // Copies bytes found `offset` bytes ahead of the position without moving;
  // null when the stream cannot look ahead.
  bool (*peek)(StateStream* ss, uint64_t offset, void* dst, size_t count);
  // Memory kind.
  uint8_t* base;
  uint64_t capacity;
  uint64_t pos;
  // File kind.
  FILE* file;
  uint8_t writing;
  uint8_t error;
  // A run-ahead rollback blob (memory only, never a file): the S-DSP's
  // output ring is left out and stays as it is.
  uint8_t rollback;
  // A rollback stream over the blob that last gave or took the big
  // memories' bytes (see WrittenPages), unchanged since: only the pages
  // written since then are copied.
  uint8_t pages_synced;
};

void memory_sli_func(StateStream* ss, void* data, size_t count);
bool memory_sli_peek(StateStream* ss, uint64_t offset, void* dst, size_t count);
void file_sli_func(StateStream* ss, void* data, size_t count);
bool file_sli_peek(StateStream* ss, uint64_t offset, void* dst, size_t count);

// A memory stream over [base, base + capacity); base null measures only.
StateStream StateStreamMemory(void* base, uint64_t capacity, bool writing);
// A file stream over an open file (the caller keeps ownership).
StateStream StateStreamFile(FILE* file, bool writing);

// Marks the stream failed (memory and file kinds).
void RtlStateStreamFail(StateStream* ss);
// For a reading stream without error, the bytes left; -1 otherwise.
int64_t RtlStateBytesRemaining(StateStream* ss);

// ---------------------------------------------------------------- field helpers
inline bool ss_loading(const StateStream* ss) { return !ss->writing; }
inline void ss_bytes(StateStream* ss, void* data, size_t count) { ss->func(ss, data, count); }

template <typename T>
inline void ss_value(StateStream* ss, T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  ss->func(ss, &v, sizeof(T));
}
inline void ss_u8(StateStream* ss, uint8_t& v) { ss_value(ss, v); }
inline void ss_u16(StateStream* ss, uint16_t& v) { ss_value(ss, v); }
inline void ss_u32(StateStream* ss, uint32_t& v) { ss_value(ss, v); }
inline void ss_u64(StateStream* ss, uint64_t& v) { ss_value(ss, v); }
inline void ss_f64(StateStream* ss, double& v) { ss_value(ss, v); }
inline void ss_bool(StateStream* ss, bool& v) {
  uint8_t b = v;
  ss_u8(ss, b);
  if (ss_loading(ss)) v = b != 0;
}
// `count` zero bytes written; skipped on load.
void ss_pad(StateStream* ss, size_t count);

// ---------------------------------------------------------------- written pages
// The pages of a big memory (work RAM, VRAM, sound RAM) stored to since a
// rollback blob last gave or took its bytes, so that the next rollback
// transfer against that same blob copies only those pages. Every path that
// stores to the memory marks the page of the first byte it stores
// (`written_mark`); a mark stands for its page and the kWrittenSpill bytes
// after it, so that a word or a three-byte push needs one mark. Writers of
// whole blocks mark the range they touch, or every page.
inline constexpr uint32_t kWrittenPages = 256;
inline constexpr uint32_t kWrittenSpill = 2;
// A plain record (zeroed: nothing marked, no blob agreeing), so that the
// records holding one stay plain.
struct WrittenPages {
  uint8_t page[kWrittenPages];
  // Where the memory's bytes lie in the blob it agrees with outside the
  // marked pages (their host address); 0 while no blob does.
  uint64_t synced_at;
};
// `index` is the byte's (or the unit's) index, `shift` the page's size in
// those units.
// The mark is stored through a type of its own (a uint8_t store may alias
// any object, so bodies reloaded their fields after each mark); the marks
// are read and cleared as uint8_t, which sees a store of any type.
enum class WrittenMark : uint8_t {};
inline void written_mark(WrittenPages* w, uint32_t index, uint32_t shift) {
  *reinterpret_cast<WrittenMark*>(&w->page[(index >> shift) & 0xFF]) = WrittenMark{1};
}
// written_mark for an index known to lie inside the memory.
inline void written_mark_inside(WrittenPages* w, uint32_t index, uint32_t shift) {
  *reinterpret_cast<WrittenMark*>(&w->page[index >> shift]) = WrittenMark{1};
}
// Units [first, first + count) of a memory of kWrittenPages << shift units.
void written_mark_range(WrittenPages* w, uint32_t first, uint32_t count, uint32_t shift);
// Every page, and no blob agrees with the memory any more (a reset, a
// load, a writer that does not say where).
void written_mark_all(WrittenPages* w);
// Whether the transfer of such a memory at the stream's position goes by
// pages: a rollback memory stream marked `pages_synced` whose blob holds
// the memory's bytes right here.
bool ss_written_by_pages(const StateStream* ss, const WrittenPages* w, size_t count);
// Copies the marked pages (with their spill) of the `count` bytes at
// `data` to or from the stream and moves past them; the caller has checked
// ss_written_by_pages. Loading with `changed`, tells whether the bytes
// taken differ from those that were there.
void ss_written_pages_only(StateStream* ss, uint8_t* data, size_t count, const WrittenPages* w, bool* changed);
// After a transfer of the memory that began at stream position `at` (of a
// memory stream; a file stream's position is not kept): a
// rollback memory stream leaves the memory and the blob agreeing (marks
// clear), a load of anything else marks every page; a failed stream marks
// every page and leaves no blob agreeing.
void written_after_transfer(const StateStream* ss, WrittenPages* w, uint64_t at);
// The `count` bytes at `data` (a memory of kWrittenPages pages): by pages
// where ss_written_by_pages allows it, whole otherwise, then
// written_after_transfer. `w` null: whole, nothing kept.
void ss_written_bytes(StateStream* ss, void* data, size_t count, WrittenPages* w);
