// Super FX (GSU): the cartridge RISC coprocessor that draws into game-pak RAM.
//
// Everything revolves around the cycle budget: the CPU starts a job by
// writing R15's high byte ($301F); from then on every `superfx_sync` adds
// the master clocks since the last one to the budget and runs instructions
// until it is spent. Each opcode fetch, ROM and RAM access, plot flush and
// multiplication costs master clocks (5 an access with the fast clock,
// CLSR = 1, else 6; 1 or 2 from the instruction cache). The GSU stops at
// STOP, raising its IRQ line (visible in SFR bit 15 and, unless CFGR masks
// it, at the S-CPU's IRQ input) until the CPU reads $3031.
//
// Modelled because games depend on them:
//  - the one-byte pipeline: the byte after a jump or a taken branch runs
//    before the target (the delay slot);
//  - the 512-byte instruction cache at CBR (32 lines of 16 bytes), also
//    visible to the CPU at $3100-$32FF;
//  - the ROM buffer (a read from ROMBR:R14 started whenever R14 changes)
//    and the one-byte RAM store buffer;
//  - the two pixel caches that batch eight pixels of a character row into
//    one write per bit-plane.
// While the GSU owns the ROM (SCMR bit 4) or RAM (bit 3) bus and runs, the
// CPU reads a fixed pattern from ROM and open bus from RAM.
//
// Files: snes/superfx.cpp (record, CPU side, clock, snapshot),
// snes/superfx_exec.cpp (instructions, memory map, plotting),
// snes/superfx_enhance.cpp (job log, hooks, inspection, and the widescreen
// re-render and presentation replay that hosts may switch on).
#pragma once
#include <cstddef>
#include <cstdint>

#include "snes/cart.h"

struct SuperFxReg {
  uint16_t value;
  uint8_t modified;
  uint8_t spare;
};

// One 8-pixel row of a character waiting to be written.
struct SuperFxPixelCache {
  uint16_t key;      // y * 32 + x / 8; $FFFF for none
  uint8_t pending;   // bit j: the pixel at bit position j is waiting
  uint8_t colour[8]; // index j: the pixel with x AND 7 = 7 - j
  uint8_t spare;
};

// SFR bits.
enum : uint16_t {
  kSfrZ = 1 << 1,
  kSfrCy = 1 << 2,
  kSfrS = 1 << 3,
  kSfrOv = 1 << 4,
  kSfrGo = 1 << 5,
  kSfrR = 1 << 6,
  kSfrAlt1 = 1 << 8,
  kSfrAlt2 = 1 << 9,
  kSfrB = 1 << 12,
  kSfrIrq = 1 << 15,
};

// The persisted block: saved and loaded whole (696 bytes, little-endian).
struct SuperFxState {
  SuperFxReg r[16];
  uint16_t sfr;
  uint8_t pbr, rombr, rambr, spare0;
  uint16_t cbr;
  uint8_t scbr, scmr, colr, por, bramr, vcr, cfgr, clsr;
  uint8_t pipeline, spare1;
  uint16_t ram_address;  // the last RAM address (SBK)
  uint8_t sreg, dreg;
  uint8_t spare2[2];
  uint32_t rom_buffer_countdown;
  uint8_t rom_buffer;
  uint8_t spare3[3];
  uint32_t ram_buffer_countdown;
  uint16_t ram_buffer_address;
  uint8_t ram_buffer;
  uint8_t cache[512];
  uint8_t cache_valid[32];
  uint8_t spare4;
  SuperFxPixelCache primary, secondary;
  uint64_t last_master_clock;
  int64_t budget;
  uint8_t irq;
  uint8_t spare5[7];
};
static_assert(sizeof(SuperFxState) == 696, "the Super FX block is a file format");
static_assert(offsetof(SuperFxState, cache) == 103 && offsetof(SuperFxState, primary) == 648 &&
                  offsetof(SuperFxState, last_master_clock) == 672 && offsetof(SuperFxState, irq) == 688,
              "the Super FX block is a file format");

struct SuperFxTrace {
  uint64_t instruction;
  uint16_t r15;
  uint16_t sfr;
  uint8_t pbr;
  uint8_t opcode;
};

struct SuperFx;
using SuperFxHook = void (*)(SuperFx* sfx, uint32_t address, void* user);
struct SuperFxHookEntry {
  uint32_t address;
  SuperFxHook callback;
  void* user;
};

// Start of a presentation replay: the live record and the copy of its RAM;
// nonzero arms the replay. Done: the copy after its run, or null when the
// run did not stop.
using SuperFxReplayStart = int (*)(void* user, SuperFx* live, uint8_t* ram_copy);
using SuperFxReplayDone = void (*)(void* user, SuperFx* copy);

// Widescreen re-render: a drawing job re-run wider into linear buffers.
constexpr int kSuperFxWideWidth = 800;
constexpr int kSuperFxWideHeight = 192;
constexpr int kSuperFxWideExtraMax = 288;
constexpr size_t kSuperFxWideBytes = size_t(kSuperFxWideWidth) * kSuperFxWideHeight;
struct SuperFxWidescreen {
  uint8_t* colour;  // working pair, then the presented pair
  uint8_t* coverage;
  uint8_t* presented_colour;
  uint8_t* presented_coverage;
  SuperFxState* snapshot;  // the state at the trigger
  uint8_t* snapshot_ram;
  uint16_t width;  // buffer width in use
  uint16_t extra;  // extra columns, at most 288
  uint8_t height;  // at most 192
  uint8_t armed, pending, rerendering, presented_valid, ready;
  uint8_t zero_count;
  uint16_t zero[8];
  uint16_t bound_w, bound_c;  // the two bound words read at the trigger
  uint16_t start_pc, trigger_pc, first_address, second_address;
  uint8_t trigger_bank;
};

struct SuperFxPresentation {
  SuperFx* copy;
  uint8_t* ram;
  uint8_t trigger_bank;
  uint16_t trigger_pc;
  uint8_t armed, pending;
  SuperFxReplayStart start;
  void* user;
  SuperFxReplayDone done;
};

struct SuperFx {
  uint8_t* rom;
  int32_t rom_size;
  uint32_t rom_mask;
  uint8_t* ram;
  uint32_t ram_size;
  uint32_t ram_mask;
  SuperFxState s;
  uint8_t clock_anchored;  // the first sync after creation or reset only anchors
  uint64_t instructions;
  SuperFxTrace trace[256];
  uint32_t fetch_address;  // PBR << 16 | R15 of the instruction being run; all ones for none
  // Hooks on GSU program addresses.
  SuperFxHookEntry* hooks;
  uint16_t hook_count;
  uint16_t hook_capacity;
  uint8_t redirect_requested;
  uint16_t redirect_pc;
  // Enhancements: 0 off, 1 widescreen re-render, 2 presentation replay.
  uint32_t enhancement_mode;
  SuperFxWidescreen wide;
  SuperFxPresentation presentation;
  uint8_t replica;  // a copy run for a replay: keeps out of the job log
};

constexpr uint32_t kSuperFxNoFetch = 0xFFFFFFFF;

// One job: the CPU's start ($301F) and the GSU's STOP, in master clocks.
struct SuperFxJob {
  uint64_t start;
  uint64_t stop;  // 0 while running
  uint32_t address;
};
constexpr int kSuperFxJobLog = 4096;

// Inspection and hooks.
int superfx_job_log(SuperFxJob* out, int maximum);
int superfx_set_pc_hook(SuperFx* sfx, uint32_t address, SuperFxHook callback, void* user);
void superfx_clear_pc_hooks(SuperFx* sfx);
void superfx_hook_redirect(SuperFx* sfx, uint16_t pc);
uint8_t superfx_ram_peek(const SuperFx* sfx, uint16_t address);
uint16_t superfx_reg(const SuperFx* sfx, int n);
void superfx_set_reg(SuperFx* sfx, int n, uint16_t value);
bool superfx_is_running(const SuperFx* sfx);

// Enhancements (nothing in this program sets a mode; hosts may).
void superfx_set_enhancement_mode(SuperFx* sfx, uint32_t mode);
uint32_t superfx_get_enhancement_mode(const SuperFx* sfx);
void superfx_set_widescreen(SuperFx* sfx, int extra_columns, uint8_t trigger_bank, uint16_t trigger_pc,
                            uint16_t first_bound_address, uint16_t second_bound_address, int height);
void superfx_set_widescreen_replay_zero_words(SuperFx* sfx, const uint16_t* addresses, int count);
void superfx_latch_widescreen_frame(SuperFx* sfx);
int superfx_get_widescreen_frame(const SuperFx* sfx, const uint8_t** colour, const uint8_t** coverage, int* width,
                                 int* height);
int superfx_set_presentation_replay(SuperFx* sfx, uint8_t trigger_bank, uint16_t trigger_pc, SuperFxReplayStart start,
                                    void* user, SuperFxReplayDone done);
// `out` is storage for a record (its old contents are dropped, not freed).
int superfx_replay_snapshot(SuperFx* sfx, uint8_t* ram_buffer, SuperFx* out);

// ---------------------------------------------------------------- inside the chip
// Shared by the chip's own files.
void superfx_run_one(SuperFx* sfx);
void superfx_step_cost(SuperFx* sfx, uint32_t cost);
void superfx_start_rom_buffer(SuperFx* sfx);
void superfx_invalidate_cache(SuperFx* sfx);
void superfx_note_job_start(SuperFx* sfx, uint32_t address);
void superfx_note_job_stop(SuperFx* sfx);
void superfx_enhance_on_start(SuperFx* sfx);   // at the CPU's $301F write
void superfx_enhance_on_stop(SuperFx* sfx);    // at STOP
void superfx_enhance_after_step(SuperFx* sfx); // after a step of superfx_sync that left a job pending
void superfx_enhance_reset(SuperFx* sfx);
void superfx_enhance_free(SuperFx* sfx);
// PLOT and RPIX into the linear buffers while re-rendering.
void superfx_wide_plot(SuperFx* sfx);
uint8_t superfx_wide_read_pixel(SuperFx* sfx);
// Flushes both pixel caches (secondary first).
void superfx_flush_pixel_caches(SuperFx* sfx);
uint8_t superfx_pixel_at(SuperFx* sfx, uint32_t x, uint32_t y);
// The colour a PLOT writes after transparency and dither (picked by the
// parity's bit 0), masked to the bit depth; false when it is skipped.
bool superfx_plot_colour(const SuperFxState& s, uint32_t parity, uint8_t* colour);
inline uint32_t superfx_access_cost(const SuperFx* sfx) { return sfx->s.clsr ? 5 : 6; }
