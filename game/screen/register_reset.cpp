// The register and scroll resets (see register_reset.h; listing:
// register_reset.asm).
#include "game/screen/register_reset.h"

#include "game/memory_map.h"
#include "game/screen/register_reset_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_register_reset);

namespace {

constexpr uint8_t kForcedBlank = 0x80;
constexpr uint8_t kMatrixOne = 0x01;      // high byte of 1.0 in the mode 7 matrix
constexpr uint8_t kNoColourMath = 0x30;   // CGWSEL: colour maths never applied
constexpr uint8_t kFixedColourBlack = 0xE0;  // COLDATA: red, green and blue to 0
constexpr uint8_t kAllPortsHigh = 0xFF;   // WRIO
constexpr uint16_t kFrontMap = 0x1000, kBackMap = 0x1400;
constexpr Dp kDecompWord92 = dp(0x92);  // a word of DecompWork the menus clear here

// One zero byte to each register from first to last, in ascending order
// (one STZ each).
void ZeroEach(Routine& k, Abs first, Abs last) {
  for (uint16_t r = first; r <= uint16_t(last); r++) k.stz(ab(r));
}

RoutineResult Ppu_ResetAllRegisters(Routine& k, uint16_t) {
  KIT_BLOCK(0xF940);  // straight through: 84 writes (a block more once MEMSEL is 0)
  k.sei();
  k.sep(0x20);
  k.stz(NMITIMEN);
  k.lda(imm(kForcedBlank));
  k.sta(INIDISP);
  k.stz(HDMAEN);
  k.stz(OBSEL);
  k.stz(OAMADDH);
  k.stz(OAMADDL);
  k.stz(OAMDATA);
  k.stz(OAMDATA);
  k.stz(BGMODE);
  k.stz(MOSAIC);
  ZeroEach(k, BG1SC, BG34NBA);
  for (uint16_t r = BG1HOFS; r <= uint16_t(BG4VOFS); r++) {
    k.stz(ab(r));
    k.stz(ab(r));
  }
  k.stz(M7SEL);
  k.stz(M7A);
  k.lda(imm(kMatrixOne));
  k.sta(M7A);
  k.stz(M7B);
  k.stz(M7B);
  k.stz(M7C);
  k.stz(M7C);
  k.stz(M7D);
  k.sta(M7D);
  k.stz(M7X);
  k.stz(M7X);
  k.stz(M7Y);
  k.stz(M7Y);
  k.stz(CGADD);
  k.stz(CGDATA);
  k.stz(CGDATA);
  ZeroEach(k, W12SEL, TSW);
  k.lda(imm(kNoColourMath));
  k.sta(CGWSEL);
  k.stz(CGADSUB);
  k.lda(imm(kFixedColourBlack));
  k.sta(COLDATA);
  k.stz(SETINI);
  k.stz(NMITIMEN);
  k.lda(imm(kAllPortsHigh));
  k.sta(WRIO);
  ZeroEach(k, WRMPYA, MEMSEL);
  KIT_BLOCK(0xFA3A);  // fetched at SlowROM speed from here on
  k.stz(TS);
  k.stz(BG1VOFS);
  k.stz(BG1VOFS);
  k.stz(BG12NBA);
  k.stz(BG34NBA);
  k.rep(0x20);
  k.sep(0x10);
  k.lda(imm(0x0001));
  return k.rts(0xFA50);
}

RoutineResult Ppu_ResetBgScroll(Routine& k, uint16_t) {
  KIT_BLOCK(0x89BA);
  k.rep(0x20);
  k.ldx(imm(kFrontMap));
  k.stx(BgFrontVramAddr);
  k.ldx(imm(kBackMap));
  k.stx(BgBackVramAddr);
  k.stz(BG1HOFS);  // BG1HOFS, then BG1VOFS
  k.stz(BG1HOFS);
  k.stz(kDecompWord92);
  k.stz(PanelScrollX);
  k.stz(BG2HOFS);  // BG2HOFS, then BG2VOFS
  k.stz(BG2HOFS);
  k.sep(0x20);
  return k.rtl(0x89D8);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_REGISTER_RESET)
