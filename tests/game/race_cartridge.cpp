// The race cartridge (see race_cartridge.h).
#include "tests/game/race_cartridge.h"

#include <cstdio>
#include <sstream>

#include "game/rom_tables.h"
#include "runtime/cpu_state.h"

namespace {

using namespace race_cart;

std::string hex(uint32_t v, int digits) {
  char b[12];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

// The head every stand-in starts with: the marker to $43:7B and the call's
// record (marker, P, A, X) into the log; A, X and P as they came.
std::string announce(uint8_t marker) {
  const std::string m = hex(marker, 2);
  return "php\n rep #$30\n pha\n phx\n lda $" + hex(kLogUsed, 6) + "\n tax\n sep #$20\n lda #$" + m +
         "\n sta $00437B\n cpx #$01BC\n bcc log\n rep #$30\n bra full\n log: sta $" + hex(kLog, 6) + ",x\n lda 5,s\n sta $" + hex(kLog + 1, 6) +
         ",x\n rep #$20\n lda 3,s\n sta $" + hex(kLog + 2, 6) + ",x\n lda 1,s\n sta $" + hex(kLog + 4, 6) +
         ",x\n txa\n clc\n adc #$0006\n sta $" + hex(kLogUsed, 6) + "\n full: plx\n pla\n plp\n";
}

// Race_UpdatePauseMenu: scripted answers first, then the game's menu.
std::string pause_menu() {
  const std::string left = hex(kAnswersLeft, 6), at = hex(kAnswerAt, 6);
  return announce(kPauseMenu) + "rep #$30\n lda $" + left + "\n beq menu\n dec a\n sta $" + left + "\n lda $" + at +
         "\n tax\n inc a\n sta $" + at + "\n sep #$20\n lda $" + hex(kAnswers, 6) +
         ",x\n rts\n"
         // The race over: the registers reset, answer 1.
         " menu: rep #$30\n lda $0F05\n cmp #$00F0\n bne riders\n jmp $F940\n"
         // Both riders' races over: nothing to pause.
         " riders: sep #$20\n lda $0EF5\n beq open\n lda $0EF7\n beq open\n lda #$FF\n rts\n"
         " open: rep #$20\n lda $0EE9\n bne shown\n lda #$0001\n sta $0EE9\n"
         " shown: sep #$20\n lda $0335\n ora $0337\n bne held\n lda #$01\n sta $0EEB\n bra zero\n"
         " held: lda $0EEB\n beq zero\n rep #$20\n lda $0EE9\n cmp #$FFFF\n beq quit\n stz $0EE9\n bra zero\n"
         // Leaving: rider 1 when its Start is held, else rider 2.
         " quit: ldx #$0000\n sep #$20\n lda $0335\n rep #$20\n bne mark\n ldx #$006A\n"
         " mark: lda $11BB\n beq after\n lda #$EA62\n sta $770769,x\n jmp $F940\n"
         " after: lda #$EA61\n sta $770769,x\n lda #$0000\n sta $7707BB,x\n jmp $F940\n"
         " zero: sep #$20\n lda #$00\n rts\n";
}

struct StandIn {
  uint32_t addr;
  std::string text;
};

std::vector<StandIn> stand_ins() {
  const std::string queue = hex(kQueue, 6), queued = hex(kQueued, 6), sent = hex(kSent, 6), sends = hex(kSends, 6);
  return {
      // The RAM clear leaves an 8-bit A, as the real one does.
      {0x82D810, announce(kClearRam) + "sep #$20\n rtl\n"},
      {0x82D731, announce(kInitVideo) + "sep #$20\n rep #$10\n rtl\n"},
      {0x82DE13, announce(kPodium) + "rtl\n"},
      // The register reset as the game's leaves the machine.
      {0x83F940, announce(kResetRegisters) + "sei\n sep #$20\n stz $4200\n lda #$80\n sta $2100\n stz $420C\n"
                                               " stz $420D\n rep #$20\n sep #$10\n lda #$0001\n rts\n"},
      // The track loading leaves DB $00: the driver's accesses after it land
      // in the same low work RAM.
      {0x82DC56, announce(kLoadTrack) + "sep #$20\n rep #$10\n lda #$00\n pha\n plb\n rtl\n"},
      {0x82D80C, announce(kInitState) + "php\n sep #$20\n lda $" + hex(kStartByte, 6) + "\n sta $7E0BA1\n lda $" +
                     hex(kFxSwitch, 6) + "\n sta $7E1315\n plp\n rep #$20\n sep #$10\n rtl\n"},
      {0x828294, announce(kStopStream) + "php\n sep #$20\n lda $" + hex(kVariantSet, 6) + "\n beq keep\n lda $" +
                     hex(kVariantValue, 6) + "\n sta $771115\n keep: plp\n rtl\n"},
      {0x82807E, announce(kUploadBlock) + "rtl\n"},
      {0x8282A5, announce(kUploadList) + "rtl\n"},
      // The command queue: A appended.
      {0x828000, announce(kQueueCommand) + "php\n rep #$30\n phx\n pha\n lda $" + queued +
                     "\n tax\n pla\n sta $" + queue + ",x\n inx\n inx\n pha\n txa\n sta $" + queued +
                     "\n pla\n plx\n plp\n rtl\n"},
      // A send: the oldest command still queued goes out when this send's
      // acknowledgement byte is nonzero.
      {0x828035, announce(kSendCommand) + "php\n rep #$30\n pha\n phx\n lda $" + sends + "\n tax\n inc a\n sta $" +
                     sends + "\n sep #$20\n lda $" + hex(kAckScript, 6) + ",x\n beq done\n rep #$20\n lda $" + sent +
                     "\n cmp $" + queued + "\n bcs done\n inc a\n inc a\n sta $" + sent +
                     "\n done: rep #$30\n plx\n pla\n plp\n rtl\n"},
      {0x82D526, announce(kInitHdma) + "sep #$20\n rep #$10\n rtl\n"},
      // The frame wait: the pass counted, S at the loop's top noted, this
      // pass's pokes made; after kFullPasses passes DemoInputState set, so
      // that the driver returns in this pass.
      {0x82D4E5, announce(kWaitForNmi) + "php\n rep #$30\n pha\n phx\n phy\n tsc\n clc\n adc #$0009\n sta $" +
                     hex(kLoopTopS, 6) + "\n lda $" + hex(kPass, 6) + "\n inc a\n sta $" + hex(kPass, 6) +
                     "\n ldx #$0000\n next: lda $" + hex(kPokes, 6) + ",x\n beq done\n cmp $" + hex(kPass, 6) +
                     "\n bne skip\n lda $" + hex(kPokes + 2, 6) + ",x\n tay\n lda $" + hex(kPokes + 4, 6) +
                     ",x\n sta $0000,y\n skip: inx\n inx\n inx\n inx\n inx\n inx\n bra next\n"
                     " done: lda $" + hex(kSpin, 6) + "\n beq counted\n sep #$20\n lda #$00\n sta $" + hex(kNmiMark, 6) +
                     "\n spin: lda $" + hex(kNmiMark, 6) + "\n beq spin\n rep #$20\n"
                     " counted: lda $" + hex(kPass, 6) + "\n dec a\n cmp $" + hex(kFullPasses, 6) +
                     "\n bcs stop\n ply\n plx\n pla\n plp\n rtl\n"
                     " stop: lda #$0001\n sta $12A9\n ply\n plx\n pla\n plp\n rtl\n"},
      {0x82AA6A, announce(kMapPads) + "sep #$30\n rtl\n"},
      {0x83F602, pause_menu()},
      {0x83E238, announce(kDemoInput) + "rep #$30\n rts\n"},
      {0x83E066, announce(kCpuRival) + "rep #$30\n rts\n"},
      {0x83E7A5, announce(kFinish) + "rep #$30\n sep #$20\n lda $" + hex(kFinishCounts, 6) +
                     "\n beq done\n rep #$20\n inc $0F05\n done: rep #$30\n rts\n"},
      {0x83E580, announce(kCountdown) + "rep #$30\n rts\n"},
      {0x8289B5, announce(kCyks) + "rep #$30\n rtl\n"},
      {0x83EC46, announce(kOverlayFrames) + "rep #$30\n rts\n"},
      {0x81A52B, announce(kCamera) + "rep #$30\n sep #$20\n lda $" + hex(kCameraX8, 6) +
                     "\n beq wide\n sep #$30\n rtl\n wide: rep #$30\n rtl\n"},
      {0x82980D, announce(kHintArrows) + "rep #$30\n rtl\n"},
      {0x81C697, announce(kClock) + "rep #$30\n rtl\n"},
      {0x81BEB3, announce(kStuntNames) + "rep #$30\n sep #$20\n lda $" + hex(kStuntNamesX8, 6) +
                     "\n rep #$30\n beq wide\n sep #$10\n wide: rtl\n"},
      {0x818D14, announce(kPhysics) + "rep #$30\n rtl\n"},
      {0x82ACA1, announce(kScreenPos) + "rep #$30\n rtl\n"},
      {0x83F0BB, announce(kTileDma) + "rep #$20\n sep #$10\n rts\n"},
      {0x828337, announce(kLookFrames) + "rep #$30\n rtl\n"},
      {0x83CEAD, announce(kSpecialFx) + "sep #$20\n lda $" + hex(kFxSkip, 6) +
                     "\n sta $7E1281\n rep #$30\n rts\n"},
      {0x83CDA0, announce(kColorHints) + "sep #$20\n lda $" + hex(kLateByte, 6) +
                     "\n sta $7E1233\n rep #$30\n rts\n"},
  };
}

}  // namespace

void RaceCartridgeTest::SetUp() {
  GameTest::SetUp();
  bound_runs(kRaceBound);
  lay_out();
  boot();
}

void RaceCartridgeTest::pokes(const std::vector<Poke>& script) {
  uint16_t at = kPokes & 0xFFFF;
  for (const Poke& p : script) {
    for (uint16_t w : {p.pass, p.address, p.value}) {
      wram(at) = uint8_t(w);
      wram(uint16_t(at + 1)) = uint8_t(w >> 8);
      at = uint16_t(at + 2);
    }
  }
  wram(at) = wram(uint16_t(at + 1)) = 0;
}

void RaceCartridgeTest::answers(const std::vector<uint8_t>& script) {
  for (size_t i = 0; i < script.size(); i++) wram(uint16_t((kAnswers & 0xFFFF) + i)) = script[i];
  wram(kAnswersLeft & 0xFFFF) = uint8_t(script.size());
  wram((kAnswersLeft & 0xFFFF) + 1) = 0;
  wram(kAnswerAt & 0xFFFF) = wram((kAnswerAt & 0xFFFF) + 1) = 0;
}

void RaceCartridgeTest::lay_out() {
  code_every_listing();
  // Each stand-in's body lies in a stretch of its bank that no listing holds,
  // behind a jump at the routine's address (the routines lie closer together
  // than the stand-ins are long). Without the phase stand-ins the game's own
  // race phases, event queues and animation scripts run.
  for (const StandIn& s : stand_ins()) {
    const bool phase = s.addr == 0x83F602 || s.addr == 0x83E238 || s.addr == 0x83E066 || s.addr == 0x83E7A5 ||
                       s.addr == 0x83E580;
    if (phase && !phase_stand_ins_) continue;
    code_behind_jump(s.addr, s.text, Asm816Options{false, false, true}, (s.addr >> 16) == 0x83 ? 0xD000 : 0xF400);
  }
  // The rival table: a distinct byte per track below 40 (it ends where the
  // driver begins).
  for (uint32_t t = 0; t < 40; t++) rom().put8(TrackRivalTable + t, uint8_t(0x11 * t + 3));
}

std::vector<race_cart::CallRecord> RaceCartridgeTest::calls() {
  std::vector<CallRecord> v;
  const uint16_t used = wram16(kLogUsed & 0xFFFF);
  for (uint32_t i = 0; i + 6 <= used && i < 0x1C0; i += 6) {
    const uint32_t at = (kLog & 0xFFFF) + i;
    v.push_back({wram(at), wram(at + 1), wram16(at + 2), wram16(at + 4)});
  }
  return v;
}

std::vector<uint8_t> RaceCartridgeTest::call_markers() {
  std::vector<uint8_t> v;
  for (const CallRecord& c : calls()) v.push_back(c.marker);
  return v;
}

std::vector<uint16_t> RaceCartridgeTest::queued() {
  std::vector<uint16_t> v;
  for (uint32_t i = 0; i < wram16(kQueued & 0xFFFF) && i < 32; i += 2) v.push_back(wram16((kQueue & 0xFFFF) + i));
  return v;
}

std::vector<uint16_t> RaceCartridgeTest::sent() {
  std::vector<uint16_t> v;
  for (uint32_t i = 0; i < wram16(kSent & 0xFFFF) && i < 32; i += 2) v.push_back(wram16((kQueue & 0xFFFF) + i));
  return v;
}

uint8_t RaceCartridgeTest::sram8(uint32_t address) const { return g_sram[address & 0x1FFF]; }
void RaceCartridgeTest::sram8(uint32_t address, uint8_t value) { g_sram[address & 0x1FFF] = value; }
