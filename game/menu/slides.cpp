// The panel slides (see slides.h; listing: slides.asm).
//
// One body per direction holds the loop head and its default step; the
// step's rows enter it. The hook is read every pass: naming the default
// step, the pass stays in the body; else the step is entered through the
// dispatch table with the slide's return context, and its RTS ends the
// slide. Both copies run one body; the bank $80 copy calls the bank $80
// copies of its same-bank callees.
#include "game/menu/slides.h"

#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/slides_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_slides);

// Callees that are not native yet, each at its own address.
namespace {
// $00:B12A / $00:B13F: the wipe sounds of the forward and back slides.
constexpr const RoutineVariants& kSnd_PlayWipe = kThroughTable<0x00B12A>;
constexpr const RoutineVariants& kSnd_PlayWipeAlt = kThroughTable<0x00B13F>;
// JSL $83:9A1E: one step of the animated menu sprites.
constexpr const RoutineVariants& kMenu_AnimateSprites = kThroughTable<0x839A1E>;
// $00:9318 (FastROM copy $80:9318): MenuOamBuffer to OAM by DMA channel 1.
constexpr const RoutineVariants& kOam_Upload = kThroughTable<0x009318>;
}  // namespace

namespace {

constexpr uint8_t kPasses = 0x26;      // 39 passes: 38 down through 0
constexpr uint8_t kSpeedUpFrom = 0x1F;  // the count at which the speed still rises
constexpr uint8_t kSlowDownBelow = 0x07;
constexpr uint16_t kDefaultFwdStep = 0xE23B;
constexpr uint16_t kDefaultBackStep = 0xE286;

// The last pass: the front and back map addresses exchanged, X and Y kept.
void ExchangeMaps(Routine& k) {
  k.phy();
  k.phx();
  k.ldx(BgFrontVramAddr);
  k.ldy(BgBackVramAddr);
  k.sty(BgFrontVramAddr);
  k.stx(BgBackVramAddr);
  k.plx();
  k.ply();
}

// PanelScrollX, already moved in A (16-bit), to BG2HOFS low then high.
void WriteScroll(Routine& k) {
  k.sta(PanelScrollX);
  k.sep(0x20);
  k.sta(BG2HOFS);
  k.xba();
  k.sta(BG2HOFS);
  k.dec(TransitionStep);
}

RoutineResult Slide_Forward(Routine& k, uint16_t at) {
  uint16_t hook = 0;
  KIT_RESUME(at, 0xE23B);
  KIT_RESUME(at, 0xE242);
  KIT_BLOCK(0xE21D);  // JSR Snd_PlayWipe
  KIT_JSR(0xE21D, kSnd_PlayWipe);
  KIT_BLOCK(0xE220);  // 39 passes from speed 0
  k.lda(imm(kPasses));
  k.sta(TransitionStep);
  k.lda(imm(0x00));
  k.sta(SlideSpeed);
  KIT_BLOCK(0xE228);  // the loop head: the speed for this pass
  k.lda(TransitionStep);
  k.cmp(imm(kSpeedUpFrom));
  KIT_BCC(0xE232);
  KIT_BLOCK(0xE22E);
  k.inc(SlideSpeed);
  KIT_BRA(0xE238);
  KIT_BLOCK(0xE232);
  k.cmp(imm(kSlowDownBelow));
  KIT_BCS(0xE238);
  KIT_BLOCK(0xE236);
  k.dec(SlideSpeed);
  KIT_BLOCK(0xE238);  // JMP (SlideFwdHook)
  hook = k.pointer16(SlideFwdHook.o);
  if (hook == kDefaultFwdStep) KIT_JMP(0xE23B);
  return k.jump_table(0xE238, uint32_t(k.s->PB) << 16 | hook);
  KIT_BLOCK(0xE23B);  // the default step
  KIT_JSL(0xE23B, kMenu_AnimateSprites);
  KIT_BLOCK(0xE23F);
  KIT_JSR(0xE23F, kWaitVBlank);
  KIT_BLOCK(0xE242);
  KIT_JSR(0xE242, kOam_Upload);
  KIT_BLOCK(0xE245);  // the scroll; another pass?
  k.rep(0x20);
  k.lda(PanelScrollX);
  k.clc();
  k.adc(SlideSpeed);
  WriteScroll(k);
  KIT_BPL(0xE228);
  KIT_BLOCK(0xE25B);  // the maps exchanged : RTS
  ExchangeMaps(k);
  return k.rts(0xE267);
}

RoutineResult Slide_Back(Routine& k, uint16_t at) {
  uint16_t hook = 0;
  KIT_RESUME(at, 0xE286);
  KIT_RESUME(at, 0xE289);
  KIT_BLOCK(0xE268);  // JSR Snd_PlayWipeAlt
  KIT_JSR(0xE268, kSnd_PlayWipeAlt);
  KIT_BLOCK(0xE26B);  // 39 passes from speed 0
  k.lda(imm(kPasses));
  k.sta(TransitionStep);
  k.lda(imm(0x00));
  k.sta(SlideSpeed);
  KIT_BLOCK(0xE273);  // the loop head: the speed for this pass
  k.lda(TransitionStep);
  k.cmp(imm(kSpeedUpFrom));
  KIT_BCC(0xE27D);
  KIT_BLOCK(0xE279);
  k.inc(SlideSpeed);
  KIT_BRA(0xE283);
  KIT_BLOCK(0xE27D);
  k.cmp(imm(kSlowDownBelow));
  KIT_BCS(0xE283);
  KIT_BLOCK(0xE281);
  k.dec(SlideSpeed);
  KIT_BLOCK(0xE283);  // JMP (SlideBackHook)
  hook = k.pointer16(SlideBackHook.o);
  if (hook == kDefaultBackStep) KIT_JMP(0xE286);
  return k.jump_table(0xE283, uint32_t(k.s->PB) << 16 | hook);
  KIT_BLOCK(0xE286);  // the default step
  KIT_JSR(0xE286, kWaitVBlank);
  KIT_BLOCK(0xE289);
  KIT_JSR(0xE289, kOam_Upload);
  KIT_BLOCK(0xE28C);  // the window edges; the scroll; another pass?
  k.lda(SlideParam);
  k.sta(WH0);
  k.lda(dp(SlideParam.o + 1));
  k.sta(WH1);
  k.rep(0x20);
  k.lda(PanelScrollX);
  k.sec();
  k.sbc(SlideSpeed);
  WriteScroll(k);
  KIT_BPL(0xE273);
  KIT_BLOCK(0xE2AC);  // the maps exchanged : RTS
  ExchangeMaps(k);
  return k.rts(0xE2B8);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_SLIDES)
