// The menu side's start state (see system_vars.h; listing: system_vars.asm).
#include "game/boot/system_vars.h"

#include "game/boot/system_vars_listing.h"
#include "game/memory_map.h"

using namespace kit;

KIT_LISTING(listing::boot_system_vars);

namespace {
// Work values of the menus that carry no name of their own.
constexpr uint8_t kWorkByte5C = 0x5C;
constexpr uint8_t kWorkByte5F = 0x5F;
constexpr uint8_t kWorkByte62 = 0x62;
constexpr uint8_t kWorkWord7C = 0x7C;
constexpr uint8_t kWorkWord7E = 0x7E;
constexpr uint8_t kWorkWord80 = 0x80;
constexpr uint8_t kTextWorkByte = 0x9F;  // read as a word's low half by the text engine and others
constexpr uint8_t kWorkWordA2 = 0xA2;
constexpr uint8_t kWorkWordA4 = 0xA4;
// 65816 opcodes stored as data: guest code later executes these bytes from work RAM.
constexpr uint8_t kMvnOpcode = 0x54;
constexpr uint8_t kRtlOpcode = 0x6B;
}  // namespace

// The entry offset stays unnamed because the family has a single row, so there is no point to
// resume at. Widths come from m = 1, x = 0: STX writes two bytes, STA and STZ one.
static RoutineResult Sys_InitVars(Routine& k, uint16_t) {
  KIT_BLOCK(0xA15B);  // the whole pass
  k.ldx(imm(0x1000));
  k.stx(BgFrontVramAddr);
  k.ldx(imm(0x1400));
  k.stx(BgBackVramAddr);
  k.ldx(imm(0xF60C));
  k.stx(NmiVector);
  k.lda(imm(0x80));
  k.sta(dp(NmiVector + 2));
  k.ldx(imm(0xE286));
  k.stx(SlideBackHook);
  k.ldx(imm(0xE23B));
  k.stx(SlideFwdHook);
  // MVN is an opcode plus two bank bytes, so RTL belongs at offset 3; offsets 1 and 2 must hold
  // the banks before the stub runs.
  k.lda(imm(kMvnOpcode));
  k.sta(RamMvnStub);
  k.lda(imm(kRtlOpcode));
  k.sta(ab(RamMvnStub + 3));
  k.ldx(imm(0x04FD));
  k.stx(MenuCursorTargetX);
  k.ldx(imm(0x0580));
  k.stx(MenuCursorTargetY);
  k.lda(imm(0x84));
  k.sta(dp(kTextWorkByte));
  k.ldx(imm(0x044C));
  k.stx(dp(kWorkWordA2));
  k.ldx(imm(0x01FD));
  k.stx(dp(kWorkWordA4));
  k.lda(imm(0xFF));
  k.sta(dp(SlideParam + 1));
  // X stays zero from here on, so each later STX clears a word.
  k.ldx(imm(0x0000));
  k.stx(CurTrack);
  k.stx(TilemapVramAddr);
  k.stz(dp(kWorkByte5C));
  k.stx(JumpVector);
  k.stz(dp(kWorkByte5F));
  k.stx(EntryIndex);
  k.stz(dp(kWorkByte62));
  k.stx(PadState1);
  k.stx(PadState2);
  // Clears the low byte only: a word store would wipe the $FF just put in the high byte, which
  // leaves the word at $FF00.
  k.stz(SlideParam);
  k.stx(TransitionStep);
  k.stx(TableRowParam);
  k.stx(dp(kWorkWord7C));
  k.stx(dp(kWorkWord7E));
  k.stx(dp(kWorkWord80));
  // The offsets cleared through this name are 0-6, 11-13, 16-19 and 22-23.
  k.stx(DecompWork);
  k.stx(dp(DecompWork + 2));
  k.stz(dp(DecompWork + 4));
  k.stx(dp(DecompWork + 5));
  k.stx(MenuIdleTimer);
  k.stx(dp(DecompWork + 11));
  k.stz(dp(DecompWork + 13));
  k.stx(PanelScrollX);
  k.stx(dp(DecompWork + 16));
  k.stz(dp(DecompWork + 18));
  k.stz(dp(DecompWork + 19));
  k.stx(dp(DecompWork + 22));
  k.stz(CurLeague);
  k.stz(NmiPaletteSub);
  k.stz(dp(NmiPaletteSub + 1));
  // A's low byte is still $FF here, and Z is set by the last LDX, as stores leave the flags alone.
  return k.rts(0xA1DF);
}

KIT_FAMILY_DEFINE(BOOT_SYSTEM_VARS)
