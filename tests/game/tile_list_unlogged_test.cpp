// The race tile transfer list's flush as the game runs it: no register
// recorders linked (the game fixture wraps the register layer, which turns
// the register layer's clocked stores off, so the flush never takes its
// slot-in-one-call way there). Native against the interpreter over the same
// synthetic cartridge, from start clocks spread over a whole line so that
// the refresh line falls due at every slot's transfer block header, and
// with deadlines spread over the list (a yield taken up again): registers,
// clocks, work RAM, VRAM, the PPU's VRAM address and the DMA channels must
// end alike. The tiles and the VRAM words it overwrites are all distinct
// and nonzero, so that a wrong source, a wrong VMADD or a transfer left out
// shows in VRAM. Where nothing falls due but the refresh lines, the flush
// makes its slots as runs of whole slots: lists of several lengths end
// inside a run, and the register layer's calls are counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/video/tile_transfers.h"
#include "game/video/tile_transfers_listing.h"
#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "runtime/snes_setup.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/support/guest_machine.h"
#include "tests/support/rom_fixture.h"

namespace {

constexpr uint32_t kFlush = 0x82B8AB;  // entered by JSR, m = 1, x = 0
constexpr uint64_t kLineClocks = 1364;
constexpr uint64_t kVblankLine = 226;  // the lists start here, a line into the NMI
constexpr uint32_t kWramTiles = 0x7E4000;

uint8_t tile_byte(uint32_t addr24) { return uint8_t(addr24 * 7 + (addr24 >> 8) * 3 + (addr24 >> 16) + 1); }

enum class Layout { kRace, kPodiumStill, kPodiumMoved };

// The list: 81 slots of tiles from two ROM banks and work RAM, the race
// layout's move bit set on every third VRAM word; no two transfers overlap.
struct Slot {
  uint16_t bank, source, vram;
};
std::vector<Slot> slots() {
  std::vector<Slot> s;
  for (uint16_t i = 0; i < 81; i++) {
    const uint16_t bank = i % 5 == 4 ? 0x7E : (i % 2 ? 0x04 : 0x03);
    const uint16_t source = bank == 0x7E ? uint16_t(kWramTiles + 32 * i) : uint16_t(0x8000 + 0x60 * i + 2 * (i % 3));
    // Four slots a $100 words, each with its own 16 words whether its move
    // bit ($80) is set or not; a moved word ($800 on) lands where the slots
    // eight groups on left their moved words.
    const uint16_t vram = uint16_t(0x1000 + 0x100 * (i / 4) + 0x20 * (i % 4) + (i % 3 == 0 ? 0x80 : 0));
    s.push_back({bank, source, vram});
  }
  return s;
}

// The register layer's tile slot call, counted (the flush reaches it only
// through the kit's link).
KitUnitClockStoreTwo g_slot_call = nullptr;
int g_slot_calls = 0;
uint64_t counted_slot_call(CpuState* rec, uint64_t clock, uint64_t block_start, uint8_t bank, uint32_t offsets,
                           uint32_t values, uint32_t gap) {
  g_slot_calls++;
  return g_slot_call(rec, clock, block_start, bank, offsets, values, gap);
}

class TileListUnloggedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RomBuilder rom(RomBuilder::LoROM, 512 << 10);
    rom.title("TILE LIST");
    const KitListing& l = listing::video_tile_transfers::kListing;
    std::vector<guest_machine::Range> placed;
    for (uint32_t i = 0; i < l.segment_count; i++) {
      rom.put(l.segments[i].origin, std::span<const uint8_t>(l.segments[i].bytes, l.segments[i].size));
      placed.push_back({l.segments[i].origin, l.segments[i].size});
    }
    for (uint32_t bank : {0x03u, 0x04u})
      for (uint32_t a = 0x8000; a < 0x10000; a++) rom.put8(bank << 16 | a, tile_byte(bank << 16 | a));
    image_ = rom.build();
    boot();
    rows_ = guest_machine::rows_within(placed);
    ASSERT_FALSE(rows_.empty());
  }
  void TearDown() override {
    guest_machine::select_rows(nullptr);
    guest_machine::free_machine(machine_);
  }
  void boot() {
    guest_machine::free_machine(machine_);
    machine_ = guest_machine::boot(image_);
    ASSERT_NE(machine_, nullptr);
    if (!rows_.empty()) guest_machine::select_rows(&rows_);
  }

  // A fresh machine in the NMI's state at `start` (the refresh's place in
  // the line the beam's), the list pending, VRAM full of distinct words.
  // `length`: the slots before the end marker (81: the list full).
  void prepare(Layout layout, uint64_t start, bool hdma, size_t length = 81) {
    boot();
    const std::vector<Slot> list = slots();
    for (size_t i = 0; i < TileDmaSlots; i++) {
      const Slot s = i < list.size() ? list[i] : Slot{0x0003, 0x9000, 0x7000};  // slot 81: never read
      put16(TileDmaQueue + 2 * i, i < length ? s.bank : uint16_t(0x0080 | i));
      put16(TileDmaSources + 2 * i, s.source);
      put16(TileDmaVram + 2 * i, s.vram);
    }
    for (uint32_t a = kWramTiles & 0xFFFF; a < (kWramTiles & 0xFFFF) + 32 * 81; a++) g_ram[a] = tile_byte(a ^ 0x5A5A);
    g_ram[TileDmaRequest] = 1;
    put16(PodiumTileWord, layout == Layout::kRace ? 0 : 1);
    g_ram[RaceLoopState] = layout == Layout::kPodiumMoved ? 2 : 0;
    for (uint32_t w = 0; w < 0x8000; w++) g_ppu->vram[w] = uint16_t(w * 0x9E37 + 0x1234) | 1;
    if (hdma) {
      // A channel the list leaves alone, its table in work RAM: in the
      // blanking nothing transfers, but the native code takes the machine's
      // way at every line.
      g_ram[0x0400] = 0x01;
      g_ram[0x0401] = 0x00;
      g_ram[0x0402] = 0x00;
      snes_write(machine_, 0x4370, 0x00);
      snes_write(machine_, 0x4371, 0x21);
      snes_write(machine_, 0x4372, 0x00);
      snes_write(machine_, 0x4373, 0x04);
      snes_write(machine_, 0x4374, 0x7E);
      snes_write(machine_, 0x420C, 0x80);
    }
    g_cpu.master_cycles = start;
    snes_sync_master_clock(machine_, start);
    snes_refresh_align();
    g_cpu.S = 0x01FF;
    g_cpu.D = 0;
    g_cpu.DB = 0;
    g_cpu.A = 0x1234;
    g_cpu.X = 0x0040;
    g_cpu.Y = 0x0007;
    g_cpu.P = 0x20;  // m = 1, x = 0
    cpu_p_to_mirrors(&g_cpu);
  }
  static void put16(uint32_t a, uint16_t v) {
    g_ram[a] = uint8_t(v);
    g_ram[a + 1] = uint8_t(v >> 8);
  }

  struct End {
    guest_machine::GuestState guest;
    std::vector<uint8_t> channels;  // $4300-$437B as the bus reads them
    uint16_t vram_addr;
    uint8_t vram_inc, vram_inc_on_high;
  };
  End end() {
    guest_machine::settle_clock(&g_cpu);
    End e{guest_machine::capture(g_cpu), {}, g_ppu->vram_addr, g_ppu->vram_inc, g_ppu->vram_inc_on_high};
    for (uint32_t n = 0; n < 8; n++)
      for (uint32_t r = 0; r < 12; r++) e.channels.push_back(snes_read(machine_, 0x4300 + 16 * n + r));
    return e;
  }
  static std::string differ(const End& native, const End& interpreted) {
    std::ostringstream out;
    out << guest_machine::differs(native.guest, interpreted.guest);
    if (native.vram_addr != interpreted.vram_addr || native.vram_inc != interpreted.vram_inc ||
        native.vram_inc_on_high != interpreted.vram_inc_on_high)
      out << "VRAM address $" << std::hex << native.vram_addr << " (interpreted $" << interpreted.vram_addr << ")\n";
    for (size_t i = 0; i < native.channels.size(); i++)
      if (native.channels[i] != interpreted.channels[i])
        out << std::hex << "DMA register $" << 0x4300 + 16 * (i / 12) + i % 12 << ": $" << int(native.channels[i])
            << " (interpreted $" << int(interpreted.channels[i]) << ")\n";
    return out.str();
  }

  // The flush natively: whole (deadline 0), or under a deadline with each
  // yield taken up again as the frame scheduler takes it up. The yields.
  int run_native(uint64_t deadline) {
    const uint32_t stop = guest_machine::push_return(&g_cpu, kFlush, 2, false);
    if (!deadline) {
      const uint64_t before = interp816_insns_total();
      Nmi_FlushTileDmaList_Native(&g_cpu);
      EXPECT_EQ(interp816_insns_total(), before) << "the native run left instructions to the interpreter";
      return 0;
    }
    interp_bridge_set_pre_opcode_hook(0, nullptr);
    interp_bridge_add_pre_opcode_hook(stop, guest_machine::stop_hook);
    int yields = 0;
    bool stopped = guest_machine::pass_to(&g_cpu, kFlush, stop, deadline);
    while (!stopped && yields < 8) {
      yields++;
      stopped = guest_machine::pass_to(&g_cpu, interp_bridge_lle_resume_pc(), stop, 0);
    }
    interp_bridge_set_pre_opcode_hook(0, nullptr);
    EXPECT_TRUE(stopped);
    return yields;
  }
  void run_interpreted() {
    const uint32_t stop = guest_machine::push_return(&g_cpu, kFlush, 2, false);
    guest_machine::interpret_to(&g_cpu, kFlush, stop);
  }

  // Native (whole or under `deadline`) against the interpreter from the
  // same state; also that the list did its work (every tile where it goes).
  // `calls`, where given: the register layer's tile slot calls of the
  // native run.
  ::testing::AssertionResult alike(Layout layout, uint64_t start, bool hdma, uint64_t deadline, int* yields,
                                   size_t length = 81, int* calls = nullptr) {
    prepare(layout, start, hdma, length);
    KitUnitClockStores stores = g_kit_unit_clock_stores;
    if (calls) {
      g_slot_call = stores.vmadd_mdmaen_channel;
      g_slot_calls = 0;
      KitUnitClockStores counting = stores;
      counting.vmadd_mdmaen_channel = counted_slot_call;
      kit_link_unit_clock_stores(&counting);
    }
    *yields = run_native(deadline);
    if (calls) {
      kit_link_unit_clock_stores(&stores);
      *calls = g_slot_calls;
    }
    const End native = end();
    prepare(layout, start, hdma, length);
    run_interpreted();
    const End interpreted = end();
    const std::string why = differ(native, interpreted);
    if (!why.empty()) return ::testing::AssertionFailure() << why;
    if (const std::string lost = tiles_missing(layout, native.guest, length); !lost.empty())
      return ::testing::AssertionFailure() << lost;
    return ::testing::AssertionSuccess();
  }
  static std::string tiles_missing(Layout layout, const guest_machine::GuestState& g, size_t length) {
    std::ostringstream out;
    const std::vector<Slot> list = slots();
    for (size_t i = 0; i < list.size() && i < length; i++) {
      const Slot& s = list[i];
      const bool moved = layout == Layout::kRace ? (s.vram & 0x80) != 0 : layout == Layout::kPodiumMoved;
      const uint16_t to = uint16_t(s.vram + (moved ? 0x800 : 0));
      for (uint32_t w = 0; w < 16; w++) {
        const uint32_t a = uint32_t(s.bank) << 16 | uint16_t(s.source + 2 * w);
        const auto byte = [&](uint32_t at) {
          return (at >> 16) == 0x7E ? uint8_t(tile_byte((at & 0xFFFF) ^ 0x5A5A)) : tile_byte(at);
        };
        const uint16_t want = uint16_t(byte(a) | byte(a + 1) << 8);
        if (g.vram[(to + w) & 0x7FFF] != want) {
          out << std::hex << "slot " << std::dec << i << std::hex << ": VRAM $" << to + w << " holds $"
              << g.vram[(to + w) & 0x7FFF] << ", the tile's $" << want << "\n";
          break;
        }
      }
    }
    return out.str();
  }

  std::vector<uint8_t> image_;
  std::vector<DispatchEntry> rows_;
  Snes* machine_ = nullptr;
};

constexpr Layout kLayouts[] = {Layout::kRace, Layout::kPodiumStill, Layout::kPodiumMoved};
const char* name(Layout l) {
  return l == Layout::kRace ? "race" : l == Layout::kPodiumStill ? "podium, loop byte 0" : "podium, loop byte 2";
}

// The register layer hands the kit its clocked stores here (nothing wraps
// it), so the flush takes its slot-in-one-call way; over the start clocks
// of a line (4 apart: every block is longer) a refresh line falls due at
// every slot's transfer block header.
TEST_F(TileListUnloggedTest, FromEveryClockOfALineTheListEndsAsTheInterpreters) {
  ASSERT_NE(g_kit_unit_clock_stores.vmadd_mdmaen_channel, nullptr) << "the slot's one call is not linked";
  for (const Layout layout : kLayouts)
    for (uint64_t at = 0; at < kLineClocks; at += 4) {
      const uint64_t start = kVblankLine * kLineClocks + at;
      int yields = 0;
      EXPECT_TRUE(alike(layout, start, false, 0, &yields)) << name(layout) << ", start " << start;
      if (HasFailure()) return;
    }
}

// With HDMA on every refresh line takes the full event step at its header;
// under a deadline the line before it does too, and the run yields there and
// goes on from where it stopped.
TEST_F(TileListUnloggedTest, WithHdmaOnOrUnderADeadlineTheListEndsAsTheInterpreters) {
  int yielded = 0;
  for (const Layout layout : kLayouts)
    for (uint64_t at = 0; at < kLineClocks; at += 62) {
      const uint64_t start = kVblankLine * kLineClocks + at;
      int yields = 0;
      EXPECT_TRUE(alike(layout, start, true, 0, &yields)) << name(layout) << ", HDMA on, start " << start;
      for (uint64_t d = 300 + at % 7; d < 36000; d += 1823) {
        EXPECT_TRUE(alike(layout, start, false, start + d, &yields))
            << name(layout) << ", start " << start << ", deadline +" << d;
        yielded += yields;
      }
      if (HasFailure()) return;
    }
  EXPECT_GT(yielded, 50) << "the deadlines fell inside the list";
}

}  // namespace

namespace {

// With no HDMA and no deadline the list's slots go as runs of whole slots,
// each run from a refresh line's header to the next one's and across it
// (the quick step taken inside the run): a few calls for the whole list,
// the same end as the interpreter's whatever the list's length and
// wherever in the line it starts.
TEST_F(TileListUnloggedTest, ListsOfEveryLengthRunAsFewCallsAndEndAsTheInterpreters) {
  constexpr size_t kLengths[] = {0, 1, 2, 5, 37, 80, 81};
  for (const Layout layout : kLayouts)
    for (const size_t length : kLengths)
      for (uint64_t at = 0; at < kLineClocks; at += 97) {
        const uint64_t start = kVblankLine * kLineClocks + at;
        int yields = 0, calls = 0;
        EXPECT_TRUE(alike(layout, start, false, 0, &yields, length, &calls))
            << name(layout) << ", " << length << " slots, start " << start;
        // The moved slots are the body's, a call each (the podium's loop
        // byte moves them all: no run); a run's end and the header events
        // whose full step is due split the rest into a few calls.
        const int n = int(length);
        const int most = layout == Layout::kPodiumMoved ? n
                         : layout == Layout::kRace      ? 2 * ((n + 2) / 3) + 7 + n / 16
                                                        : 7 + n / 16;
        EXPECT_LE(calls, most) << name(layout) << ", " << length << " slots, start " << start;
        if (HasFailure()) return;
      }
}

}  // namespace
