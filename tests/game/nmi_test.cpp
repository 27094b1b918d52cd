// The NMI path: the entry saves and restores the interrupted registers in
// any widths and enters the installed handler (natively for the race and
// podium handlers, in the interpreter for the others); the race handler's
// work by display level and layout; the special effects' frames through it
// as the raster recorder draws them; the podium handler's brightness steps
// and colour; and both handlers, entry to exit, against the interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/interrupts/nmi.h"
#include "game/interrupts/race_nmi.h"
#include "game/memory_map.h"
#include "game/race/event_queues_listing.h"
#include "game/race/hud_full_screen_listing.h"
#include "game/race/hud_split_screen_listing.h"
#include "game/race/special_fx.h"
#include "game/race/special_fx_listing.h"
#include "game/rom_tables.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/program_module.h"
#include "snes/joypad.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/boot_cartridge.h"

namespace {

using namespace boot_cart;

constexpr uint16_t kInterruptedPc = 0xFF00;  // where the interrupted code stands (bank $00)
constexpr uint16_t kInterruptedS = 0x01F0;

struct Interrupted {
  bool m8 = true, x8 = false, decimal = false;
  uint16_t a = 0x1357, x = 0x2468, y = 0x9ABC, d = 0x0000;
  uint8_t db = 0x80;
};

class NmiTest : public BootCartridgeTest {
 protected:
  // The machine as the frame driver hands it to the NMI vector: the
  // interrupted registers, and PB, PC and P pushed on the stack.
  void interrupt(const Interrupted& in, uint32_t handler24) {
    wram(NmiVector) = uint8_t(handler24);
    wram(NmiVector + 1) = uint8_t(handler24 >> 8);
    wram(NmiVector + 2) = uint8_t(handler24 >> 16);
    cpu().e = 0;
    widths(in.m8, in.x8);
    set_p(uint8_t((cpu().P & ~0x08) | (in.decimal ? 0x08 : 0) | 0x01));
    cpu().A = in.a;
    cpu().X = in.x8 ? in.x & 0xFF : in.x;
    cpu().Y = in.x8 ? in.y & 0xFF : in.y;
    cpu().D = in.d;
    cpu().DB = in.db;
    cpu().S = kInterruptedS;
    p_before_ = cpu().P;
    wram(cpu().S--) = 0x00;  // PB
    wram(cpu().S--) = uint8_t(kInterruptedPc >> 8);
    wram(cpu().S--) = uint8_t(kInterruptedPc);
    wram(cpu().S--) = p_before_;
    cpu().PB = 0x00;
    cpu().host_return_valid = 2;  // the interrupted routine's frame kind, put aside meanwhile
  }
  RoutineResult nmi_native() {
    const RoutineResult r = kI_NMI.fn[(cpu().m & 1) << 1 | (cpu().x & 1)](&g_cpu);
    EXPECT_EQ(g_recomp_stack_top, 0);
    EXPECT_EQ(g_bridge->interrupt_context_depth, 0u);
    EXPECT_EQ(cpu().host_return_valid, 2);
    return r;
  }
  void nmi_interpreted() {
    game_interp::RunOptions o;
    o.stop_pc = kInterruptedPc;
    o.stop_on_return = false;
    o.handoff = false;
    game_interp::run(&g_cpu, 0x008588, o);
  }
  void expect_restored(const Interrupted& in) {
    EXPECT_EQ(cpu().A, in.a);
    EXPECT_EQ(cpu().X, in.x8 ? in.x & 0xFF : in.x);
    EXPECT_EQ(cpu().Y, in.x8 ? in.y & 0xFF : in.y);
    EXPECT_EQ(cpu().D, in.d);
    EXPECT_EQ(cpu().DB, in.db);
    EXPECT_EQ(cpu().P, p_before_);
    EXPECT_EQ(cpu().m, in.m8);
    EXPECT_EQ(cpu().x, in.x8);
    EXPECT_EQ(cpu().flag_d, in.decimal);
    EXPECT_EQ(cpu().S, kInterruptedS);
  }
  // Work for every NMI-time transfer: a tile list that ends at once, one
  // VRAM slot, the colour cycle on.
  static constexpr uint8_t kSlotMode = 0x8F;
  void pend_nmi_work() {
    wram(TileDmaRequest) = 1;
    wram(TileDmaQueue) = 0x80;
    poke(VramSlotRequest, {0x01, 0x00});
    poke(VramSlotCount, {0x02, 0x00});
    poke(VramSlotMode, {kSlotMode, 0x00});
    poke(VramSlotVram, {0x00, 0x70});
    poke(VramSlotSource, {0x00, 0x1E});
    wram(ColorCycleEnable) = 1;
  }
  // The handlers' work in order: the stand-ins' markers, and the marks the
  // native transfers leave in the register log - the sprite table's DMA
  // (BBAD0 := OAMDATA), the reserved sprites (OAMADD := sprite 96), the
  // tile list (VMAIN := $80), the pending slot (VMAIN := kSlotMode), the
  // colour step (CGADD := $60).
  std::vector<uint8_t> work() const {
    std::vector<uint8_t> v;
    for (const auto& a : reg_log()) {
      if (a.kind != 'w') continue;
      if (a.address == kMarkerRegister) v.push_back(a.value);
      if (a.address == BBAD0 && a.value == 0x04) v.push_back(kMarkOamCopy);
      if (a.address == OAMADDL && a.value == 0xC0) v.push_back(kMarkReservedSprites);
      if (a.address == VMAIN && a.value == 0x80) v.push_back(kMarkTileList);
      if (a.address == VMAIN && a.value == kSlotMode) v.push_back(kMarkVramSlots);
      if (a.address == CGADD && a.value == 0x60) v.push_back(kMarkColourCycle);
    }
    return v;
  }
  uint8_t p_before_ = 0;
};

TEST_F(NmiTest, TheEntryRestoresTheInterruptedRegistersInEveryWidthThroughEveryHandler) {
  const uint32_t handlers[] = {0x8085A5, 0x808610, 0x80F60C, kStrayNmiHandler};
  for (uint32_t handler : handlers) {
    for (int widths_index = 0; widths_index < 4; widths_index++) {
      for (bool decimal : {false, true}) {
        SCOPED_TRACE(testing::Message() << "handler $" << std::hex << handler << ", m/x " << widths_index
                                        << (decimal ? ", decimal" : ""));
        boot();
        Interrupted in;
        in.m8 = widths_index & 2;
        in.x8 = widths_index & 1;
        in.decimal = decimal;
        in.d = 0x0100;
        in.db = 0x7E;
        wram(NmiRaceFlags) = 20;
        interrupt(in, handler);
        EXPECT_EQ(nmi_native(), 0u);
        expect_restored(in);
        const bool native = handler == 0x8085A5 || handler == 0x808610;
        bool handler_interpreted = false;
        for (const auto& f : fallbacks()) handler_interpreted |= f.target == handler;
        EXPECT_EQ(handler_interpreted, !native);
      }
    }
  }
  // The interpreted handler saw the state the entry sets up.
  EXPECT_EQ(wram(kStrayNmiSaw) & 0x38, 0x20) << "m = 1, x = 0, decimal off";
  EXPECT_EQ(wram(kStrayNmiSaw + 1), 0x00) << "DB";
  EXPECT_EQ(wram16(kStrayNmiSaw + 2), 0x0000) << "D";
  EXPECT_EQ(markers(), std::vector<uint8_t>{kMarkStrayNmi});
}

// The NMI as the frame driver delivers it (the interrupted PB, PC and P
// pushed, I set, decimal off, the vector's code run by the bridge): every
// handler runs and the interrupted registers come back.
TEST_F(NmiTest, DeliveredByTheFrameDriverEveryHandlerRunsAndTheInterruptedStateComesBack) {
  struct Case {
    uint32_t handler;
    uint8_t marker;  // a stand-in the handler calls, or the handler itself
  };
  for (Case c : {Case{0x8085A5, kMarkOamCopy}, Case{0x808610, kMarkReservedSprites}, Case{0x80F60C, kMarkMenuNmi},
                 Case{kStrayNmiHandler, kMarkStrayNmi}}) {
    for (int widths_index : {0, 1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << "handler $" << std::hex << c.handler << ", m/x " << widths_index);
      boot();
      wram(NmiVector) = uint8_t(c.handler);
      wram(NmiVector + 1) = uint8_t(c.handler >> 8);
      wram(NmiVector + 2) = uint8_t(c.handler >> 16);
      wram(NmiRaceFlags) = 20;
      pend_nmi_work();
      Interrupted in;
      in.m8 = widths_index & 2;
      in.x8 = widths_index & 1;
      in.decimal = true;
      in.d = 0x0200;
      in.db = 0x7F;
      cpu().e = 0;
      widths(in.m8, in.x8);
      set_p(uint8_t(cpu().P | 0x08 | 0x01));
      const uint8_t p = cpu().P;
      cpu().A = in.a;
      cpu().X = in.x8 ? in.x & 0xFF : in.x;
      cpu().Y = in.x8 ? in.y & 0xFF : in.y;
      cpu().D = in.d;
      cpu().DB = in.db;
      cpu().S = kInterruptedS;
      snes_frame_driver_run_interrupt(0xFFEA, kInterruptedPc, 0);
      const std::vector<uint8_t> m = work();
      EXPECT_NE(std::find(m.begin(), m.end(), c.marker), m.end());
      EXPECT_EQ(cpu().A, in.a);
      EXPECT_EQ(cpu().X, in.x8 ? in.x & 0xFF : in.x);
      EXPECT_EQ(cpu().Y, in.x8 ? in.y & 0xFF : in.y);
      EXPECT_EQ(cpu().D, in.d);
      EXPECT_EQ(cpu().DB, in.db);
      EXPECT_EQ(cpu().P, p);
      EXPECT_EQ(cpu().S, kInterruptedS);
      EXPECT_EQ(g_bridge->interrupt_context_depth, 0u);
      EXPECT_EQ(g_recomp_stack_top, 0);
    }
  }
}

// The IRQ entry leaves the vector's code to the interpreter, which runs it
// to its return from interrupt.
TEST_F(NmiTest, AnIrqRunsTheVectorsCodeInTheInterpreterToItsReturn) {
  for (int widths_index : {0, 3}) {
    SCOPED_TRACE(widths_index);
    boot();
    cpu().e = 0;
    widths(widths_index & 2, widths_index & 1);
    cpu().S = kInterruptedS;
    cpu().DB = 0x80;
    const uint8_t p = cpu().P;
    cpu_dispatch_reset_stats();
    snes_frame_driver_run_interrupt(0xFFEE, kInterruptedPc, 0);
    uint64_t native_entries = 0;
    cpu_dispatch_found_totals(&native_entries, nullptr);
    EXPECT_GE(native_entries, 1u) << "I_IRQ entered";
    EXPECT_EQ(wram(0x1FF0), 1);
    EXPECT_EQ(cpu().P, p);
    EXPECT_EQ(cpu().S, kInterruptedS);
  }
}

// ---------------------------------------------------------------- the race handler

struct RaceState {
  uint8_t level = 20;
  bool split = false;
  uint16_t fx_word = 0;        // NmiFxValues: BG1 off the main screen
  uint16_t surface = 0;        // BackdropFadeOn word
  uint16_t hdma6 = 0xDB4E;     // Hdma6TablePtr
  uint8_t flip = 0, flip_last = 0, flip_select = 0;
  uint8_t mosaic = 0, mosaic_counter = 0;
};

class RaceNmiTest : public NmiTest {
 protected:
  void race(const RaceState& r) {
    for (int i = 0; i < 8; i++) {  // the views' scroll words
      wram(HdmaScrollTables + 4 * i) = uint8_t(0x10 + i);
      wram(HdmaScrollTables + 4 * i + 1) = uint8_t(0x01 + i);
    }
    wram(0x2065) = 0x0C;  // the upper view's INIDISP byte before this frame
    wram(0x20A2) = 0x61;
    wram(0x20A3) = 0x62;
    wram(NmiRaceFlags) = r.level;
    wram(RaceScreenMode) = r.split ? 1 : 0;
    wram(NmiFxValues) = uint8_t(r.fx_word);
    wram(NmiFxValues + 1) = uint8_t(r.fx_word >> 8);
    wram(NmiFxValues + 2) = r.mosaic;
    wram(NmiMosaicCounter) = r.mosaic_counter;
    wram(BackdropFadeOn) = uint8_t(r.surface);
    wram(BackdropFadeOn + 1) = uint8_t(r.surface >> 8);
    wram(BackdropFadeColor) = 0xE7;
    wram(BackdropFadeColor + 1) = 0x1C;
    wram(Hdma6TablePtr) = uint8_t(r.hdma6);
    wram(Hdma6TablePtr + 1) = uint8_t(r.hdma6 >> 8);
    wram(Hdma6TablePtr + 2) = 0x15;
    wram(0x2054) = r.flip;
    wram(0x2056) = r.flip_last;
    wram(0x26BE) = r.flip_select;
    for (int i = 0; i < 4; i++) wram(RacePadBytes + i) = 0xEE;
    wram(RaceOamBuffer + 4 * 98 + 3) = 0x11;
    wram(RaceOamBuffer + 4 * 99 + 3) = 0x11;
    machine()->pad1_buttons = 0x0123;
    machine()->pad2_buttons = 0x0A5C;
    pend_nmi_work();
    interrupt(Interrupted{}, 0x808610);
  }
  uint8_t last_write(uint16_t reg) const {
    const auto w = writes_to(reg);
    return w.empty() ? 0xFF : w.back().value;
  }
};

TEST_F(RaceNmiTest, EachDisplayLevelGetsItsWork) {
  const uint8_t levels[] = {0, 1, 2, 3, 4, 5, 14, 15, 16, 30, 31, 100, 132, 133, 142, 143, 200, 255};
  for (uint8_t level : levels) {
    for (bool split : {false, true}) {
      SCOPED_TRACE(testing::Message() << "level " << int(level) << (split ? ", split" : ", full"));
      boot();
      RaceState r;
      r.level = level;
      r.split = split;
      race(r);
      ASSERT_EQ(nmi_native(), 0u);

      const bool full = level >= 5 && level <= 132;
      const bool oam_only = level == 3 || level == 4;
      std::vector<uint8_t> work;
      if (oam_only) work = {kMarkOamCopy};
      if (full) work = {kMarkReservedSprites, kMarkTileList, kMarkVramSlots, split ? kMarkHudSplit : kMarkHudFull,
                        kMarkColourCycle};
      EXPECT_EQ(this->work(), work);

      // Every level: the frame marks, the blank first, TM, mosaic off, brightness.
      EXPECT_EQ(wram(NmiFlag), 0xFF);
      EXPECT_EQ(wram(RaceMainWords), 1);
      EXPECT_EQ(wram(0x11D9), 0x0C);
      EXPECT_EQ(writes_to(INIDISP).front().value, 0x80);
      EXPECT_EQ(last_write(TM), 0x17);
      EXPECT_EQ(last_write(MOSAIC), 0x00);
      const uint8_t b = uint8_t(level - 15) & 0x80 ? 0 : uint8_t(level - 15);
      EXPECT_EQ(last_write(INIDISP), b);
      EXPECT_EQ(wram(0x2065), b);
      EXPECT_EQ(wram(0x2069), b);
      if (level >= 31 && level <= 142) {
        EXPECT_EQ(b, level - 15);
      }

      // The full work alone reads the pads and sets HDMA up.
      // $030D JOY1L, $030E JOY2L, $030F JOY1H, $0310 JOY2H.
      const uint16_t joy1 = joypad_auto_read_word(0x0123), joy2 = joypad_auto_read_word(0x0A5C);
      const uint8_t pads[4] = {uint8_t(joy1), uint8_t(joy2), uint8_t(joy1 >> 8), uint8_t(joy2 >> 8)};
      for (int i = 0; i < 4; i++) EXPECT_EQ(wram(RacePadBytes + i), full ? pads[i] : 0xEE) << i;
      EXPECT_EQ(writes_to(HDMAEN).size(), full ? 1u : 0u);
      if (full) {
        EXPECT_EQ(last_write(HDMAEN), split ? 0xBE : 0x3C);
      }
      EXPECT_EQ(last_write(CGWSEL), full ? 0x02 : 0xFF);
    }
  }
}

TEST_F(RaceNmiTest, TheSplitScreenFillsTheLowerViewsEntries) {
  RaceState r;
  r.split = true;
  race(r);
  wram(HdmaScrollTables + 0x14) = 0x30;  // the lower view's BG1 vertical scroll: $0030 - $70 wraps
  wram(HdmaScrollTables + 0x15) = 0x00;
  ASSERT_EQ(nmi_native(), 0u);
  EXPECT_EQ(wram16(0x2047), 0x0110);  // upper BG1 H and V, BG2 H and V
  EXPECT_EQ(wram16(0x2049), 0x0211);
  EXPECT_EQ(wram16(0x2059), 0x0312);
  EXPECT_EQ(wram16(0x205B), 0x0413);
  EXPECT_EQ(wram16(0x204C), 0x0514);  // lower BG1 H
  EXPECT_EQ(wram16(0x204E), 0xFFC0);  // lower BG1 V less 112
  EXPECT_EQ(wram16(0x205E), 0x0716);  // lower BG2 H and V unchanged
  EXPECT_EQ(wram16(0x2060), 0x0817);
  EXPECT_EQ(wram(0x204B), 1);
  EXPECT_EQ(wram(0x205D), 1);
  EXPECT_EQ(wram(0x2081), 1);
  EXPECT_EQ(wram(0x206D), 0x61);
  EXPECT_EQ(wram(0x206F), 0x62);
  EXPECT_EQ(last_write(OAMADDL), 0x00);
  EXPECT_EQ(last_write(OAMADDH), 0x01);
  EXPECT_EQ(last_write(A1T0L + 0x60), 0x4E);  // channel 6's table from Hdma6TablePtr
  EXPECT_EQ(last_write(A1B0 + 0x60), 0x15);
}

TEST_F(RaceNmiTest, TheFullScreenAimsChannel4AtTheFlipOrItsOwnTable) {
  struct Case {
    uint8_t flip, flip_last, select;
    uint16_t table;
    uint8_t dmap, bbad;
    bool sprites_reset;
  };
  const Case cases[] = {
      {1, 0, 0, 0x2332, 0x02, 0x0E, false},
      {1, 1, 5, 0x24F8, 0x02, 0x0E, false},
      {0, 1, 0, 0x2046, 0x03, 0x0D, true},  // the flip has just ended
      {0, 0, 0, 0x2046, 0x03, 0x0D, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flip " << int(c.flip) << ", last " << int(c.flip_last));
    boot();
    RaceState r;
    r.flip = c.flip;
    r.flip_last = c.flip_last;
    r.flip_select = c.select;
    race(r);
    ASSERT_EQ(nmi_native(), 0u);
    const uint16_t table = uint16_t(last_write(A1T0L + 0x40) | writes_to(A1T0L + 0x41).back().value << 8);
    EXPECT_EQ(table, c.table);
    EXPECT_EQ(last_write(A1B0 + 0x40), 0x7E);
    EXPECT_EQ(last_write(DMAP0 + 0x40), c.dmap);
    EXPECT_EQ(last_write(BBAD0 + 0x40), c.bbad);
    EXPECT_EQ(writes_to(BG1HOFS).size(), c.flip ? 2u : 0u);
    if (c.flip) {
      EXPECT_EQ(writes_to(BG1HOFS)[0].value, 0x10);
      EXPECT_EQ(writes_to(BG1HOFS)[1].value, 0x01);
    }
    EXPECT_EQ(wram(RaceOamBuffer + 4 * 98 + 3), c.sprites_reset ? 0x26 : 0x11);
    EXPECT_EQ(wram(RaceOamBuffer + 4 * 99 + 3), c.sprites_reset ? 0x28 : 0x11);
    EXPECT_EQ(wram(0x2056), c.flip);
    EXPECT_EQ(wram(0x204B) | wram(0x205D) | wram(0x2081), 0);
  }
}

TEST_F(RaceNmiTest, ChannelSixRunsForOneFrameWhenATableIsNamed) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "full");
    boot();
    RaceState r;
    r.split = split;
    r.hdma6 = 0x8000;
    race(r);
    ASSERT_EQ(nmi_native(), 0u);
    EXPECT_EQ(last_write(HDMAEN), split ? 0xFE : 0x7C);
    EXPECT_EQ(wram16(Hdma6TablePtr), 0xDB4E);
    EXPECT_EQ(last_write(A1T0L + 0x60), 0x00);  // this frame's table
    EXPECT_EQ(last_write(A1T0L + 0x61), 0x80);
    // The next frame: channel 6 off again, the word left as it is.
    game_doubles::reg_log().clear();
    interrupt(Interrupted{}, 0x808610);
    ASSERT_EQ(nmi_native(), 0u);
    EXPECT_EQ(last_write(HDMAEN), split ? 0xBE : 0x3C);
    EXPECT_EQ(wram16(Hdma6TablePtr), 0xDB4E);
  }
}

TEST_F(RaceNmiTest, TheSurfaceWordAndItsLowByteAreTestedApart) {
  struct Case {
    uint16_t surface, fx_word;
    uint8_t tm;
    bool colours, cycle;
  };
  const Case cases[] = {
      {0x0000, 0x0000, 0x17, false, true},
      {0x0000, 0x0001, 0x16, false, true},  // BG1 off
      {0x0001, 0x0001, 0x15, true, false},
      {0x0100, 0x0000, 0x15, true, true},   // the word set, its low byte clear
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "surface $" << std::hex << c.surface);
    boot();
    RaceState r;
    r.surface = c.surface;
    r.fx_word = c.fx_word;
    race(r);
    ASSERT_EQ(nmi_native(), 0u);
    EXPECT_EQ(last_write(TM), c.tm);
    EXPECT_EQ(last_write(HDMAEN), c.colours ? 0x3C & 0xDF : 0x3C);
    EXPECT_EQ(writes_to(CGADSUB).size(), c.colours ? 1u : 0u);
    if (c.colours) {
      EXPECT_EQ(last_write(CGADSUB), 0x92);
      EXPECT_EQ(last_write(TS), 0x02);
      EXPECT_EQ(cgram(0), 0x0000);
      EXPECT_EQ(cgram(0x71), 0x1CE7);
    }
    const std::vector<uint8_t> m = work();
    EXPECT_EQ(std::count(m.begin(), m.end(), kMarkColourCycle), c.cycle ? 1 : 0);
  }
}

TEST_F(RaceNmiTest, TheMosaicStepsOneBlockSizeAFrameAndWraps) {
  std::vector<uint8_t> values;
  boot();
  RaceState r;
  r.level = 2;
  r.mosaic = 1;
  r.mosaic_counter = 5;
  race(r);
  for (int frame = 0; frame < 10; frame++) {
    if (frame) interrupt(Interrupted{}, 0x808610);
    ASSERT_EQ(nmi_native(), 0u);
    values.push_back(last_write(MOSAIC));
  }
  EXPECT_EQ(values, (std::vector<uint8_t>{0x63, 0x73, 0x03, 0x13, 0x23, 0x33, 0x43, 0x53, 0x63, 0x73}));
  EXPECT_EQ(wram(NmiMosaicCounter), 15);
  // Off: MOSAIC 0 and the counter kept.
  wram(NmiFxValues + 2) = 0;
  interrupt(Interrupted{}, 0x808610);
  ASSERT_EQ(nmi_native(), 0u);
  EXPECT_EQ(last_write(MOSAIC), 0x00);
  EXPECT_EQ(wram(NmiMosaicCounter), 15);
}

// The HUD redraws come back with 16-bit A, X and Y: the handler sets its own
// widths again before the colour cycle, the mosaic and the brightness, natively
// and in the interpreter alike.
TEST_F(RaceNmiTest, AfterTheHudRedrawTheHandlerRunsInItsOwnWidths) {
  for (uint32_t hud : {0x81D86Eu, 0x81E8D9u}) {
    const bool split = hud == 0x81D86E;
    SCOPED_TRACE(split ? "split screen" : "full screen");
    code(hud, std::string("sep #$20\n lda #$") + (split ? "35" : "36") +
                  "\n sta $00437B\n rep #$30\n .a16\n .i16\n lda #$FFFF\n tax\n tay\n rtl\n");
    RaceState r;
    r.level = 40;
    r.split = split;
    r.mosaic = 1;
    r.mosaic_counter = 2;
    auto prepare = [&] {
      boot();
      race(r);
      interrupt(Interrupted{}, 0x808610);
      cpu().master_cycles = 800;
    };
    prepare();
    ASSERT_EQ(nmi_native(), 0u);
    const GuestState native = capture();
    EXPECT_EQ(last_write(MOSAIC), 0x33);
    EXPECT_EQ(last_write(INIDISP), 40 - 15);
    EXPECT_EQ(wram(0x2069), 40 - 15);
    const std::vector<uint8_t> m = work();
    EXPECT_EQ(std::count(m.begin(), m.end(), kMarkColourCycle), 1);
    prepare();
    nmi_interpreted();
    EXPECT_EQ(differs(native, capture()), "");
  }
}

// ---------------------------------------------------------------- the effects on screen

// The effect scheduler run in a frame, the race handler at the vertical
// blank after it, and the next frame drawn: what the raster recorder kept of
// that frame, line by line.
struct DrawnFrame {
  std::vector<uint16_t> vofs;  // BG1VOFS
  std::vector<uint8_t> tm, mosaic;
};

// The flicker pattern: entry i nonzero when i is a multiple of 3.
constexpr uint8_t flicker(unsigned i) { return i % 3 == 0 ? uint8_t(0x40 + i) : 0; }

class RaceFxFramesTest : public RaceNmiTest {
 protected:
  void SetUp() override {
    RaceNmiTest::SetUp();
    code(listing::race_special_fx::kListing);
    code(listing::race_event_queues::kListing);
    for (unsigned i = 0; i < 60; i++) rom().put8(FxFlickerPattern + i, flicker(i));
    const uint8_t targets[8] = {31, 0, 16, 12, 10, 1, 40, 0};
    for (unsigned v = 0; v < 8; v++) rom().put8(BackdropFadeTargets + v, targets[v]);
    boot();
  }
  void TearDown() override {
    ppu_rasterReset();
    RaceNmiTest::TearDown();
  }
  // A race at display level 20 in the given layout, the clock at the start
  // of a vertical blank, the recorder on.
  void start(bool two_players) {
    RaceState r;
    r.split = two_players;
    race(r);
    sram16(SaveRaceMode, two_players ? 0x0008 : 0x0000);
    wram(0x2046) = 0x01;  // channel 4's own table: one line of the scrolls, then its end
    wram16_put(EventQueue1Head, 0);
    wram16_put(EventQueue1Tail, 1);
    wram16_put(EventQueue2Head, 0);
    wram16_put(EventQueue2Tail, 1);
    wram16_put(FxActive, 1);  // an effect runs: no trigger test
    ppu_rasterReset();
    ppu_rasterBegin(machine()->ppu);
    wait_vblank();
  }
  void wram16_put(uint32_t offset, uint16_t v) {
    wram(offset) = uint8_t(v);
    wram(offset + 1) = uint8_t(v >> 8);
  }
  void wait_vblank() {
    widths(true, false);
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = 0x1FF0;
    ASSERT_EQ(run({0x00FAC9, nullptr}).result, 0u);
  }
  // One frame: the scheduler, the handler, the next frame drawn.
  DrawnFrame frame() {
    widths(true, false);
    cpu().D = 0;
    cpu().DB = 0;
    cpu().S = 0x1FF0;
    g_memsel = 1;
    EXPECT_EQ(run(row_call(kRace_UpdateSpecialFx_FastRom)).result, 0u);
    game_doubles::reg_log().clear();
    interrupt(Interrupted{}, 0x808610);
    EXPECT_EQ(nmi_native(), 0u);
    wait_vblank();
    DrawnFrame f;
    Ppu* ppu = machine()->ppu;
    ppu_rasterRenderBegin(ppu);
    for (int line = 0; line < 224; line++) {
      ppu_rasterApplyLine(ppu, line);
      f.vofs.push_back(ppu->bg_vofs[0]);
      f.tm.push_back(ppu->tm);
      f.mosaic.push_back(ppu->mosaic);
    }
    ppu_rasterRenderEnd(ppu);
    return f;
  }
};

// Kinds 3, 4 and 6 over the frames of a run: its first four ticks (the
// pattern read upwards from entry 59), a tick in the middle, its last four
// (entries 3 to 1, then the ending tick). Kind 3 aims channel 4 at the half
// of the flip table just built (BG1's lines mirrored around the view's
// scroll) on a flip frame of one player; kind 4 takes BG1 off the main
// screen (TM $16); kind 6 steps the mosaic.
TEST_F(RaceFxFramesTest, FlickeringKindsReachTheScreenFrameByFrame) {
  const uint16_t scroll = 0x0211;  // the upper view's BG1 vertical scroll ($7E:202A)
  // The countdown before each tick (0: the run's first), -1: left as the
  // last tick left it.
  const int befores[] = {0, -1, -1, -1, 301, 4, -1, -1, -1};
  for (unsigned kind : {3u, 4u, 6u}) {
    for (bool two : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (two ? ", two players" : ", one player"));
      boot();
      start(two);
      wram16_put(FxKindStateOf(kind), 2);
      const uint32_t timer = kind == 3 ? (Fx3Timer & 0x1FFFF) : kind == 4 ? uint32_t(Fx4Timer) : uint32_t(Fx6Timer);
      uint8_t counter = 0;
      for (int before : befores) {
        if (before >= 0) wram16_put(timer, uint16_t(before));
        const unsigned v = (wram16(timer) ? wram16(timer) : 600u) - 1;
        SCOPED_TRACE(testing::Message() << "count " << v);
        const DrawnFrame f = frame();
        if (HasFatalFailure()) return;
        const bool pattern_on = v >= 540 ? flicker(v - 540) != 0 : v >= 60 || flicker(v) == 0;
        const bool on = v > 0 && pattern_on;
        const bool flip = kind == 3 && (v >= 540 ? flicker(v - 540) == 0 : v >= 60 || flicker(v) != 0);
        EXPECT_EQ(wram16(FlipOn & 0x1FFFF), flip ? 1 : 0);
        const uint8_t tm = kind == 4 && on ? 0x16 : 0x17;
        if (kind == 6 && on) counter++;
        const uint8_t mosaic = kind == 6 && on ? uint8_t((counter & 7) << 4 | 3) : 0;
        for (int line = 0; line < 224; line++) {
          EXPECT_EQ(f.tm[line], tm) << "line " << line;
          EXPECT_EQ(f.mosaic[line], mosaic) << "line " << line;
          if (!two) {
            const uint16_t want = flip ? uint16_t(scroll + 0x02DF - 2 * line) : scroll;
            EXPECT_EQ(f.vofs[line], want & 0x3FF) << "line " << line;
          }
        }
        if (two) {
          EXPECT_TRUE(writes_to(A1T0L + 0x40).empty()) << "the split screen leaves channel 4 alone";
          EXPECT_EQ(wram(FlipBufferSelect & 0x1FFFF), 0) << "no table built";
        }
      }
      EXPECT_EQ(wram16(FxKindStateOf(kind)), 0);
      EXPECT_EQ(wram16(timer), 0);
      EXPECT_EQ(wram16(NmiFxValues), 0);
      EXPECT_EQ(wram(NmiFxValues + 2), 0);
      EXPECT_EQ(wram(NmiMosaicCounter), counter);
    }
  }
}

// Track 42 of one player: the backdrop fade owns the effect frame, and the
// handler puts its colour into CGRAM colour $71 with the colour maths on.
TEST_F(RaceFxFramesTest, TheBackdropFadeColourReachesColour71EachFrame) {
  start(false);
  wram16_put(BackdropFadeOn, 1);
  wram(SurfaceFxValue) = 0;  // the target 31
  wram16_put(FxKindStateOf(4), 2);
  const uint8_t levels[] = {7, 13, 17, 20, 22, 24};
  for (uint8_t level : levels) {
    SCOPED_TRACE(int(level));
    const DrawnFrame f = frame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(wram(BackdropFadeLevel), level);
    EXPECT_EQ(cgram(0x71), 0x780F | level << 5);
    EXPECT_EQ(cgram(0), 0x0000);
    EXPECT_EQ(last_write(CGADSUB), 0x92);
    EXPECT_EQ(last_write(TS), 0x02);
    EXPECT_EQ(last_write(HDMAEN), 0x3C & 0xDF);
    for (int line = 0; line < 224; line++) EXPECT_EQ(f.tm[line], 0x15) << "line " << line;
  }
  EXPECT_EQ(wram16(Fx4Timer), 0) << "kind 4 frozen while the fade runs";
  EXPECT_EQ(wram16(FxKindStateOf(4)), 2);
}

// ---------------------------------------------------------------- the podium handler

TEST_F(NmiTest, ThePodiumHandlerRaisesTheBrightnessStepByStepToFifteen) {
  std::vector<uint8_t> inidisp;
  for (int frame = 0; frame < 18; frame++) {
    pend_nmi_work();
    interrupt(Interrupted{}, 0x8085A5);
    game_doubles::reg_log().clear();
    ASSERT_EQ(nmi_native(), 0u);
    const auto w = writes_to(INIDISP);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].value, 0x80);
    inidisp.push_back(w[1].value);
    EXPECT_EQ(wram(NmiFlag), 0xFF);
    EXPECT_EQ(wram(RaceMainWords), 1);
  }
  EXPECT_EQ(inidisp, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15}));
  EXPECT_EQ(work(), (std::vector<uint8_t>{kMarkOamCopy, kMarkTileList}));  // the last frame's

  struct Level {
    uint8_t before, after;
  };
  for (Level l : {Level{0xFF, 0x00}, Level{141, 15}, Level{142, 143}, Level{200, 201}, Level{254, 255}}) {
    SCOPED_TRACE(int(l.before));
    wram(NmiRaceFlags) = l.before;
    interrupt(Interrupted{}, 0x8085A5);
    ASSERT_EQ(nmi_native(), 0u);
    EXPECT_EQ(wram(NmiRaceFlags), l.after);
    EXPECT_EQ(writes_to(INIDISP).back().value, l.after);
  }
}

TEST_F(NmiTest, ThePodiumHandlerLeavesColourZeroAndW12selAsItsWordStoresMakeThem) {
  g_ppu->cgram[0] = 0x1234;
  machine()->pad1_buttons = 0x0841;
  machine()->pad2_buttons = 0x00F0;
  interrupt(Interrupted{}, 0x8085A5);
  ASSERT_EQ(nmi_native(), 0u);
  EXPECT_EQ(cgram(0) & 0x7FFF, 0x6700);  // the 15-bit colour of the bytes $00, $E7
  EXPECT_EQ(writes_to(W12SEL).back().value, 0x1C);
  const auto vofs = writes_to(BG1VOFS);
  EXPECT_EQ(vofs.size(), 3u);
  EXPECT_EQ(writes_to(BG2VOFS).size(), 1u);
  const uint16_t joy1 = joypad_auto_read_word(0x0841), joy2 = joypad_auto_read_word(0x00F0);
  EXPECT_EQ(wram(RacePadBytes + 0), uint8_t(joy1));
  EXPECT_EQ(wram(RacePadBytes + 2), uint8_t(joy1 >> 8));
  EXPECT_EQ(wram(RacePadBytes + 1), uint8_t(joy2));
  EXPECT_EQ(wram(RacePadBytes + 3), uint8_t(joy2 >> 8));
}

// ---------------------------------------------------------------- the HUD redraws in the frame

// The HUD redraws themselves in place of their stand-ins: a run of requests
// set together before the first of some frames on each screen, one element
// served per NMI, and the HUD tilemap after each frame as written out here.
TEST_F(RaceNmiTest, TheHudRedrawsServeOneRequestPerFrameOnEachScreen) {
  code(listing::race_hud_full_screen::kListing);
  code(listing::race_hud_split_screen::kListing);
  keep_native_row(0x81D86E);
  keep_native_row(0x81E8D9);
  constexpr uint16_t kMarker = 0x1234;
  using Cells = std::map<uint16_t, uint16_t>;
  auto cell = [](int row, int col) { return uint16_t(0x1800 + 32 * row + col); };
  auto glyph = [&](Cells& c, int row, int col, uint8_t t) {
    c[cell(row, col)] = uint16_t(0x3800 | t);
    c[cell(row + 1, col)] = uint16_t(0x3810 + t);
  };
  auto w16 = [&](uint16_t a, uint16_t v) { poke(a, {uint8_t(v), uint8_t(v >> 8)}); };

  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "split screen" : "full screen");
    boot();
    snes_write(machine(), 0x002100, 0x80);
    snes_write(machine(), 0x002115, 0x80);
    snes_write(machine(), 0x002116, 0x00);
    snes_write(machine(), 0x002117, 0x18);
    for (int i = 0; i < 0x400; i++) {
      snes_write(machine(), 0x002118, uint8_t(kMarker));
      snes_write(machine(), 0x002119, uint8_t(kMarker >> 8));
    }
    // The clock, a stunt score and a stunt name of view 1, requested at once;
    // on the split screen view 2's left arrow too (one segment), which the
    // second frame on erases in full before drawing it again.
    const uint16_t clock_at[4] = {0x0E25, 0x0E29, 0x0E2D, 0x0E31};
    for (int i = 0; i < 4; i++) w16(clock_at[i], uint16_t(0x21 + i));
    for (int i = 0; i < 3; i++) w16(uint16_t(StuntScoreDigits + 4 * i), uint16_t(0x71 + i));
    for (int i = 0; i < 16; i++) wram(uint16_t(StuntNameText + i)) = uint8_t(0x90 + i);
    for (uint16_t a : {uint16_t(LapDisplayRequest), uint16_t(HudRequestWords), uint16_t(HudRequestWords + 2u),
                       uint16_t(HudRequestWords + 6u), uint16_t(StuntScoreDigits + 14u), uint16_t(StuntNameReady + 2u),
                       uint16_t(StuntTotals), uint16_t(StuntTotals + 4u), uint16_t(RaceParity),
                       uint16_t(HintArrowDrawn), uint16_t(HintArrowDrawn + 2u), uint16_t(RiderProgress),
                       uint16_t(RiderProgress + 2u), uint16_t(RiderProgress + 4u), uint16_t(RiderProgress + 6u),
                       uint16_t(HudFrameCount), uint16_t(HudArrowPhase)})
      w16(a, 0);
    w16(HintArrowState, 0xFFFF);
    w16(HintArrowState + 2, split ? 1 : 0xFFFF);
    w16(HudRequestWords + 4, 1);
    w16(StuntScoreDigits + 12, 1);
    w16(StuntNameReady, 1);

    // View 1's cells: the clock in rows 1-2 (split) or 2-3 (full), the score
    // packed from column 2 of rows 11-12 (split) or from column 23 of rows
    // 24-25 (full), the name in rows 5-6 (split) or 10-11 (full).
    Cells clock, score, name, arrow1, arrow;
    const int cols[4] = {24, 26, 27, 29};
    for (int i = 0; i < 4; i++) glyph(clock, split ? 1 : 2, cols[i], uint8_t(0x21 + i));
    for (int i = 0; i < 3; i++) glyph(score, split ? 11 : 24, (split ? 2 : 23) + i, uint8_t(0x71 + i));
    for (int i = 0; i < 16; i++) glyph(name, split ? 5 : 10, 8 + i, uint8_t(0x90 + i));
    if (split) {
      arrow1[cell(20, 5)] = 0x3846;
      arrow1[cell(21, 5)] = 0x3856;
      arrow = arrow1;
      for (int row : {20, 21})
        for (int col : {6, 7}) arrow[cell(row, col)] = 0x3859;
    }
    std::vector<Cells> frames(4);
    frames[0] = clock;
    frames[0].insert(arrow1.begin(), arrow1.end());
    for (int f = 1; f < 4; f++) {
      frames[size_t(f)] = frames[size_t(f - 1)];
      for (const auto& [a, w] : arrow) frames[size_t(f)][a] = w;
    }
    frames[1].insert(score.begin(), score.end());
    frames[2].insert(score.begin(), score.end());
    frames[2].insert(name.begin(), name.end());
    frames[3] = frames[2];
    for (const auto& [a, w] : arrow) frames[3][a] = w;

    for (size_t f = 0; f < frames.size(); f++) {
      SCOPED_TRACE(testing::Message() << "frame " << f + 1);
      RaceState r;
      r.split = split;
      race(r);
      ASSERT_EQ(nmi_native(), 0u);
      int wrong = 0;
      for (uint16_t a = 0x1800; a < 0x1C00; a++) {
        const auto it = frames[f].find(a);
        const uint16_t want = it == frames[f].end() ? kMarker : it->second;
        if (vram(a) != want && wrong++ < 8)
          ADD_FAILURE() << "VRAM $" << std::hex << a << ": $" << vram(a) << ", expected $" << want;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(wram16(HudFrameCount), f + 1);
    }
    EXPECT_EQ(wram16(HudRequestWords + 4), 0u);
    EXPECT_EQ(wram16(StuntScoreDigits + 12), 0u);
    EXPECT_EQ(wram16(StuntNameReady), 0u);
  }
}

// ---------------------------------------------------------------- against the interpreter

// Entry to exit natively, and in the interpreter from the vector to the
// return from interrupt: everything agrees, the return from interrupt's
// pulls of PC and PB included (their clocks and the pulled PB).
TEST_F(RaceNmiTest, BothHandlersMatchTheInterpreterFromVectorToReturn) {
  struct Case {
    const char* what;
    uint32_t handler;
    RaceState r;
  };
  RaceState split_surface;
  split_surface.split = true;
  split_surface.surface = 0x0100;
  split_surface.mosaic = 1;
  RaceState flip;
  flip.flip = 1;
  flip.flip_select = 1;
  flip.hdma6 = 0x9000;
  RaceState ended;
  ended.flip_last = 1;
  ended.level = 3;
  RaceState dark;
  dark.level = 140;
  const Case cases[] = {{"race, split", 0x808610, split_surface}, {"race, flip", 0x808610, flip},
                        {"race, level 3", 0x808610, ended},       {"race, level 140", 0x808610, dark},
                        {"podium", 0x8085A5, RaceState{}}};
  for (const Case& c : cases) {
    for (int widths_index : {0, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", m/x " << widths_index);
      Interrupted in;
      in.m8 = widths_index & 2;
      in.x8 = widths_index & 1;
      auto prepare = [&] {
        boot();
        race(c.r);
        interrupt(in, c.handler);
        cpu().master_cycles = 800;  // the handler's first poll falls in horizontal blank, native or not
      };
      prepare();
      ASSERT_EQ(nmi_native(), 0u);
      GuestState native = capture();
      prepare();
      nmi_interpreted();
      const GuestState interp = capture();
      EXPECT_EQ(native.pb, 0x00);
      EXPECT_EQ(differs(native, interp), "");
    }
  }
}

}  // namespace
