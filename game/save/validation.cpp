// The boot's save-RAM check (see validation.h; listing: validation.asm).
#include "game/save/validation.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/save/rebuild.h"
#include "game/save/validation_listing.h"

using namespace kit;

KIT_LISTING(listing::save_validation);

// Callees that are not native yet, each at its own address.
namespace {
// JSL $83:8B51: A (8-bit) selects areas to blank; A = 4 fills TilemapBuffer only.
constexpr const RoutineVariants& kVram_ClearRegions = kThroughTable<0x838B51>;
}  // namespace

namespace {
constexpr uint16_t kRebuild = 0x8C74;
constexpr uint8_t kBlankTilemapOnly = 0x04;
}  // namespace

static RoutineResult Sram_ValidateOrInit(Routine& k, uint16_t at) {
  RoutineResult out = 0;
  KIT_RESUME(at, 0x8C78);
  KIT_RESUME(at, 0x8CAD);
  KIT_RESUME(at, 0x8CC6);
  KIT_BLOCK(0x8C4E);  // PHP : SEP #$20 : LDA #4 : JSL Vram_ClearRegions
  k.php();
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0x8C53, kVram_ClearRegions);
  KIT_BLOCK(0x8C57);  // TilemapVramAddr = BgFrontVramAddr; REP #$20; X = 0, Y = 5
  k.ldx(BgFrontVramAddr);
  k.stx(TilemapVramAddr);
  k.rep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(SaveSignatureWords - 1));
  KIT_BLOCK(0x8C63);  // compare one word
  k.lda(lngx(SaveSignature));
  k.cmp(lngx(SaveSignatureReference));
  KIT_BNE(0x8C74);
  KIT_BLOCK(0x8C6D);  // INX : INX : DEY : BPL
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x8C63);
  KIT_BLOCK(0x8C72);  // PLP : RTS
  k.plp();
  return k.rts(0x8C73);

L_0x8C74:
  if (save_rebuild(k, kRebuild, 0, &out)) return out;
  KIT_JMP(0x8CC6);
L_0x8C78:
  if (save_rebuild(k, kRebuild, kSaveRebuildAfterClear, &out)) return out;
  KIT_JMP(0x8CC6);
L_0x8CAD:
  if (save_rebuild(k, kRebuild, kSaveRebuildAfterLeagues, &out)) return out;

  KIT_BLOCK(0x8CC6);  // PLP : RTS
  k.plp();
  return k.rts(0x8CC7);
}

KIT_FAMILY_DEFINE(SAVE_VALIDATION)
