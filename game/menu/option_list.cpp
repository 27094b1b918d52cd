// The option list (see option_list.h; listing: option_list.asm).
//
// Both copies run one body; the bank $80 copy calls the bank $80 copies of
// its same-bank callees and the same Vram_ClearRegions in bank $83.
#include "game/menu/option_list.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/option_list_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_option_list);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $83:8B51: with A = 4, TilemapBuffer (DB:$0200-$09FF) filled with $004C.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
// $00:C3AB: the control-coded text at DB:X into TilemapBuffer; keeps Y.
constexpr const RoutineVariants& kDrawText = kThroughTable<0x00C3AB>;
// $00:937B: TilemapBuffer to VRAM at BgBackVramAddr by DMA channel 7.
constexpr const RoutineVariants& kVram_UploadTilemapAtA8 = kThroughTable<0x00937B>;
// $00:E21D / $00:E268: the panel slides forwards / back.
constexpr const RoutineVariants& kSlide_Forward = kThroughTable<0x00E21D>;
constexpr const RoutineVariants& kSlide_Back = kThroughTable<0x00E268>;
}  // namespace

namespace {

constexpr uint8_t kClearTilemapBuffer = 0x04;
constexpr uint8_t kForward = 0x01;

RoutineResult Menu_DrawOptionList(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xEF58);
  KIT_RESUME(at, 0xEF62);
  KIT_RESUME(at, 0xEF6E);
  KIT_RESUME(at, 0xEF72);
  KIT_BLOCK(0xEF37);  // the list and the back map noted; the buffer blank
  k.sep(0x20);
  k.stx(EntryIndex);
  k.ldy(BgBackVramAddr);
  k.sty(TilemapVramAddr);
  k.lda(imm(kClearTilemapBuffer));
  KIT_JSL(0xEF41, kVram_ClearRegions);
  KIT_BLOCK(0xEF45);  // from the last entry
  k.rep(0x20);
  k.ldy(MenuItemCount);
  KIT_BLOCK(0xEF49);  // entry Y's text
  k.tya();
  k.asl_a();
  k.clc();
  k.adc(EntryIndex);
  k.tax();
  k.lda(abx(0x0000));
  k.tax();
  k.sep(0x20);
  KIT_JSR(0xEF55, kDrawText);
  KIT_BLOCK(0xEF58);
  k.rep(0x20);
  k.dey();
  KIT_BPL(0xEF49);
  KIT_BLOCK(0xEF5D);  // the vertical blank, then the 2 KB to the back map
  k.sep(0x20);
  KIT_JSR(0xEF5F, kWaitVBlank);
  KIT_BLOCK(0xEF62);
  KIT_JSR(0xEF62, kVram_UploadTilemapAtA8);
  KIT_BLOCK(0xEF65);  // the slide's direction
  k.lda(ScreenResult);
  k.cmp(imm(kForward));
  KIT_BEQ(0xEF6F);
  KIT_BLOCK(0xEF6B);
  KIT_JSR(0xEF6B, kSlide_Back);
  KIT_BLOCK(0xEF6E);
  return k.rts(0xEF6E);
  KIT_BLOCK(0xEF6F);
  KIT_JSR(0xEF6F, kSlide_Forward);
  KIT_BLOCK(0xEF72);
  return k.rts(0xEF72);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_OPTION_LIST)
