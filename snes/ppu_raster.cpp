// Raster recorder, register write log and extra objects.
//
// Index of this file:
// [SECTION] Raster fields
// [SECTION] Recording
// [SECTION] Replay
// [SECTION] Debug dump
// [SECTION] Register write log
// [SECTION] Extra objects

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "snes/ppu.h"
#include "snes/ppu_wlog.h"
#include "snes/snes.h"

uint32_t snes_frame_counter = 0;
uint8_t g_velkor_last_hdmaen = 0;
SnesQuietStretch g_snes_quiet{};  // the beam's, which the machine core notes and forgets
uint8_t g_ppu_wlog_src = kPpuWlogCpu;
constinit PpuWriteTaps g_ppu_taps;
PpuWriteLog g_ppu_wlog;

//-----------------------------------------------------------------------------
// [SECTION] Raster fields
//-----------------------------------------------------------------------------

namespace {

struct RasterEntry {
  uint16_t line;     // field line
  uint16_t address;  // $2100-$2133 or $420C
  uint8_t value;
  uint8_t spare;
};
static_assert(sizeof(RasterEntry) == 6);

struct RasterField {
  uint8_t regs[kPpuRegBlockSize];  // register block at the field's start
  uint8_t scroll_latch;
  uint8_t hscroll_latch;
  uint8_t m7_latch;
  uint8_t last_hdmaen;
  int32_t count;
  uint32_t dropped;
  RasterEntry entries[kRasterFieldEntries];
};

// Live port latches saved around a replay: replayed address writes must not
// move them (the VRAM address has advanced by data writes and DMA since).
struct RasterPort {
  uint8_t oam_addr, oam_in_high, oam_second, oam_low_latch;
  uint16_t vram_addr, vram_read_latch;
};

// The PPU's register history, one for the process as the PPU a frame is
// drawn from is one: the two raster fields (the one recording, the one
// completed that a replay draws) with their switches, and the register
// write log's ring. Every field starts at zero.
struct RegisterHistory {
  RasterField field[2];
  bool raster_armed;
  bool raster_rendering;
  int raster_cur;
  bool raster_have_completed;
  int raster_render;
  int raster_next;
  bool raster_hdmaen_pending;
  uint8_t raster_hdmaen;
  RasterPort raster_port;
};
RegisterHistory s_history;
// The raster fields and the recorder's state by their own names.
constexpr RasterField (&s_field)[2] = s_history.field;
constexpr bool& s_raster_armed = s_history.raster_armed;
constexpr bool& s_raster_rendering = s_history.raster_rendering;
constexpr int& s_raster_cur = s_history.raster_cur;
constexpr bool& s_raster_have_completed = s_history.raster_have_completed;
constexpr int& s_raster_render = s_history.raster_render;
constexpr int& s_raster_next = s_history.raster_next;
constexpr bool& s_raster_hdmaen_pending = s_history.raster_hdmaen_pending;
constexpr uint8_t& s_raster_hdmaen = s_history.raster_hdmaen;
constexpr RasterPort& s_raster_port = s_history.raster_port;
// The register write log (snes/ppu_wlog.h) by its own names.
constexpr RegisterWriteLogEntry (&s_wlog)[kPpuWlogEntries] = g_ppu_wlog.entries;
constexpr uint64_t& s_wlog_head = g_ppu_wlog.head;
constexpr uint32_t& s_wlog_line_frame = g_ppu_wlog.line_frame;
constexpr int& s_wlog_line = g_ppu_wlog.line;

constexpr uint16_t kHdmaenAddress = 0x420C;

// Field lines run from the start of vertical blank (scanline 225) to
// scanline 224 of the next frame.
inline int field_line(int scanline) { return scanline >= 225 ? scanline - 225 : scanline + 37; }
inline int scanline_of_field_line(int line) { return line < 37 ? line + 225 : line - 37; }

void snapshot_into(RasterField& f, const Ppu* ppu) {
  memcpy(f.regs, ppu_reg_block(ppu), kPpuRegBlockSize);
  f.scroll_latch = ppu->scroll_latch;
  f.hscroll_latch = ppu->hscroll_latch;
  f.m7_latch = ppu->m7_latch;
  f.last_hdmaen = g_velkor_last_hdmaen;
  f.count = 0;
  f.dropped = 0;
}

// Writes one recorded register change with the replay's source tag.
inline void replay_write(Ppu* ppu, const RasterEntry& e) {
  uint8_t saved = g_ppu_wlog_src;
  g_ppu_wlog_src = kPpuWlogReplay;
  ppu_write(ppu, uint8_t(e.address), e.value);
  g_ppu_wlog_src = saved;
}

// The stores' copy of the two switches (PpuWriteTaps::raster_recording).
inline void note_recording() { g_ppu_taps.raster_recording = s_raster_armed && !s_raster_rendering; }

}  // namespace

void ppu_rasterReset() {
  memset(s_field, 0, sizeof(s_field));
  s_raster_armed = false;
  s_raster_rendering = false;
  note_recording();
  s_raster_cur = 0;
  s_raster_have_completed = false;
  s_raster_render = 0;
  s_raster_next = 0;
  s_raster_hdmaen_pending = false;
  s_raster_hdmaen = 0;
  memset(&s_raster_port, 0, sizeof(s_raster_port));
}

//-----------------------------------------------------------------------------
// [SECTION] Recording
//-----------------------------------------------------------------------------

void ppu_rasterBegin(Ppu* ppu) {
  s_raster_rendering = false;
  note_recording();
  if (s_raster_armed || !ppu) return;
  s_raster_armed = true;
  note_recording();
  snapshot_into(s_field[0], ppu);
  s_raster_cur = 0;
  s_raster_have_completed = false;
}

void ppu_rasterFieldBoundary() {
  const Snes* machine = ppu_machine();
  if (!s_raster_armed || !machine || !machine->ppu) return;
  s_raster_cur ^= 1;
  snapshot_into(s_field[s_raster_cur], machine->ppu);
  s_raster_have_completed = true;
  s_raster_rendering = false;
  note_recording();
}

void ppu_rasterRecord(uint16_t address, int scanline, uint8_t value) {
  if (!s_raster_armed || s_raster_rendering || g_ppu_wlog_src == kPpuWlogReplay) return;
  if (address != kHdmaenAddress) {
    if (address < 0x2100 || address > 0x2133) return;
    // Data ports are not replayable: their effect lives in memory.
    if (address == 0x2104 || address == 0x2118 || address == 0x2119 || address == 0x2121 ||
        address == 0x2122)
      return;
  }
  RasterField& f = s_field[s_raster_cur];
  if (f.count >= kRasterFieldEntries) {
    f.dropped++;
    return;
  }
  f.entries[f.count++] = RasterEntry{uint16_t(field_line(scanline)), address, value, 0};
}

//-----------------------------------------------------------------------------
// [SECTION] Replay
//-----------------------------------------------------------------------------

void ppu_rasterRenderBegin(Ppu* ppu) {
  if (!s_raster_armed || !ppu) return;
  s_raster_render = s_raster_have_completed ? (s_raster_cur ^ 1) : s_raster_cur;
  s_raster_port = {ppu->oam_addr, ppu->oam_in_high, ppu->oam_second, ppu->oam_low_latch,
                   ppu->vram_addr,  ppu->vram_read_latch};
  const RasterField& f = s_field[s_raster_render];
  memcpy(ppu_reg_block(ppu), f.regs, kPpuRegBlockSize);
  ppu->scroll_latch = f.scroll_latch;
  ppu->hscroll_latch = f.hscroll_latch;
  ppu->m7_latch = f.m7_latch;
  s_raster_rendering = true;
  note_recording();
  s_raster_hdmaen_pending = false;
  s_raster_next = 0;
}

void ppu_rasterApplyLine(Ppu* ppu, int line) {
  if (!s_raster_rendering || !ppu) return;
  const RasterField& f = s_field[s_raster_render];
  int limit = field_line(line);
  while (s_raster_next < f.count && f.entries[s_raster_next].line <= limit) {
    const RasterEntry& e = f.entries[s_raster_next++];
    if (e.address == kHdmaenAddress) {
      s_raster_hdmaen_pending = true;
      s_raster_hdmaen = e.value;
    } else {
      replay_write(ppu, e);
    }
  }
}

int ppu_rasterHdmaenAtFrameStart(uint8_t* value) {
  if (!s_raster_rendering) return 0;
  const RasterField& f = s_field[s_raster_render];
  uint8_t v = f.last_hdmaen;
  for (int i = 0; i < f.count && f.entries[i].line < field_line(0); i++)
    if (f.entries[i].address == kHdmaenAddress) v = f.entries[i].value;
  if (value) *value = v;
  return 1;
}

int ppu_rasterTakeHdmaen(uint8_t* value) {
  if (!s_raster_hdmaen_pending) return 0;
  s_raster_hdmaen_pending = false;
  if (value) *value = s_raster_hdmaen;
  return 1;
}

void ppu_rasterRenderEnd(Ppu* ppu) {
  if (!s_raster_rendering) return;
  s_raster_rendering = false;
  note_recording();
  if (!ppu) return;
  if (s_raster_render != s_raster_cur) {
    // Bring the registers back to their live values: those at the last
    // vertical blank, then the writes made since. Replaying the writes alone
    // would build on where the drawn field ended, and that field's writes on
    // line 224 (after the last line drawn) were never replayed: they would be
    // lost from the live registers, and from every second field after it.
    const RasterField& live = s_field[s_raster_cur];
    memcpy(ppu_reg_block(ppu), live.regs, kPpuRegBlockSize);
    ppu->scroll_latch = live.scroll_latch;
    ppu->hscroll_latch = live.hscroll_latch;
    ppu->m7_latch = live.m7_latch;
    for (int i = 0; i < live.count; i++)
      if (live.entries[i].address != kHdmaenAddress) replay_write(ppu, live.entries[i]);
  }
  ppu->oam_addr = s_raster_port.oam_addr;
  ppu->oam_in_high = s_raster_port.oam_in_high != 0;
  ppu->oam_second = s_raster_port.oam_second != 0;
  ppu->oam_low_latch = s_raster_port.oam_low_latch;
  ppu->vram_addr = s_raster_port.vram_addr;
  ppu->vram_read_latch = s_raster_port.vram_read_latch;
}

//-----------------------------------------------------------------------------
// [SECTION] Debug dump
//-----------------------------------------------------------------------------

namespace {

// Appends formatted text to a bounded buffer; never writes past `size`.
struct Appender {
  char* buf;
  size_t size;
  size_t pos;
  size_t room() const { return pos < size ? size - pos : 0; }
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (room() <= 1) return;
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf + pos, room(), format, ap);
    va_end(ap);
    if (n < 0) return;
    pos += size_t(n) < room() ? size_t(n) : room() - 1;
  }
};

void raster_dump_field(Appender& out, const char* name, const RasterField& f) {
  const uint8_t* r = f.regs;
  uint16_t bg1h, bg1v;
  memcpy(&bg1h, r + offsetof(Ppu, bg_hofs), 2);
  memcpy(&bg1v, r + offsetof(Ppu, bg_vofs), 2);
  out.add("\"%s\":{\"count\":%d,\"dropped\":%u,\"base\":{\"inidisp\":\"0x%02X\",\"tm\":\"0x%02X\","
          "\"tmw\":\"0x%02X\",\"cgadsub\":\"0x%02X\",\"bg1h\":%u,\"bg1v\":%u},\"entries\":[",
          name, f.count, f.dropped, r[offsetof(Ppu, inidisp)], r[offsetof(Ppu, tm)],
          r[offsetof(Ppu, tmw)], r[offsetof(Ppu, cgadsub)], unsigned(bg1h), unsigned(bg1v));
  for (int i = 0; i < f.count && out.room() >= 64; i++) {
    const RasterEntry& e = f.entries[i];
    out.add("%s{\"l\":%u,\"r\":\"0x%04X\",\"v\":\"0x%02X\"}", i ? "," : "",
            unsigned(scanline_of_field_line(e.line)), unsigned(e.address), unsigned(e.value));
  }
  out.add("]}");
}

}  // namespace

size_t ppu_rasterDebugDump(char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  Appender out{buffer, size, 0};
  buffer[0] = 0;
  out.add("{\"armed\":%d,\"have_completed\":%d,", int(s_raster_armed), int(s_raster_have_completed));
  if (out.room() < 264) return out.pos;
  // The completed field gets at most half of what is left.
  Appender half{buffer, out.pos + out.room() / 2, out.pos};
  raster_dump_field(half, "completed", s_field[s_raster_cur ^ 1]);
  out.pos = half.pos;
  out.add(",");
  raster_dump_field(out, "recording", s_field[s_raster_cur]);
  out.add("}");
  return out.pos;
}

//-----------------------------------------------------------------------------
// [SECTION] Register write log
//-----------------------------------------------------------------------------

const char* ppu_wlog_source_name(uint8_t source) {
  static const char* const kNames[4] = {"cpu", "dma", "hdma", "replay"};
  return source < 4 ? kNames[source] : "?";
}

void ppu_wlog_set_kept(bool kept) { g_ppu_taps.wlog_kept = kept; }

void ppu_wlog_append(uint16_t address, uint8_t value) { ppu_wlog_put(address, value); }

void ppu_wlog_append_pair(uint16_t address, uint8_t low, uint8_t high) { ppu_wlog_put_pair(address, low, high); }

void ppu_wlog_note_reg(uint16_t address, uint8_t value) { ppu_wlog_append(address, value); }

void ppu_wlog_set_position(uint32_t frame, int line) {
  s_wlog_line_frame = frame;
  s_wlog_line = line;
}

void ppu_wlog_position(uint32_t* frame, int* line) {
  if (frame) *frame = s_wlog_line_frame;
  if (line) *line = s_wlog_line;
}

size_t ppu_wlog_collect(uint32_t frame, RegisterWriteLogEntry* items, size_t max, bool* evicted) {
  uint64_t head = s_wlog_head;
  bool wrapped = head > kPpuWlogEntries;
  uint64_t start = wrapped ? head - kPpuWlogEntries : 0;
  uint32_t prev = frame - 1;
  if (evicted) {
    *evicted = false;
    if (wrapped) {
      const RegisterWriteLogEntry& o = s_wlog[start & (kPpuWlogEntries - 1)];
      *evicted = o.frame == frame || (o.frame == prev && o.line > 224) || o.frame > frame;
    }
  }
  size_t n = 0;
  for (uint64_t i = start; i < head && n < max; i++) {
    const RegisterWriteLogEntry& e = s_wlog[i & (kPpuWlogEntries - 1)];
    if (e.frame == prev && e.line > 224) {
      if (items) {
        items[n] = e;
        items[n].frame = frame;
        items[n].line = -1;
      }
      n++;
    } else if (e.frame == frame && e.line <= 224) {
      if (items) items[n] = e;
      n++;
    }
  }
  return n;
}

void ppu_set_vram_write_log_hook(PpuVramWriteLogHook hook) { g_ppu_taps.vram_write_log_hook = hook; }

//-----------------------------------------------------------------------------
// [SECTION] Extra objects
//-----------------------------------------------------------------------------

void PpuSetExtraObjects(Ppu* ppu, const ExtraObject* list, uint32_t count) {
  if (!ppu) return;
  ppu->extra_objects = list;
  ppu->extra_object_count = list ? count : 0;
}

int PpuComposeExtraObjects(const ExtraObject* list, uint32_t count, int y, int first, int width,
                           int base, uint16_t* obj_line, uint16_t* colour_line,
                           uint64_t* key_line) {
  if (!list || !obj_line || !colour_line || !key_line || width <= 0) return 0;
  int placed = 0;
  for (uint32_t k = 0; k < count; k++) {
    const ExtraObject& o = list[k];
    if (!o.pixels || o.id == 0 || o.priority > 3 || o.order < 0) continue;
    if (y < o.y || y >= o.y + int(o.height) || o.stride < o.width) continue;
    const uint16_t* row = o.pixels + size_t(y - o.y) * o.stride;
    uint64_t key = uint64_t(o.id) | (uint64_t((o.order - base) & 0x7F) << 32);
    uint16_t entry = uint16_t((o.priority << 14) | (o.color_math ? 0x24C0 : 0x2680));
    // Columns of the object that fall inside [first, first + width).
    int c0 = first - o.x > 0 ? first - o.x : 0;
    int c1 = first + width - o.x < int(o.width) ? first + width - o.x : int(o.width);
    for (int c = c0; c < c1; c++) {
      uint16_t px = row[c];
      if (!(px & 0x8000)) continue;
      int i = o.x + c - first;
      if (key < key_line[i]) {
        obj_line[i] = entry;
        colour_line[i] = px;
        key_line[i] = key;
        placed = 1;
      }
    }
  }
  return placed;
}
