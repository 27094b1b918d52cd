// Resource loaders: one numbered resource (directory.h) into VRAM, CGRAM or
// work RAM. Called by JSL from any bank, returning by RTL; none waits for
// vertical blank or writes VMAIN (the callers blank the screen or have just
// waited, and the video set-up leaves VMAIN at $80).
//
// - Res_LoadToVram (m = 0 or 1, x = 0; A low byte = number, X = VRAM word
//   address): VMADD = X; a raw resource word by word through VMDATAL and
//   VMDATAH, a packed one through `Decomp_ToVram` ($81:BB89) with the source
//   address word and the bank word pushed. `ResLoadBank` = the bank; P and
//   DB as at entry; after a raw load X = 0, Y past the last byte.
// - Res_LoadToVramAddHigh (m = 1, x = 0): raw only, `ResTileAttr` added to
//   every second byte (the carry dropped).
// - Res_LoadToCgram (m = 0 or 1, x = 0; X low byte = first colour): CGADD,
//   then every byte to CGDATA; raw only.
// - Res_LoadToWram (m = 1, x = 0; X = address, Y = bank word $007E/$007F):
//   `DpScratch` $02-$05 = X and Y; raw through the WRAM port (WMADDH = bank
//   bit 0), packed through `Decomp_ToRam` ($81:B8F1) with four words pushed.
//   Returns with m = 1, x = 0, DB as at entry.
// The VRAM and CGRAM loaders hold the interrupt-disable flag over the copy.
// The raw loops end only when their count reaches exactly 0: a directory
// entry of length 0 (or odd, for VRAM and CGRAM) runs the count round 64K
// as the ROM does; every pass polls the frame's deadline, so such an entry
// stalls the guest, never the host.
//
// The game calls the FastROM copies in bank $82; the bank $02 rows are the
// loops' and calls' resume points, which serve bank $82 through the mirror.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define RESOURCES_LOADERS(ROW)                                                                \
  ROW(Res_LoadToCgram, 0x82B180, Res_LoadToCgram, kM0X0 | kM1X0, ONE, CALL)                   \
  ROW(Res_LoadToCgram_B197, 0x02B197, Res_LoadToCgram, kM1X0, ONE, CALL)                      \
  ROW(Res_LoadToCgram_B19A, 0x02B19A, Res_LoadToCgram, kM1X0, ONE, CALL)                      \
  ROW(Res_LoadToCgram_B1A0, 0x02B1A0, Res_LoadToCgram, kM1X0, ONE, CALL)                      \
  ROW(Res_LoadToVramAddHigh, 0x82B1AB, Res_LoadToVramAddHigh, kM1X0, ONE, CALL)               \
  ROW(Res_LoadToVram, 0x82B1D8, Res_LoadToVram, kM0X0 | kM1X0, ONE, CALL)                     \
  ROW(Res_LoadToVram_B1F2, 0x02B1F2, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B1F5, 0x02B1F5, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B1F9, 0x02B1F9, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B1FC, 0x02B1FC, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B200, 0x02B200, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B201, 0x02B201, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToVram_B202, 0x02B202, Res_LoadToVram, kM1X0, ONE, CALL)                        \
  ROW(Res_LoadToWram, 0x82B2DA, Res_LoadToWram, kM1X0, ONE, CALL)                             \
  ROW(Res_LoadToWram_B2E5, 0x02B2E5, Res_LoadToWram, kM1X0, ONE, CALL) /* after the lookup */ \
  ROW(Res_LoadToWram_B326, 0x02B326, Res_LoadToWram, kM0X0, ONE, CALL) /* after Decomp_ToRam */
KIT_FAMILY(ResourceLoaders, "resource loaders", RESOURCES_LOADERS)
