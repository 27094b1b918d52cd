// The boot's VRAM clear: all 64 KB of video RAM to zero.
//
// Vram_ClearAll (m = 1, x = 0 on entry; DB reaching the PPU; forced blank
// and VMAIN = $80 as the boot leaves them): saves P, goes 16-bit, points
// VMADD at word 0 and stores the word 0 to VMDATA 32768 times by the CPU
// (no DMA; CGRAM and OAM untouched), then restores P. Returns with A and Y
// as they were and X = 0.
//
// The loop's three instructions are entries of their own (bank $00 only,
// m = 0, x = 0, the saved P on the stack): a frame's deadline usually falls
// inside the loop, and the clear goes on natively from there.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define BOOT_VRAM_CLEAR(ROW)                                         \
  ROW(Vram_ClearAll, 0x00B5FD, Vram_ClearAll, kM1X0, FASTROM, CALL)  \
  ROW(Vram_ClearAll_B609, 0x00B609, Vram_ClearAll, kM0X0, ONE, CALL) \
  ROW(Vram_ClearAll_B60C, 0x00B60C, Vram_ClearAll, kM0X0, ONE, CALL) \
  ROW(Vram_ClearAll_B60D, 0x00B60D, Vram_ClearAll, kM0X0, ONE, CALL)
KIT_FAMILY(BootVramClear, "VRAM clear", BOOT_VRAM_CLEAR)
