// The screen-open wipe (see open_wipe.h; listing: open_wipe.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 copies of
// its callees. The tables are copied through the bus on every call; HDMA
// does the rest.
#include "game/menu/open_wipe.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/open_wipe_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_open_wipe);

// Callees that are not native yet, each at its own address.
namespace {
// $00:B12A (FastROM copy $80:B12A): the wipe sound queued; keeps A and P.
constexpr const RoutineVariants& kSnd_PlayWipe = kThroughTable<0x00B12A>;
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
}  // namespace

namespace {

constexpr uint16_t kScrollTable = WipeWork;  // channel 5's table in work RAM
constexpr uint16_t kInidispTable = WipeWork + WipeScrollTableBytes;
constexpr Abs kScrollBand1 = ab(kScrollTable), kScrollBand2 = ab(kScrollTable + 3);
constexpr Abs kInidispBand1 = ab(kInidispTable), kInidispBand2 = ab(kInidispTable + 2);
constexpr uint16_t kPasses = 75;
constexpr uint8_t kBandStep = 3;
constexpr uint8_t kChannels5And6 = 0x60;
constexpr uint8_t kFullBrightness = 0x0F;


// One band count three lines longer (8-bit, the carry dropped).
void Lengthen(Routine& k, Abs band) {
  k.lda(band);
  k.clc();
  k.adc(imm(kBandStep));
  k.sta(band);
}

RoutineResult Screen_OpenWipeL(Routine& k, uint16_t) {
  KIT_BLOCK(0xE2B9);  // JSR Screen_OpenWipe (bank $80)
  KIT_JSR(0xE2B9, kScreen_OpenWipe);
  KIT_BLOCK(0xE2BC);  // RTL
  return k.rtl(0xE2BC);
}

RoutineResult Screen_OpenWipe(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xE30F);
  KIT_RESUME(at, 0xE31F);
  KIT_RESUME(at, 0xE356);
  KIT_BLOCK(0xE2BD);  // SEP #$20 : JSR Snd_PlayWipe
  k.sep(0x20);
  KIT_JSR(0xE2BF, kSnd_PlayWipe);
  KIT_BLOCK(0xE2C2);  // the tables from ROM
  k.ldx(imm(0x0000));
  k.ldy(imm(WipeScrollTableBytes - 1));
  KIT_BLOCK(0xE2C8);
  k.lda(abx(uint16_t(WipeScrollTable)));
  k.sta(abx(kScrollTable));
  k.inx();
  k.dey();
  KIT_BPL(0xE2C8);
  KIT_BLOCK(0xE2D2);
  k.ldx(imm(0x0000));
  k.ldy(imm(WipeInidispTableBytes - 1));
  KIT_BLOCK(0xE2D8);
  k.lda(abx(uint16_t(WipeInidispTable)));
  k.sta(abx(kInidispTable));
  k.inx();
  k.dey();
  KIT_BPL(0xE2D8);
  KIT_BLOCK(0xE2E2);  // channel 5 to BG1VOFS, channel 6 to INIDISP : JSR WaitVBlank
  k.lda(imm(0x02));
  k.sta(DmaChannel(DMAP0, 5));
  k.lda(imm(uint8_t(BG1VOFS)));
  k.sta(DmaChannel(BBAD0, 5));
  k.ldx(imm(kScrollTable));
  k.stx(DmaChannel(A1T0L, 5));
  k.lda(imm(0x00));
  k.sta(DmaChannel(A1B0, 5));
  k.lda(imm(0x00));
  k.sta(DmaChannel(DMAP0, 6));
  k.lda(imm(uint8_t(INIDISP)));
  k.sta(DmaChannel(BBAD0, 6));
  k.ldx(imm(kInidispTable));
  k.stx(DmaChannel(A1T0L, 6));
  k.lda(imm(0x00));
  k.sta(DmaChannel(A1B0, 6));
  KIT_JSR(0xE30C, kWaitVBlank);
  KIT_BLOCK(0xE30F);  // HDMA on; 75 passes
  k.lda(imm(kChannels5And6));
  k.sta(HDMAEN);
  k.ldx(imm(0x0000));
  k.ldy(imm(kPasses - 1));
  KIT_BLOCK(0xE31A);  // a pass
  k.phx();
  k.phy();
  KIT_JSR(0xE31C, kWaitVBlank);
  KIT_BLOCK(0xE31F);
  KIT_JSR(0xE31F, kOam_Upload);
  KIT_BLOCK(0xE322);  // the first or the second bands
  k.tya();
  k.bit(imm(0x01));
  KIT_BEQ(0xE33B);
  KIT_BLOCK(0xE327);
  Lengthen(k, kScrollBand2);
  Lengthen(k, kInidispBand2);
  KIT_BRA(0xE34D);
  KIT_BLOCK(0xE33B);
  Lengthen(k, kScrollBand1);
  Lengthen(k, kInidispBand1);
  KIT_BLOCK(0xE34D);
  k.ply();
  k.plx();
  k.inx();
  k.dey();
  KIT_BPL(0xE31A);
  KIT_BLOCK(0xE353);
  KIT_JSR(0xE353, kWaitVBlank);
  KIT_BLOCK(0xE356);  // HDMA off, full brightness, BG1 at 0
  k.stz(HDMAEN);
  k.lda(imm(kFullBrightness));
  k.sta(INIDISP);
  k.stz(BG1VOFS);
  k.stz(BG1VOFS);
  return k.rts(0xE364);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_OPEN_WIPE)
