// The boot's save-RAM check (see validation.h).
//
//   $8C4E  PHP                       Sram_ValidateOrInit
//          SEP #$20
//          LDA #$04
//          JSL Vram_ClearRegions ($83:8B51)    TilemapBuffer blanked
//   $8C57  LDX BgFrontVramAddr
//          STX TilemapVramAddr
//          REP #$20
//          LDX #$0000
//          LDY #$0005
//   $8C63  LDA SaveSignature,X       six words against the ROM's
//          CMP $838000,X
//          BNE $8C74
//   $8C6D  INX
//          INX
//          DEY
//          BPL $8C63
//   $8C72  PLP                       all equal: nothing written
//          RTS
//   $8C74  (the rebuild, game/save/rebuild.h)
//   $8CC6  PLP
//          RTS
#include "game/save/validation.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/routines.h"
#include "game/save/rebuild.h"

using namespace kit;

namespace {
constexpr uint16_t kRebuild = 0x8C74;
constexpr uint8_t kBlankTilemapOnly = 0x04;
}  // namespace

static RoutineResult Sram_ValidateOrInit(Routine& k, uint16_t at) {
  RoutineResult out = 0;
  KIT_RESUME(at, 0x8C78);
  KIT_RESUME(at, 0x8CAD);
  KIT_RESUME(at, 0x8CC6);
  KIT_BLOCK(0x8C4E, 16, 90, 72);  // PHP : SEP #$20 : LDA #4 : JSL Vram_ClearRegions
  k.php();
  k.sep(0x20);
  k.lda(imm(kBlankTilemapOnly));
  KIT_JSL(0x8C53, 0x838B51, kVram_ClearRegions);
  KIT_BLOCK_DP(0x8C57, 17, 102, 78, 2);  // TilemapVramAddr = BgFrontVramAddr; REP #$20; X = 0, Y = 5
  k.ldx(dp(BgFrontVramAddr));
  k.stx(dp(TilemapVramAddr));
  k.rep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(SaveSignatureWords - 1));
  KIT_BLOCK(0x8C63, 14, 80, 60);  // compare one word
  k.lda(lngx(SaveSignature));
  k.cmp(lngx(SaveSignatureReference));
  KIT_BNE(0x8C74);
  KIT_BLOCK(0x8C6D, 8, 58, 48);  // INX : INX : DEY : BPL
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x8C63);
  KIT_BLOCK(0x8C72, 10, 46, 42);  // PLP : RTS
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

  KIT_BLOCK(0x8CC6, 10, 46, 42);  // PLP : RTS
  k.plp();
  return k.rts(0x8CC7);
}
KIT_ENTRY(Sram_ValidateOrInit_M1X0, 0x8C4E, Sram_ValidateOrInit)
KIT_ENTRY(Sram_ValidateOrInit_FastRom_M1X0, 0x8C4E, Sram_ValidateOrInit)
KIT_ENTRY(Sram_ValidateOrInit_8C78_M0X0, 0x8C78, Sram_ValidateOrInit)
KIT_ENTRY(Sram_ValidateOrInit_8CAD_M0X0, 0x8CAD, Sram_ValidateOrInit)
KIT_ENTRY(Sram_ValidateOrInit_8CC6_M0X0, 0x8CC6, Sram_ValidateOrInit)
KIT_DISPATCHER(Sram_ValidateOrInit, 0x008C4E, kSram_ValidateOrInit)
KIT_DISPATCHER(Sram_ValidateOrInit_FastRom, 0x808C4E, kSram_ValidateOrInit_FastRom)
KIT_DISPATCHER(Sram_ValidateOrInit_8C78, 0x008C78, kSram_ValidateOrInit_8C78)
KIT_DISPATCHER(Sram_ValidateOrInit_8CAD, 0x008CAD, kSram_ValidateOrInit_8CAD)
KIT_DISPATCHER(Sram_ValidateOrInit_8CC6, 0x008CC6, kSram_ValidateOrInit_8CC6)
