// Snapshots, rollback blobs and the execution state (snapshot.h).
//
// [SECTION] Game hooks and small helpers
// [SECTION] Rollback residue
// [SECTION] Execution state
// [SECTION] Undo: the state before a load
// [SECTION] Saving
// [SECTION] Loading
// [SECTION] Snapshot files: what is wrong with one
// [SECTION] Rollback blobs
#include "runtime/snapshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/audio_lock.h"
#include "base/mod_hooks.h"
#include "base/state_stream_cold.h"
#include "base/util.h"
#include "runtime/audio_output.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/frame_state.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/snapshot_guard.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/dsp.h"
#include "snes/ppu.h"
#include "snes/snes.h"

using namespace runtime_frame;

// ---------------------------------------------------------------- [SECTION] Game hooks and small helpers
namespace {

constexpr uint8_t kSltr[4] = {'S', 'L', 'T', 'R'};
constexpr uint8_t kGuardMagic[8] = {'R', 'S', 'G', 'U', 'A', 'R', 'D', 0x01};
constexpr uint64_t kResidueBytes = sizeof(RollbackResidue);       // 18536
constexpr uint64_t kResidueTailBytes = kResidueBytes + 4;         // with the extra-byte count
constexpr uint64_t kBlobTailBytes = kResidueTailBytes + 8;         // with the blob's tag before them
constexpr uint32_t kPpuResidueBytes = sizeof(RollbackResidue::ppu);

const GameInfo* game() { return g_rtl_game_info; }

bool game_allows_snapshot() {
  const GameInfo* g = game();
  return !(g && g->can_snapshot && !g->can_snapshot(g));
}

const char* game_identity() {
  const GameInfo* g = game();
  return g && g->snapshot_identity ? g->snapshot_identity() : nullptr;
}

uint32_t get_u32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void put_u32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint64_t get_u64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The top bit of the header's version word says the game's extension block
// follows the machine stream, so an image cut just before it is told from an
// older image that never had one.
constexpr uint32_t kExtensionFollows = 0x80000000u;

// The version word this build writes.
uint32_t written_version() {
  const GameInfo* g = game();
  return kSnapshotVersion | (g && g->save_extension ? kExtensionFollows : 0);
}

// "SLTR" and a version this build reads, not below the game's minimum. The
// version handed back keeps the extension flag for read_machine.
bool header_ok(const uint8_t* header, uint32_t* version_out) {
  if (std::memcmp(header, kSltr, 4) != 0) return false;
  const uint32_t word = get_u32(header + 4);
  const uint32_t version = word & ~kExtensionFollows;
  if (version < kSnapshotVersionMin || version > kSnapshotVersion) return false;
  const GameInfo* g = game();
  if (g && version < g->min_snapshot_version) return false;
  *version_out = word;
  return true;
}

Cx4* machine_cx4() { return g_snes && g_snes->cart ? g_snes->cart->cx4 : nullptr; }
Dma* machine_dma() { return g_snes ? g_snes->dma : nullptr; }
Apu* machine_apu() { return g_snes ? g_snes->apu : nullptr; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] Rollback residue

void rtl_rb_residue_capture(RollbackResidue* r) {
  if (!r) return;
  ApuLockGuard lock;
  std::memset(r, 0, sizeof *r);
  std::memcpy(r->magic, "RBRS", 4);
  r->version = kRollbackResidueVersion;
  const CpuState& c = g_cpu;
  r->a = c.A, r->x = c.X, r->y = c.Y, r->s = c.S, r->d = c.D;
  r->db = c.DB, r->pb = c.PB;
  r->return_frame = c.host_return_valid;
  r->p = cpu_p(&c);  // packed from the flag bytes, which hold the status
  r->m = c.m, r->xf = c.x, r->e = c.e;
  r->flag_n = c.flag_n, r->flag_v = c.flag_v, r->flag_z = c.flag_z;
  r->flag_c = c.flag_c, r->flag_i = c.flag_i, r->flag_d = c.flag_d;
  r->open_bus = c.open_bus;
  r->ram_pointer = uint64_t(reinterpret_cast<uintptr_t>(c.ram));
  r->cycles = c.cycles;
  r->master_cycles = c.master_cycles;
  r->block_start_master = c.block_start_master;
  apu_port_sched_save(machine_apu(), r->apu_port_sched);
  r->machine_master_clock = g_snes ? g_snes->master_clock : 0;
  r->apu_pace_cycles_estimate = g_bridge->apu_pace_cycles_estimate;
  r->apu_last_sync_cycles = g_bridge->apu_last_sync_cycles;
  r->apu_last_sync_master = g_bridge->apu_last_sync_master;
  r->apu_frame_start_master = g_bridge->apu_frame_start_master;
  r->main_cpu_cycles_estimate = g_main_cpu_cycles_estimate;
  r->frame_counter = snes_frame_counter;
  r->apu_frame_time_valid = g_bridge->apu_frame_time_valid;
  interp_bridge_rb_state_save(r->bridge);
  r->memsel = g_memsel;
  r->last_hdmaen = g_velkor_last_hdmaen;
  r->interp_apu_driving = g_interp_apu_driving ? 1 : 0;
  snes_refresh_state_get(&r->refresh_phase, &r->refresh_charged_upto);
  r->hdma_pending_init = dma_hdma_pending_init_get(machine_dma());
  uint8_t ppu[kPpuResidueSize] = {};
  ppu_rb_residue_get(g_ppu, ppu);
  std::memcpy(r->ppu, ppu, kPpuResidueBytes);
}

void rtl_rb_residue_apply(const RollbackResidue* r) {
  if (!r) return;
  ApuLockGuard lock;
  auto flag = [](uint8_t v) { return uint8_t(v != 0); };
  CpuState& c = g_cpu;
  c.A = r->a, c.X = r->x, c.Y = r->y, c.S = r->s, c.D = r->d;
  c.DB = r->db, c.PB = r->pb;
  c.host_return_valid = r->return_frame;
  c.P = r->p;
  c.m = flag(r->m), c.x = flag(r->xf), c.e = flag(r->e);
  c.flag_n = flag(r->flag_n), c.flag_v = flag(r->flag_v), c.flag_z = flag(r->flag_z);
  c.flag_c = flag(r->flag_c), c.flag_i = flag(r->flag_i), c.flag_d = flag(r->flag_d);
  c.open_bus = r->open_bus;
  c.cycles = r->cycles;
  c.master_cycles = r->master_cycles;
  c.block_start_master = r->block_start_master;
  apu_port_sched_restore(machine_apu(), r->apu_port_sched);
  if (g_snes) g_snes->master_clock = r->machine_master_clock;
  g_bridge->apu_pace_cycles_estimate = r->apu_pace_cycles_estimate;
  g_bridge->apu_last_sync_cycles = r->apu_last_sync_cycles;
  g_bridge->apu_last_sync_master = r->apu_last_sync_master;
  g_bridge->apu_frame_start_master = r->apu_frame_start_master;
  g_main_cpu_cycles_estimate = r->main_cpu_cycles_estimate;
  snes_frame_counter = r->frame_counter;
  g_bridge->apu_frame_time_valid = flag(r->apu_frame_time_valid);
  interp_bridge_rb_state_load(r->bridge);
  g_memsel = flag(r->memsel);
  g_velkor_last_hdmaen = r->last_hdmaen;
  g_interp_apu_driving = flag(r->interp_apu_driving);
  snes_refresh_state_set(r->refresh_phase, r->refresh_charged_upto);
  dma_hdma_pending_init_set(machine_dma(), r->hdma_pending_init);
  uint8_t ppu[kPpuResidueSize] = {};
  std::memcpy(ppu, r->ppu, kPpuResidueBytes);
  ppu_rb_residue_set(g_ppu, ppu);
}

namespace {
bool residue_valid(const RollbackResidue& r) {
  return std::memcmp(r.magic, "RBRS", 4) == 0 && r.version == kRollbackResidueVersion;
}
}  // namespace

// ---------------------------------------------------------------- [SECTION] Execution state
namespace {

// The PPU's latches and status bits that neither the machine stream nor the
// This file's part of the frame library's record (frame_state.h).
constexpr SnapshotState& s_snap = g_frame.snap;

// The execution extension: "RXST", u32 format, the execution state, the
// extended frame clock, the PPU's latches (u32 length, then the fields),
// then the frame driver's block as a u32 length and its bytes. The clock and
// the latches are what neither the machine stream nor the residue holds: a
// game sets VMAIN once and relies on it from then on.
constexpr uint8_t kExtMagic[4] = {'R', 'X', 'S', 'T'};
constexpr uint32_t kExtFormat = 1;

constexpr uint32_t kPpuLatchBytes = 34;  // as transferred

void ppu_latches_transfer(StateStream* ss, PpuLatches& l) {
  ss_u16(ss, l.vram_addr);
  ss_u8(ss, l.vram_inc_on_high);
  ss_u8(ss, l.vram_remap);
  ss_u8(ss, l.vram_inc);
  ss_u16(ss, l.vram_read_latch);
  ss_u8(ss, l.cgram_addr);
  ss_u8(ss, l.cgram_second);
  ss_u8(ss, l.cgram_low_latch);
  ss_u8(ss, l.time_over);
  ss_u8(ss, l.range_over);
  ss_u8(ss, l.scroll_latch);
  ss_u8(ss, l.hscroll_latch);
  ss_u8(ss, l.mosaic_start);
  ss_u8(ss, l.m7_latch);
  ss_value(ss, l.m7_start_x);
  ss_value(ss, l.m7_start_y);
  ss_u8(ss, l.frame_odd);
  ss_u8(ss, l.overscan);
  ss_u8(ss, l.interlace);
  ss_u16(ss, l.h_latch);
  ss_u16(ss, l.v_latch);
  ss_u8(ss, l.h_latch_second);
  ss_u8(ss, l.v_latch_second);
  ss_u8(ss, l.counters_latched);
}

PpuLatches ppu_latches_get(const Ppu* p) {
  PpuLatches l{};
  if (!p) return l;
  l.vram_addr = p->vram_addr, l.vram_inc_on_high = p->vram_inc_on_high, l.vram_remap = p->vram_remap;
  l.vram_inc = p->vram_inc, l.vram_read_latch = p->vram_read_latch;
  l.cgram_addr = p->cgram_addr, l.cgram_second = p->cgram_second, l.cgram_low_latch = p->cgram_low_latch;
  l.time_over = p->time_over, l.range_over = p->range_over;
  l.scroll_latch = p->scroll_latch, l.hscroll_latch = p->hscroll_latch;
  l.mosaic_start = p->mosaic_start, l.m7_latch = p->m7_latch;
  l.m7_start_x = p->m7_start_x, l.m7_start_y = p->m7_start_y;
  l.frame_odd = p->frame_odd, l.overscan = p->overscan, l.interlace = p->interlace;
  l.h_latch = p->h_latch, l.v_latch = p->v_latch;
  l.h_latch_second = p->h_latch_second, l.v_latch_second = p->v_latch_second;
  l.counters_latched = p->counters_latched;
  return l;
}

// Whatever a file held, every field goes back inside its range.
void ppu_latches_set(Ppu* p, const PpuLatches& l) {
  if (!p) return;
  p->vram_addr = l.vram_addr, p->vram_inc_on_high = l.vram_inc_on_high & 1, p->vram_remap = l.vram_remap & 3;
  p->vram_inc = (l.vram_inc == 32 || l.vram_inc == 128) ? l.vram_inc : 1;
  p->vram_read_latch = l.vram_read_latch;
  p->cgram_addr = l.cgram_addr, p->cgram_second = l.cgram_second & 1, p->cgram_low_latch = l.cgram_low_latch;
  p->time_over = l.time_over & 1, p->range_over = l.range_over & 1;
  p->scroll_latch = l.scroll_latch, p->hscroll_latch = l.hscroll_latch & 7;
  p->mosaic_start = l.mosaic_start, p->m7_latch = l.m7_latch;
  p->m7_start_x = l.m7_start_x, p->m7_start_y = l.m7_start_y;
  p->frame_odd = l.frame_odd & 1, p->overscan = l.overscan & 1, p->interlace = l.interlace & 1;
  p->h_latch = l.h_latch & 0x1FF, p->v_latch = l.v_latch & 0x1FF;
  p->h_latch_second = l.h_latch_second & 1, p->v_latch_second = l.v_latch_second & 1;
  p->counters_latched = l.counters_latched & 1;
}


}  // namespace

bool RtlSaveExecutionState(StateStream* ss) {
  if (!ss) return false;
  static RollbackResidue s_residue;
  rtl_rb_residue_capture(&s_residue);
  uint32_t length = uint32_t(kResidueBytes);
  ss_u32(ss, length);
  ss_bytes(ss, &s_residue, kResidueBytes);
  cx4_saveload_clock(machine_cx4(), ss);
  return !ss->error;
}

bool RtlLoadExecutionState(StateStream* ss) {
  if (!ss) return false;
  s_snap.pending_residue_valid = false;
  uint32_t length = 0;
  ss_u32(ss, length);
  if (ss->error || length != kResidueBytes) return false;
  ss_bytes(ss, &s_snap.pending_residue, kResidueBytes);
  cx4_saveload_clock(machine_cx4(), ss);
  if (ss->error) return false;
  s_snap.pending_residue_valid = residue_valid(s_snap.pending_residue);
  return true;
}

void RtlApplyExecutionState() {
  if (!s_snap.pending_residue_valid) return;
  s_snap.pending_residue_valid = false;
  rtl_rb_residue_apply(&s_snap.pending_residue);
}

void RtlSetFrameDriverStateHook(RtlFrameDriverStateFn fn) { s_snap.driver_state_hook = fn; }

void RtlSaveExecutionExtension(StateStream* ss) {
  if (!ss || ss->error) return;
  ss_bytes(ss, const_cast<uint8_t*>(kExtMagic), 4);
  uint32_t format = kExtFormat;
  ss_u32(ss, format);
  RtlSaveExecutionState(ss);
  ApuFrameClock clock = g_bridge->apu_frame_clock;
  ss_value(ss, clock);
  PpuLatches latches = ppu_latches_get(g_ppu);
  uint32_t latch_bytes = kPpuLatchBytes;
  ss_u32(ss, latch_bytes);
  ppu_latches_transfer(ss, latches);
  // The driver writes into a block of its own first, so its length can lead.
  static uint8_t s_block[kFrameDriverStateMax];
  uint32_t length = 0;
  if (s_snap.driver_state_hook) {
    StateStream block = StateStreamMemory(s_block, sizeof s_block, true);
    s_snap.driver_state_hook(&block);
    if (block.error) {
      RtlStateStreamFail(ss);
      return;
    }
    length = uint32_t(block.pos);
  }
  ss_u32(ss, length);
  ss_bytes(ss, s_block, length);
}

void RtlLoadExecutionExtension(StateStream* ss, uint32_t version) {
  (void)version;
  if (!ss || ss->error) return;
  uint8_t magic[4] = {};
  uint32_t format = 0;
  ss_bytes(ss, magic, 4);
  ss_u32(ss, format);
  if (ss->error || std::memcmp(magic, kExtMagic, 4) != 0 || format != kExtFormat ||
      !RtlLoadExecutionState(ss) || !s_snap.pending_residue_valid) {
    s_snap.pending_residue_valid = false;
    RtlStateStreamFail(ss);
    return;
  }
  ss_value(ss, s_snap.pending_ext.frame_clock);
  // A latch block of another length (another format) is skipped.
  uint32_t latch_bytes = 0;
  ss_u32(ss, latch_bytes);
  s_snap.pending_ext.ppu_valid = latch_bytes == kPpuLatchBytes;
  if (s_snap.pending_ext.ppu_valid) ppu_latches_transfer(ss, s_snap.pending_ext.ppu);
  else if (latch_bytes <= 4096) ss_pad(ss, latch_bytes);
  else RtlStateStreamFail(ss);
  if (ss->error) {
    s_snap.pending_residue_valid = false;
    RtlStateStreamFail(ss);
    return;
  }
  uint32_t length = 0;
  ss_u32(ss, length);
  if (ss->error || length > kFrameDriverStateMax) {
    s_snap.pending_residue_valid = false;
    RtlStateStreamFail(ss);
    return;
  }
  ss_bytes(ss, s_snap.pending_ext.driver, length);
  s_snap.pending_ext.driver_bytes = length;
  if (ss->error) {
    s_snap.pending_residue_valid = false;
    return;
  }
  // Everything has been read: the driver first (it may still refuse its
  // block), then the runtime's state.
  if (length && s_snap.driver_state_hook) {
    StateStream block = StateStreamMemory(s_snap.pending_ext.driver, length, false);
    s_snap.driver_state_hook(&block);
    if (block.error || block.pos != length) {
      s_snap.pending_residue_valid = false;
      RtlStateStreamFail(ss);
      return;
    }
  }
  if (s_snap.pending_ext.ppu_valid) ppu_latches_set(g_ppu, s_snap.pending_ext.ppu);
  RtlApplyExecutionState();
  g_bridge->apu_frame_clock = s_snap.pending_ext.frame_clock;
}

// ---------------------------------------------------------------- [SECTION] Undo: the state before a load
namespace {


bool grow(uint8_t*& buffer, uint64_t& capacity, uint64_t need) {
  if (need <= capacity) return true;
  void* p = std::realloc(buffer, size_t(need));
  if (!p) return false;
  buffer = static_cast<uint8_t*>(p);
  capacity = need;
  return true;
}

// Header, machine stream at the current version and the game's extension,
// into a writing stream positioned after the header. The caller holds the
// audio lock.
void write_machine(StateStream* ss) {
  snes_saveload_set_version(kSnapshotVersion);
  snes_saveload(g_snes, ss);
  const GameInfo* g = game();
  if (g && g->save_extension) g->save_extension(ss);
}

// Reads the machine stream at `version` and then the game's extension when
// bytes remain; re-primes the audio output when nothing failed. The caller
// holds the audio lock. Answers whether the stream held.
bool read_machine(StateStream* ss, uint32_t version) {
  const bool extension_follows = version & kExtensionFollows;
  version &= ~kExtensionFollows;
  snes_saveload_set_version(version);
  snes_saveload(g_snes, ss);
  const GameInfo* g = game();
  const int64_t remaining = ss->error ? -1 : RtlStateBytesRemaining(ss);
  if (extension_follows && remaining == 0) {
    std::printf("Save image ends before its execution-state block; not loaded\n");
    RtlStateStreamFail(ss);
  }
  if (g && g->load_extension && !ss->error && remaining > 0) g->load_extension(ss, version);
  if (ss->error) return false;
  rtl_audio_output_reprime(false);
  return true;
}

// Captures the state a load may change. The caller holds the audio lock.
bool undo_capture(bool with_rollback_bytes) {
  Undo& u = s_snap.undo;
  u.stream_version = snes_saveload_get_version();
  u.generation = RtlStateGeneration();
  for (int attempt = 0; attempt < 2; attempt++) {
    StateStream ss = StateStreamMemory(u.image, u.capacity, true);
    if (u.image && u.capacity >= kSnapshotHeaderBytes) {
      std::memcpy(u.image, kSltr, 4);
      put_u32(u.image + 4, kSnapshotVersion);
    }
    ss.pos = kSnapshotHeaderBytes;
    if (u.capacity < kSnapshotHeaderBytes) ss.error = 1;
    write_machine(&ss);
    if (!ss.error) {
      u.size = ss.pos;
      break;
    }
    // Too small: measure, grow, write again.
    StateStream measure = StateStreamMemory(nullptr, 0, true);
    measure.pos = kSnapshotHeaderBytes;
    write_machine(&measure);
    if (measure.error || attempt == 1 || !grow(u.image, u.capacity, measure.pos)) {
      std::fprintf(stderr, "[snapshot] cannot keep the current state; the load is refused\n");
      snes_saveload_set_version(u.stream_version);
      return false;
    }
  }
  rtl_rb_residue_capture(&u.residue);
  u.has_rollback = false;
  const GameInfo* g = game();
  if (with_rollback_bytes && g && g->rollback_save) {
    const uint64_t bound = g->rollback_extra_bound ? g->rollback_extra_bound() : 0;
    if (bound && grow(u.rollback, u.rollback_capacity, bound)) {
      u.rollback_size = g->rollback_save(u.rollback, size_t(bound));
      u.has_rollback = u.rollback_size != 0;
    }
  }
  snes_saveload_set_version(u.stream_version);
  return true;
}

// Puts the captured state back after a failed load. The caller holds the
// audio lock.
void undo_restore() {
  Undo& u = s_snap.undo;
  StateStream ss = StateStreamMemory(u.image, u.size, false);
  ss.pos = kSnapshotHeaderBytes;
  snes_saveload_set_version(kSnapshotVersion);
  snes_saveload(g_snes, &ss);
  const GameInfo* g = game();
  if (g && g->load_extension && !ss.error && RtlStateBytesRemaining(&ss) > 0) g->load_extension(&ss, kSnapshotVersion);
  rtl_rb_residue_apply(&u.residue);
  if (u.has_rollback && g && g->rollback_load) g->rollback_load(u.rollback, size_t(u.rollback_size));
  snes_saveload_set_version(u.stream_version);
  rtl_set_state_generation(u.generation);
}

// What follows every successful load.
void after_load(uint32_t version) {
  version &= ~kExtensionFollows;
  if (g_snes) g_snes->master_clock = g_cpu.master_cycles;
  g_mod_hooks.audio_stop_all();
  PpuResetWidescreenOamHistory(g_ppu);
  const GameInfo* g = game();
  if (g && g->after_load) g->after_load(version);
  rtl_bump_state_generation();
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Saving

namespace {

// A snapshot image into memory; `rollback`: a run-ahead blob's, the output
// ring left out; `synced`: into the blob the big memories agree with;
// `cold`: into a buffer not read again soon (the same bytes).
uint64_t save_image(uint8_t* buffer, uint64_t size, bool rollback, bool synced = false, bool cold = false) {
  if (!game_allows_snapshot() || !g_snes) return 0;
  const char* id = game_identity();
  uint64_t start = 0, minimum = kSnapshotHeaderBytes;
  if (id) {
    if (!snes_snapshot_guard_identity_valid(id) || (buffer && size < kSnapshotGuardHeaderBytes)) return 0;
    start = kSnapshotGuardHeaderBytes;
    minimum = kSnapshotGuardHeaderBytes + kSnapshotHeaderBytes;
  }
  StateStream ss = cold ? StateStreamColdMemory(buffer, size) : StateStreamMemory(buffer, size, true);
  ss.pos = start + kSnapshotHeaderBytes;
  ss.rollback = rollback;
  ss.pages_synced = synced;
  if (buffer) {
    if (size < minimum) return 0;
    std::memcpy(buffer + start, kSltr, 4);
    put_u32(buffer + start + 4, written_version());
  }
  {
    ApuLockGuard lock;
    write_machine(&ss);
  }
  if (ss.error) return 0;
  if (id) return snes_snapshot_guard_finish(buffer, size, ss.pos - start, id);
  return ss.pos;
}

}  // namespace

uint64_t RtlSaveSnapshotToMemory(uint8_t* buffer, uint64_t size) { return save_image(buffer, size, false); }

uint64_t RtlSaveSnapshotToColdMemory(uint8_t* buffer, uint64_t size) {
  return save_image(buffer, size, false, false, true);
}

bool RtlSaveSnapshot(const char* path) {
  if (!path || !game_allows_snapshot() || !g_snes) return false;
  // Made whole in memory, then put in place by the atomic writer: the file
  // at `path` is the old one or the new one, and a link planted at its
  // temporary name is never written through.
  const uint64_t need = RtlSaveSnapshotToMemory(nullptr, 0);
  if (!need) return false;
  uint8_t* image = static_cast<uint8_t*>(std::malloc(size_t(need)));
  if (!image) return false;
  const uint64_t n = RtlSaveSnapshotToMemory(image, need);
  AtomicWriteOptions how;
  const bool ok = n && WriteFileAtomicallyWith(path, image, size_t(n), &how);
  if (n && !ok) {
    if (how.failed_step == AtomicStep::kCreate) std::printf("Failed fopen for save: %s\n", path);
    else std::printf("Save write error: %s\n", path);
  }
  std::free(image);
  return ok;
}

uint64_t RtlSnapshotGuestSize(uint32_t* version_out) {
  if (version_out) *version_out = kSnapshotVersion;
  if (!g_snes) return 0;
  StateStream ss = StateStreamMemory(nullptr, 0, true);
  ss.pos = kSnapshotHeaderBytes;
  {
    ApuLockGuard lock;
    snes_saveload_set_version(kSnapshotVersion);
    snes_saveload(g_snes, &ss);
  }
  return ss.error ? 0 : ss.pos;
}

// ---------------------------------------------------------------- [SECTION] Loading
namespace {

// Loads an image that has passed the header checks. With `undo` the state
// before is captured and put back on failure; the after-load steps follow a
// success.
bool load_image(const uint8_t* image, uint64_t size, uint32_t version, bool undo, bool rollback = false,
                bool synced = false) {
  bool ok;
  {
    ApuLockGuard lock;
    if (undo && !undo_capture(false)) return false;
    StateStream ss = StateStreamMemory(const_cast<uint8_t*>(image), size, false);
    ss.pos = kSnapshotHeaderBytes;
    ss.rollback = rollback;
    ss.pages_synced = synced;
    ok = read_machine(&ss, version);
    if (!ok && undo) undo_restore();
  }
  if (ok) after_load(version);
  return ok;
}

// The checks before anything changes: envelope, header, the game's own.
bool open_image(const uint8_t* buffer, uint64_t size, const uint8_t** image, uint64_t* image_size,
                uint32_t* version) {
  if (!buffer || !game_allows_snapshot() || !g_snes) return false;
  if (!snes_snapshot_guard_open(buffer, size, game_identity(), image, image_size)) return false;
  if (*image_size < kSnapshotHeaderBytes || !header_ok(*image, version)) return false;
  const GameInfo* g = game();
  if (g && g->snapshot_validate && !g->snapshot_validate(*image, size_t(*image_size))) return false;
  return true;
}

bool load_from_memory(const uint8_t* buffer, uint64_t size, bool undo) {
  const uint8_t* image;
  uint64_t image_size;
  uint32_t version;
  if (!open_image(buffer, size, &image, &image_size, &version)) return false;
  return load_image(image, image_size, version, undo);
}

}  // namespace

bool RtlLoadSnapshotFromMemory(const uint8_t* buffer, uint64_t size) { return load_from_memory(buffer, size, true); }

// ---------------------------------------------------------------- [SECTION] Snapshot files: what is wrong with one
namespace {


void set_load_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void set_load_error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(s_snap.load_error, sizeof s_snap.load_error, format, ap);
  va_end(ap);
}

// The size a complete image of the running machine at `word` (a header's
// version word) has at least; 0 when it cannot be told (an older format, or
// no machine).
uint64_t complete_size(uint32_t word) {
  if ((word & ~kExtensionFollows) != kSnapshotVersion || !g_snes) return 0;
  const uint64_t guest = RtlSnapshotGuestSize(nullptr);
  // An image that says an extension follows holds at least one byte of it.
  return guest && (word & kExtensionFollows) ? guest + 1 : guest;
}

// What is wrong with a snapshot file of `size` bytes whose first bytes are
// `header` (`got` of them), told without loading it; "" when nothing is.
void judge_file(const uint8_t* header, size_t got, uint64_t size, char* why, size_t why_size) {
  why[0] = 0;
  if (size == 0) {
    std::snprintf(why, why_size, "empty");
    return;
  }
  if (got >= 8 && std::memcmp(header, kGuardMagic, 8) == 0) return;  // an envelope: only a load can tell
  if (std::memcmp(header, kSltr, got < 4 ? got : 4) != 0) {
    std::snprintf(why, why_size, "not a save state");
    return;
  }
  if (got < kSnapshotHeaderBytes) {
    std::snprintf(why, why_size, "cut short at byte %llu", static_cast<unsigned long long>(size));
    return;
  }
  uint32_t version;
  if (!header_ok(header, &version)) {
    std::snprintf(why, why_size, "saved by another version of the program (format %u)",
                  unsigned(get_u32(header + 4) & ~kExtensionFollows));
    return;
  }
  const uint64_t need = complete_size(version);
  if (need && size < need)
    std::snprintf(why, why_size, "cut short at byte %llu", static_cast<unsigned long long>(size));
}

// The file's size and first bytes; false (with errno's words in `why`) when
// it cannot be read.
bool peek_file(FILE* f, uint8_t* header, size_t* got, uint64_t* size, char* why, size_t why_size) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::snprintf(why, why_size, "not a regular file");
    return false;
  }
  *size = uint64_t(st.st_size);
  *got = std::fread(header, 1, kSnapshotHeaderBytes, f);
  if (std::ferror(f) || std::fseek(f, 0, SEEK_SET) != 0) {
    std::snprintf(why, why_size, "cannot be read");
    return false;
  }
  return true;
}

void set_open_error(int err) {
  if (err == ENOENT) set_load_error("nothing saved there");
  else if (err == EINVAL) set_load_error("not a regular file");
  else set_load_error("%s", std::strerror(err));
}

}  // namespace

const char* RtlSnapshotLoadError() { return s_snap.load_error; }

bool RtlSnapshotFileCheck(const char* path, char* why, size_t why_size) {
  if (!why || why_size == 0) return false;
  why[0] = 0;
  if (!path) return false;
  errno = 0;
  // Opened without blocking: a FIFO at a slot's path is refused, not waited on.
  FILE* f = OpenRegularFile(path);
  if (!f) {
    std::snprintf(why, why_size, "%s",
                  errno == ENOENT   ? "nothing saved there"
                  : errno == EINVAL ? "not a regular file"
                                    : std::strerror(errno));
    return false;
  }
  uint8_t header[kSnapshotHeaderBytes] = {};
  size_t got = 0;
  uint64_t size = 0;
  const bool read = peek_file(f, header, &got, &size, why, why_size);
  std::fclose(f);
  if (!read) return false;
  judge_file(header, got, size, why, why_size);
  return why[0] == 0;
}

bool RtlLoadSnapshot(const char* path) {
  s_snap.load_error[0] = 0;
  if (!path) return false;
  if (!game_allows_snapshot()) {
    set_load_error("the game allows no save state now");
    return false;
  }
  errno = 0;
  FILE* f = OpenRegularFile(path);
  if (!f) {
    set_open_error(errno);
    return false;
  }
  uint8_t header[kSnapshotHeaderBytes] = {};
  size_t got = 0;
  uint64_t file_size = 0;
  if (!peek_file(f, header, &got, &file_size, s_snap.load_error, sizeof s_snap.load_error)) {
    std::fclose(f);
    return false;
  }
  // A file that plainly is no loadable image is refused before anything
  // changes, in words that say what is wrong with it.
  judge_file(header, got, file_size, s_snap.load_error, sizeof s_snap.load_error);
  if (s_snap.load_error[0]) {
    std::printf("Save file %s: %s\n", path, s_snap.load_error);
    std::fclose(f);
    return false;
  }
  const GameInfo* g = game();
  const bool whole = (got == sizeof header && std::memcmp(header, kGuardMagic, 8) == 0) || game_identity() ||
                     (g && g->snapshot_validate);
  if (whole) {
    // Envelopes and the game's checks need the whole image in memory.
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long n = std::ftell(f);
      if (n > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        if (uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(n)))) {
          if (std::fread(data, 1, size_t(n), f) == size_t(n)) ok = RtlLoadSnapshotFromMemory(data, uint64_t(n));
          std::free(data);
        }
      }
    }
    std::fclose(f);
    if (!ok) set_load_error("not a save state of this game, or damaged");
    return ok;
  }
  uint32_t version = 0;
  if (got != sizeof header || !header_ok(header, &version)) {  // judge_file has named it already
    std::fclose(f);
    return false;
  }
  if (!g_snes || std::fseek(f, long(kSnapshotHeaderBytes), SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  bool ok;
  {
    ApuLockGuard lock;
    if (!undo_capture(false)) {
      std::fclose(f);
      return false;
    }
    StateStream ss = StateStreamFile(f, false);
    ok = read_machine(&ss, version);
    if (!ok) undo_restore();
  }
  std::fclose(f);
  if (!ok) {
    set_load_error("damaged: its contents do not load");
    std::printf("Save file %s: %s\n", path, s_snap.load_error);
    return false;
  }
  after_load(version);
  return true;
}

// ---------------------------------------------------------------- [SECTION] Rollback blobs

uint64_t RtlRollbackSnapshotBound() {
  const GameInfo* g = game();
  return kRollbackSnapshotBound + (g && g->rollback_extra_bound ? g->rollback_extra_bound() : 0);
}

namespace {
// Whether the blob of `size` bytes at `buffer` is the one the big memories
// agree with, carrying its tag still.
bool blob_synced(const uint8_t* buffer, uint64_t size) {
  const RollbackSync& s = s_snap.rollback_sync;
  return buffer && buffer == s.buffer && size == s.size && size >= kBlobTailBytes &&
         get_u64(buffer + size - kBlobTailBytes) == s.tag;
}
}  // namespace

uint64_t RtlRollbackSaveToMemory(uint8_t* buffer, uint64_t size) {
  s_snap.last_rollback = LastRollback{};
  const RollbackSync was = s_snap.rollback_sync;
  const bool synced = blob_synced(buffer, was.size) && was.size <= size;
  s_snap.rollback_sync = RollbackSync{};  // until this blob is whole
  if (!buffer || !g_snes) return 0;
  uint64_t n = save_image(buffer, size, true, synced);
  if (!n || size - n < kBlobTailBytes) return 0;
  uint32_t extra = 0;
  const GameInfo* g = game();
  if (g && g->rollback_save) {
    const size_t wrote = g->rollback_save(buffer + n, size_t(size - n - kBlobTailBytes));
    if (!wrote || wrote > size - n - kBlobTailBytes) return 0;
    extra = uint32_t(wrote);
    n += wrote;
  }
  const uint64_t tag = ++s_snap.rollback_tags;
  std::memcpy(buffer + n, &tag, 8);
  n += 8;
  put_u32(buffer + n, extra);
  static RollbackResidue s_residue;
  rtl_rb_residue_capture(&s_residue);
  std::memcpy(buffer + n + 4, &s_residue, kResidueBytes);
  s_snap.last_rollback = LastRollback{buffer, n + kResidueTailBytes, RtlStateGeneration()};
  s_snap.rollback_sync = RollbackSync{buffer, n + kResidueTailBytes, tag};
  return n + kResidueTailBytes;
}

bool RtlRollbackLoadFromMemory(const uint8_t* buffer, uint64_t size) {
  if (!buffer || size <= kBlobTailBytes || !g_snes) return false;
  static RollbackResidue s_residue;
  std::memcpy(&s_residue, buffer + size - kResidueBytes, kResidueBytes);
  if (!residue_valid(s_residue)) return false;
  const uint32_t extra = get_u32(buffer + size - kResidueTailBytes);
  if (extra > size - kBlobTailBytes) return false;
  const uint64_t image_size = size - kBlobTailBytes - extra;
  const uint8_t* extra_bytes = buffer + image_size;

  const uint8_t* image;
  uint64_t payload;
  uint32_t version;
  if (!open_image(buffer, image_size, &image, &payload, &version)) return false;

  // The output ring is not in the blob: it keeps the speculative frames'
  // sound, which the audio output's producer cursor leaves out.
  ApuLockGuard lock;
  const uint64_t generation = RtlStateGeneration();
  const LastRollback& last = s_snap.last_rollback;
  const bool own = buffer == last.buffer && size == last.size && generation == last.generation && !extra;
  const bool synced = blob_synced(buffer, size);
  s_snap.rollback_sync = RollbackSync{};  // until the load is through
  if (!own && !undo_capture(true)) return false;
  bool ok = load_image(image, payload, version, false, true, synced);
  const GameInfo* g = game();
  if (ok && extra) ok = g && g->rollback_load && g->rollback_load(extra_bytes, extra);
  if (ok) {
    rtl_rb_residue_apply(&s_residue);
    s_snap.rollback_sync = RollbackSync{buffer, size, get_u64(buffer + size - kBlobTailBytes)};
  } else if (!own) {
    undo_restore();
  }
  rtl_set_state_generation(generation);
  return ok;
}
