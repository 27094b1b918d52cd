// The cutscene screens' VRAM clear: $1000 bytes of zeros by DMA channel 7.
// Cutscene_InitScreenA/B and Cutscene0_Main write it with the same
// instructions at their own addresses, so each body emits it from here
// inside its own block.
#pragma once
#include "game/memory_map.h"
#include "runtime/routine_kit.h"

// m = 1, x = 0: VRAM words `vram` up to `vram` + $7FF zeroed from the fixed
// source $00:0000 (DP $00-$01 set to 0 first, at D = 0). Leaves X 0, A $80.
inline void zero_vram_2k_words(Routine& k, uint16_t vram) {
  using kit::imm;
  k.ldx(imm(vram));
  k.stx(VMADDL);
  k.ldx(imm(0x0000));
  k.stx(DpScratch);
  k.stz(A1B7);
  k.stx(A1T7L);
  k.ldx(imm(0x1000));
  k.stx(DAS7L);
  k.lda(imm(0x18));  // to VMDATAL/H
  k.sta(BBAD7);
  k.lda(imm(0x09));  // fixed source, two registers
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
}
