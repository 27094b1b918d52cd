// The race video set-up and the race sprite table (see race_setup.h;
// listing: race_setup.asm).
#include "game/video/race_setup.h"

#include <iterator>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/frame_wait.h"
#include "game/video/race_setup_listing.h"

using namespace kit;

KIT_LISTING(listing::video_race_setup);

namespace {

// DP $73-$75: a long address no race routine reads (over the menus' pad
// words; their pad reader writes them again after the race).
constexpr Dp kRaceLong73 = dp(PadState1 + 1);
constexpr uint32_t kRaceLong73Value = 0x8085A4;
constexpr uint32_t kRaceNmiHandler = 0x808610;  // NmiHandler_Race, FastROM copy
constexpr uint8_t kStepOnHighByte = 0x80;       // VMAIN: a word after each VMDATAH write

constexpr uint16_t kOffScreen = 0x00E0;    // X $E0, then Y $E0 and tile $00
constexpr uint16_t kOamTableEnd = 0x0200;  // sprite 128's offset
constexpr uint8_t kHighOffScreen = 0x55;   // X bit 8 set, small, for four sprites
constexpr uint8_t kHighTableLast = 0x1F;
constexpr uint8_t kReservedHigh = 0xA5;       // 96, 97 off screen and small; 98, 99 large
constexpr uint8_t kReservedHigh99Off = 0xE5;  // sprite 99 off screen as well
constexpr uint8_t kRaceModeP2Profile = 0x08;  // SaveRaceMode bit 3

// The reserved sprites' starting bytes, in the order of the stores (a value
// is loaded again only where it changes).
struct ReservedByte {
  uint8_t offset;  // from RaceReservedSprites
  uint8_t value;
};
constexpr ReservedByte kReservedBytes[] = {
    {0x0A, 0x00}, {0x06, 0x00}, {0x0E, 0x88}, {0x02, 0x88}, {0x0B, 0x26}, {0x07, 0x26}, {0x0F, 0x28},
    {0x03, 0x28}, {0x04, 0x60}, {0x05, 0x60}, {0x00, 0x65}, {0x01, 0x20}, {0x0C, 0x60}, {0x0D, 0x20},
};

// The three bytes of a long address: the word by X, the bank by A.
void store_long(Routine& k, Dp at, uint32_t value) {
  k.ldx(imm(uint16_t(value)));
  k.lda(imm(uint8_t(value >> 16)));
  k.stx(at);
  k.sta(dp(uint8_t(at + 2)));
}

// ---------------------------------------------------------------- [SECTION] Race_InitVideo

RoutineResult Race_InitVideo_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD734);
  KIT_BLOCK(0xD731);
  KIT_JSR(0xD731, kRace_InitVideo);
  KIT_BLOCK(0xD734);
  return k.rtl(0xD734);
}

RoutineResult Race_InitVideo(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD768);
  KIT_BLOCK(0xD735);
  k.sei();
  k.sep(0x20);
  k.stz(NMITIMEN);
  store_long(k, kRaceLong73, kRaceLong73Value);
  store_long(k, ResDirectory, ResDirMainWindow);
  store_long(k, NmiVector, kRaceNmiHandler);
  k.lda(imm(kStepOnHighByte));
  k.sta(VMAIN);
  k.ldx(imm(0));
  k.stx(VMADDL);
  k.stz(HDMAEN);
  KIT_JSL(0xD764, kVram_Clear_Long);
  KIT_BLOCK(0xD768);
  KIT_JSL(0xD768, kCgram_Clear_Long);
  KIT_BLOCK(0xD76C);
  return k.rts(0xD76C);
}

// ---------------------------------------------------------------- [SECTION] Oam_InitBuffer

RoutineResult Oam_InitBuffer(Routine& k, uint16_t at) {
  uint8_t loaded = 0;
  KIT_RESUME(at, 0xD778);
  KIT_BLOCK(0xD76D);
  k.rep(0x30);
  k.ldy(imm(0));
  k.lda(imm(kOffScreen));
  k.sta(aby(RaceOamBuffer));
  KIT_BLOCK(0xD778);
  k.iny();
  k.iny();
  k.iny();
  k.iny();
  k.sta(aby(RaceOamBuffer));
  k.sta(aby(RaceOamBuffer + 1));
  k.cpy(imm(kOamTableEnd));
  KIT_BNE(0xD778);
  KIT_BLOCK(0xD787);
  k.sep(0x30);
  k.lda(imm(kHighOffScreen));
  k.ldy(imm(kHighTableLast));
  KIT_BLOCK(0xD78D);
  k.sta(aby(RaceOamHighTable));
  k.dey();
  KIT_BPL(0xD78D);
  KIT_BLOCK(0xD793);
  for (size_t i = 0; i < std::size(kReservedBytes); i++) {
    const ReservedByte& b = kReservedBytes[i];
    if (i == 0 || b.value != loaded) k.lda(imm(b.value));
    loaded = b.value;
    k.sta(ab(uint16_t(RaceReservedSprites + b.offset)));
  }
  k.lda(SaveRaceMode);
  k.bit(imm(kRaceModeP2Profile));
  KIT_BNE(0xD7EA);
  KIT_BLOCK(0xD7D7);
  k.lda(SaveRaceKind);
  k.and_(imm(0xFF));
  k.cmp(imm(1));
  KIT_BMI(0xD7EA);
  KIT_BLOCK(0xD7E1);
  KIT_BEQ(0xD7EA);
  KIT_BLOCK(0xD7E3);
  k.lda(imm(kReservedHigh99Off));
  k.sta(RaceReservedHigh);
  KIT_BRA(0xD7EF);
  KIT_BLOCK(0xD7EA);
  k.lda(imm(kReservedHigh));
  k.sta(RaceReservedHigh);
  KIT_BLOCK(0xD7EF);
  k.rep(0x30);
  return k.rts(0xD7F1);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_RACE_SETUP)
