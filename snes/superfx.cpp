// Super FX: the record, the CPU's side (register window, ROM and RAM),
// the clock and the snapshot. The instruction set is snes/superfx_exec.cpp.
//
// Index
//   [SECTION] Life cycle
//   [SECTION] Clock
//   [SECTION] Register window
//   [SECTION] ROM and RAM seen by the CPU
//   [SECTION] Snapshot
#include "snes/superfx.h"

#include <bit>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "base/state_stream.h"

//-----------------------------------------------------------------------------
// [SECTION] Life cycle
//-----------------------------------------------------------------------------

namespace {

// Masks for the power-of-two sizes the loader passes; other sizes are
// covered by the next power of two and bounds-checked where read.
uint32_t size_mask(uint32_t size) { return size ? std::bit_ceil(size) - 1 : 0; }

void power_on_values(SuperFx* sfx) {
  sfx->s.vcr = 4;
  sfx->s.pipeline = 0x01;
  // $FFFF marks a pixel cache as empty. The zero left by clearing the record would be a valid key,
  // that of row 0, column 0.
  sfx->s.primary.key = sfx->s.secondary.key = 0xFFFF;
  sfx->fetch_address = kSuperFxNoFetch;
}

// Bounds the work of a single superfx_sync call; idle steps count towards it too. Budget left when
// the cap is reached stays in s.budget for the next call.
constexpr uint32_t kMaxSteps = 2000000;

}  // namespace

// Keeps the rom and ram pointers without copying, so both must outlive the record. A null pointer
// gets size 0, which makes the bounds checks reject each access. Returns null when allocation
// fails.
SuperFx* superfx_create(uint8_t* rom, uint32_t rom_size, uint8_t* ram, uint32_t ram_size) {
  SuperFx* sfx = static_cast<SuperFx*>(calloc(1, sizeof(SuperFx)));
  if (!sfx) return nullptr;
  sfx->rom = rom;
  sfx->rom_size = rom ? int32_t(rom_size) : 0;
  sfx->rom_mask = size_mask(uint32_t(sfx->rom_size));
  sfx->ram = ram;
  sfx->ram_size = ram ? ram_size : 0;
  sfx->ram_mask = size_mask(sfx->ram_size);
  power_on_values(sfx);
  return sfx;
}

// Enhancement buffers hang off the record, so they go first. ROM and RAM stay with the caller.
void superfx_destroy(SuperFx* sfx) {
  if (!sfx) return;
  superfx_enhance_free(sfx);
  free(sfx->hooks);
  free(sfx);
}

// Clears the chip state, clock anchor and trace, while the hooks, memories and enhancement mode
// survive. The power-on values must come after the memset, which would wipe them.
void superfx_reset(SuperFx* sfx) {
  if (!sfx) return;
  memset(&sfx->s, 0, sizeof sfx->s);
  sfx->clock_anchored = 0;
  sfx->instructions = 0;
  memset(sfx->trace, 0, sizeof sfx->trace);
  sfx->redirect_requested = 0;
  sfx->redirect_pc = 0;
  superfx_enhance_reset(sfx);
  power_on_values(sfx);
}

int superfx_cpu_irq_pending(const SuperFx* sfx) { return sfx && sfx->s.irq; }

//-----------------------------------------------------------------------------
// [SECTION] Clock
//-----------------------------------------------------------------------------

void superfx_sync(SuperFx* sfx, uint64_t master_clock) {
  if (!sfx) return;
  SuperFxState& s = sfx->s;
  // Without an anchor the whole distance from clock 0 would turn into budget, so the first call
  // only records the time.
  if (!sfx->clock_anchored) {
    sfx->clock_anchored = 1;
    s.last_master_clock = master_clock;
    return;
  }
  // A clock that steps back, say from 1000 to 900, would wrap the unsigned difference into a huge
  // budget. Re-anchor and drop what was left instead.
  if (master_clock < s.last_master_clock) {
    s.last_master_clock = master_clock;
    s.budget = 0;
    return;
  }
  s.budget += int64_t(master_clock - s.last_master_clock);
  s.last_master_clock = master_clock;
  if (s.budget < 6) return;
  for (uint32_t steps = 0; steps < kMaxSteps && s.budget > 5;) {
    if (!(s.sfr & kSfrGo) && !s.rom_buffer_countdown && !s.ram_buffer_countdown) {
      // Idle with nothing in flight: the 6-clock steps taken at once.
      const int64_t idle = s.budget / 6;  // steps until 5 or less is left
      // With a budget of 100 this takes 16 steps and leaves 4. The step cap limits n, which also
      // keeps it within 32 bits.
      const uint32_t n = uint32_t(idle < int64_t(kMaxSteps - steps) ? idle : kMaxSteps - steps);
      s.budget -= int64_t(n) * 6;
      steps += n;
      continue;
    }
    superfx_run_one(sfx);
    // STOP only marks a replay as pending; it runs here, once the live instruction has finished.
    if (sfx->wide.pending || sfx->presentation.pending) superfx_enhance_after_step(sfx);
    steps++;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Register window
//-----------------------------------------------------------------------------

void superfx_invalidate_cache(SuperFx* sfx) { memset(sfx->s.cache_valid, 0, sizeof sfx->s.cache_valid); }

// The window repeats every $400 bytes. Registers are read as low byte at the even address, high
// byte at the odd one, so $301F is the top of R15. Unhandled addresses read 0.
uint8_t superfx_cpu_read_io(SuperFx* sfx, uint16_t address) {
  if (!sfx) return 0;
  SuperFxState& s = sfx->s;
  const uint16_t a = address & 0x3FF;
  if (a < 0x20) {
    const uint16_t v = s.r[a >> 1].value;
    return (a & 1) ? uint8_t(v >> 8) : uint8_t(v);
  }
  // The cache window is relative to CBR and wraps at 512 bytes: with CBR = $1F0, address $3120
  // reads index ($20 + $1F0) & $1FF = $10.
  if (a >= 0x100 && a < 0x300) return s.cache[((a - 0x100) + s.cbr) & 0x1FF];
  switch (a) {
    case 0x30: return uint8_t(s.sfr);
    case 0x31: {
      // The value is taken before the acknowledge, so the CPU still sees the IRQ bit in the read
      // that clears it.
      const uint8_t v = uint8_t(s.sfr >> 8);
      s.sfr &= uint16_t(~kSfrIrq);
      s.irq = 0;
      return v;
    }
    case 0x34: return s.pbr;
    case 0x36: return s.rombr;
    case 0x3B: return s.vcr;
    case 0x3C: return s.rambr;
    case 0x3E: return uint8_t(s.cbr);
    case 0x3F: return uint8_t(s.cbr >> 8);
    default: return 0;
  }
}

void superfx_cpu_write_io(SuperFx* sfx, uint16_t address, uint8_t value) {
  if (!sfx) return;
  SuperFxState& s = sfx->s;
  const uint16_t a = address & 0x3FF;
  if (a < 0x20) {
    SuperFxReg& r = s.r[a >> 1];
    r.value = (a & 1) ? uint16_t((r.value & 0x00FF) | value << 8) : uint16_t((r.value & 0xFF00) | value);
    r.modified = 1;
    // Either byte of R14 restarts the ROM buffer, since both change the address it reads from.
    if ((a >> 1) == 14) superfx_start_rom_buffer(sfx);
    // Only the high byte of R15 starts a job, so the low byte has to be written first. GO is set
    // before superfx_enhance_on_start because the snapshots taken there must hold a running chip:
    // run_replica returns at once when GO is clear.
    if (a == 0x1F) {
      superfx_note_job_start(sfx, uint32_t(s.pbr) << 16 | s.r[15].value);
      s.sfr |= kSfrGo;
      superfx_enhance_on_start(sfx);
    }
    return;
  }
  if (a >= 0x100 && a < 0x300) {
    const uint16_t index = ((a - 0x100) + s.cbr) & 0x1FF;
    s.cache[index] = value;
    if (((a + s.cbr) & 0xF) == 0xF) s.cache_valid[index >> 4] = 1;
    return;
  }
  switch (a) {
    case 0x30: {
      const bool was_running = s.sfr & kSfrGo;
      s.sfr = uint16_t((s.sfr & 0xFF00) | value);
      // Only a running chip that loses GO through this write resets CBR and the cache; clearing GO
      // on a stopped chip leaves them alone.
      if (was_running && !(s.sfr & kSfrGo)) {
        s.cbr = 0;
        superfx_invalidate_cache(sfx);
      }
      return;
    }
    case 0x31: s.sfr = uint16_t((s.sfr & 0x00FF) | value << 8); return;
    case 0x33: s.bramr = value & 1; return;
    case 0x34:
      s.pbr = value & 0x7F;
      // Valid flags carry no bank, so lines cached from the old bank would otherwise pass for code
      // of the new one.
      superfx_invalidate_cache(sfx);
      return;
    case 0x37: s.cfgr = value & 0xA0; return;
    case 0x38: s.scbr = value; return;
    case 0x39: s.clsr = value & 1; return;
    case 0x3A: s.scmr = value & 0x3F; return;
    default: return;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] ROM and RAM seen by the CPU
//-----------------------------------------------------------------------------

uint8_t superfx_cpu_read_rom(SuperFx* sfx, uint32_t offset) {
  if (!sfx) return 0;
  if ((sfx->s.sfr & kSfrGo) && (sfx->s.scmr & 0x10)) {
    static const uint8_t kPattern[16] = {0x00, 0x01, 0x00, 0x01, 0x04, 0x01, 0x00, 0x01,
                                         0x00, 0x01, 0x08, 0x01, 0x00, 0x01, 0x0C, 0x01};
    return kPattern[offset & 15];
  }
  // A ROM of $180000 bytes has mask $1FFFFF, so offset $1A0000 survives the mask but lies past the
  // data and reads 0.
  const uint32_t i = offset & sfx->rom_mask;
  return i < uint32_t(sfx->rom_size) ? sfx->rom[i] : 0;
}

uint8_t superfx_cpu_read_ram(SuperFx* sfx, uint32_t offset, uint8_t open_bus) {
  if (!sfx) return 0;
  if ((sfx->s.sfr & kSfrGo) && (sfx->s.scmr & 0x08)) return open_bus;
  const uint32_t i = offset & sfx->ram_mask;
  return i < sfx->ram_size ? sfx->ram[i] : open_bus;
}

// Copies the longest unbroken run and returns its length, stopping at the end of RAM instead of
// wrapping: with 64 KB, offset $FFF0 and max 64 give 16 bytes. A return of 0 leaves out untouched.
uint32_t superfx_cpu_read_ram_run(SuperFx* sfx, uint32_t offset, uint32_t max, uint8_t* out) {
  if (!sfx || ((sfx->s.sfr & kSfrGo) && (sfx->s.scmr & 0x08))) return 0;
  const uint32_t i = offset & sfx->ram_mask;
  if (i >= sfx->ram_size) return 0;
  const uint32_t n = std::min({max, sfx->ram_size - i, sfx->ram_mask + 1 - i});
  memcpy(out, sfx->ram + i, n);
  return n;
}

void superfx_cpu_write_ram(SuperFx* sfx, uint32_t offset, uint8_t value) {
  if (!sfx) return;
  const uint32_t i = offset & sfx->ram_mask;
  if (i < sfx->ram_size) sfx->ram[i] = value;
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot
//-----------------------------------------------------------------------------

void superfx_saveload(SuperFx* sfx, StateStream* ss) {
  if (!sfx || !ss) return;
  if (!ss_loading(ss)) {
    ss_bytes(ss, &sfx->s, sizeof sfx->s);
    return;
  }
  // Loading goes through a local copy, so a stream error leaves the live chip as it was.
  SuperFxState loaded;
  memcpy(&loaded, &sfx->s, sizeof loaded);
  ss_bytes(ss, &loaded, sizeof loaded);
  if (ss->error) return;
  // Both select one of the 16 registers, so a loaded value must stay within 0 to 15.
  loaded.sreg &= 0x0F;
  loaded.dreg &= 0x0F;
  if (memcmp(&loaded, &sfx->s, sizeof loaded) != 0) {
    memcpy(&sfx->s, &loaded, sizeof loaded);
    // The fetch address is rebuilt as one byte behind R15, wrapping inside the bank: PBR 1 with
    // R15 = 0 gives $01FFFF. It is not part of the block, and an identical block leaves it alone.
    sfx->fetch_address =
        (loaded.sfr & kSfrGo) ? (uint32_t(loaded.pbr) << 16 | uint16_t(loaded.r[15].value - 1)) : kSuperFxNoFetch;
    sfx->redirect_requested = 0;
  }
  sfx->clock_anchored = 1;  // the block carries the clock
}
