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
