// Resource loaders (see loaders.h; listing: loaders.asm).
#include "game/resources/loaders.h"

#include "game/memory_map.h"
#include "game/resources/directory.h"
#include "game/resources/loaders_listing.h"

using namespace kit;

KIT_LISTING(listing::resources_loaders);

namespace {

constexpr Dp kLength = ResPointer;              // DP $4B-$4C
constexpr Dp kPackedFlag = dp(ResPointer + 2);  // DP $4D
constexpr Dp kDestAddress = dp(DpScratch + 2);  // DP $02-$03: Res_LoadToWram's X
constexpr Dp kDestBank = dp(DpScratch + 4);     // DP $04-$05: Res_LoadToWram's Y
// The VRAM data port and the WRAM port, long in bank $00.
constexpr Long kVmdataL = lng(VMDATAL);
constexpr Long kVmdataH = lng(VMDATAH);
constexpr Long kWmdata = lng(WMDATA);
constexpr Long kWmaddL = lng(WMADDL);
constexpr Long kWmaddM = lng(WMADDM);
constexpr Long kWmaddH = lng(WMADDH);

// $81:BB89: expands a packed resource through VMDATA from the VMADD set
// before; arguments on the stack (source address word, bank word).
constexpr const RoutineVariants& kDecomp_ToVram = kThroughTable<0x81BB89>;
// $81:B8F1: expands a packed resource into work RAM; arguments on the stack
// (source address, bank word, destination address, destination bank word).
constexpr const RoutineVariants& kDecomp_ToRam = kThroughTable<0x81B8F1>;

// ---------------------------------------------------------------- [SECTION] Res_LoadToCgram

RoutineResult Res_LoadToCgram(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB197);
  KIT_RESUME(at, 0xB19A);
  KIT_RESUME(at, 0xB1A0);
  KIT_BLOCK(0xB180);
  k.php();
  k.phb();
  k.sei();
  k.sep(0x20);
  k.pha();
  k.txa();
  k.sta(CGADD);
  k.pla();
  KIT_JSR(0xB18B, kRes_Lookup);
  KIT_BLOCK(0xB18E);
  k.sep(0x20);
  k.sta(ResLoadBank);
  k.pha();
  k.plb();
  k.ldx(kLength);
  k.sei();
  KIT_BLOCK(0xB197);
  KIT_JSR(0xB197, kRes_ReadByte);
  KIT_BLOCK(0xB19A);
  k.sta(CGDATA);
  KIT_JSR(0xB19D, kRes_ReadByte);
  KIT_BLOCK(0xB1A0);
  k.sta(CGDATA);
  k.dex();
  k.dex();
  KIT_BNE(0xB197);
  KIT_BLOCK(0xB1A7);
  k.cli();
  k.plb();
  k.plp();
  return k.rtl(0xB1AA);
}

// ---------------------------------------------------------------- [SECTION] Res_LoadToVramAddHigh

RoutineResult Res_LoadToVramAddHigh(Routine& k, uint16_t) {
  KIT_BLOCK(0xB1AB);
  k.php();
  k.phb();
  k.sei();
  k.stx(VMADDL);
  KIT_JSR(0xB1B1, kRes_Lookup);
  KIT_BLOCK(0xB1B4);
  k.sep(0x20);
  k.sta(ResLoadBank);
  k.pha();
  k.plb();
  k.ldx(kLength);
  k.sei();
  KIT_BLOCK(0xB1BD);
  KIT_JSR(0xB1BD, kRes_ReadByte);
  KIT_BLOCK(0xB1C0);
  k.sta(kVmdataL);
  KIT_JSR(0xB1C4, kRes_ReadByte);
  KIT_BLOCK(0xB1C7);
  k.clc();
  k.adc(ResTileAttr);
  k.sta(kVmdataH);
  k.dex();
  k.dex();
  KIT_BNE(0xB1BD);
  KIT_BLOCK(0xB1D2);
  k.cli();
  k.plb();
  k.plp();
  return k.rtl(0xB1D5);
}

// ---------------------------------------------------------------- [SECTION] Res_LoadToVram

RoutineResult Res_LoadToVram(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB1F2);
  KIT_RESUME(at, 0xB1F5);
  KIT_RESUME(at, 0xB1F9);
  KIT_RESUME(at, 0xB1FC);
  KIT_RESUME(at, 0xB200);
  KIT_RESUME(at, 0xB201);
  KIT_RESUME(at, 0xB202);
  KIT_BLOCK(0xB1D8);
  k.php();
  k.phb();
  k.sei();
  k.sep(0x20);
  k.stx(VMADDL);
  KIT_JSR(0xB1E0, kRes_Lookup);
  KIT_BLOCK(0xB1E3);
  k.sep(0x20);
  k.sta(ResLoadBank);
  k.pha();
  k.plb();
  k.lda(kPackedFlag);
  k.cmp(imm(0x80));
  KIT_BEQ(0xB208);
  KIT_BLOCK(0xB1EF);  // raw
  k.ldx(kLength);
  k.sei();
  KIT_BLOCK(0xB1F2);
  KIT_JSR(0xB1F2, kRes_ReadByte);
  KIT_BLOCK(0xB1F5);
  k.sta(kVmdataL);
  KIT_BLOCK(0xB1F9);
  KIT_JSR(0xB1F9, kRes_ReadByte);
  KIT_BLOCK(0xB1FC);
  k.sta(kVmdataH);
  KIT_BLOCK(0xB200);
  k.dex();
  KIT_BLOCK(0xB201);
  k.dex();
  KIT_BLOCK(0xB202);
  KIT_BNE(0xB1F2);
  KIT_BLOCK(0xB204);
  k.cli();
  k.plb();
  k.plp();
  return k.rtl(0xB207);
  KIT_BLOCK(0xB208);  // packed: source address and bank word for the decompressor
  k.sep(0x20);
  k.rep(0x10);
  k.lda(imm(0x00));
  k.xba();
  k.phb();
  k.pla();
  k.phy();
  k.tay();
  k.phy();
  k.rep(0x20);
  KIT_JSL(0xB216, kDecomp_ToVram);
  KIT_BLOCK(0xB21A);
  k.pla();
  k.pla();
  k.sep(0x20);
  k.cli();
  k.plb();
  k.plp();
  return k.rtl(0xB221);
}

// ---------------------------------------------------------------- [SECTION] Res_LoadToWram

RoutineResult Res_LoadToWram(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xB2E5);
  KIT_RESUME(at, 0xB326);
  KIT_BLOCK(0xB2DA);
  k.sep(0x20);
  k.rep(0x10);
  k.stx(kDestAddress);
  k.sty(kDestBank);
  KIT_JSR(0xB2E2, kRes_Lookup);
  KIT_BLOCK(0xB2E5);
  k.pha();
  k.lda(kPackedFlag);
  KIT_BNE(0xB316);
  KIT_BLOCK(0xB2EA);  // raw: DB = the resource's bank, the caller's under it
  k.phb();
  k.pla();
  k.plb();
  k.pha();
  k.lda(kDestAddress);
  k.sta(kWmaddL);
  k.lda(dp(kDestAddress + 1));
  k.sta(kWmaddM);
  k.lda(kDestBank);
  k.and_(imm(0x01));
  k.sta(kWmaddH);
  k.ldx(kLength);
  KIT_BLOCK(0xB304);
  KIT_JSR(0xB304, kRes_ReadByte);
  KIT_BLOCK(0xB307);
  k.sta(kWmdata);
  k.dex();
  KIT_BNE(0xB304);
  KIT_BLOCK(0xB30E);
  k.plb();
  return k.rtl(0xB30F);
  KIT_BLOCK(0xB316);  // packed: four words for the decompressor
  k.pla();
  k.phy();
  k.tay();
  k.phy();
  k.ldy(kDestAddress);
  k.phy();
  k.ldy(kDestBank);
  k.phy();
  k.rep(0x20);
  KIT_JSL(0xB322, kDecomp_ToRam);
  KIT_BLOCK(0xB326);
  k.pla();
  k.pla();
  k.pla();
  k.pla();
  k.sep(0x20);
  k.rep(0x10);
  return k.rtl(0xB32E);
}

}  // namespace

KIT_FAMILY_DEFINE(RESOURCES_LOADERS)
