// The picture processor (PPU): registers, memories and the raster recorder.
//
// Everything the PPU knows lives in one `Ppu` record: the register block that
// the CPU, DMA, HDMA and the raster replay write through `ppu_write`, the
// latches behind the data ports, the three memories (VRAM, OAM with its high
// table, CGRAM), and the line buffers and settings the scanline renderers
// work in. There is one PPU per machine; the machine creates it, keeps it in
// its record and in `g_ppu`, and routes B-bus $2100-$213F to it.
//
// The game runs a whole frame before the picture is drawn. The raster
// recorder therefore notes every register write with its scanline while the
// frame runs and replays those writes line by line while the renderer draws,
// putting the live registers back afterwards. Beside it sit the register
// write log (a large ring of stamped writes for state dumps) and extra
// objects (host bitmaps that compete with sprites on the sprite line).
//
//   Ppu* ppu = ppu_init();
//   ppu_write(ppu, 0x15, 0x80);       // VMAIN: step after the high byte
//   ppu_write(ppu, 0x16, 0x00);       // VMADDL
//   ppu_write(ppu, 0x18, 0x34);       // VMDATAL
//   ppu_write(ppu, 0x19, 0x12);       // VMDATAH: vram[0] = $1234, address 1
//
// Layout rules that other code relies on:
// - the first 64 bytes of the record are the persisted register block
//   (snapshots and the raster recorder copy it whole; `ppu_reg_block`);
// - line buffers hold 800 entries with screen column 0 at entry 272
//   (`kPpuLineOrigin`), so up to 272 widescreen columns fit on each side.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/state_stream.h"
#include "snes/ppu_taps.h"

struct StateStream;
struct Ppu;
struct Snes;

// ---------------------------------------------------------------- constants
constexpr int kPpuLineEntries = 800;  // entries of every line buffer
constexpr int kPpuLineOrigin = 272;   // entry of screen column 0
constexpr int kPpuMaxExtra = 272;     // widescreen columns per side, at most
constexpr int kPpuRegBlockSize = 64;  // persisted register block
constexpr int kPpuResidueSize = 1024; // rollback residue block
constexpr uint16_t kPpuBackdropEntry = 0x0500;

// render_flags bits (PpuBeginDrawing)
constexpr uint32_t kPpuRenderLayered = 1u << 0;       // layered renderer, else legacy
constexpr uint32_t kPpuRenderNoSpriteLimits = 1u << 3;

// ---------------------------------------------------------------- record parts
// One capture rectangle of an overlay slot (0-3 BG1-BG4, 4 sprites).
struct PpuOverlayRect {
  int16_t x0, x1, y0, y1;  // columns [x0, x1), rows [y0, y1)
  uint8_t flags;           // bit 0: exclusive (shown only on the overlay)
  uint8_t oam_first;       // sprite range of slot 4
  uint8_t oam_count;
  uint8_t spare;
};
static_assert(sizeof(PpuOverlayRect) == 12);

// A sprite edge hint set: a flag and one bit per sprite (bit n = sprite n).
struct PpuWsObjHints {
  uint8_t on;
  uint8_t mask[16];
};

// Row band [y0, y1) of one layer; counts only when y0 < y1.
struct PpuWsBand {
  uint8_t y0, y1;
};
// Anchor band: rows [y0, y1) and core columns [x0, x1), x0 nonzero.
struct PpuWsAnchorBand {
  uint8_t y0, y1, x0, x1;
};
// World-mirror band: rows [y0, y1), world columns [x0, x1).
struct PpuWsWorldMirrorBand {
  uint8_t y0, y1;
  uint16_t x0, x1;
};
// One elastic segment: source columns [src_x0, src_x1) spread over screen
// columns [dst_x0, dst_x1).
struct PpuWsSegment {
  int16_t src_x0, src_x1, dst_x0, dst_x1;
};
struct PpuWsElasticBand {
  uint8_t y0, y1;
  uint8_t count;  // 1-8 segments, 0 = slot empty
  uint8_t spare;
  PpuWsSegment seg[8];
};
struct PpuWsWindowExpansion {
  uint8_t layers;   // bit per layer 0-5
  uint8_t windows;  // bit 0 window 1, bit 1 window 2
};

// Called after each screen of a line with extra columns: (ppu, line, sub, user).
using PpuLineEnhancer = void (*)(Ppu* ppu, int line, int sub, void* user);

// A host-supplied bitmap drawn among the sprites.
struct ExtraObject {
  int32_t x;          // screen column of the left edge
  int32_t y;          // screen row of the top (0 = first visible line)
  uint16_t width, height, stride;  // pixels
  uint8_t priority;   // 0-3
  uint8_t color_math; // 1: takes colour math like sprite palettes 4-7
  int8_t order;       // the sprite slot it competes at
  uint32_t id;        // nonzero
  const uint16_t* pixels;  // bit 15 opaque, bits 0-14 BGR555
};

// ---------------------------------------------------------------- the record
struct Ppu {
  // ---- register block (bytes 0-63, persisted; raw values as last written)
  uint8_t inidisp;      // $2100: bit 7 forced blank, bits 0-3 brightness
  uint8_t obsel;        // $2101
  uint8_t oamaddl;      // $2102
  uint8_t oamaddh;      // $2103: bit 0 table select, bit 7 priority rotation
  uint8_t bgmode;       // $2105
  uint8_t mosaic;       // $2106
  uint8_t bgsc[4];      // $2107-$210A
  uint8_t bg12nba;      // $210B
  uint8_t bg34nba;      // $210C
  uint8_t m7sel;        // $211A
  uint8_t setini;       // $2133
  uint16_t bg_hofs[4];  // 10 bits
  uint16_t bg_vofs[4];  // 10 bits
  int16_t m7_matrix[4]; // $211B-$211E: A, B, C, D
  uint16_t m7x;         // $211F, 13 bits
  uint16_t m7y;         // $2120, 13 bits
  uint16_t m7hofs;      // 13 bits, from $210D
  uint16_t m7vofs;      // 13 bits, from $210E
  uint16_t fixed_color; // COLDATA as BGR555
  uint8_t w12sel;       // $2123
  uint8_t w34sel;       // $2124
  uint8_t wobjsel;      // $2125
  uint8_t reg_reserved; // never written
  uint8_t wh[4];        // $2126-$2129
  uint8_t wbglog;       // $212A
  uint8_t wobjlog;      // $212B
  uint8_t tm;           // $212C
  uint8_t ts;           // $212D
  uint8_t tmw;          // $212E
  uint8_t tsw;          // $212F
  uint8_t cgadsub;      // $2131 (stored before CGWSEL)
  uint8_t cgwsel;       // $2130

  // ---- latches and status (not persisted)
  uint16_t vram_addr;        // word address before remapping
  uint8_t vram_inc_on_high;  // VMAIN bit 7
  uint8_t vram_remap;        // VMAIN bits 2-3
  uint8_t vram_inc;          // 1, 32 or 128
  uint8_t latch_spare0;
  uint16_t vram_read_latch;  // read prefetch word
  uint8_t cgram_addr;
  uint8_t cgram_second;      // next data byte is the high byte
  uint8_t cgram_low_latch;
  uint8_t oam_addr;          // internal word address
  uint8_t oam_in_high;       // the internal address is in the high table
  uint8_t oam_second;        // next data byte is the second of a word
  uint8_t oam_low_latch;
  uint8_t time_over;         // STAT77 bit 7
  uint8_t range_over;        // STAT77 bit 6
  uint8_t scroll_latch;      // previous byte written to any BG scroll register
  uint8_t hscroll_latch;     // low three bits of a horizontal scroll
  uint8_t mosaic_start;      // first line of the vertical mosaic blocks
  uint8_t m7_latch;          // previous byte written to a mode-7 register
  uint8_t latch_spare1[3];
  int32_t m7_start_x;        // legacy renderer: mode-7 line start
  int32_t m7_start_y;
  uint8_t frame_odd;         // toggled at line 0 of every frame
  uint8_t overscan;          // SETINI bit 2, latched by ppu_checkOverscan
  uint8_t interlace;         // SETINI bit 0, latched by ppu_handleVblank
  uint8_t latch_spare2;
  uint16_t h_latch;          // latched dot
  uint16_t v_latch;          // latched scanline
  uint8_t h_latch_second;    // read toggles
  uint8_t v_latch_second;
  uint8_t counters_latched;
  uint8_t latch_spare3;

  // ---- widescreen settings
  uint16_t extra_left;       // extra columns drawn this frame, left
  uint16_t extra_right;      // and right
  uint16_t extra_max;        // configured extra columns per side, 0-272
  uint8_t ws_edge_margin;    // 0-16, stored only
  uint8_t hud_split;         // bit 7 HUD always visible, bits 0-6 split line
  uint8_t hud_split_left;
  uint8_t hud_split_right;
  uint8_t hud_oam_first;
  uint8_t hud_oam_count;
  uint8_t hud_obj_lines;
  uint8_t hud_oam_first2;
  uint8_t hud_oam_count2;
  uint8_t ws_bg3_widen_line;
  uint8_t ws_layer_mask;     // 4 bits, 0 = all layers
  uint8_t layer_capture;     // 0 off, 1 BG1, 2 BG2

  // ---- render state
  // Layer capture: rows 0-223 colour capture, rows 224-447 BG1 palette capture.
  uint8_t capture_rows[448][256];

  // Per-layer widescreen settings (layers 0-3 = BG1-BG4).
  uint8_t ws_clamp_mask;
  uint8_t ws_mirror_mask;
  uint8_t ws_repeat_mask;
  PpuWsBand ws_clamp_band[4];
  PpuWsBand ws_repeat_band[4];
  PpuWsBand ws_stretch_band[4];
  PpuWsAnchorBand ws_anchor_band[4][2];
  uint8_t ws_margin_gap[4][2];  // left, right
  PpuWsWorldMirrorBand ws_world_mirror_band[4][2];
  PpuWsElasticBand ws_elastic_band[4][6];
  uint8_t ws_inset_left[4];
  uint8_t ws_inset_right[4];
  PpuWsWindowExpansion ws_window_expansion;

  // Widescreen sprite history.
  uint8_t ws_obj_hold_enable;   // 1 after creation and reset
  PpuWsObjHints ws_left_hints;
  PpuWsObjHints ws_right_hints;
  int16_t ws_obj_hist_line;     // -1 = none
  int16_t ws_obj_hist_x[128];
  uint32_t ws_obj_hist_sig[128];
  uint8_t ws_obj_hist_valid[16];  // bit per sprite
  uint8_t ws_obj_hold[128];

  uint8_t mosaic_size_cached;   // mosaic size plus one the tables were built for
  uint8_t brightness_cached;
  uint8_t line_has_obj;         // the sprite pass drew something on this line

  uint32_t render_flags;        // kPpuRender*

  uint16_t screen_line[2][kPpuLineEntries];  // 0 main, 1 sub
  uint16_t obj_line[kPpuLineEntries];

  const ExtraObject* extra_objects;
  uint32_t extra_object_count;
  uint16_t extra_obj_color_line[kPpuLineEntries];  // bit 15 = object colour
  uint64_t extra_obj_key_line[kPpuLineEntries];

  uint16_t layer_scratch[4][kPpuLineEntries];
  uint16_t obj_scratch[kPpuLineEntries];
  PpuOverlayRect overlay_rect[5];

  // Output binding (PpuBeginDrawing).
  uint32_t pitch;               // bytes per output row
  uint32_t* pixels;             // 0x00RRGGBB

  // The hi-res output (PpuBindHiresOutput): 512 columns, 448 rows.
  uint32_t* hires_pixels;
  uint32_t hires_pitch;         // bytes per row
  uint8_t hires_seen;           // this frame so far: kPpuHires* bits
  uint8_t hires_spare[3];

  // Mode-7 HD binding.
  uint32_t* m7hd_surface;
  uint32_t m7hd_pitch;
  uint32_t m7hd_width;
  uint32_t m7hd_height;
  uint32_t m7hd_scale;

  const uint16_t* vram_override;  // when set, tile fetches read it instead of vram

  uint32_t overlay_pitch[5];
  uint32_t* overlay_surface[5];

  // Colour tables, rebuilt when brightness or mosaic change.
  uint8_t level_table[63];
  uint8_t half_level_table[64];
  uint8_t mosaic_table[256];

  PpuLineEnhancer line_enhancer;
  void* line_enhancer_user;

  // Bumped on every store to the memory and by snapshot loads that change it.
  uint32_t vram_generation;
  uint32_t oam_generation;
  // The VRAM's pages (128 words each) stored to since the last rollback blob.
  WrittenPages vram_written;

  // ---- memories
  uint16_t cgram[256];     // BGR555 (all 16 bits as written)
  uint16_t oam[256];       // two words per sprite
  uint8_t oam_high[32];    // two bits per sprite: bit 0 X bit 8, bit 1 size
  uint16_t vram[0x8000];
};

static_assert(offsetof(Ppu, inidisp) == 0);
static_assert(offsetof(Ppu, bg_hofs) == 14);
static_assert(offsetof(Ppu, m7_matrix) == 30);
static_assert(offsetof(Ppu, fixed_color) == 46);
static_assert(offsetof(Ppu, wh) == 52);
static_assert(offsetof(Ppu, cgwsel) == kPpuRegBlockSize - 1);
static_assert(offsetof(Ppu, vram_addr) == kPpuRegBlockSize);

// The persisted register block: the first 64 bytes of the record.
inline uint8_t* ppu_reg_block(Ppu* ppu) { return reinterpret_cast<uint8_t*>(ppu); }
inline const uint8_t* ppu_reg_block(const Ppu* ppu) { return reinterpret_cast<const uint8_t*>(ppu); }

// The machine's PPU, published by the machine set-up (defined here).
extern Ppu* g_ppu;
// Layers the renderers may draw (bits 0-3 BG1-BG4, bit 4 sprites); 0xFF
// unless the machine switches' `layer_mask` says otherwise (taken by
// PpuBeginDrawing when it first shows up or changes).
extern uint8_t g_snes_ppu_dbg_layer_mask;

// ---------------------------------------------------------------- the machine's side
// What the PPU reads of the machine it sits in: the beam position (the
// $2137 latch, the line of a recorded register change) and whether a PPU is
// the machine's own (only that one records raster changes). The PPU reads
// them through the machine's process-wide pointer, which the machine core
// hands it when it builds a machine (`snes_init` passes `&g_snes`); until
// then no PPU is the machine's and the beam reads as 0.
void ppu_set_machine(Snes* const* machine);
// The machine the PPU sees now, or null.
const Snes* ppu_machine();

// ---------------------------------------------------------------- lifecycle
// A new zero-filled record; null (and nothing touched) when out of memory.
Ppu* ppu_init();
void ppu_free(Ppu* ppu);
// Zeroes everything except the output, mode-7 HD and overlay bindings and
// render_flags.
void ppu_reset(Ppu* ppu);

// ---------------------------------------------------------------- registers
// reg = low byte of the B-bus address ($00-$FF for $2100-$21FF).
void ppu_write(Ppu* ppu, uint8_t reg, uint8_t value);
// ppu_write(reg, low byte) then ppu_write(reg + 1, high byte), for a reg
// below $3F (a CPU's word store to two PPU registers).
void ppu_write_word(Ppu* ppu, uint8_t reg, uint16_t value);
// A VRAM data port write ($2118 low, $2119 high), as ppu_write does it
// (DMA's direct way in).
void ppu_vram_data_write(Ppu* ppu, bool high, uint8_t value);
// n stores to the VRAM data ports in a row, as n calls of
// ppu_vram_data_write: values[i] goes to the high port when bit
// ((unit + i) & 3) of high_units is set (a DMA channel's unit pattern and
// its position in the unit).
void ppu_vram_data_write_block(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit);
// n stores to one PPU register ($00-$3F) in a row, as n calls of
// ppu_write: the OAM and CGRAM data ports ($04, $22) take them in a loop of
// their own, any other register through ppu_write.
void ppu_port_write_block(Ppu* ppu, uint8_t reg, const uint8_t* values, uint32_t n);
uint8_t ppu_read(Ppu* ppu, uint8_t reg);

// Effective VRAM word address of the current vram_addr (remapped, 15 bits).
uint16_t ppu_vram_effective_addr(const Ppu* ppu);

// ---------------------------------------------------------------- frame hooks
// Binds the output (32-bit pixels, pitch bytes per row) and the render flags.
void PpuBeginDrawing(Ppu* ppu, void* pixels, uint32_t pitch, uint32_t render_flags);
// Binds a second output that shows the picture at its own resolution (a
// tool's picture: the frame drivers' output above keeps the 256 columns the
// game is drawn in): 512 columns and 448 rows of 32-bit pixels, `pitch`
// bytes a row (at least 2048), null to unbind. Each drawn line with a row
// in the output above also fills its row here, only where no widescreen
// columns are drawn: in modes 5 and 6 and with pseudo-hires (SETINI bit 3)
// both half-pixels, the sub screen's on the left and the main screen's on
// the right (the output above keeps the main screen's); on other lines each
// pixel twice. Without interlace line n fills row n - 1; with it (SETINI bit
// 0) row 2 (n - 1) plus the frame's field, so two frames make the 448 rows.
// What the frame showed so far (kPpuHires* bits) is in `hires_seen`, cleared
// at line 0.
void PpuBindHiresOutput(Ppu* ppu, uint32_t* pixels, uint32_t pitch);
inline constexpr uint8_t kPpuHiresLine = 1;       // a line with both half-pixels
inline constexpr uint8_t kPpuHiresInterlace = 2;  // a line with interlace on
inline constexpr uint32_t kPpuHiresWidth = 512;
inline constexpr uint32_t kPpuHiresHeight = 448;
// overscan = SETINI bit 2.
void ppu_checkOverscan(Ppu* ppu);
// Start of vertical blank: reloads the OAM address unless force-blanked,
// latches interlace.
void ppu_handleVblank(Ppu* ppu);

// ---------------------------------------------------------------- persistence
// The "PPU0" snapshot section (register block and memories).
void ppu_saveload(Ppu* ppu, StateStream* ss);
// The PPU's part of the rollback residue: a 1024-byte block.
void ppu_rb_residue_get(const Ppu* ppu, uint8_t* block);
void ppu_rb_residue_set(Ppu* ppu, const uint8_t* block);
// Clears the widescreen sprite history (after every snapshot load).
void PpuResetWidescreenOamHistory(Ppu* ppu);

// ================================================================ raster recorder
// Field lines count from the start of vertical blank: scanline 225 is field
// line 0, scanline 224 of the next frame is field line 261.
constexpr int kRasterFieldEntries = 4096;

void ppu_rasterReset();
// Start of a frame run: arms the recorder the first time.
void ppu_rasterBegin(Ppu* ppu);
// Start of vertical blank: closes the field and starts recording the next.
void ppu_rasterFieldBoundary();
// Notes a register write ($2100-$2133 or $420C) made at `scanline`.
void ppu_rasterRecord(uint16_t address, int scanline, uint8_t value);
// Replay around drawing: RenderBegin loads the completed field's registers;
// ApplyLine(line) replays the writes made up to `line` (0-223, before line
// + 1 is drawn); RenderEnd brings the live registers back.
void ppu_rasterRenderBegin(Ppu* ppu);
void ppu_rasterApplyLine(Ppu* ppu, int line);
// 1 and the value when the replay met an HDMAEN write (clears it); else 0.
int ppu_rasterTakeHdmaen(uint8_t* value);
// While replaying: 1 and the HDMAEN value in effect when the replayed
// frame's HDMA started (the value at the field's start with the writes of
// vertical blank applied), so that channels the CPU enables later in the
// frame do not run from its top; else 0.
int ppu_rasterHdmaenAtFrameStart(uint8_t* value);
void ppu_rasterRenderEnd(Ppu* ppu);
// JSON view of the recorder for state dumps; returns characters written.
size_t ppu_rasterDebugDump(char* buffer, size_t size);

// ================================================================ register write log
// Source tags of register writes.
enum : uint8_t { kPpuWlogCpu = 0, kPpuWlogDma = 1, kPpuWlogHdma = 2, kPpuWlogReplay = 3 };
// Source of the write in progress (set by DMA, HDMA and the replay).
extern uint8_t g_ppu_wlog_src;

struct RegisterWriteLogEntry {
  uint32_t frame;
  int16_t line;
  uint16_t address;
  uint8_t value;
  uint8_t source;
  uint8_t spare[2];
};
static_assert(sizeof(RegisterWriteLogEntry) == 12);
constexpr uint32_t kPpuWlogEntries = 131072;

// Whether the log is kept (g_ppu_taps.wlog_kept, ppu_taps.h): it is unless
// switched off; a session in which nothing reads it switches it off, and the
// appends below then note nothing.
void ppu_wlog_set_kept(bool kept);
// "cpu", "dma", "hdma", "replay" ("?" otherwise).
const char* ppu_wlog_source_name(uint8_t source);
// Appends a write to a register outside the PPU ($420C).
void ppu_wlog_note_reg(uint16_t address, uint8_t value);
// Appends a write (stamped with the current position); ppu_write uses it.
void ppu_wlog_append(uint16_t address, uint8_t value);
// ppu_wlog_append(address, low) then ppu_wlog_append(address + 1, high).
void ppu_wlog_append_pair(uint16_t address, uint8_t low, uint8_t high);
// The stamp for following writes: the renderer sets (frame, L + 1) per line.
void ppu_wlog_set_position(uint32_t frame, int line);
void ppu_wlog_position(uint32_t* frame, int* line);
// Copies the writes of `frame` (its vertical blank as line -1); `evicted`
// tells whether the ring already overwrote part of it.
size_t ppu_wlog_collect(uint32_t frame, RegisterWriteLogEntry* items, size_t max, bool* evicted);

// Installs the hook told of every VRAM data write (PpuVramWriteLogHook,
// ppu_taps.h); null = none.
void ppu_set_vram_write_log_hook(PpuVramWriteLogHook hook);

// ================================================================ extra objects
void PpuSetExtraObjects(Ppu* ppu, const ExtraObject* list, uint32_t count);
// Draws the objects covering row y into obj_line / colour_line / key_line
// (screen columns [first, first + width), entry 0 = column first) against
// sprite rotation base `base`; 1 when any pixel was placed.
int PpuComposeExtraObjects(const ExtraObject* list, uint32_t count, int y, int first, int width,
                           int base, uint16_t* obj_line, uint16_t* colour_line,
                           uint64_t* key_line);
