// The race HDMA set-up (see race_hdma.h; listing: race_hdma.asm).
#include "game/video/race_hdma.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/race_hdma_listing.h"

using namespace kit;

KIT_LISTING(listing::video_race_hdma);

namespace {

constexpr uint8_t kWindowsXor = 0xAA;         // WBGLOG/WOBJLOG: windows 1 and 2 by XOR
constexpr uint8_t kWindowsOn = 0xAA;          // W12SEL/W34SEL/WOBJSEL: both windows, not inverted
constexpr uint8_t kWindowMain = 0x17;         // TMW: BG1-BG3 and the sprites
constexpr uint8_t kRaceModeP2Profile = 0x08;  // SaveRaceMode bit 3: the lower view is player 2's

// The channels' modes and B-bus targets, in the order of the stores.
struct ChannelByte {
  Abs channel0_register;
  uint8_t channel;
  uint8_t value;
};
constexpr ChannelByte kChannelModes[] = {
    {DMAP0, 1, 0x00}, {BBAD0, 1, 0x04}, {DMAP0, 2, 0x00}, {BBAD0, 2, 0x07}, {DMAP0, 3, 0x03},
    {BBAD0, 3, 0x0F}, {DMAP0, 4, 0x03}, {BBAD0, 4, 0x0D}, {DMAP0, 5, 0x01}, {BBAD0, 5, 0x31},
    {BBAD0, 6, 0x26}, {DMAP0, 6, 0x04}, {DMAP0, 7, 0x00}, {BBAD0, 7, 0x00},
};

// The line tables in `HdmaRaceTables`.
constexpr uint32_t kCh4Table = HdmaRaceTables + 0x02;    // $2046: BG1 scroll
constexpr uint32_t kCh4Count2 = HdmaRaceTables + 0x07;   // $204B: 1 when the lower view's entry follows
constexpr uint32_t kCh3Table = HdmaRaceTables + 0x14;    // $2058: BG2 scroll
constexpr uint32_t kCh3Count2 = HdmaRaceTables + 0x19;   // $205D
constexpr uint32_t kCh7Table = HdmaRaceTables + 0x20;    // $2064: INIDISP
constexpr uint32_t kCh1Table = HdmaRaceTables + 0x28;    // $206C: OAMDATA (high-table byte 24)
constexpr uint32_t kSpareTable = HdmaRaceTables + 0x33;  // $2077: no channel aimed at it here
constexpr uint32_t kCh2Table = HdmaRaceTables + 0x3B;    // $207F: BG1SC
constexpr uint32_t kCh2Count2 = HdmaRaceTables + 0x3D;   // $2081
constexpr uint32_t kCh5Upper = HdmaRaceTables + 0x40;    // $2084: CGADSUB/COLDATA, upper view
constexpr uint32_t kCh5Lower = HdmaRaceTables + 0x49;    // $208D: lower view

// The fixed bytes of the tables, in the order of the stores: a value, then
// the one or two cells it goes to.
struct TableBytes {
  uint8_t value;
  uint32_t at, also;  // also: 0 for none
};
constexpr TableBytes kFixedBytes[] = {
    {0x01, kSpareTable, 0},                // 1 line of $02,
    {0x02, kSpareTable + 1, 0},            //
    {0x70, kSpareTable + 2, 0},            // then 112 lines of $00
    {0x00, kSpareTable + 3, 0},            //
    {0x70, kCh4Table, kCh3Table},          // the scrolls' upper view: 112 lines
    {0x6F, kCh7Table, 0},                  // 111 lines at full brightness,
    {0x0F, kCh7Table + 1, 0},              //
    {0x02, kCh7Table + 2, 0},              // 2 lines at brightness 0,
    {0x00, kCh7Table + 3, 0},              //
    {0x60, kCh7Table + 4, kCh7Table + 5},  // 96 lines of $60
    {0x70, kCh2Table, 0},                  // BG1SC: 112 lines of $0C,
    {0x0C, kCh2Table + 1, 0},              //
    {0x1C, kCh2Table + 3, 0},              // the lower view's $1C
    {0x00, kCh4Count2, kCh3Count2},        // the scrolls end after the upper view
    {0x70, kCh1Table, kCh1Table + 2},      // OAMDATA: two entries of 112 lines
};

// The table addresses, in the order of the stores.
struct ChannelTable {
  uint8_t channel;
  uint32_t at;
};
constexpr ChannelTable kChannelTables[] = {
    {4, kCh4Table},       {3, kCh3Table}, {7, kCh7Table}, {1, kCh1Table},
    {6, RaceWindowTable}, {2, kCh2Table}, {5, kCh5Upper},
};

// A view's colour-math entries from the profile entry at X: three lines,
// each with the entry's CGADSUB byte and one of its COLDATA bytes (1, 1 and
// 109 lines).
void color_section(Routine& k, uint32_t at) {
  for (uint32_t i = 0; i < 3; i++) {
    k.lda(lngx(ProfileColorMathTable + i));
    k.sta(lng(at + 2 + 3 * i));
  }
  k.lda(lngx(ProfileColorMathTable + 3));
  for (uint32_t i = 0; i < 3; i++) k.sta(lng(at + 1 + 3 * i));
  k.lda(imm(0x01));
  k.sta(lng(at));
  k.sta(lng(at + 3));
  k.lda(imm(0x6D));
  k.sta(lng(at + 6));
}

// ---------------------------------------------------------------- [SECTION] Race_InitHdma

RoutineResult Race_InitHdma_Long(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD529);
  KIT_BLOCK(0xD526);
  KIT_JSR(0xD526, kRace_InitHdma);
  KIT_BLOCK(0xD529);
  return k.rtl(0xD529);
}

RoutineResult Race_InitHdma(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xD614);
  KIT_RESUME(at, 0xD61A);
  KIT_RESUME(at, 0xD6C8);
  KIT_BLOCK(0xD56A);
  k.sep(0x30);
  k.stz(HDMAEN);
  k.lda(imm(kWindowsXor));
  k.sta(WBGLOG);
  k.sta(WOBJLOG);
  k.lda(imm(kWindowsOn));
  k.sta(W12SEL);
  k.sta(W34SEL);
  k.sta(WOBJSEL);
  k.lda(imm(kWindowMain));
  k.sta(TMW);
  for (const ChannelByte& b : kChannelModes) {
    k.lda(imm(b.value));
    k.sta(DmaChannel(b.channel0_register, b.channel));
  }
  k.lda(SaveP1Profile);
  k.asl_a();
  k.asl_a();
  k.tax();
  color_section(k, kCh5Upper);
  k.lda(SaveRaceMode);
  k.bit(imm(kRaceModeP2Profile));
  KIT_BEQ(0xD61A);
  KIT_BLOCK(0xD614);
  k.lda(SaveP2Profile);
  KIT_BRA(0xD61E);
  KIT_BLOCK(0xD61A);
  k.lda(SaveP1Profile);
  KIT_BLOCK(0xD61E);
  k.asl_a();
  k.asl_a();
  k.tax();
  color_section(k, kCh5Lower);
  for (const TableBytes& b : kFixedBytes) {
    k.lda(imm(b.value));
    k.sta(lng(b.at));
    if (b.also) k.sta(lng(b.also));
  }
  k.lda(RaceScreenMode);
  KIT_BNE(0xD6D3);
  KIT_BLOCK(0xD6C8);
  // Absolute stores through DB, as the ROM makes them (see race_hdma.h).
  k.stz(ab(uint16_t(kCh4Count2)));
  k.stz(ab(uint16_t(kCh3Count2)));
  k.stz(ab(uint16_t(kCh2Count2)));
  KIT_BRA(0xD6E1);
  KIT_BLOCK(0xD6D3);
  k.lda(imm(0x01));
  k.sta(lng(kCh4Count2));
  k.sta(lng(kCh3Count2));
  k.sta(lng(kCh2Count2));
  KIT_BLOCK(0xD6E1);
  k.rep(0x10);
  for (const ChannelTable& t : kChannelTables) {
    k.ldx(imm(uint16_t(t.at)));
    k.lda(imm(uint8_t(t.at >> 16)));
    k.sta(DmaChannel(A1B0, t.channel));
    k.stx(DmaChannel(A1T0L, t.channel));
  }
  return k.rts(0xD730);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_RACE_HDMA)
