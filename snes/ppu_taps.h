// Who the PPU tells of its writes besides itself: the register write log's
// switch, the VRAM write hook, the widescreen shadow's feed, and the machine
// whose PPU records its register writes into the raster fields.
//
// One plain record for the process, as the write log is one: the PPU's VRAM
// and register stores test it on every write, reaching a field as they did a
// loose variable (the symbol's address plus an offset). Defined in
// ppu_raster.cpp, constinit, with the starting values below.
#pragma once
#include <cstdint>

struct Snes;

// Told (VRAM byte address, value) of every VRAM data write; null = none.
using PpuVramWriteLogHook = void (*)(uint32_t byte_address, uint8_t value);

struct PpuWriteTaps {
  // Whether the register write log is kept (it is unless switched off,
  // ppu_wlog_set_kept): a session in which nothing reads it switches it off,
  // and the appends then note nothing.
  bool wlog_kept = true;
  // Nonzero while some layer captures into a world this frame: the VRAM
  // stores call WsShadowOnVramWrite only then (ws_shadow.cpp sets it).
  uint8_t ws_shadow_feed = 0;
  // Set by ppu_set_vram_write_log_hook.
  PpuVramWriteLogHook vram_write_log_hook = nullptr;
  // Whether the raster recorder takes writes now: armed and not replaying a
  // field into the PPU (ppu_raster.cpp keeps it with its own switches), so
  // the stores test one byte before they call it.
  bool raster_recording = false;
  // Where the machine keeps its Snes pointer (ppu_set_machine); null: none.
  // Only that machine's PPU records into the raster fields.
  Snes* const* machine = nullptr;
};

extern PpuWriteTaps g_ppu_taps;
