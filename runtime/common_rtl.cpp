// APU port scheduling, the frame timeline and the sound-program upload.
//
// [SECTION] Frame timeline
// [SECTION] Estimate-based pacing
// [SECTION] Port writes and reads
// [SECTION] Port observers
// [SECTION] Sound-program upload
#include "runtime/common_rtl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "base/host_services.h"
#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/recomp_hw.h"
#include "runtime/rtl_state.h"
#include "runtime/runtime_switches.h"
#include "snes/apu.h"
#include "snes/cart.h"
#include "snes/dsp.h"
#include "snes/snes.h"
#include "snes/spc.h"

using namespace runtime_rtl;

namespace {

constexpr uint64_t kApuFrame = kApuStepsPerFrame;      // 17088
constexpr uint64_t kMasterFrame = kSnesClocksPerFrame;  // 357368
// Upper bound on the work of one sync or handshake. The APU calls that take it answer false when
// they run out, so a stuck APU ends in a message instead of a hang.
constexpr uint64_t kSyncBudget = 1048576;

// This file's part of the rtl library's record (rtl_state.h).
constexpr ApuPacing& s_pacing = g_rtl.pacing;

// Null while no machine exists. A non-null answer also proves that g_snes is set, which the upload
// code relies on when it reads g_snes->cart.
Apu* machine_apu() { return g_snes ? g_snes->apu : nullptr; }

}  // namespace

// ---------------------------------------------------------------- [SECTION] Frame timeline

void RtlEnableExtendedFrameTiming() { g_extended_frame_timing = 1; }
uint8_t rtl_apu_extended_frame_timing() { return g_extended_frame_timing; }
uint8_t rtl_apu_frame_timeline_active() { return g_bridge->apu_frame_time_valid; }

// A last_length of 0 means no extended frame has ended since the last pacing reset. As an example,
// a last_length of 25632 gives 25632 / 17088 = 1.5 periods.
double RtlLastFramePeriods() {
  if (g_extended_frame_timing && g_bridge->apu_frame_clock.last_length != 0)
    return double(g_bridge->apu_frame_clock.last_length) / double(kApuFrame);
  return 1.0;
}

// Multiplies before dividing so that the fraction of a frame survives integer arithmetic: 178684
// elapsed clocks, half a frame, give 178684 * 17088 / 357368 = 8544 APU clocks. That offset is
// added to the APU clock at which the frame opened.
uint64_t rtl_apu_guest_time(uint64_t master_clock) {
  if (g_extended_frame_timing) {
    const uint64_t start = g_bridge->apu_frame_clock.frame_start_master;
    const uint64_t elapsed = master_clock > start ? master_clock - start : 0;
    // Extended frames differ in length, so the base is the previous frame's recorded end, not a
    // multiple of the frame counter. The elapsed time has no upper clamp here, because the frame
    // may run past 17088.
    return elapsed * kApuFrame / kMasterFrame + g_bridge->apu_frame_clock.prev_target;
  }
  // A clock behind the frame start (a state loaded mid-frame) counts as the
  // frame start rather than wrapping to its end.
  const uint64_t start = g_bridge->apu_frame_start_master;
  // The clamp to kMasterFrame - 1 keeps the offset at 17087 or less, so however long the frame
  // runs, a port access never maps into the next frame.
  const uint64_t elapsed = master_clock > start ? std::min(master_clock - start, kMasterFrame - 1) : 0;
  return elapsed * kApuFrame / kMasterFrame + uint64_t(snes_frame_counter) * kApuFrame;
}

void rtl_apu_frame_timeline_begin() {
  g_bridge->apu_frame_time_valid = 1;
  g_bridge->apu_frame_start_master = g_cpu.master_cycles;
  g_bridge->apu_frame_clock.frame_start_master = g_cpu.master_cycles;
  // The end computed by the last boundary sync becomes this frame's start, which keeps extended
  // frames joined without gap or overlap. It has to happen before the first rtl_apu_guest_time
  // call of the frame, including the one below.
  g_bridge->apu_frame_clock.prev_target = g_bridge->apu_frame_clock.target;
  // The sound unit runs whether or not the CPU has written a port yet: one
  // not yet paired with the guest clock is paired at the frame's start, so
  // the timeline carries it a whole frame per frame, native code or not (a
  // port write pairs them the same way, at the write).
  Apu* apu = machine_apu();
  if (apu && !apu->anchors_valid) {
    ApuLockGuard lock;
    apu_pair_with_guest(apu, rtl_apu_guest_time(g_cpu.master_cycles));
  }
}

bool rtl_apu_frame_boundary_sync() {
  // The host clock is read only when the phase switch is set. The start time is taken before the
  // lock, so time spent waiting for the audio thread counts towards the boundary cost.
  const bool timed = runtime_switch(RuntimeSwitch::kPhaseMs) != nullptr;
  const int64_t t0 = timed ? velkor_host_now_ns() : 0;
  bool ok = true;
  RtlApuLock();
  audio_trace_set_producer(true);
  uint64_t target;
  if (g_extended_frame_timing) {
    const uint64_t start = g_bridge->apu_frame_clock.frame_start_master;
    const uint64_t m = g_cpu.master_cycles;
    const uint64_t scaled = (m > start ? m - start : 0) * kApuFrame / kMasterFrame;
    const uint64_t prev = g_bridge->apu_frame_clock.prev_target;
    // A short frame is stretched to a full period, a long one keeps its own length. With 536052
    // master clocks elapsed, scaled is 25632, so the target is prev + 25632 and last_length
    // becomes 25632; with 100000 elapsed, both use 17088.
    target = std::max(prev + scaled, prev + kApuFrame);
    g_bridge->apu_frame_clock.target = target;
    g_bridge->apu_frame_clock.last_length = std::max(scaled, kApuFrame);
  } else {
    // With fixed timing the end follows from the count of completed frames alone: a counter of 3
    // gives 51264. The counter must already include this frame, otherwise the target would be the
    // frame's start.
    target = uint64_t(snes_frame_counter) * kApuFrame;
  }
  // Without a machine there is nothing to run and ok stays true, so a missing APU is not reported
  // as a timeout.
  if (Apu* apu = machine_apu()) {
    const uint64_t before = apu->apu_clock;
    ok = apu_runToGuestCycle(apu, target, kSyncBudget);
    audio_trace_on_guest_sync(1, apu->apu_clock - before);
  }
  audio_trace_set_producer(false);
  if (!ok) std::fprintf(stderr, "[apu] frame-boundary guest-clock sync timed out\n");
  RtlApuUnlock();
  if (timed) {
    const int64_t dt = velkor_host_now_ns() - t0;
    // A negative interval counts as 0; cast to unsigned it would add an enormous value to the
    // total.
    s_pacing.apu_boundary_ns += uint64_t(dt > 0 ? dt : 0);
    s_pacing.apu_boundary_calls++;
  }
  return ok;
}

// Both master-clock marks take the current g_cpu.master_cycles, so a caller that also changes that
// clock must do so first. Clearing apu_frame_time_valid sends port traffic through the estimate
// until the next rtl_apu_frame_timeline_begin. The port observers, the cached touch scale and the
// ring tracking in s_pacing are left alone.
void rtl_apu_reset_pacing() {
  g_bridge->apu_pace_cycles_estimate = 0;
  snes_frame_counter = 0;
  g_bridge->apu_last_sync_cycles = 0;
  g_bridge->apu_frame_clock = ApuFrameClock{};
  g_main_cpu_cycles_estimate = 0;
  g_bridge->apu_frame_time_valid = 0;
  g_bridge->apu_last_sync_master = g_cpu.master_cycles;
  g_bridge->apu_frame_start_master = g_cpu.master_cycles;
}

void rtl_apu_snapshot_pacing(uint64_t* start_out, uint8_t* valid_out) {
  if (start_out) *start_out = g_bridge->apu_frame_start_master;
  if (valid_out) *valid_out = g_bridge->apu_frame_time_valid;
}

// Restores the start and flag only; the extended frame clock and the estimate counters keep their
// present values.
void rtl_apu_restore_pacing(uint64_t start, uint8_t valid) {
  g_bridge->apu_frame_start_master = start;
  g_bridge->apu_frame_time_valid = valid;
}

void rtl_apu_perf_snapshot(uint64_t* ns_out, uint64_t* calls_out) {
  if (ns_out) *ns_out = s_pacing.apu_boundary_ns;
  if (calls_out) *calls_out = s_pacing.apu_boundary_calls;
}

// ---------------------------------------------------------------- [SECTION] Estimate-based pacing
namespace {

// Reads the switch once and caches the result; a negative stored value means it has not been read
// yet. The switch is in 256ths, so "512" gives 2.0 and "128" gives 0.5. Unset, empty, non-numeric,
// zero or negative text leaves 1.0.
double touch_scale() {
  if (s_pacing.touch_scale < 0) {
    s_pacing.touch_scale = 1.0;
    const char* v = runtime_switch(RuntimeSwitch::kApuTouchCycles);
    if (v && *v) {
      const double scale = std::strtod(v, nullptr) / 256.0;
      if (scale > 0) s_pacing.touch_scale = scale;
    }
  }
  return s_pacing.touch_scale;
}

void estimate_catchup() {
  if (!g_snes) return;
  const double scale = touch_scale();
  // Only the cycles counted since the last call are charged. The mark moves up to the estimate
  // right after, or the next call would charge them again.
  const uint64_t delta = g_bridge->apu_pace_cycles_estimate - g_bridge->apu_last_sync_cycles;
  g_bridge->apu_last_sync_cycles = g_bridge->apu_pace_cycles_estimate;
  g_bridge->apu_last_sync_master = g_cpu.master_cycles;
  // Converts at 2/7 in whole numbers, dropping the remainder: at scale 1.0 a delta of 700 adds
  // 200, and a delta of 10 adds 2.
  g_snes->apu_owed += double(uint64_t(double(delta) * scale) * 2 / 7);

  const uint64_t now = audio_trace_wall_ms();
  bool skipped = true;
  uint64_t added = 0;
  // Wall-clock time is added only outside run-ahead, when the ring's read position has not just
  // moved and did not move within the last 250 ms. Adding it while the device drains would pace
  // the APU twice.
  if (!snes_runahead_active()) {
    const uint32_t read = g_snes->apu ? g_snes->apu->dsp->ring_read : 0;
    if (read != s_pacing.seen_ring_read) {
      s_pacing.seen_ring_read = read;
      s_pacing.ring_changed_ms = now;
      s_pacing.ring_changed_known = true;
    } else if (s_pacing.ring_changed_known && now - s_pacing.ring_changed_ms < 250) {
      // The audio device is draining: it paces the APU through the ring.
    } else if (s_pacing.prev_call_known) {
      // 16 ms since the last call add 16384. The cap of 32 ms limits one call to 32768, so a long
      // pause does not come back as a burst of APU work.
      added = std::min<uint64_t>(now - s_pacing.prev_call_ms, 32) * 1024;
      g_snes->apu_owed += double(added);
      skipped = false;
    }
  }
  // Updated on the skipped paths too, so when the device stops draining, only the time since the
  // latest call is charged and not the whole skipped stretch. The first call has no interval to
  // measure and adds nothing.
  s_pacing.prev_call_ms = now;
  s_pacing.prev_call_known = true;
  audio_trace_on_pace(skipped, added);
}

// Without a frame timeline: the estimate (unless the interpreter keeps the
// APU in step), then the machine pays what it owes.
void catch_up_without_timeline() {
  // The estimate must come first: it only raises apu_owed, and the call below then works off that
  // debt.
  if (!g_interp_apu_driving) estimate_catchup();
  if (g_snes) snes_catchupApu(g_snes);
}

}  // namespace

// Adds to the debt without running the APU, unlike catch_up_without_timeline.
void rtl_accumulate_apu_catchup() {
  if (!g_interp_apu_driving) estimate_catchup();
}

void rtl_apu_pace_check() {
  if (snes_frame_counter == 0) return;
  const uint64_t m = g_cpu.master_cycles;
  // Takes the distance in either direction, since the clock can be behind the mark after a state
  // load and an unsigned difference would wrap. The threshold of 1024 master clocks is about 49
  // APU clocks.
  const uint64_t moved =
      m > g_bridge->apu_last_sync_master ? m - g_bridge->apu_last_sync_master : g_bridge->apu_last_sync_master - m;
  if (moved < 1024) return;
  // The timeline path of rtl_sync_apu_to_cpu_locked does not move this mark. Without the update
  // here, every later call would pass the threshold and sync again.
  g_bridge->apu_last_sync_master = m;
  RtlApuLock();
  rtl_sync_apu_to_cpu_locked();
  RtlApuUnlock();
}

void RtlNetplayAudioReset() {}

// ---------------------------------------------------------------- [SECTION] Port writes and reads

void RtlApuWrite(uint16_t address, uint8_t value) {
  // Observers run before the lock is taken and before the APU is looked up, so they see writes
  // even without a machine. A consumed write is neither traced nor followed by any catch-up.
  if (rtl_apu_port_observers_filter(address, value)) return;
  Apu* apu = machine_apu();
  if (!apu) return;
  // The four ports repeat through the address range: $2145 is port 1.
  const uint8_t port = address & 3;
  RtlApuLock();
  // Without a timeline the write takes effect at once, so the APU must first be brought up to
  // date; otherwise it would see the new value too early.
  if (!g_bridge->apu_frame_time_valid) catch_up_without_timeline();
  audio_trace_on_cpu_port_write(port, value);
  if (g_bridge->apu_frame_time_valid) {
    const uint64_t due = rtl_apu_guest_time(g_cpu.master_cycles);
    // A full queue is drained by running the APU, never by dropping a write.
    while (!apu_schedulePortWrite(apu, port, value, due)) apu_cycle(apu);
  } else {
    apu_writePortNow(apu, port, value);
  }
  RtlApuUnlock();
}

void rtl_sync_apu_to_cpu_locked() {
  Apu* apu = machine_apu();
  if (!apu) return;
  if (!g_bridge->apu_frame_time_valid) {
    catch_up_without_timeline();
    return;
  }
  audio_trace_set_producer(true);
  const uint64_t before = apu->apu_clock;
  // A timeout is only printed. The caller gets no result and goes on with whatever the ports hold
  // at that point.
  const bool ok = apu_runToGuestCycle(apu, rtl_apu_guest_time(g_cpu.master_cycles), kSyncBudget);
  audio_trace_on_guest_sync(0, apu->apu_clock - before);
  audio_trace_set_producer(false);
  if (!ok) std::fprintf(stderr, "[apu] CPU-port guest-clock sync timed out\n");
}

// ---------------------------------------------------------------- [SECTION] Port observers
namespace {


// The duplicate test comes before the capacity test, so adding a registered observer again
// succeeds even when the list is full. `list` must have room for kRtlApuObserversMax entries.
template <typename Fn>
bool observer_add(Fn* list, int& count, Fn fn) {
  if (!fn) return false;
  if (std::find(list, list + count, fn) != list + count) return true;
  if (count >= kRtlApuObserversMax) return false;
  list[count++] = fn;
  return true;
}

// Closes the gap by moving later entries down, so call order is kept and entries 0 to count - 1
// stay non-null: removing A from A, B, C leaves B, C, null. Null or an unknown observer answers
// false and changes nothing.
template <typename Fn>
bool observer_remove(Fn* list, int& count, Fn fn) {
  Fn* end = list + count;
  Fn* it = std::find(list, end, fn);
  if (!fn || it == end) return false;
  std::copy(it + 1, end, it);
  list[--count] = nullptr;
  return true;
}

}  // namespace

bool RtlAddApuPortObserver(RtlApuPortObserver fn) {
  return observer_add(s_pacing.apu_port_observers, s_pacing.apu_port_observer_count, fn);
}
bool RtlRemoveApuPortObserver(RtlApuPortObserver fn) {
  return observer_remove(s_pacing.apu_port_observers, s_pacing.apu_port_observer_count, fn);
}
bool RtlAddApuPortReadObserver(RtlApuPortReadObserver fn) {
  return observer_add(s_pacing.apu_read_observers, s_pacing.apu_read_observer_count, fn);
}
bool RtlRemoveApuPortReadObserver(RtlApuPortReadObserver fn) {
  return observer_remove(s_pacing.apu_read_observers, s_pacing.apu_read_observer_count, fn);
}

bool rtl_apu_port_observers_filter(uint16_t address, uint8_t value) {
  bool consumed = false;
  // `|=` evaluates the call even when consumed is already true; a short-circuiting `||` would hide
  // the write from the later observers.
  for (int i = 0; i < s_pacing.apu_port_observer_count; i++) consumed |= s_pacing.apu_port_observers[i](address, value);
  return consumed;
}

// The observers share one value, so each sees what the earlier ones put there. With none
// registered the value comes back unchanged.
uint8_t rtl_apu_port_observers_read(uint16_t address, uint8_t value) {
  for (int i = 0; i < s_pacing.apu_read_observer_count; i++)
    if (s_pacing.apu_read_observers[i](address, &value)) break;
  return value;
}

// The entries differ in locking: the write takes the audio lock itself, the sync needs it already
// held, and the read filter does not touch it.
const SnesApuPortLayer g_rtl_apu_port_layer{RtlApuWrite, rtl_sync_apu_to_cpu_locked, rtl_apu_port_observers_read};

// ---------------------------------------------------------------- [SECTION] Sound-program upload
namespace {

// Counts the end block too, so a stream may hold at most 512 data blocks.
constexpr int kUploadBlocksMax = 513;

// Checks the block stream at `p` (`avail` bytes to the end of the ROM
// image): every header and every block lies inside, and an end block comes
// within the block limit. Answers the end block's offset.
bool upload_stream_valid(const uint8_t* p, uint64_t avail, uint64_t* end_out) {
  uint64_t pos = 0;
  for (int block = 0; block < kUploadBlocksMax; block++) {
    // pos never exceeds avail, since each advance is checked first, so the unsigned subtraction
    // cannot wrap. An avail of 0 fails here before `p` is read, which also covers a null `p`. For
    // the end block this check guarantees the four bytes from which the caller takes the start
    // address.
    if (avail - pos < 4) return false;
    const uint32_t count = p[pos] | p[pos + 1] << 8;
    if (count == 0) {
      *end_out = pos;
      return true;
    }
    pos += 4;
    if (avail - pos < count) return false;
    pos += count;
  }
  return false;
}

}  // namespace

bool RtlUploadSpcImageFromDpInternal(CpuState* cpu, int handle, int live) {
  Apu* apu = machine_apu();
  if (!cpu || !apu) return false;
  const uint8_t* ram = cpu->ram ? cpu->ram : g_ram;
  const uint16_t d = cpu->D;
  // Direct-page offsets wrap within 16 bits: with D = $FFFF the high byte comes from $0000 and the
  // bank from $0001.
  const uint8_t lo = ram[d], hi = ram[uint16_t(d + 1)], bank = ram[uint16_t(d + 2)];
  const uint16_t offset = uint16_t(hi << 8 | lo);
  const uint8_t* stream = g_kit_machine.rom_ptr(uint32_t(bank) << 16 | offset);

  // The stream must lie within the ROM image, block by block.
  const Cart* cart = g_snes->cart;
  // Stays 0 when the pointer is null or outside the ROM image, which makes the validation below
  // refuse the stream. The addresses are compared as integers because ordering pointers into
  // unrelated objects is not defined.
  uint64_t avail = 0;
  if (cart && cart->rom && stream) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(cart->rom);
    const uintptr_t at = reinterpret_cast<uintptr_t>(stream);
    if (at >= begin && at < begin + cart->rom_size) avail = begin + cart->rom_size - at;
  }
  uint64_t end = 0;
  if (!upload_stream_valid(stream, avail, &end)) {
    std::fprintf(stderr, "[apu] bad SPC upload stream at %02X:%04X\n", bank, offset);
    return false;
  }

  ApuLockGuard lock;
  // Lets port writes the CPU made before the upload reach the old program before its RAM is
  // overwritten.
  if (!apu_runUntilPortQueueEmpty(apu, 4194304)) {
    std::fprintf(stderr, "[apu] queued port events did not reach upload boundary\n");
    return false;
  }
  // Only a live upload into a program already running waits for the loader. While the boot ROM is
  // still mapped, the upload replaces the handshake altogether.
  if (live && !apu->rom_readable && !apu_waitForTransferReady(apu, 1, apu->in_ports[1], kSyncBudget)) {
    std::fprintf(stderr,
                 "[apu] SPC transfer-ready timeout pc=%04x stopped=%d in=%02x%02x out=%02x%02x edge=%02x%02x "
                 "buf=%02x%02x\n",
                 apu->spc->pc, apu->spc->stopped, apu->in_ports[0], apu->in_ports[1], apu->out_ports[0],
                 apu->out_ports[1], apu->ram[0x0000], apu->ram[0x0001], apu->ram[0x0004], apu->ram[0x0005]);
    return false;
  }
  apu_clearPortQueue(apu);

  uint64_t pos = 0;
  // Has no bounds checks of its own: it relies on upload_stream_valid having walked the same
  // headers up to `end`.
  while (pos < end) {
    const uint32_t count = stream[pos] | stream[pos + 1] << 8;
    const uint16_t address = uint16_t(stream[pos + 2] | stream[pos + 3] << 8);
    pos += 4;
    // The destination wraps at 64 KB: a block of 2 bytes at $FFFF fills $FFFF and $0000.
    for (uint32_t i = 0; i < count; i++) apu->ram[uint16_t(address + i)] = stream[pos + i];
    written_mark_range(&apu->ram_written, address, count, 8);
    pos += count;
  }
  // Taken from the end block's address field, low byte first: bytes 00 00 00 05 give $0500.
  const uint16_t start = uint16_t(stream[end + 2] | stream[end + 3] << 8);

  if (apu->rom_readable) {
    // The upload takes the boot loader's place: the program starts at once.
    audio_trace_on_spc_port_read(1, apu->in_ports[1]);
    std::fill(apu->in_ports, apu->in_ports + 4, 0);
    std::fill(apu->out_ports, apu->out_ports + 4, 0);
    apu->rom_readable = 0;
    // Left-over cycles and debt belong to the boot loader's time; kept, they would be spent on the
    // new program.
    apu->spc_cycles_left = 0;
    g_snes->apu_owed = 0;
    // A start address of 0 leaves the SPC700's registers and program counter as they were.
    if (start != 0) {
      Spc* spc = apu->spc;
      spc->a = spc->x = spc->y = 0;
      if (spc->sp == 0) spc->sp = 0xEF;
      spc->pc = start;
    }
  } else if (!live) {
    // The program already running keeps its program counter and registers; only RAM and the ports
    // change, and the start address goes unused.
    std::fill(apu->in_ports, apu->in_ports + 4, 0);
    std::fill(apu->out_ports, apu->out_ports + 4, 0);
  } else if (!apu_finishHleTransfer(apu, start, kSyncBudget)) {
    // At this point the blocks are already in APU RAM, so a false answer here does not mean that
    // nothing changed. The sync marks and the CPU registers are still untouched.
    std::fprintf(stderr, "[apu] SPC transfer terminator timed out\n");
    return false;
  }
  // Counts the upload as synced, so that the next estimate does not charge the APU for cycles that
  // passed before it.
  g_bridge->apu_last_sync_cycles = g_bridge->apu_pace_cycles_estimate;
  g_bridge->apu_last_sync_master = cpu->master_cycles;

  if (handle) {
    // Clears the low byte and keeps the high one: $12CC becomes $1200.
    cpu->A &= 0xFF00;
    cpu->X = cpu->Y = 0;
    cpu->flag_n = 0;
    cpu->flag_z = 1;
    cpu_mirrors_to_p(cpu);
  }
  return true;
}

bool RtlUploadSpcImageFromDp(CpuState* cpu) { return RtlUploadSpcImageFromDpInternal(cpu, 0, 0); }
bool RtlUploadSpcImageFromDpLive(CpuState* cpu) { return RtlUploadSpcImageFromDpInternal(cpu, 0, 1); }
bool RtlHandleSpcUpload(CpuState* cpu) { return RtlUploadSpcImageFromDpInternal(cpu, 1, 0); }
