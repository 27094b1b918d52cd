// Recording stand-ins for the PPU, DMA and APU units and the runtime's
// APU-port seam; see core_doubles.h.
#include "tests/snes/core_doubles.h"

#include <cstdlib>
#include <cstring>

#include "base/state_stream.h"
#include "snes/apu.h"
#include "snes/dma.h"
#include "snes/general_dma_one.h"
#include "snes/ppu.h"
#include "snes/snes.h"

// Each fake unit does as little work as the machine core needs and appends its call to one global
// log, which a test reads afterwards. DMA channel registers sit in a file-wide array, while the
// pending HDMA mask and the APU ports stay in their unit's own struct. Starting a general DMA
// marks the unit busy and the next cycle clears it. The save functions write small fixed-size
// sections, so a machine stream can be checked byte by byte.
CoreCalls g_calls;
uint32_t g_fake_ppu_payload = 0;

// Assigning a fresh record also drops the port observer. The DMA registers, the busy flag and the
// PPU payload word live outside the record and keep their values.
void ResetCoreCalls() { g_calls = CoreCalls(); }

namespace {
Snes* machine_of(Dma* dma) { return dma ? dma->snes : nullptr; }
// Eight channels of 16 registers, shared by every Dma object because they are not part of the
// struct.
uint8_t s_dma_regs[0x80];
bool s_dma_busy = false;
}  // namespace

// ---------------------------------------------------------------- APU port layer
namespace {
void record_port_write(uint16_t address, uint8_t value) { g_calls.apu_writes.push_back({address, value}); }
void record_port_sync() { g_calls.apu_syncs++; }
uint8_t observe_port_read(uint16_t address, uint8_t value) {
  return g_calls.port_observer ? g_calls.port_observer(address, value) : value;
}
}  // namespace

const SnesApuPortLayer g_recording_port_layer{record_port_write, record_port_sync, observe_port_read};

// ---------------------------------------------------------------- PPU
// with the machine-wide state the PPU library owns
uint32_t snes_frame_counter = 0;
uint8_t g_velkor_last_hdmaen = 0;
SnesQuietStretch g_snes_quiet{};
Ppu* g_ppu = nullptr;
void ppu_set_machine(Snes* const*) {}
Ppu* ppu_init() { return static_cast<Ppu*>(calloc(1, sizeof(Ppu))); }
void ppu_free(Ppu* ppu) { free(ppu); }
void ppu_reset(Ppu*) { g_calls.resets[2]++; }
void ppu_write(Ppu*, uint8_t reg, uint8_t value) { g_calls.ppu_writes.push_back({uint16_t(0x2100 | reg), value}); }
void ppu_vram_data_write(Ppu* ppu, bool high, uint8_t value) { ppu_write(ppu, high ? 0x19 : 0x18, value); }
// Bit (unit + i) & 3 of high_units picks the port for byte i. With high_units $0A and unit 0 the
// bytes go to $2118, $2119, $2118, $2119; with unit 1 they start at $2119.
void ppu_vram_data_write_block(Ppu* ppu, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  for (uint32_t i = 0; i < n; i++) ppu_vram_data_write(ppu, (high_units >> ((unit + i) & 3)) & 1, values[i]);
}
void ppu_port_write_block(Ppu* ppu, uint8_t reg, const uint8_t* values, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) ppu_write(ppu, reg, values[i]);
}
uint8_t ppu_read(Ppu*, uint8_t reg) {
  g_calls.ppu_reads.push_back(reg);
  return g_calls.ppu_read_value;
}
// The block is filled in both directions; on a load ss_bytes replaces it, so the payload copied
// out at the end is the stream's.
void ppu_saveload(Ppu*, StateStream* ss) {
  uint8_t block[kFakePpuSection];
  memcpy(block, "PPU0", 4);
  uint32_t tag = 66656;
  memcpy(block + 4, &tag, 4);
  memcpy(block + 8, &g_fake_ppu_payload, 4);
  ss_bytes(ss, block, sizeof(block));
  if (ss_loading(ss) && !ss->error) {
    if (memcmp(block, "PPU0", 4) != 0) RtlStateStreamFail(ss);
    memcpy(&g_fake_ppu_payload, block + 8, 4);
  }
}
void ppu_rasterReset() { g_calls.resets[3]++; }
void ppu_rasterFieldBoundary() {
  g_calls.field_boundaries++;
}
void ppu_rasterRecord(uint16_t address, int scanline, uint8_t value) {
  g_calls.raster_records.push_back({address, scanline, value});
}
void ppu_wlog_note_reg(uint16_t address, uint8_t value) { g_calls.wlog_notes.push_back({address, value}); }

// ---------------------------------------------------------------- DMA
// Channel registers kept as a plain register file; a general DMA takes one
// busy step.
Dma* dma_init(Snes* snes) {
  Dma* dma = static_cast<Dma*>(calloc(1, sizeof(Dma)));
  if (dma) dma->snes = snes;
  return dma;
}
void dma_free(Dma* dma) { free(dma); }
void dma_reset(Dma*) {
  g_calls.resets[1]++;
  memset(s_dma_regs, 0xFF, sizeof(s_dma_regs));
  s_dma_busy = false;
}
// The low seven bits index the file: $4312 gives $12, register 2 of channel 1.
uint8_t dma_read(Dma*, uint16_t address) { return s_dma_regs[address & 0x7F]; }
void dma_write(Dma*, uint16_t address, uint8_t value) { s_dma_regs[address & 0x7F] = value; }
DmaTransferSetup dma_transfer_setup(const Dma*, int channel) {
  const uint8_t* r = s_dma_regs + (channel & 7) * 16;
  return {r[1], r[4], uint16_t(r[2] | r[3] << 8), uint16_t(r[5] | r[6] << 8)};
}
// An HDMA start leaves its mask pending in the Dma and does not make the unit busy. A general
// start with mask 0 is logged but leaves nothing to run.
void dma_startDma(Dma* dma, uint8_t value, bool is_hdma) {
  if (is_hdma) {
    snes_forget_quiet();  // as the unit's start does
    g_calls.hdma_starts.push_back(value);
    dma_hdma_pending_init_set(dma, value);
  } else {
    g_calls.mdma_starts.push_back(value);
    s_dma_busy = value != 0;
  }
}
// Returns the state before the call, so after a start the first call gives true and the second
// false, which ends the loop in dma_run_general.
bool dma_cycle(Dma*) {
  bool was = s_dma_busy;
  s_dma_busy = false;
  return was;
}
void dma_run_general(Dma* dma) {
  while (dma_cycle(dma)) {
  }
}
void dma_run_channel(Dma* dma, int c) {
  dma_startDma(dma, uint8_t(1 << c), false);
  dma_run_general(dma);
}
// A run's starts take the one-channel start's way (no form is known).
bool dma_vram_run_form(const Dma*, int) { return false; }
void dma_run_channel_in_run(Dma* dma, int c) { dma_run_channel(dma, c); }
// (The double keeps no line's time: the machine's fixed-time points never
// match it, so every HDMA point comes here.)
uint64_t g_dma_mode_changes = 0;
void dma_initHdma(Dma*) { g_calls.hdma_inits++; }
// Every call is logged, even when no channel is active and the result is 0. The line overhead is
// added once, however many channels run, and a missing machine is logged as position -1, -1.
uint32_t dma_doHdma_clocks(Dma* dma) {
  Snes* snes = machine_of(dma);
  uint32_t clocks = 0;
  if (dma)
    for (const DmaChannel& ch : dma->channels)
      if (ch.hdma_active) clocks += dma_hdma_channel_clocks(ch);
  g_calls.hdma_lines.push_back({snes ? snes->v_pos : -1, snes ? snes->h_pos : -1, clocks != 0});
  return clocks ? clocks + kSnesHdmaLineOverhead : 0;
}
uint8_t dma_hdma_pending_init_get(const Dma* dma) { return dma ? dma->hdma_init_pending : 0; }
void dma_hdma_pending_init_set(Dma* dma, uint8_t mask) {
  if (dma) dma->hdma_init_pending = mask;
}
// 222 bytes (the registers, then zeros); a load whose PPU header stands 216
// bytes ahead takes the older 216-byte block.
void dma_saveload(Dma*, StateStream* ss) {
  // The size must be settled before ss_bytes consumes the section, or the PPU section after it
  // would be read from the wrong place. Both sizes hold all 128 registers.
  size_t size = kFakeDmaSection;
  if (ss_loading(ss) && ss->peek) {
    uint8_t probe[4];
    if (ss->peek(ss, 216, probe, 4) && memcmp(probe, "PPU0", 4) == 0) size = 216;
  }
  uint8_t block[kFakeDmaSection] = {};
  memcpy(block, s_dma_regs, sizeof(s_dma_regs));
  ss_bytes(ss, block, size);
  // A failed load leaves the registers as they were.
  if (ss_loading(ss) && !ss->error) memcpy(s_dma_regs, block, sizeof(s_dma_regs));
}

// ---------------------------------------------------------------- APU
Apu* apu_init() { return static_cast<Apu*>(calloc(1, sizeof(Apu))); }
void apu_free(Apu* apu) { free(apu); }
void apu_reset(Apu* apu) {
  g_calls.resets[0]++;
  memset(apu->out_ports, 0, sizeof(apu->out_ports));
  memset(apu->in_ports, 0, sizeof(apu->in_ports));
  apu->apu_clock = 0;
}
// The clock advances by one per call and is returned after the increment; apu_reset zeroes it but
// not the logged cycle count.
uint64_t apu_cycle(Apu* apu) {
  g_calls.apu_cycles++;
  return ++apu->apu_clock;
}
void apu_run_steps(Apu* apu, uint64_t n) {
  while (n--) apu_cycle(apu);
}
// Eight bytes, output ports first, matching kFakeApuSection. The clock is not in the stream, so a
// load leaves it unchanged.
void apu_saveload(Apu* apu, StateStream* ss) {
  ss_bytes(ss, apu->out_ports, 4);
  ss_bytes(ss, apu->in_ports, 4);
}
