// Frame dumps (host/framedump.h).
#include "host/framedump.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crc32.h"
#include "base/host_services.h"
#include "base/util.h"
#include "host/dump_bytes.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/ppu.h"

namespace {

// A longer directory is refused so that a path fits the 768 bytes in Open: 511, plus 7 for
// "/frame_", at most 10 digits and 10 for "_cgram.bin", makes 538.
constexpr size_t kDirMax = 511;
// Keeps the picture's byte count within 32 bits: 16384 * 16384 * 4 is 2^30.
constexpr int kMaxSide = 16384;

// The frame dump's settings and progress, in one record.
struct DumpState {
  char dir[kDirMax + 1];
  bool active;
  // Both ends belong to the range: 10 and 12 dump frames 10, 11 and 12. A first frame above the
  // last dumps none.
  uint32_t first, last = 0xFFFFFFFFu;
  bool pixels;
  bool video;
  bool write_failed_said;
};
DumpState s_dump_state;
constexpr DumpState* s_dump = &s_dump_state;

bool InRange(uint32_t frame) { return s_dump->active && frame >= s_dump->first && frame <= s_dump->last; }

// Base 0 reads "0x10" as 16 and "010" as 8. Text that is no number gives 0, not the fallback.
uint32_t RangeSwitch(const char* v, uint32_t fallback) {
  return v && *v ? uint32_t(strtoul(v, nullptr, 0)) : fallback;
}

// Opens a dump file; a failure is said once per run.
FILE* Open(uint32_t frame, const char* suffix) {
  char path[768];
  snprintf(path, sizeof path, "%s/frame_%06u%s", s_dump->dir, frame, suffix);
  FILE* f = OpenFileForWriting(path, "wb");
  if (!f && !s_dump->write_failed_said) {
    s_dump->write_failed_said = true;
    fprintf(stderr, "framedump: cannot write '%s' (%s); further failures are not reported\n", path, strerror(errno));
  }
  return f;
}

void Write(uint32_t frame, const char* suffix, const void* data, size_t size) {
  FILE* f = Open(frame, suffix);
  if (!f) return;
  const bool ok = fwrite(data, 1, size, f) == size;
  // fclose stands first in the test so the file is closed in either case. It also flushes, so a
  // full disk may show only here.
  if ((fclose(f) != 0 || !ok) && !s_dump->write_failed_said) {
    s_dump->write_failed_said = true;
    fprintf(stderr, "framedump: short write of frame %u%s; further failures are not reported\n", frame, suffix);
  }
}

}  // namespace

void framedump_callback(uint32_t frame, const uint8_t* wram) {
  if (!wram || !InRange(frame) || RtlSpeculativeFrame()) return;
  char json[160];
  const int n = snprintf(json, sizeof json, "{\n  \"frame\": %u,\n  \"wram_size\": %u,\n  \"crc32_wram\": \"0x%08X\"\n}\n",
                         frame, unsigned(kWorkRamSize), crc32_compute(wram, kWorkRamSize));
  Write(frame, ".json", json, size_t(n));
  Write(frame, "_wram.bin", wram, kWorkRamSize);
}

bool FrameDump_Init(const char* dir, const FrameDumpSwitches& switches) {
  if (!dir || !*dir) {
    fprintf(stderr, "framedump: no directory given; nothing is written\n");
    return false;
  }
  if (strlen(dir) > kDirMax) {
    fprintf(stderr, "framedump: directory refused, longer than %zu characters: %s\n", kDirMax, dir);
    return false;
  }
  snprintf(s_dump->dir, sizeof s_dump->dir, "%s", dir);
  // Just the text "1" switches this on; "true" or "01" leaves it off.
  s_dump->pixels = switches.pixels && !strcmp(switches.pixels, "1");
  s_dump->video = switches.video && !strcmp(switches.video, "1");
  s_dump->first = RangeSwitch(switches.start, 0);
  s_dump->last = RangeSwitch(switches.end, 0xFFFFFFFFu);
  struct stat st{};
  // mkdir makes one level only, so the parent must exist. A path that is already there passes only
  // when it is a directory.
  if (mkdir(s_dump->dir, 0755) != 0 && !(errno == EEXIST && stat(s_dump->dir, &st) == 0 && S_ISDIR(st.st_mode))) {
    fprintf(stderr, "framedump: cannot make the directory '%s' (%s); nothing is written\n", s_dump->dir, strerror(errno));
    return false;
  }
  // Set only once the directory is usable. Until then InRange is false and the dump functions
  // write nothing.
  s_dump->active = true;
  s_dump->write_failed_said = false;
  g_framedump_callback = framedump_callback;
  fprintf(stderr, "framedump: writing to '%s' frames %u..%u\n", s_dump->dir, s_dump->first, s_dump->last);
  return true;
}

void FrameDump_Present(uint32_t frame, const uint32_t* pixels, int pitch, int width, int height) {
  // The pitch is in bytes and must cover a full row: a width of 256 needs at least 1024.
  if (!s_dump->pixels || !pixels || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
      (long long)pitch < 4LL * width || !InRange(frame))
    return;
  FILE* f = Open(frame, ".bmp");
  if (!f) return;
  const uint32_t image = uint32_t(width) * uint32_t(height) * 4;
  uint8_t header[54];
  BmpHeader(header, width, -height, 32, image);
  bool ok = fwrite(header, 1, sizeof header, f) == sizeof header;
  for (int y = 0; y < height && ok; y++) {
    // Steps by the pitch but writes only `width` pixels, so padding at the row ends stays out of
    // the file. Rows of 32-bit pixels need no BMP padding of their own.
    const auto* row = reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch);
    ok = fwrite(row, 4, size_t(width), f) == size_t(width);
  }
  if ((fclose(f) != 0 || !ok) && !s_dump->write_failed_said) {
    s_dump->write_failed_said = true;
    fprintf(stderr, "framedump: short write of frame %u.bmp; further failures are not reported\n", frame);
  }
}

void FrameDump_Ppu(uint32_t frame, const Ppu* ppu) {
  if (!s_dump->pixels || !ppu || !InRange(frame)) return;
  if (!s_dump->video) return;
  // Static to keep the 64 KB off the stack; the next call overwrites it. The words go through
  // PutLe so the file is little-endian on any host.
  static uint8_t vram[sizeof ppu->vram];
  for (size_t i = 0; i < 0x8000; i++) PutLe(vram + 2 * i, ppu->vram[i], 2);
  Write(frame, "_vram.bin", vram, sizeof vram);
  uint8_t cgram[512];
  for (size_t i = 0; i < 256; i++) PutLe(cgram + 2 * i, ppu->cgram[i], 2);
  Write(frame, "_cgram.bin", cgram, sizeof cgram);
  char line[640];
  // Split registers are joined with the lower-numbered one in the low byte: 0x21 and 0x43 become
  // tile address 0x4321, printed as 17185. The line buffer must grow with any field added, since n
  // is also the length written.
  const int n = snprintf(
      line, sizeof line,
      "{\"frame\":%u,\"bgmode\":%u,\"bg_tile_address\":%u,\"bg_maps\":[%u,%u,%u,%u],\"hscroll\":[%u,%u,%u,%u],"
      "\"vscroll\":[%u,%u,%u,%u],\"screen_enabled\":[%u,%u],\"screen_windowed\":[%u,%u],\"cgadsub\":%u,"
      "\"cgwsel\":%u,\"fixed_color\":%u,\"windowsel\":%u,\"window_positions\":[%u,%u,%u,%u]}\n",
      frame, ppu->bgmode, unsigned(ppu->bg12nba | ppu->bg34nba << 8), ppu->bgsc[0], ppu->bgsc[1], ppu->bgsc[2],
      ppu->bgsc[3], ppu->bg_hofs[0], ppu->bg_hofs[1], ppu->bg_hofs[2], ppu->bg_hofs[3], ppu->bg_vofs[0],
      ppu->bg_vofs[1], ppu->bg_vofs[2], ppu->bg_vofs[3], ppu->tm, ppu->ts, ppu->tmw, ppu->tsw, ppu->cgadsub,
      ppu->cgwsel, ppu->fixed_color, unsigned(ppu->w12sel | ppu->w34sel << 8 | ppu->wobjsel << 16), ppu->wh[0],
      ppu->wh[1], ppu->wh[2], ppu->wh[3]);
  Write(frame, "_ppu.json", line, size_t(n));
}
