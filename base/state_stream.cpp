#include "base/state_stream.h"

#include <cstring>
#include <sys/stat.h>

void memory_sli_func(StateStream* ss, void* data, size_t count) {
  if (ss->error) return;
  uint64_t end = ss->pos + count;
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

StateStream StateStreamFile(FILE* file, bool writing) {
  StateStream ss{};
  ss.func = file_sli_func;
  ss.peek = file_sli_peek;
  ss.file = file;
  ss.writing = writing;
  return ss;
}

void RtlStateStreamFail(StateStream* ss) {
  if (ss->func == memory_sli_func || ss->func == file_sli_func) ss->error = 1;
}

int64_t RtlStateBytesRemaining(StateStream* ss) {
  if (ss->writing || ss->error) return -1;
  if (ss->func == memory_sli_func) return ss->base ? int64_t(ss->capacity - ss->pos) : -1;
  if (ss->func == file_sli_func) {
    long here = ftell(ss->file);
    struct stat st;
    if (here < 0 || fstat(fileno(ss->file), &st) != 0) return -1;
    return st.st_size >= here ? int64_t(st.st_size - here) : -1;
  }
  return -1;
}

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
