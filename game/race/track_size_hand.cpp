// The track's size parameters, by hand (listing: track_size.asm): a map size
// code the routine does not know hands the rest of it to the interpreter at
// $A351 of the running bank, after that block's charge, with the entry's
// return context; the listing holds that byte as data.
#include "game/race/track_size.h"

#include <array>

#include "game/families.h"
#include "game/memory_map.h"
#include "game/race/track_size_listing.h"

using namespace kit;

namespace {
// The byte at $A351 runs in the interpreter; the routine charges its block
// first, as an 8-cycle instruction (two fetches and six further cycles).
constexpr KitBlockOverride kTrackSizeOverrides[] = {
    {0xA34E, {3, 24, 18, 0}, "the JMP to code 4's block, which the data byte at $A351 ends"},
    {0xA351, {8, 52, 48, 0}, "the block an unknown size code reaches: charged, then left to the interpreter"},
};
}  // namespace

KIT_LISTING(listing::race_track_size, kTrackSizeOverrides);

namespace {

struct Store {
  uint16_t value;
  kit::Abs where;
};
// A code block's constants in the order it stores them.
using Stores = std::array<Store, 9>;

constexpr Stores standard(uint16_t scroll, uint16_t height, uint16_t column, uint16_t shift, uint16_t follow_low,
                          uint16_t follow_high, uint16_t screen_low, uint16_t screen_high, uint16_t cells) {
  return {{{scroll, MapScrollLimit},
           {height, MapHeightLimit},
           {column, MapColumnMask},
           {shift, MapWrapShift},
           {follow_low, CamFollowRangeLow},
           {follow_high, CamFollowRangeHigh},
           {screen_low, ScreenXRangeLow},
           {screen_high, ScreenXRangeHigh},
           {cells, MapHeightCells}}};
}

constexpr Stores kCode128 = standard(0x7FFF, 0x07FF, 0x01FF, 1, 0xFFD0, 0x0032, 0xFF9E, 0x0200, 0x0020);
constexpr Stores kCode64 = standard(0x3FFF, 0x0FFF, 0x00FF, 2, 0xFFA0, 0x0064, 0xFF3C, 0x0400, 0x0040);
constexpr Stores kCode32 = standard(0x1FFF, 0x1FFF, 0x007F, 3, 0xFF40, 0x00C8, 0xFE78, 0x0800, 0x0080);
constexpr Stores kCode16 = standard(0x0FFF, 0x3FFF, 0x003F, 4, 0xFE80, 0x0190, 0xFCF0, 0x1000, 0x0100);
constexpr Stores kCode8 = standard(0x07FF, 0x7FFF, 0x001F, 5, 0xFD00, 0x0320, 0xF9E0, 0x2000, 0x0200);
constexpr Stores kCode4 = standard(0x03FF, 0xFFFF, 0x000F, 6, 0xFA00, 0x0640, 0xF3C0, 0x4000, 0x0400);
// Code 0 stores the screen bounds before the shift and the follow bounds.
constexpr Stores kCode0 = {{{0xFFFF, MapScrollLimit},
                            {0x03FF, MapHeightLimit},
                            {0x03FF, MapColumnMask},
                            {0xFFCF, ScreenXRangeLow},
                            {0x0100, ScreenXRangeHigh},
                            {0x0000, MapWrapShift},
                            {0xFFE8, CamFollowRangeLow},
                            {0x0019, CamFollowRangeHigh},
                            {0x0010, MapHeightCells}}};

// LDX #W, LDY #H (code 4: then LDA #1 / STA MapTallFlag), then LDA #value /
// STA address for each constant.
void load_block(Routine& k, uint16_t w, uint16_t h, const Stores& stores, bool tall = false) {
  k.ldx(imm(w));
  k.ldy(imm(h));
  if (tall) {
    k.lda(imm(0x0001));
    k.sta(MapTallFlag);
  }
  for (const Store& s : stores) {
    k.lda(imm(s.value));
    k.sta(s.where);
  }
}

}  // namespace

namespace game_hand {

RoutineResult Track_SetupSizeParams(Routine& k, [[maybe_unused]] uint16_t at) {
  KIT_BLOCK(0xA313);  // Track_SetupSizeParams
  k.rep(0x30);
  k.lda(MapSizeCode);
  k.and_(imm(0x00FF));
  KIT_BNE(0xA321);
  KIT_BLOCK(0xA31E);  // Size_GoZero
  KIT_JMP(0xA4D0);
  KIT_BLOCK(0xA321);  // Size_Test128
  k.cmp(imm(0x0080));
  KIT_BNE(0xA329);
  KIT_BLOCK(0xA326);
  KIT_JMP(0xA492);
  KIT_BLOCK(0xA329);  // Size_Test64
  k.cmp(imm(0x0040));
  KIT_BNE(0xA331);
  KIT_BLOCK(0xA32E);
  KIT_JMP(0xA454);
  KIT_BLOCK(0xA331);  // Size_Test32
  k.cmp(imm(0x0020));
  KIT_BNE(0xA339);
  KIT_BLOCK(0xA336);
  KIT_JMP(0xA415);
  KIT_BLOCK(0xA339);  // Size_Test16
  k.cmp(imm(0x0010));
  KIT_BNE(0xA341);
  KIT_BLOCK(0xA33E);
  KIT_JMP(0xA3D6);
  KIT_BLOCK(0xA341);  // Size_Test8
  k.cmp(imm(0x0008));
  KIT_BNE(0xA349);
  KIT_BLOCK(0xA346);
  KIT_JMP(0xA397);
  KIT_BLOCK(0xA349);  // Size_Test4
  k.cmp(imm(0x0004));
  KIT_BNE(0xA351);
  KIT_BLOCK(0xA34E);
  KIT_JMP(0xA352);
  KIT_BLOCK(0xA351);  // Size_Unknown: the rest runs in the interpreter, at this bank's $A351
  return k.jump_interp(0xA351, uint32_t(k.s->PB) << 16 | 0xA351);

  KIT_BLOCK(0xA352);  // Size_Code4
  load_block(k, 0x0010, 0x0400, kCode4, true);
  KIT_JMP(0xA50E);
  KIT_BLOCK(0xA397);  // Size_Code8
  load_block(k, 0x0020, 0x0200, kCode8);
  KIT_JMP(0xA50E);
  KIT_BLOCK(0xA3D6);  // Size_Code16
  load_block(k, 0x0040, 0x0100, kCode16);
  KIT_JMP(0xA50E);
  KIT_BLOCK(0xA415);  // Size_Code32
  load_block(k, 0x0080, 0x0080, kCode32);
  KIT_JMP(0xA50E);
  KIT_BLOCK(0xA454);  // Size_Code64
  load_block(k, 0x0100, 0x0040, kCode64);
  KIT_BRA(0xA50E);
  KIT_BLOCK(0xA492);  // Size_Code128
  load_block(k, 0x0200, 0x0020, kCode128);
  KIT_BRA(0xA50E);
  KIT_BLOCK(0xA4D0);  // Size_Code0
  load_block(k, 0x0400, 0x0010, kCode0);
  KIT_BRA(0xA50E);
  KIT_BLOCK(0xA50E);  // Size_Tail
  k.stx(MapSizeLimits);
  KIT_JSR(0xA511, game_callee<0x81B668>());  // Math_Multiply16: W x H
  KIT_BLOCK(0xA514);  // Size_AfterMultiply
  k.txa();
  k.asl_a();
  k.sta(MapPlaneBytes);
  k.rep(0x20);
  k.lda(MapSizeLimits);
  k.asl_a();
  k.sta(ab(uint16_t(MapSizeLimits + 2)));
  k.lda(imm(0x00E0));
  k.sta(ViewHeight);
  k.sep(0x20);
  return k.rts(0xA52A);
}

}  // namespace game_hand
