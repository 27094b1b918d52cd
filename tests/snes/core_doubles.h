// Recording stand-ins for the units the machine core drives (PPU with the
// machine-wide state it owns, DMA, APU) and an APU port layer, so the core's
// tests see exactly which calls the machine makes, and when. The tests link
// the core's bare objects (cyc_snes_core_objects) with these, never the
// units' libraries.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct CoreCalls {
  struct Line {
    int v, h;
    bool runs = false;  // a channel ran HDMA (hdma_active) at the call; else the call does nothing
  };
  struct RegWrite {
    uint16_t address;
    uint8_t value;
  };
  struct RasterRecord {
    uint16_t address;
    int scanline;
    uint8_t value;
  };
  std::vector<RegWrite> ppu_writes;  // address = $2100 | reg
  std::vector<uint8_t> ppu_reads;    // reg
  uint8_t ppu_read_value = 0;
  std::vector<Line> hdma_lines;      // beam position at each dma_doHdma_clocks
  int hdma_inits = 0;
  int field_boundaries = 0;
  int raster_resets = 0;
  std::vector<RasterRecord> raster_records;
  std::vector<RegWrite> wlog_notes;
  std::vector<uint8_t> mdma_starts;  // masks of dma_startDma(..., false)
  std::vector<uint8_t> hdma_starts;  // masks of dma_startDma(..., true)
  std::vector<RegWrite> apu_writes;  // the port layer's writes
  int apu_syncs = 0;
  uint64_t apu_cycles = 0;
  // Replaces the value of an APU port read when set (the read observers).
  std::function<uint8_t(uint16_t, uint8_t)> port_observer;
  int resets[4] = {};  // apu_reset, dma_reset, ppu_reset, ppu_rasterReset
};

extern CoreCalls g_calls;
void ResetCoreCalls();

// The recording APU port layer (the machine fixture installs it).
struct SnesApuPortLayer;
extern const SnesApuPortLayer g_recording_port_layer;

// Size of the stand-in sections in the machine stream.
constexpr size_t kFakeApuSection = 8;   // out_ports, in_ports 0-3
constexpr size_t kFakeDmaSection = 222; // the 128 channel registers, zero padding
constexpr size_t kFakePpuSection = 12;  // "PPU0", u32 66656, u32 payload
// The stand-in PPU section's payload word (saved and loaded).
extern uint32_t g_fake_ppu_payload;
