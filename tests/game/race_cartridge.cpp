// The race cartridge (see race_cartridge.h).
#include "tests/game/race_cartridge.h"

#include <cstdio>
#include <sstream>

#include "game/race/race_driver_listing.h"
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
         "\n sta $00437B\n sta $" + hex(kLog, 6) + ",x\n lda 5,s\n sta $" + hex(kLog + 1, 6) +
         ",x\n rep #$20\n lda 3,s\n sta $" + hex(kLog + 2, 6) + ",x\n lda 1,s\n sta $" + hex(kLog + 4, 6) +
         ",x\n txa\n clc\n adc #$0006\n sta $" + hex(kLogUsed, 6) + "\n plx\n pla\n plp\n";
}

struct StandIn {
  uint32_t addr;
  std::string text;
};

std::vector<StandIn> stand_ins() {
  const std::string queue = hex(kQueue, 6), queued = hex(kQueued, 6), sent = hex(kSent, 6), sends = hex(kSends, 6);
  return {
      {0x82D810, announce(kClearRam) + "rtl\n"},
      {0x82D731, announce(kInitVideo) + "sep #$20\n rep #$10\n rtl\n"},
      {0x82DE13, announce(kPodium) + "rtl\n"},
      {0x83F940, announce(kResetRegisters) + "rts\n"},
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
      // The frame loop's top: S noted, then back to the driver's caller.
      {0x83CC5D, announce(kLoopTop) + "php\n rep #$20\n tsc\n inc a\n sta $" + hex(kLoopTopS, 6) +
                     "\n plp\n rtl\n"},
  };
}

}  // namespace

void RaceCartridgeTest::SetUp() {
  GameTest::SetUp();
  lay_out();
  boot();
}

void RaceCartridgeTest::lay_out() {
  code(listing::race_race_driver::kListing);
  // Each stand-in's body lies in a free stretch of its bank, behind a jump
  // at the routine's address (the routines lie closer together than the
  // stand-ins are long).
  uint16_t spare[2] = {0xF400, 0xFC00};  // banks $82, $83
  for (const StandIn& s : stand_ins()) {
    const uint8_t bank = uint8_t(s.addr >> 16);
    uint16_t& at = spare[bank & 1];
    const Asm816Program body = code(uint32_t(bank) << 16 | at, s.text, Asm816Options{false, false, true});
    code(s.addr, "jmp $" + hex(at, 4));
    at = uint16_t(at + body.bytes.size());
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
