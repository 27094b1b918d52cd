// The boot cartridge (see boot_cartridge.h).
//
// Index:
//   [SECTION] listings
//   [SECTION] stand-ins
//   [SECTION] the fixture
#include "tests/game/boot_cartridge.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "runtime/cpu_state.h"
#include "tests/game/frame_wait_stand_in.h"


// ---------------------------------------------------------------- [SECTION] stand-ins

namespace {

using namespace boot_cart;

// A stand-in that only announces itself and returns (RTS or RTL).
std::string marker_only(uint8_t marker, bool long_return) {
  std::ostringstream s;
  s << "php\n sep #$20\n lda #$" << std::hex << int(marker) << "\n sta $00437B\n plp\n"
    << (long_return ? "rtl\n" : "rts\n");
  return s.str();
}

struct StandIn {
  uint32_t addr;
  std::string text;
};

std::vector<StandIn> stand_ins() {
  std::vector<StandIn> v = {
      // The frame wait: the start of the next vertical blank.
      {0x00FAC9, frame_wait_stand_in()},
      {0x00A08B, marker_only(kMarkInitVideo, false)},
      // The menu screen set-up: the system variables again, then NMI on.
      {0x00D1FD,
       "php\n sep #$20\n lda #$02\n sta $00437B\n jsr $A15B\n lda #$81\n sta $004200\n plp\n rts\n"},
      {0x00ACC6, "php\n sep #$20\n lda #$04\n sta $00437B\n rep #$20\n .a16\n lda #$0000\n sta $7710AD\n plp\n rts\n"},
      // MainMenu_Run: S noted; MenuChoice from the script, one byte a pass.
      {0x00ABB9,
       "php\n sep #$20\n lda #$05\n sta $00437B\n rep #$30\n .a16\n tsc\n sta $7E1D08\n lda $7E1CFE\n and #$00FF\n"
       " tax\n lda $7E1C00,x\n and #$00FF\n sta $9B\n inx\n txa\n sep #$20\n sta $7E1CFE\n jsr $FAC9\n plp\n rts\n"},
      {0x00D4F6, marker_only(kMarkResetSlideHooks, false)},
      // The menu colours: a frame wait first, as the game's upload does.
      {0x00A899, "php\n sep #$20\n lda #$07\n sta $00437B\n jsr $FAC9\n plp\n rts\n"},
      {0x8399F6, marker_only(kMarkCursorInit, true)},
      // The colour load also says whether NmiVector is set yet (its low byte).
      // The loads write the resource number to $43:7D after their marker.
      {0x82B180, "php\n sep #$20\n pha\n lda #$09\n sta $00437B\n lda $53\n sta $00437C\n pla\n sta $00437D\n plp\n"
                 " rtl\n"},
      {0x82B1D8, "php\n sep #$20\n pha\n lda #$0A\n sta $00437B\n pla\n sta $00437D\n plp\n rtl\n"},
      // The pad read: both pad words from the script, the index on by a word.
      {0x00D1DB,
       "php\n rep #$30\n .a16\n lda $7E19FE\n tax\n lda $7E1A00,x\n sta $72\n lda $7E1B00,x\n sta $74\n"
       " cpx #$00FE\n bcs keep\n inx\n inx\n txa\n sta $7E19FE\n keep: sep #$20\n .a8\n lda #$0B\n sta $00437B\n plp\n rts\n"},
      // Vram_ClearRegions with A = 4: TilemapBuffer filled with $004C.
      {0x838B51,
       "php\n sep #$20\n lda #$0D\n sta $00437B\n rep #$30\n .a16\n lda #$004C\n ldx #$07FE\n"
       " fill: sta $7E0200,x\n dex\n dex\n bpl fill\n plp\n rtl\n"},
      // The save routines of bank $83 that are not native: the current track
      // (SaveTrackInTour from kTrackInTourValue, CurTour 0) and the league
      // standings sort (see boot_cartridge.h), which keep A, X, Y and P.
      {0x839983, "php\n sep #$20\n lda #$11\n sta $00437B\n lda $7E1D22\n sta $77074C\n stz $D0\n plp\n rtl\n"},
      {0x80AD34,
       "php\n rep #$30\n .a16\n pha\n phx\n sep #$20\n .a8\n lda #$1E\n sta $00437B\n rep #$20\n .a16\n"
       " lda $77074C\n sta $7E1D20\n lda $CC\n asl a\n asl a\n tax\n lda $77074C\n and #$0007\n beq late\n"
       " cmp #$0003\n beq late\n lda #$0000\n bra put\n late: lda #$EA62\n put: sta $770684,x\n lda $CC\n"
       " sta $770686,x\n plx\n pla\n plp\n rtl\n"},
      // The race handler's HUD redraws (its transfers run natively).
      {0x81D86E, marker_only(kMarkHudSplit, true)},
      {0x81E8D9, marker_only(kMarkHudFull, true)},
      // The menu NMI handler, and one at an address no handler lives at; both
      // leave through the exit with a 16-bit accumulator, which the
      // interpreter runs.
      {0x80F60C, "lda #$38\n sta $00437B\n rep #$20\n jml $80B0E1\n"},
      // The stray one notes the P, DB and D it was entered with.
      {0x80C900, "php\n pla\n sta $7E1D40\n phb\n pla\n sta $7E1D41\n phd\n pla\n sta $7E1D42\n pla\n sta $7E1D43\n"
                 " lda #$39\n sta $00437B\n rep #$30\n .a16\n lda #$1234\n tax\n tay\n jml $80B0E1\n"},
      {0x008584, "inc $1FF0\n rti\n"},  // the IRQ vector's code
      // The wipe screen's menu calls.
      {0x00F505, marker_only(kMarkPanelOpen, false)},
      {0x00F515, marker_only(kMarkPanelClose, false)},
      {0x0098A4, marker_only(kMarkHideCursor, false)},
      {0x00C3AB, "php\n sep #$20\n lda #$42\n sta $00437B\n rep #$20\n .a16\n txa\n sta $7E1D30\n plp\n rts\n"},
      {0x00937B, marker_only(kMarkUploadAtA8, false)},
      {0x00E21D, marker_only(kMarkSlideForward, false)},
      {0x0093A5, marker_only(kMarkUploadTilemap, false)},
      {0x00C23B, marker_only(kMarkWaitReleased, false)},
      {0x00C1F5, marker_only(kMarkWaitPress, false)},
  };
  // The mode routines: the entry P and the return address above it noted.
  for (int i = 0; i < 7; i++) {
    std::ostringstream s;
    s << std::hex << "php\n sep #$20\n lda #$" << (kMarkAttract + i) << "\n sta $00437B\n lda 1,s\n sta $7E1D04\n"
      << " lda 2,s\n sta $7E1D05\n lda 3,s\n sta $7E1D06\n plp\n rts\n";
    v.push_back({i < 6 ? kModeTargets[i] : kStrayModeTarget, s.str()});
  }
  return v;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] the fixture

void BootCartridgeTest::SetUp() {
  GameTest::SetUp();
  lay_out();
  boot();
}

void BootCartridgeTest::lay_out() {
  code_every_listing();
  // Each stand-in's body lies in a stretch of its bank that no listing holds,
  // behind a jump at the routine's address (the game's routines lie closer
  // together than the stand-ins are long).
  for (const StandIn& s : stand_ins()) {
    const uint16_t from[4] = {0xE400, 0xC000, 0xE000, 0xC000};  // past the tables the tests lay
    const uint16_t at = uint16_t(code_behind_jump(s.addr, s.text, Asm816Options{false, true}, from[s.addr >> 16 & 3]));
    if (s.addr == 0x00FAC9) wait_body_ = at;
  }
  keep_native_row(0x008584);  // I_IRQ hands the vector's code to the interpreter
  for (int i = 0; i < 6; i++) rom().put16(0x0088B2 + 2 * i, kModeTargets[i]);
  for (int i = 0; i < 5; i++) rom().put16(0x00F602 + 2 * i, kBoostSequence[i]);
  for (int i = 0; i < 6; i++) rom().put16(kSignatureRef + 2 * i, kSignatureWords[i]);
  // The default tables the save routines copy: distinct bytes everywhere.
  for (uint32_t a = 0x83800C; a < 0x838490; a++) rom().put8(a, rom_default(a));
  rom().vector_reset(0x8858).vector_nmi(0x8588).vector_irq(0x8584);
}

bool BootCartridgeTest::in_frame_wait(uint32_t pc24) const {
  const uint16_t pc = uint16_t(pc24);
  return (pc >= wait_body_ && pc < wait_body_ + 12) || (pc >= 0xFAC9 && pc < 0xFACC);
}

std::vector<uint8_t> BootCartridgeTest::markers() const {
  std::vector<uint8_t> v;
  for (const auto& w : writes_to(boot_cart::kMarkerRegister)) v.push_back(w.value);
  return v;
}

uint16_t BootCartridgeTest::save_sum(const boot_cart::SumRange& r) {
  uint16_t sum = 0;
  for (uint32_t i = 0; i < r.words; i++) {
    const uint32_t a = r.first + 2 * i;
    sum = uint16_t(sum + (g_sram[a] | g_sram[a + 1] << 8));
  }
  return sum;
}

uint8_t BootCartridgeTest::rom_default(uint32_t a) {
  if (a == 0x838476) return 0x00;  // the session defaults leave SaveFlags ($77:0742) at 0
  return uint8_t(a * 7 + (a >> 8));
}

std::vector<uint8_t> BootCartridgeTest::rebuilt_save_ram(uint8_t track_in_tour) {
  std::vector<uint8_t> m(0x2000, 0x00);
  auto put16 = [&](uint32_t at, uint16_t v) {
    m[at] = uint8_t(v);
    m[at + 1] = uint8_t(v >> 8);
  };
  auto copy = [&](uint32_t at, uint32_t rom, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i++) m[at + i] = rom_default(rom + i);
  };
  for (int i = 0; i < 6; i++) put16(2 * i, kSignatureWords[i]);
  copy(0x000C, 0x83800C, 352);  // names
  copy(0x016E, 0x83815E, 192);  // league definitions
  copy(0x02B2, 0x838222, 12);   // members
  copy(0x0422, 0x8382CC, 100);  // first records
  for (uint32_t t = 0; t < 50; t++) {
    const bool stunt = t % 5 == 2;
    put16(0x0486 + 2 * t, stunt ? 0 : 60000);
    put16(0x04EA + 2 * t, stunt ? 0 : 60000);
    m[0x0550 + t] = m[0x0582 + t] = m[0x05B4 + t] = 16;
  }
  const uint16_t lowered = uint16_t(track_in_tour - 1);  // the word the standings sort sees
  for (uint32_t league = 0; league < 6; league++) {
    put16(0x0684 + 4 * league, (lowered & 7) == 0 || (lowered & 7) == 3 ? 60002 : 0);
    put16(0x0686 + 4 * league, uint16_t(league));
  }
  for (uint32_t p = 0; p < 16; p++) m[0x071C + p] = 2;  // SaveProfileClass
  copy(0x073E, 0x838472, 20);                           // the option words, SaveTrackInTour's default too
  for (uint32_t w = 0; w < 800; w++) put16(0x0829 + 2 * w, w % 5 == 2 ? 0 : 59999);
  copy(0x1118, 0x83847C, 8);  // SaveSignature2
  for (const boot_cart::SumRange& r : boot_cart::kSumRanges) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < r.words; i++) sum = uint16_t(sum + (m[r.first + 2 * i] | m[r.first + 2 * i + 1] << 8));
    put16(r.sum, sum);
  }
  return m;
}

bool BootCartridgeTest::save_sums_hold() const {
  for (const boot_cart::SumRange& r : boot_cart::kSumRanges)
    if ((g_sram[r.sum] | g_sram[r.sum + 1] << 8) != save_sum(r)) return false;
  return true;
}

void BootCartridgeTest::without_frame_waits() { code(0x00FAC9, frame_wait_stand_in({.wait = false})); }
