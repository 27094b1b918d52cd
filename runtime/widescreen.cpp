// The present path and its BMP frame dumps (see widescreen.h).
#include "runtime/widescreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/cpu_state.h"
#include "runtime/rtl_state.h"
#include "runtime/runtime_switches.h"
#include "base/util.h"

using namespace runtime_rtl;

namespace {

// This file's part of the rtl library's record (rtl_state.h).
constexpr BmpDumpConfig& s_bmp = g_rtl.bmp;

// Gives the fallback when the switch is unset, empty or does not start with a number. Text after
// the digits is ignored: "12x" gives 12.
int64_t env_number(RuntimeSwitch which, int64_t fallback) {
  const char* v = runtime_switch(which);
  if (!v || !*v) return fallback;
  char* endp = nullptr;
  const long long n = std::strtoll(v, &endp, 10);
  return endp == v ? fallback : int64_t(n);
}

// A copy of a switch's text, kept for the run ("" when unset).
const char* env_text(RuntimeSwitch which) {
  const char* v = runtime_switch(which);
  // If the copy cannot be made, the switch counts as unset.
  char* copy = v && *v ? strdup(v) : nullptr;
  return copy ? copy : "";
}

void read_config() {
  s_bmp.read = true;
  s_bmp.file = env_text(RuntimeSwitch::kFrameBmp);
  s_bmp.file_frame = env_number(RuntimeSwitch::kFrameBmpFrame, -1);
  s_bmp.dir = env_text(RuntimeSwitch::kFrameBmpDir);
  s_bmp.next = env_number(RuntimeSwitch::kFrameBmpStart, 0);
  s_bmp.end = env_number(RuntimeSwitch::kFrameBmpEnd, 2147483647);
  s_bmp.step = env_number(RuntimeSwitch::kFrameBmpStep, 60);
  // The dump loop in RtlWidescreenPresent advances by this step, so zero or a negative value would
  // keep it from ending.
  if (s_bmp.step < 1) s_bmp.step = 60;
}

void dump(const char* path, const uint32_t* src, int width, int height) {
  if (!rtl_write_bmp(path, src, width, height)) std::fprintf(stderr, "[bmp] could not write %s\n", path);
}

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
// Lowest byte first, as BMP requires, whatever the host's byte order: 54 becomes 36 00 00 00.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

bool rtl_write_bmp(const char* path, const uint32_t* pixels, int width, int height) {
  if (!path || !pixels || width <= 0 || height <= 0) return false;
  const uint64_t image = uint64_t(width) * uint64_t(height) * 4;
  // Keeps the sizes within the header's 32-bit fields. A 256 by 224 image has 229,376 pixel bytes
  // and makes a file of 229,430.
  if (image > 0x7FFFFFFF) return false;
  uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  put32(header + 2, uint32_t(54 + image));
  // Pixels start after the 14-byte file header and the 40-byte info header. Rows of 32-bit pixels
  // need no padding.
  put32(header + 10, 54);
  put32(header + 14, 40);
  put32(header + 18, uint32_t(width));
  put32(header + 22, uint32_t(-height));  // negative: rows from the top
  put16(header + 26, 1);
  put16(header + 28, 32);
  put32(header + 34, uint32_t(image));
  FILE* f = OpenFileForWriting(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header) &&
            std::fwrite(pixels, 1, size_t(image), f) == size_t(image);
  // Buffered data may fail to reach the file only at the close, so its result counts too. fclose
  // stands first so that it runs even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

void RtlWidescreenPresent(void* dst, int dst_pitch, const uint32_t* src, int width, int height) {
  if (!dst || !src || width <= 0 || height <= 0) return;
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; y++, row += dst_pitch) memcpy(row, src + size_t(y) * width, size_t(width) * 4);

  if (!s_bmp.read) read_config();
  const int64_t frame = snes_frame_counter;
  if (*s_bmp.file) {
    if (s_bmp.file_frame < 0) {
      // The count is raised after this test, so presentations 0, 60, 120 and so on are dumped,
      // starting with the very first.
      if (s_bmp.presentations % 60 == 0) dump(s_bmp.file, src, width, height);
    } else if (!s_bmp.file_done && frame >= s_bmp.file_frame) {
      s_bmp.file_done = true;
      dump(s_bmp.file, src, width, height);
    }
  }
  s_bmp.presentations++;
  if (*s_bmp.dir) {
    char path[4096];
    // Frame numbers that were skipped all get the current image. With start 0 and step 60, a first
    // presentation at frame 130 writes files 0, 60 and 120 alike and leaves 180 as the next.
    while (frame >= s_bmp.next && s_bmp.next <= s_bmp.end) {
      std::snprintf(path, sizeof(path), "%s/frame_%06d.bmp", s_bmp.dir, int(s_bmp.next));
      dump(path, src, width, height);
      s_bmp.next += s_bmp.step;
    }
  }
}
