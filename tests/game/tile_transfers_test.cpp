// The race tile transfer list's flush on the menu video cartridge: the edge
// cases as one table (no request, a marker in slot 0, any request byte, 81
// transfers with slot 81 unread, the bank byte alone counting, both layouts,
// the whole podium word, a source at the end of a bank, one VRAM address
// twice), native against the interpreter, the flush at either ROM speed and
// outside the usual modes, and a deadline in the slot blocks going on in the
// interpreter to the same end.
#include <gtest/gtest.h>

#include <vector>

#include "game/memory_map.h"
#include "game/video/tile_transfers.h"
#include "runtime/beam_frame_driver.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

struct Slot {
  uint16_t bank;  // the whole bank word
  uint16_t source;
  uint16_t vram;
};

uint8_t tile_byte(uint32_t addr24) { return uint8_t(addr24 * 5 + (addr24 >> 9) + (addr24 >> 16)); }

// An NMI handler in small, as the race handler chooses by display level: the
// flush only while the byte at kCallFlush is nonzero.
constexpr uint16_t kNmiHandler = 0xFE00;
constexpr uint16_t kCallFlush = 0x1F00;
constexpr uint16_t kInterruptedPc = 0xFF00;

class TileListTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    rom().vector_nmi(kNmiHandler);
    code(kNmiHandler,
         "rep #$30\n .a16\n .i16\n pha\n phx\n phy\n phb\n phd\n pea $0000\n pld\n phk\n plb\n sep #$20\n .a8\n"
         " lda $1F00\n beq skip\n jsl $82B8A7\n"
         "skip: rep #$30\n .a16\n pld\n plb\n ply\n plx\n pla\n rti\n");
    for (uint32_t a = 0x278000; a < 0x280000; a++) rom().put8(a, tile_byte(a));
    for (uint32_t a = 0x28FFC0; a < 0x290000; a++) rom().put8(a, tile_byte(a));
    boot();
  }
  void prepare(const std::vector<Slot>& slots, uint8_t request, uint16_t podium = 0, uint8_t loop_state = 0) {
    menu_state();
    g_ppu->vram_inc_on_high = 0;  // the flush sets VMAIN itself
    for (size_t i = 0; i < slots.size() && i < TileDmaSlots; i++) {
      poke(TileDmaQueue + 2 * i, {uint8_t(slots[i].bank), uint8_t(slots[i].bank >> 8)});
      poke(TileDmaSources + 2 * i, {uint8_t(slots[i].source), uint8_t(slots[i].source >> 8)});
      poke(TileDmaVram + 2 * i, {uint8_t(slots[i].vram), uint8_t(slots[i].vram >> 8)});
    }
    wram(TileDmaRequest) = request;
    poke(PodiumTileWord, {uint8_t(podium), uint8_t(podium >> 8)});
    wram(RaceLoopState) = loop_state;
  }
  // The VRAM words a transfer of slot s left at `to`.
  void expect_tile(const Slot& s, uint16_t to) {
    for (uint32_t w = 0; w < 16; w++) {
      const uint32_t a = uint32_t(s.bank & 0xFF) << 16 | uint16_t(s.source + 2 * w);
      EXPECT_EQ(vram(uint16_t(to + w)), tile_byte(a) | tile_byte(a + 1) << 8) << std::hex << "word $" << to + w;
    }
  }
  std::vector<uint16_t> vmadd() {
    std::vector<uint16_t> v;
    const auto lo = writes_to(0x2116), hi = writes_to(0x2117);
    for (size_t i = 0; i < lo.size() && i < hi.size(); i++) v.push_back(uint16_t(lo[i].value | hi[i].value << 8));
    return v;
  }
  size_t starts() {
    size_t n = 0;
    for (uint8_t v : written(0x420B)) n += v == 0x01;
    return n;
  }
};

constexpr Slot kEnd{0xFFFF, 0, 0};

TEST_F(TileListTest, TheEdgeCasesOfTheFlush) {
  std::vector<Slot> full;
  for (int i = 0; i < 81; i++) full.push_back({0x0027, uint16_t(0x8000 + 32 * i), uint16_t(0x4000 + 16 * i)});
  full.push_back({0x0027, 0x9000, 0x7000});  // slot 81: no marker, never read
  struct Case {
    const char* what;
    std::vector<Slot> slots;
    uint8_t request;
    uint16_t podium;
    uint8_t loop_state;
    std::vector<uint16_t> vmadd;  // the addresses written, in order
    size_t transfers;
  };
  const Case cases[] = {
      {"no request", {{0x0027, 0x8000, 0x6000}, kEnd}, 0, 0, 0, {}, 0},
      {"a marker in slot 0", {kEnd}, 1, 0, 0, {}, 0},
      {"any nonzero request byte", {{0x0027, 0x8000, 0x6000}, kEnd}, 0x5A, 0, 0, {0x6000}, 1},
      {"bank word $0080 ends the list", {{0x0027, 0x8000, 0x6000}, {0x0080, 0x8020, 0x6010}}, 1, 0, 0, {0x6000}, 1},
      {"bank word $FF27 is bank $27", {{0xFF27, 0x8040, 0x6020}, kEnd}, 1, 0, 0, {0x6020}, 1},
      {"race layout: bit 7 moves the address",
       {{0x27, 0x8000, 0x6080}, {0x27, 0x8020, 0x6070}, {0x27, 0x8040, 0x60FF}, kEnd},
       1,
       0,
       0,
       {0x6880, 0x6070, 0x68FF},
       3},
      {"podium layout, loop byte 0",
       {{0x27, 0x8000, 0x6080}, {0x27, 0x8020, 0x6070}, kEnd},
       1,
       1,
       0,
       {0x6080, 0x6070},
       2},
      {"podium layout, loop byte nonzero",
       {{0x27, 0x8000, 0x6080}, {0x27, 0x8020, 0x6070}, kEnd},
       1,
       1,
       3,
       {0x6880, 0x6870},
       2},
      {"the whole podium word: $0100", {{0x27, 0x8000, 0x6080}, kEnd}, 1, 0x0100, 0, {0x6080}, 1},
      {"a source at the end of a bank", {{0x28, 0xFFE0, 0x6000}, kEnd}, 1, 0, 0, {0x6000}, 1},
      {"one address twice", {{0x27, 0x8000, 0x6000}, {0x27, 0x8100, 0x6000}, kEnd}, 1, 0, 0, {0x6000, 0x6000}, 2},
      {"81 transfers, slot 81 unread", full, 1, 0, 0, {}, 81},
      {"81 transfers in the podium layout", full, 1, 2, 1, {}, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    prepare(c.slots, c.request, c.podium, c.loop_state);
    ASSERT_EQ(run(row_call(kNmi_FlushTileDmaList_Long, 3)).result, 0u);
    if (!c.request) {
      for (const auto& a : reg_log()) EXPECT_NE(a.kind, 'w') << std::hex << a.address;
      EXPECT_EQ(cpu().A & 0xFF, 0);
      continue;
    }
    EXPECT_EQ(wram(TileDmaRequest), 0);
    EXPECT_EQ(written(0x2115), std::vector<uint8_t>{0x80});
    EXPECT_EQ(written(0x4300), std::vector<uint8_t>{0x01});
    EXPECT_EQ(written(0x4301), std::vector<uint8_t>{0x18});
    EXPECT_EQ(written(0x4306), std::vector<uint8_t>{0x00});
    EXPECT_EQ(written(0x420B).front(), 0x00);
    EXPECT_EQ(written(0x4305).size(), std::min<size_t>(c.transfers + 1, 81));
    EXPECT_EQ(starts(), c.transfers);
    if (!c.vmadd.empty()) {
      EXPECT_EQ(vmadd(), c.vmadd);
    }
    for (size_t i = 0; i < c.transfers; i++) {
      const uint16_t v = c.slots[i].vram;
      const bool moved = c.podium ? c.loop_state != 0 : (v & 0x80) != 0;
      const uint16_t to = uint16_t(v + (moved ? 0x800 : 0));
      if (!c.vmadd.empty()) {
        EXPECT_EQ(to, c.vmadd[i]);
      }
      const bool overwritten = i + 1 < c.transfers && c.slots[i + 1].vram == v;
      if (!overwritten) expect_tile(c.slots[i], to);
    }
    EXPECT_EQ(cpu().Y, 0x20);
    EXPECT_EQ(cpu().X, c.transfers == 81 ? 1 : (c.slots[c.transfers].bank & 0xFF));
    EXPECT_EQ(cpu().m, 1);
    EXPECT_EQ(cpu().x, 0);
    EXPECT_EQ(vram(0x7000), 0);  // slot 81's address
    auto prep = [&] { prepare(c.slots, c.request, c.podium, c.loop_state); };
    EXPECT_TRUE(differential(row_call(kNmi_FlushTileDmaList_Long, 3), prep));
    EXPECT_TRUE(differential(row_call(kNmi_FlushTileDmaList), prep));
  }
}

// The flush at either ROM speed (MEMSEL clear and set), and entered outside
// the usual modes (a direct page off zero, decimal mode on: the race
// layout's ADC then adds in decimal), in both layouts: native against the
// interpreter, through the long entry and the flush's own.
TEST_F(TileListTest, AtEitherRomSpeedAndOutsideTheUsualModesTheFlushEndsAsTheInterpreters) {
  // $6880 moved: $7080 adding in binary, $7680 in decimal.
  const std::vector<Slot> slots = {{0x27, 0x8000, 0x6880}, {0x27, 0x8020, 0x6070}, {0x28, 0xFFE0, 0x6199}, kEnd};
  enum Modes { kUsual, kDirectPage, kDecimal };
  for (uint8_t memsel : {0, 1})
    for (uint16_t podium : {0, 1})
      for (Modes modes : {kUsual, kDirectPage, kDecimal}) {
        SCOPED_TRACE(testing::Message() << "MEMSEL " << int(memsel) << " podium " << podium << " modes " << modes);
        auto prep = [&] {
          prepare(slots, 1, podium, 2);
          g_memsel = memsel;
          if (modes == kDirectPage) cpu().D = 0x0100;
          if (modes == kDecimal) cpu().flag_d = 1;
        };
        if (modes == kUsual) {
          EXPECT_TRUE(differential(row_call(kNmi_FlushTileDmaList_Long, 3), prep));
        }
        EXPECT_TRUE(differential(row_call(kNmi_FlushTileDmaList), prep));
      }
}

// Through the frame driver's NMI: a request stays put, queue and VRAM
// untouched, over NMIs whose handler does not flush, and the first NMI that
// flushes takes it; the next one finds nothing to do.
TEST_F(TileListTest, ARequestWaitsOverNmisThatDoNotCallTheFlush) {
  const Slot slot{0x0027, 0x8200, 0x6040};
  prepare({slot, kEnd}, 1);
  auto nmi = [&](bool flush) {
    wram(kCallFlush) = flush;
    cpu().e = 0;
    cpu().S = 0x01F0;
    snes_frame_driver_run_interrupt(0xFFEA, kInterruptedPc, 0);
    EXPECT_EQ(cpu().S, 0x01F0);
  };
  for (int n = 0; n < 3; n++) {
    SCOPED_TRACE(testing::Message() << "NMI " << n + 1 << " without the flush");
    nmi(false);
    EXPECT_EQ(wram(TileDmaRequest), 1);
    EXPECT_EQ(wram16(TileDmaSources), slot.source);
    EXPECT_EQ(wram16(TileDmaVram), slot.vram);
    EXPECT_TRUE(written(0x420B).empty());
    EXPECT_TRUE(written(0x2118).empty());
    for (uint16_t w = 0; w < 16; w++) EXPECT_EQ(vram(uint16_t(slot.vram + w)), 0) << w;
  }
  nmi(true);
  EXPECT_EQ(wram(TileDmaRequest), 0);
  EXPECT_EQ(starts(), 1u);
  EXPECT_EQ(vmadd(), std::vector<uint16_t>{slot.vram});
  expect_tile(slot, slot.vram);
  game_doubles::reg_log().clear();
  nmi(true);
  EXPECT_EQ(starts(), 0u) << "nothing requested";
}

TEST_F(TileListTest, ADeadlineInTheSlotBlocksGoesOnInTheInterpreterToTheSameEnd) {
  std::vector<Slot> list;
  for (int i = 0; i < 81; i++)
    list.push_back({0x0027, uint16_t(0x8000 + 32 * i), uint16_t(0x4000 + 16 * i + 0x40 * (i & 1))});
  for (uint16_t podium : {0, 1}) {
    const auto at = yields_end_alike(
        row_call(kNmi_FlushTileDmaList_Long, 3), [&] { prepare(list, 1, podium, 1); }, 60);
    size_t in_slots = 0;
    for (uint32_t pc : at) in_slots += (pc & 0xFFFF) >= 0xB8E0 && (pc & 0xFFFF) < 0xD192;
    EXPECT_GE(in_slots, 20u) << "podium " << podium;
  }
}

}  // namespace
