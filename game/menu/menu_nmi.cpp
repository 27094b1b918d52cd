// The menu NMI handler and the panel requests (see menu_nmi.h; listing:
// menu_nmi.asm).
//
// Both copies of each routine run one body. Both copies of the handler go
// on at the colour step in bank $80, which leaves through Nmi_Exit.
#include "game/menu/menu_nmi.h"

#include "game/interrupts/nmi.h"
#include "game/memory_map.h"
#include "game/menu/menu_nmi_listing.h"
#include "game/rom_tables.h"

using namespace kit;

KIT_LISTING(listing::menu_menu_nmi);

namespace {

constexpr uint16_t kPanelRequest = 0x0002;  // SaveFlags bit 1
constexpr uint8_t kPanelSnapped = 0x4F;     // 79
constexpr uint8_t kPanelOpenLimit = 0x50;   // the opening panel stores only values below 80
constexpr uint8_t kColourFrames = 0x06;     // a colour step every seventh NMI
constexpr uint8_t kColourPhases = 0x03;
constexpr Dp kColourCountdown = NmiPaletteSub;
constexpr Dp kColourPhase = dp(NmiPaletteSub + 1);
// The four cycled colours, from $6F down; each takes the next table word.
constexpr uint8_t kCycledColour = 0x6F;

RoutineResult Menu_RequestPanelOpen(Routine& k, uint16_t) {
  KIT_BLOCK(0xF505);  // SaveFlags |= 2
  k.php();
  k.rep(0x20);
  k.lda(SaveFlags);
  k.ora(imm(kPanelRequest));
  k.sta(SaveFlags);
  k.plp();
  return k.rts(0xF514);
}

RoutineResult Menu_RequestPanelClose(Routine& k, uint16_t) {
  KIT_BLOCK(0xF515);  // SaveFlags &= ~2
  k.php();
  k.rep(0x20);
  k.lda(SaveFlags);
  k.and_(imm(uint16_t(~kPanelRequest)));
  k.sta(SaveFlags);
  k.plp();
  return k.rts(0xF524);
}

RoutineResult Menu_SnapPanelOpenLong(Routine& k, uint16_t) {
  KIT_BLOCK(0xF525);  // JSR Menu_SnapPanelOpen (bank $80)
  KIT_JSR(0xF525, kMenu_SnapPanelOpen);
  KIT_BLOCK(0xF528);  // RTL
  return k.rtl(0xF528);
}

RoutineResult Menu_SnapPanelOpen(Routine& k, uint16_t) {
  KIT_BLOCK(0xF529);  // the request, then the panel at 79
  k.php();
  k.rep(0x20);
  k.lda(SaveFlags);
  k.ora(imm(kPanelRequest));
  k.sta(SaveFlags);
  k.sep(0x20);
  k.lda(imm(kPanelSnapped));
  k.sta(PanelScrollY);
  k.sta(BG1VOFS);
  k.stz(BG1VOFS);
  k.plp();
  return k.rts(0xF544);
}

RoutineResult NmiHandler_Menu(Routine& k, uint16_t) {
  KIT_BLOCK(0xF60C);  // open or close?
  k.sep(0x20);
  k.lda(SaveFlags);
  k.bit(imm(kPanelRequest));
  KIT_BNE(0xF61E);
  KIT_BLOCK(0xF616);  // closing: two lines down while bit 7 stays clear
  k.lda(PanelScrollY);
  k.dec_a();
  k.dec_a();
  KIT_BMI(0xF62E);
  KIT_BLOCK(0xF61C);
  KIT_BRA(0xF626);
  KIT_BLOCK(0xF61E);  // opening: two lines up while below 80
  k.lda(PanelScrollY);
  k.inc_a();
  k.inc_a();
  k.cmp(imm(kPanelOpenLimit));
  KIT_BCS(0xF62E);
  KIT_BLOCK(0xF626);  // the new scroll
  k.sta(PanelScrollY);
  k.sta(BG1VOFS);
  k.stz(BG1VOFS);
  KIT_BLOCK(0xF62E);
  return k.jml(0xF62E, kVs_ShowChampions_FA4A);
}

RoutineResult Vs_ShowChampions_FA4A(Routine& k, uint16_t) {
  KIT_BLOCK(0xFA4A);  // the countdown
  k.sep(0x20);
  k.dec(kColourCountdown);
  KIT_BPL(0xFAB3);
  KIT_BLOCK(0xFA50);  // the next phase
  k.lda(imm(kColourFrames));
  k.sta(kColourCountdown);
  k.dec(kColourPhase);
  KIT_BPL(0xFA5C);
  KIT_BLOCK(0xFA58);
  k.lda(imm(kColourPhases));
  k.sta(kColourPhase);
  KIT_BLOCK(0xFA5C);  // four colours from the phase's window of the table
  for (uint8_t c = 0; c < 4; c++) {
    k.lda(imm(uint8_t(kCycledColour - c)));
    k.sta(CGADD);
    k.rep(0x20);
    if (c == 0) {
      k.lda(kColourPhase);
      k.and_(imm(0x00FF));
      k.asl_a();
      k.tax();
    }
    k.lda(lngx(PaletteCycleTable + 2 * c));
    k.sep(0x20);
    k.sta(CGDATA);
    k.xba();
    k.sta(CGDATA);
  }
  KIT_BLOCK(0xFAB3);
  return k.jml(0xFAB3, kNmi_Exit);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_NMI)
