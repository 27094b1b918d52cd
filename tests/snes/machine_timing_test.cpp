// Beam, NMI and timer IRQ timing, automatic joypad read window, arithmetic
// registers.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/state_stream.h"

#include "runtime/common_rtl.h"
#include "snes/beam_stretch.h"
#include "snes/dma.h"
#include "snes/joypad.h"
#include "snes/snes.h"
#include "snes/snes_switches.h"
#include "tests/snes/machine_fixture.h"

namespace {

using Timing = MachineTest;

TEST_F(Timing, ResetValues) {
  EXPECT_EQ(snes_->h_timer, 0x1FF);
  EXPECT_EQ(snes_->v_timer, 0x1FF);
  EXPECT_EQ(snes_->mul_a, 0xFF);
  EXPECT_EQ(snes_->mul_result, 0xFE01);
  EXPECT_EQ(snes_->dividend, 0xFFFF);
  EXPECT_EQ(snes_->div_result, 0x0101);
  // Components are reset in the machine's order, once each; the reset
  // clears HDMAEN, so the register layer's copy of it does not carry an
  // earlier program's channels into the next picture.
  snes_write(snes_, 0x00420C, 0x01);
  snes_reset(snes_, 0);
  for (int unit = 0; unit < 4; unit++) EXPECT_EQ(g_calls.resets[unit], 1) << unit;
  EXPECT_EQ(g_velkor_last_hdmaen, 0);
}

TEST_F(Timing, ResetKeepsClockAndClearsWramOnlyWhenAsked) {
  snes_->master_clock = 12345;
  wram_[0x1234] = 0x55;
  snes_reset(snes_, 0);
  EXPECT_EQ(wram_[0x1234], 0x55);
  EXPECT_EQ(snes_->master_clock, 12345u);
  snes_reset(snes_, 1);
  EXPECT_EQ(wram_[0x1234], 0);
}

TEST_F(Timing, WholeFrameReturnsToItsStart) {
  // A channel runs HDMA (a line with none does nothing at its HDMA point,
  // and the beam may cross it without a call).
  dma_set_hdma_active(snes_->dma, 0, 1);
  uint64_t clock = snes_advance_master_cycles(snes_, kSnesClocksPerFrame);
  EXPECT_EQ(clock, kSnesClocksPerFrame);
  EXPECT_EQ(snes_->v_pos, 0);
  EXPECT_EQ(snes_->h_pos, 0);
  EXPECT_EQ(snes_->nmi_flag, 0);  // raised at 225, cleared when the frame ended
  EXPECT_EQ(g_calls.field_boundaries, 1);
  EXPECT_EQ(g_calls.hdma_inits, 1);
  // One HDMA line per visible line, each at H = 1024.
  ASSERT_EQ(g_calls.hdma_lines.size(), 225u);
  for (int line = 0; line < 225; line++) {
    EXPECT_EQ(g_calls.hdma_lines[line].v, line);
    EXPECT_EQ(g_calls.hdma_lines[line].h, 1024);
  }
}

TEST_F(Timing, HdmaOffWhenAFrameDriverRunsIt) {
  snes_set_hdma_beam_enabled(snes_, 0);
  snes_advance_master_cycles(snes_, kSnesClocksPerFrame);
  EXPECT_TRUE(g_calls.hdma_lines.empty());
  EXPECT_EQ(g_calls.hdma_inits, 0);
}

TEST_F(Timing, VblankStartsWithLine225) {
  Place(224, 1363);
  snes_advance_master_cycles(snes_, 1);
  EXPECT_EQ(snes_->v_pos, 225);
  EXPECT_EQ(snes_->h_pos, 0);
  EXPECT_EQ(snes_->nmi_flag, 1);
  EXPECT_EQ(snes_->in_vblank, 1);
  EXPECT_EQ(g_calls.field_boundaries, 1);
  // $4210 reports it once and clears it.
  EXPECT_EQ(snes_readReg(snes_, 0x4210), 0x82);
  EXPECT_EQ(snes_readReg(snes_, 0x4210), 0x02);
  // The frame driver's in-NMI mark reads the same way.
  snes_->in_nmi = 1;
  EXPECT_EQ(snes_readReg(snes_, 0x4210), 0x82);
  EXPECT_EQ(snes_->in_nmi, 0);
}

TEST_F(Timing, AutoJoypadReadStartsAtLine225Dot0) {
  snes_set_beam_clock_driven(1);  // polls of $4212 must not move the beam here
  snes_writeReg(snes_, 0x4200, 0x81);
  snes_->pad1_buttons = 0x0801;  // B and R
  Place(224, 1363);
  snes_advance_master_cycles(snes_, 1);  // enters 225:0; the read waits for the next step
  EXPECT_EQ(snes_->auto_joy_timer, 0);
  EXPECT_EQ(g_jp.auto_read_valid, 0);
  snes_advance_master_cycles(snes_, 100);
  EXPECT_EQ(g_jp.auto_read_valid, 1);
  EXPECT_EQ(snes_->auto_joy_timer, kSnesAutoJoyClocks - 100);
  EXPECT_EQ(snes_readReg(snes_, 0x4212) & 0x81, 0x81);  // vblank, busy
  snes_advance_master_cycles(snes_, kSnesAutoJoyClocks - 101);
  EXPECT_EQ(snes_readReg(snes_, 0x4212) & 0x01, 0x01);
  snes_advance_master_cycles(snes_, 1);
  EXPECT_EQ(snes_readReg(snes_, 0x4212) & 0x01, 0x00);
  EXPECT_EQ(snes_readReg(snes_, 0x4218), 0x10);
  EXPECT_EQ(snes_readReg(snes_, 0x4219), 0x80);
  // Switching automatic reads off ends the busy window at once.
  Place(225, 0);
  snes_advance_master_cycles(snes_, 10);
  EXPECT_NE(snes_->auto_joy_timer, 0);
  snes_writeReg(snes_, 0x4200, 0x80);
  EXPECT_EQ(snes_->auto_joy_timer, 0);
}

TEST_F(Timing, Status4212ReportsBlankingAndCreepsWhenNotClockDriven) {
  Place(10, 1023);
  uint64_t clock = snes_->master_clock;
  // Not clock-driven: every poll moves the beam 64 clocks, the clock stays.
  EXPECT_EQ(snes_readReg(snes_, 0x4212), 0x40);
  EXPECT_EQ(snes_->h_pos, 1087);
  EXPECT_EQ(snes_->master_clock, clock);
  Place(224, 1363);
  EXPECT_EQ(snes_readReg(snes_, 0x4212) & 0x80, 0x80);
  EXPECT_EQ(snes_->nmi_flag, 1);
  EXPECT_EQ(snes_->v_pos, 225);
  EXPECT_EQ(snes_->h_pos, 63);
  Place(261, 1363);
  snes_->nmi_flag = 1;
  snes_->irq_fired_this_frame = 1;
  snes_readReg(snes_, 0x4212);
  EXPECT_EQ(snes_->v_pos, 0);
  EXPECT_EQ(snes_->nmi_flag, 0);
  EXPECT_EQ(snes_->irq_fired_this_frame, 0);
  EXPECT_EQ(g_calls.hdma_inits, 0);  // no HDMA re-arm on the creep
  // Clock-driven: the stored beam answers unchanged.
  snes_set_beam_clock_driven(1);
  Place(10, 500);
  EXPECT_EQ(snes_readReg(snes_, 0x4212), 0x00);
  EXPECT_EQ(snes_->h_pos, 500);
  snes_set_beam_clock_driven(0);
  // So does a beam the interpreter drives.
  g_interp_apu_driving = 1;
  snes_readReg(snes_, 0x4212);
  EXPECT_EQ(snes_->h_pos, 500);
  g_interp_apu_driving = 0;
}

struct IrqCase {
  const char* name;
  uint8_t enables;  // $4200
  uint16_t h_timer, v_timer;
  int line, dot;    // start
  uint32_t request;
  uint32_t consumed;
  bool raised;
  int end_line, end_dot;
};

void PrintTo(const IrqCase& c, std::ostream* os) { *os << c.name; }

class TimerIrq : public MachineTest, public ::testing::WithParamInterface<IrqCase> {};

TEST_P(TimerIrq, StopsOneDotPastItsTarget) {
  const IrqCase& c = GetParam();
  snes_writeReg(snes_, 0x4200, c.enables);
  snes_->h_timer = c.h_timer;
  snes_->v_timer = c.v_timer;
  Place(c.line, c.dot);
  uint64_t clock = snes_->master_clock;
  EXPECT_EQ(snes_advance_master_cycles(snes_, c.request) - clock, c.consumed);
  EXPECT_EQ(snes_->irq_flag, c.raised);
  EXPECT_EQ(snes_->v_pos, c.end_line);
  EXPECT_EQ(snes_->h_pos, c.end_dot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerIrq,
    ::testing::Values(IrqCase{"h10", 0x10, 10, 0, 0, 0, 1364, 41, true, 0, 41},
                      IrqCase{"h341_never", 0x10, 341, 0, 0, 0, 1364, 1364, false, 1, 0},
                      // HDMA's stop at 1024 comes first, then the IRQ at 1361.
                      IrqCase{"h340_after_hdma", 0x10, 340, 0, 5, 1000, 1364, 361, true, 5, 1361},
                      IrqCase{"v100_at_line_start", 0x20, 0, 100, 99, 1300, 2000, 65, true, 100, 1},
                      IrqCase{"hv_both", 0x30, 100, 3, 0, 0, 5000, 3 * 1364 + 401, true, 3, 401},
                      IrqCase{"v_other_line_only", 0x20, 0, 200, 10, 0, 1364, 1364, false, 11, 0},
                      IrqCase{"v_in_vblank", 0x20, 0, 240, 239, 1363, 10, 2, true, 240, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Timing, IrqAcknowledgeAndDisable) {
  snes_writeReg(snes_, 0x4200, 0x10);
  snes_->h_timer = 10;
  snes_advance_master_cycles(snes_, 100);
  EXPECT_EQ(snes_readReg(snes_, 0x4211), 0x80);
  EXPECT_EQ(snes_readReg(snes_, 0x4211), 0x00);
  snes_advance_master_cycles(snes_, 1364);  // next line raises again
  EXPECT_EQ(snes_->irq_flag, 1);
  EXPECT_EQ(snes_->irq_count, 2u);
  snes_writeReg(snes_, 0x4200, 0x00);  // no enable left: the flag drops
  EXPECT_EQ(snes_->irq_flag, 0);
}

TEST_F(Timing, IrqsOffWhileBeamSteppingIsNotAllowedTo) {
  snes_set_raster_irq_beam_enabled(0);
  snes_writeReg(snes_, 0x4200, 0x10);
  snes_->h_timer = 10;
  EXPECT_EQ(snes_advance_master_cycles(snes_, 1364), 1364u);
  EXPECT_EQ(snes_->irq_flag, 0);
}

TEST_F(Timing, IrqStatistics) {
  // A frame with V-IRQ enabled at a line never reached counts as missed.
  snes_writeReg(snes_, 0x4200, 0x20);
  snes_->v_timer = 300;
  snes_advance_master_cycles(snes_, kSnesClocksPerFrame);
  EXPECT_EQ(snes_->irq_missed_frames, 1u);
  EXPECT_EQ(snes_->irq_missed_vtimer, 300);
  // A target already behind the beam is noted once per position.
  snes_->v_timer = 50;
  Place(50, 600);
  snes_advance_master_cycles(snes_, 10);
  snes_advance_master_cycles(snes_, 10);
  EXPECT_EQ(snes_->irq_late_count, 1u);
  EXPECT_EQ(snes_->irq_late_line, 50);
  EXPECT_EQ(snes_->irq_late_by, 600);
  EXPECT_EQ(snes_->irq_late_key, 50u << 16);
  // Naming a passed line on a visible line while V-IRQ is on.
  Place(100, 0);
  snes_writeReg(snes_, 0x4209, 20);
  EXPECT_EQ(snes_->vtimer_late_count, 1u);
  EXPECT_EQ(snes_->vtimer_late_value, 20);
  EXPECT_EQ(snes_->vtimer_late_line, 100);
}

TEST_F(Timing, ClocksUntilLine) {
  Place(225, 0);
  EXPECT_EQ(snes_master_clocks_until_line(snes_, 225), 0u);
  Place(225, 1);
  EXPECT_EQ(snes_master_clocks_until_line(snes_, 225), 357367u);
  Place(0, 0);
  EXPECT_EQ(snes_master_clocks_until_line(snes_, 225), 225u * 1364);
  Place(230, 100);
  EXPECT_EQ(snes_master_clocks_until_line(snes_, 0), 32u * 1364 - 100);
  EXPECT_EQ(snes_master_clocks_until_line(snes_, 262), 0u);
  EXPECT_EQ(snes_master_clocks_until_line(nullptr, 10), 0u);
}

TEST_F(Timing, ClocksUntilIrqAgreesWithStepping) {
  struct Case {
    uint8_t enables;
    uint16_t h, v;
    int line, dot;
  } cases[] = {{0x10, 10, 0, 0, 0},    {0x10, 10, 0, 0, 500},  {0x20, 0, 100, 0, 0},  {0x20, 0, 100, 150, 3},
               {0x30, 200, 7, 7, 100}, {0x30, 200, 7, 7, 900}, {0x30, 340, 224, 3, 0}};
  for (const Case& c : cases) {
    snes_reset(snes_, 0);
    snes_writeReg(snes_, 0x4200, c.enables);
    snes_->h_timer = c.h;
    snes_->v_timer = c.v;
    Place(c.line, c.dot);
    uint32_t until = snes_master_clocks_until_irq(snes_);
    uint64_t next = 0;
    ASSERT_TRUE(snes_next_irq_master(snes_, 1000, &next));
    EXPECT_EQ(next, 1000u + until);
    // The beam raises it when it steps across the target.
    uint64_t start = snes_->master_clock;
    snes_sync_master_clock(snes_, start + until + 1);
    EXPECT_EQ(snes_->irq_flag, 1) << int(c.enables) << " " << c.line << ":" << c.dot;
    EXPECT_EQ(snes_->master_clock, start + until + 1);
  }
}

TEST_F(Timing, ClocksUntilIrqEdges) {
  EXPECT_EQ(snes_master_clocks_until_irq(snes_), 0u);  // none enabled
  snes_writeReg(snes_, 0x4200, 0x10);
  snes_->h_timer = 341;
  EXPECT_EQ(snes_master_clocks_until_irq(snes_), 0u);
  uint64_t out;
  EXPECT_FALSE(snes_next_irq_master(snes_, 0, &out));
  snes_writeReg(snes_, 0x4200, 0x20);
  snes_->v_timer = 262;
  EXPECT_EQ(snes_master_clocks_until_irq(snes_), 0u);
  snes_->v_timer = 10;
  snes_->irq_flag = 1;
  EXPECT_EQ(snes_master_clocks_until_irq(snes_), 0u);
  // Same line, already past: a whole frame later.
  snes_->irq_flag = 0;
  Place(10, 1);
  EXPECT_EQ(snes_master_clocks_until_irq(snes_), 357367u);
}

TEST_F(Timing, SyncMasterClock) {
  snes_->master_clock = 5000;
  Place(3, 200);
  snes_sync_master_clock(snes_, 4000);  // backwards: only the clock moves
  EXPECT_EQ(snes_->master_clock, 4000u);
  EXPECT_EQ(snes_->v_pos, 3);
  EXPECT_EQ(snes_->h_pos, 200);
  snes_sync_master_clock(snes_, 4000 + 1364);
  EXPECT_EQ(snes_->v_pos, 4);
  EXPECT_EQ(snes_->h_pos, 200);
  snes_beam_hold(1);
  snes_sync_master_clock(snes_, 100000);
  EXPECT_EQ(snes_->master_clock, 4000u + 1364);
  snes_beam_hold(0);
  // A raised IRQ leaves the clock at the IRQ point.
  snes_writeReg(snes_, 0x4200, 0x20);
  snes_->v_timer = 6;
  snes_sync_master_clock(snes_, snes_->master_clock + 10 * 1364);
  EXPECT_EQ(snes_->irq_flag, 1);
  EXPECT_EQ(snes_->v_pos, 6);
  EXPECT_EQ(snes_->h_pos, 1);
  EXPECT_EQ(snes_->master_clock, 4000u + 1364 + (1364 - 200) + 1364 + 1);
}

// A sync inside the quiet rest of a line it noted is a few compares; every
// change that can bring an event sooner must make the next sync step the
// beam again. Random programs - syncs short and long, forwards and back,
// the machine moving on its own, the timer and automatic-read registers
// written near the beam, the IRQ flag taken, HDMAEN, a channel's HDMA
// switched by no register write, beam holds, the raster IRQ switch, the
// clock-driven $4212 creep, snapshots loaded from earlier, resets - run once
// with the quiet stretch and once stepping every sync, and must leave the
// machine the same after every step. The charge hook moves the machine on
// by what it is charged, as a CPU's clock does; some syncs are the native
// code's charging catch-up, whose returned time is the CPU's too.
TEST_F(Timing, QuietStretchSyncsAsSteppingEverySyncDoes) {
  static uint64_t charged;
  static void (*const hook)(Snes*, uint64_t) = [](Snes* snes, uint64_t clocks) {
    charged += clocks;
    snes_sync_master_clock(snes, snes->master_clock + clocks);
  };
  const auto run = [&](uint32_t seed, bool quiet, std::vector<std::string>& trace) {
    g_snes_switches.beam_quiet_stretch = quiet;
    snes_beam_hold(0);
    snes_set_raster_irq_beam_enabled(1);
    snes_->master_clock = 0;
    snes_reset(snes_, 1);
    snes_->irq_count = snes_->irq_missed_frames = snes_->irq_late_count = snes_->irq_late_key = 0;
    snes_->irq_fired_this_frame = 0;
    snes_->irq_late_line = snes_->irq_late_by = 0;
    ResetCoreCalls();
    for (int c = 0; c < 8; c++) dma_set_hdma_active(snes_->dma, c, false);
    charged = 0;
    snes_set_master_clock_charge_hook(hook);
    std::mt19937 rng(seed);
    std::vector<uint8_t> image;
    uint64_t image_clock = 0;
    const auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    trace.clear();
    for (int step = 0; step < 4000; step++) {
      const uint32_t op = pick(100);
      const uint64_t now = snes_->master_clock;
      const char* what = "sync";
      if (op < 55) {
        const uint32_t kind = pick(10);
        const uint64_t by = kind < 7 ? pick(100) + 1 : kind < 9 ? pick(1400) : pick(6000);
        const uint32_t way = pick(8);
        if (way == 0) charged += snes_sync_master_clock_charging(snes_, now + by, hook);
        else if (way < 6) snes_sync_master_clock_noting(snes_, now + by);
        else snes_sync_master_clock(snes_, now + by);
      } else if (op < 58) {
        what = "sync back";
        snes_sync_master_clock_noting(snes_, now - std::min<uint64_t>(now, pick(300)));
      } else if (op < 62) {
        what = "advance";
        snes_advance_master_cycles(snes_, pick(900));
      } else if (op < 67) {
        what = "4200";
        static const uint8_t kNmitimen[] = {0x00, 0x01, 0x10, 0x20, 0x30, 0x31, 0x81, 0x11, 0x21};
        snes_writeReg(snes_, 0x4200, kNmitimen[pick(sizeof kNmitimen)]);
      } else if (op < 73) {
        what = "h timer";  // just ahead of the beam, mostly
        const uint32_t h = (snes_->h_pos / 4 + 1 + pick(pick(4) ? 40 : 340)) % 341;
        if (pick(4)) snes_writeReg(snes_, 0x4208, uint8_t(h >> 8));
        snes_writeReg(snes_, 0x4207, uint8_t(h));
      } else if (op < 79) {
        what = "v timer";
        const uint32_t v = (snes_->v_pos + pick(3)) % 262;
        if (pick(3) == 0) {
          snes_writeReg(snes_, 0x420A, uint8_t(pick(2)));  // the low byte may name this line
        } else {
          if (pick(4)) snes_writeReg(snes_, 0x420A, uint8_t(v >> 8));
          snes_writeReg(snes_, 0x4209, uint8_t(v));
        }
      } else if (op < 82) {
        what = "4211";
        snes_readReg(snes_, 0x4211);
      } else if (op < 85) {
        what = "hdmaen";
        snes_writeReg(snes_, 0x420C, uint8_t(pick(4)));
      } else if (op < 88) {
        what = "channel";  // a frame driver's HDMAEN: the DMA unit's start sets the switch and drops the stretch
        dma_set_hdma_active(snes_->dma, pick(3), uint8_t(pick(2)));
        snes_forget_quiet();
      } else if (op < 90) {
        what = "hold";
        snes_beam_hold(int(pick(2)));
      } else if (op < 92) {
        what = "raster irq";
        snes_set_raster_irq_beam_enabled(int(pick(4) != 0));
      } else if (op < 94) {
        what = "4212";
        snes_set_beam_clock_driven(int(pick(2)));
        snes_readReg(snes_, 0x4212);
      } else if (op < 97) {
        what = "save";
        StateStream measure = StateStreamMemory(nullptr, 0, true);
        snes_saveload(snes_, &measure);
        image.assign(measure.pos, 0);
        StateStream ss = StateStreamMemory(image.data(), image.size(), true);
        snes_saveload(snes_, &ss);
        image_clock = now;
      } else if (op < 99) {
        what = "load";
        if (!image.empty()) {
          StateStream ss = StateStreamMemory(image.data(), image.size(), false);
          snes_saveload(snes_, &ss);
          snes_->master_clock = pick(2) ? image_clock : now;  // the runtime puts its clock back after a load
        }
      } else {
        what = "reset";
        snes_reset(snes_, 0);
      }
      // The HDMA points where a channel ran (at the others the line does
      // nothing, and the beam may cross them without calling).
      size_t hdma_ran = 0;
      for (const CoreCalls::Line& l : g_calls.hdma_lines) hdma_ran += l.runs;
      char line[256];
      std::snprintf(line, sizeof line,
                    "%d %s: clock %llu beam %u:%u vblank %u irq %u/%u late %u %u:%u nmi %u joy %u/%u hdma %zu/%d "
                    "charged %llu fields %d",
                    step, what, static_cast<unsigned long long>(snes_->master_clock), snes_->v_pos, snes_->h_pos,
                    snes_->in_vblank, snes_->irq_flag, snes_->irq_count, snes_->irq_late_count, snes_->irq_late_line,
                    snes_->irq_late_by, snes_->nmi_flag, snes_->auto_joy_timer, unsigned(snes_->auto_joy_enabled),
                    hdma_ran, g_calls.hdma_inits, static_cast<unsigned long long>(charged), g_calls.field_boundaries);
      trace.push_back(line);
    }
  };
  std::vector<std::string> stepped, quiet;
  for (uint32_t seed = 1; seed <= 24; seed++) {
    run(seed, false, stepped);
    run(seed, true, quiet);
    ASSERT_EQ(stepped.size(), quiet.size());
    for (size_t i = 0; i < stepped.size(); i++)
      ASSERT_EQ(quiet[i], stepped[i]) << "seed " << seed << ", after " << (i ? stepped[i - 1] : std::string("the start"));
  }
  g_snes_switches.beam_quiet_stretch = true;
  snes_beam_hold(0);
  snes_set_raster_irq_beam_enabled(1);
  snes_set_beam_clock_driven(0);
  snes_set_master_clock_charge_hook(nullptr);
}

// The changes that can bring a timer IRQ onto the line whose quiet rest a
// sync has just noted, one at a time: the beam at line 20, a sync of 40
// clocks to dot 440 notes the rest of the line, the change, then syncs of 40
// clocks over the line's H-IRQ point (dot 600) and past the line's end,
// against the same with every sync stepped.
TEST_F(Timing, QuietStretchForgetsWhatBringsAnIrqOntoItsLine) {
  using Image = std::vector<uint8_t>;
  struct Case {
    const char* what;
    void (*before)(Snes*, Image&);  // the beam at 20:400, the H timer at dot 600
    void (*change)(Snes*, Image&);
    bool raises = true;  // the stepped run raises the IRQ at dot 600
  } cases[] = {
      {"NMITIMEN enables the H-IRQ", [](Snes*, Image&) {}, [](Snes* s, Image&) { snes_writeReg(s, 0x4200, 0x10); }},
      {"VTIMEL names the line",
       [](Snes* s, Image&) {
         snes_writeReg(s, 0x4209, 30);
         snes_writeReg(s, 0x420A, 0);
         snes_writeReg(s, 0x4200, 0x30);
       },
       [](Snes* s, Image&) { snes_writeReg(s, 0x4209, 20); }},
      {"VTIMEH names the line",
       [](Snes* s, Image&) {
         snes_writeReg(s, 0x4209, 20);
         snes_writeReg(s, 0x420A, 1);
         snes_writeReg(s, 0x4200, 0x30);
       },
       [](Snes* s, Image&) { snes_writeReg(s, 0x420A, 0); }},
      {"the raster IRQ switch turns on",
       [](Snes* s, Image&) {
         snes_writeReg(s, 0x4200, 0x10);
         snes_set_raster_irq_beam_enabled(0);
       },
       [](Snes*, Image&) { snes_set_raster_irq_beam_enabled(1); }},
      {"a hold", [](Snes*, Image&) {}, [](Snes*, Image&) { snes_beam_hold(1); }, false},
      {"a snapshot of the same clock with the H-IRQ on",
       [](Snes* s, Image& image) {
         // Saved at 20:440 with the H-IRQ on; the IRQ then off and the
         // beam and clock taken back to 20:400.
         snes_writeReg(s, 0x4200, 0x10);
         snes_sync_master_clock_noting(s, s->master_clock + 40);
         StateStream measure = StateStreamMemory(nullptr, 0, true);
         snes_saveload(s, &measure);
         image.assign(measure.pos, 0);
         StateStream ss = StateStreamMemory(image.data(), image.size(), true);
         snes_saveload(s, &ss);
         snes_writeReg(s, 0x4200, 0x00);
         s->master_clock -= 40;
         s->h_pos = 400;
       },
       [](Snes* s, Image& image) {
         const uint64_t clock = s->master_clock;
         StateStream ss = StateStreamMemory(image.data(), image.size(), false);
         snes_saveload(s, &ss);
         s->master_clock = clock;
       }},
  };
  for (const Case& c : cases) {
    std::string runs[2];
    for (int quiet = 0; quiet < 2; quiet++) {
      g_snes_switches.beam_quiet_stretch = quiet != 0;
      snes_beam_hold(0);
      snes_set_raster_irq_beam_enabled(1);
      snes_->master_clock = 0;
      snes_reset(snes_, 1);
      snes_->irq_count = 0;
      snes_->irq_fired_this_frame = 0;
      snes_sync_master_clock(snes_, 20 * kSnesClocksPerLine + 400);
      snes_writeReg(snes_, 0x4207, 150);
      snes_writeReg(snes_, 0x4208, 0);
      Image image;
      c.before(snes_, image);
      snes_sync_master_clock_noting(snes_, snes_->master_clock + 40);  // notes the line's quiet rest
      c.change(snes_, image);
      std::string& trace = runs[quiet];
      for (int i = 0; i < 30; i++) {
        snes_sync_master_clock_noting(snes_, snes_->master_clock + 40);
        trace += std::to_string(snes_->master_clock) + " " + std::to_string(snes_->v_pos) + ":" +
                 std::to_string(snes_->h_pos) + " irq " + std::to_string(snes_->irq_count) + "; ";
      }
    }
    EXPECT_EQ(runs[1], runs[0]) << c.what;
    EXPECT_EQ(runs[0].find("irq 1") != std::string::npos, c.raises) << c.what;  // the case does what it says
  }
  g_snes_switches.beam_quiet_stretch = true;
  snes_beam_hold(0);
  snes_set_raster_irq_beam_enabled(1);
}

TEST_F(Timing, GeneralDmaChargesItsTime) {
  // One channel with byte count 0 (65536 bytes).
  snes_write(snes_, 0x004305, 0x00);
  snes_write(snes_, 0x004306, 0x00);
  snes_writeReg(snes_, 0x420B, 0x01);
  EXPECT_EQ(snes_->master_clock, 12u + 8 * 65537);
  EXPECT_EQ(g_calls.mdma_starts, std::vector<uint8_t>{0x01});
  // Two channels with the charge hook installed.
  static uint64_t charged;
  charged = 0;
  snes_set_master_clock_charge_hook([](Snes*, uint64_t clocks) { charged += clocks; });
  snes_write(snes_, 0x004315, 0x10);
  snes_write(snes_, 0x004316, 0x00);
  snes_write(snes_, 0x004325, 0x01);
  snes_write(snes_, 0x004326, 0x02);
  uint64_t clock = snes_->master_clock;
  snes_writeReg(snes_, 0x420B, 0x06);
  EXPECT_EQ(charged, 12u + 8 * (0x10 + 1) + 8 * (0x201 + 1));
  EXPECT_EQ(snes_->master_clock, clock);
}

// The CPU stands still while a visible line's HDMA holds the bus: a sync
// past the line's HDMA point hands the line's HDMA time (18 clocks, then
// each enabled channel's 8, 8 a byte of its unit and 16 for an indirect
// data address) to the charge hook. Lines of the vertical blank, a line
// without an enabled channel and a machine moving on its own charge
// nothing; without a hook nothing is owed later; the switch turns it off.
TEST_F(Timing, HdmaTakesItsLineShareFromTheCpu) {
  static std::vector<uint64_t> charged;
  charged.clear();
  DmaChannel* channels = snes_->dma->channels;
  channels[0].mode = 0;  // one byte, direct: 16
  channels[3].mode = 4;  // four bytes, indirect: 56
  channels[3].indirect = 1;
  const uint64_t line_share = 18 + 16 + 56;
  struct Case {
    const char* what;
    bool hook, ch0, ch3;
    int line, dot;
    uint32_t clocks;
    std::vector<uint64_t> charges;
  } cases[] = {
      {"past the HDMA point", true, true, true, 10, 1000, 100, {line_share}},
      {"one channel", true, true, false, 10, 1000, 100, {18 + 16}},
      {"short of the HDMA point", true, true, true, 10, 900, 100, {}},
      {"no channel", true, false, false, 10, 1000, 100, {}},
      {"vertical blank", true, true, true, 230, 1000, 100, {}},
      {"last visible line", true, true, true, 224, 1000, 100, {line_share}},
      {"two lines", true, true, true, 10, 1000, 1364 + 100, {2 * line_share}},
      {"no hook", false, true, true, 10, 1000, 100, {}},
  };
  for (const Case& c : cases) {
    charged.clear();
    dma_set_hdma_active(snes_->dma, 0, c.ch0);
    dma_set_hdma_active(snes_->dma, 3, c.ch3);
    snes_set_master_clock_charge_hook(c.hook ? +[](Snes*, uint64_t clocks) { charged.push_back(clocks); } : nullptr);
    Place(c.line, c.dot);
    const uint64_t target = snes_->master_clock + c.clocks;
    snes_sync_master_clock(snes_, target);
    EXPECT_EQ(snes_->master_clock, target) << c.what;
    EXPECT_EQ(charged, c.charges) << c.what;
  }
  // What the machine passes on its own, and what was passed without a hook,
  // is not owed to a later sync.
  snes_set_master_clock_charge_hook(nullptr);
  Place(20, 1000);
  snes_sync_master_clock(snes_, snes_->master_clock + 100);
  snes_set_master_clock_charge_hook([](Snes*, uint64_t clocks) { charged.push_back(clocks); });
  charged.clear();
  Place(30, 1000);
  snes_advance_master_cycles(snes_, 100);
  Place(40, 0);
  snes_sync_master_clock(snes_, snes_->master_clock + 100);
  EXPECT_TRUE(charged.empty());
  // Switched off, HDMA takes no time from the CPU.
  g_snes_switches.hdma_cpu_charge = false;
  Place(50, 1000);
  snes_sync_master_clock(snes_, snes_->master_clock + 100);
  EXPECT_TRUE(charged.empty());
  g_snes_switches.hdma_cpu_charge = true;
}

// A short sync across a visible line's HDMA point: with no channel running
// HDMA the point does nothing, and the beam passes it in one quiet step (no
// line run); with a channel on the line runs there, at H = 1024.
TEST_F(Timing, AShortSyncPassesAnIdleHdmaPoint) {
  struct Case {
    const char* what;
    bool channel;
    int line, dot;
    uint32_t clocks;
    int end_line, end_dot;
    std::vector<int> hdma_lines;
  } cases[] = {
      {"idle point", false, 10, 1000, 100, 10, 1100, {}},
      {"a channel on", true, 10, 1000, 100, 10, 1100, {10}},
      {"vertical blank", true, 230, 1000, 100, 230, 1100, {}},
  };
  for (const Case& c : cases) {
    ResetCoreCalls();
    dma_set_hdma_active(snes_->dma, 2, c.channel);
    Place(c.line, c.dot);
    const uint64_t target = snes_->master_clock + c.clocks;
    snes_sync_master_clock(snes_, target);
    EXPECT_EQ(snes_->master_clock, target) << c.what;
    EXPECT_EQ(snes_->v_pos, c.end_line) << c.what;
    EXPECT_EQ(snes_->h_pos, c.end_dot) << c.what;
    std::vector<int> lines;
    for (const CoreCalls::Line& l : g_calls.hdma_lines) {
      EXPECT_EQ(l.h, 1024) << c.what;
      lines.push_back(l.v);
    }
    EXPECT_EQ(lines, c.hdma_lines) << c.what;
  }
  dma_set_hdma_active(snes_->dma, 2, 0);
}

// How far the beam may move on before anything happens on its way: to the
// HDMA point of a line while a channel runs HDMA, to the end of the line
// before the vertical blank's first, the next frame's or a timer IRQ's
// line, or to the first line end at or past `enough` clocks; nothing where
// the beam stands on an IRQ's line or the automatic read's start.
TEST_F(Timing, QuietClocksRunToTheBeamsNextStop) {
  constexpr uint32_t kLine = kSnesClocksPerLine, kFar = kSnesClocksPerFrame;
  struct Case {
    const char* what;
    int line, dot;
    bool channel;
    uint8_t h_irq, v_irq;
    uint16_t v_timer;
    uint32_t enough, quiet;
  } cases[] = {
      {"to the vertical blank", 10, 0, false, 0, 0, 0, kFar, (225 - 10) * kLine},
      {"to the next frame", 230, 100, false, 0, 0, 0, kFar, (262 - 230) * kLine - 100},
      {"the last line", 261, 1000, false, 0, 0, 0, kFar, kLine - 1000},
      {"the last visible line", 224, 5, false, 0, 0, 0, kFar, kLine - 5},
      {"enough at a line end", 10, 100, false, 0, 0, 0, kLine - 100, kLine - 100},
      {"enough inside a line", 10, 100, false, 0, 0, 0, kLine - 99, 2 * kLine - 100},
      {"enough three lines on", 10, 100, false, 0, 0, 0, 3000, 3 * kLine - 100},
      {"enough past the stop", 220, 0, false, 0, 0, 0, 20 * kLine, 5 * kLine},
      {"HDMA point ahead", 10, 200, true, 0, 0, 0, kFar, kSnesHdmaDot - 200},
      {"HDMA past the point", 10, 1100, true, 0, 0, 0, kFar, kLine - 1100 + kSnesHdmaDot},
      {"HDMA, enough this line", 10, 1100, true, 0, 0, 0, 100, kLine - 1100},
      {"HDMA before the blank", 224, 1100, true, 0, 0, 0, kFar, kLine - 1100},
      {"HDMA in the blank", 240, 0, true, 0, 0, 0, kFar, (262 - 240) * kLine},
      {"V-IRQ ahead", 10, 0, false, 0, 1, 100, kFar, (100 - 10) * kLine},
      {"V-IRQ behind", 120, 0, false, 0, 1, 100, kFar, (225 - 120) * kLine},
      {"V-IRQ past the blank", 10, 0, false, 0, 1, 240, kFar, (225 - 10) * kLine},
      {"V-IRQ on the next line", 99, 700, false, 0, 1, 100, kFar, kLine - 700},
      {"on the V-IRQ's line", 100, 0, false, 0, 1, 100, kFar, 0},
      {"H-IRQ: every line", 10, 300, false, 1, 0, 0, kFar, 0},
      {"H and V: the V line", 10, 300, false, 1, 1, 50, kFar, (50 - 10) * kLine - 300},
  };
  for (const Case& c : cases) {
    dma_set_hdma_active(snes_->dma, 2, c.channel);
    snes_->h_irq_enabled = c.h_irq;
    snes_->v_irq_enabled = c.v_irq;
    snes_->v_timer = c.v_timer;
    Place(c.line, c.dot);
    EXPECT_EQ(snes_beam_quiet_clocks(snes_, c.enough), c.quiet) << c.what;
  }
  dma_set_hdma_active(snes_->dma, 2, 0);
  snes_->h_irq_enabled = snes_->v_irq_enabled = 0;
}

// A walk of many lines: where no channel runs HDMA and no timer IRQ can
// fall on the lines it crosses, up to the vertical blank's first line or the
// next frame's, the beam is moved there at once; everything else walks stop
// by stop. Each walk against the same walk with every stop stepped.
// A walk while channels run HDMA, to the next line at most, takes the HDMA
// points and the line end in one step where neither line may raise a timer
// IRQ, and one in the vertical blank crosses its quiet lines at once; each
// must leave the machine (beam, HDMA lines run and where, the time charged,
// the automatic read's count) as the walk stop by stop, and the rest of the
// line it notes (in the vertical blank, the quiet lines up to the next
// frame's or a V-IRQ's) must hold for the syncs after it, the native code's
// charging catch-up among them. The charge hook moves the machine on by
// what it is charged, as a CPU's clock does.
TEST_F(Timing, AWalkWithHdmaRunningLeavesTheMachineAsSteppingIt) {
  DmaChannel* channels = snes_->dma->channels;
  static std::vector<uint64_t> charged;
  static void (*const hook)(Snes*, uint64_t) = [](Snes* snes, uint64_t clocks) {
    charged.push_back(clocks);
    snes_sync_master_clock(snes, snes->master_clock + clocks);
  };
  struct Case {
    const char* what;
    int line, dot;
    uint32_t clocks;
    uint8_t nmitimen = 0x00;
    uint16_t v_timer = 0x1FF, h_timer = 0x1FF;
    uint16_t joy_busy = 0;
    bool beam_runs_hdma = true;
  };
  const Case cases[] = {
      {"one clock short of the HDMA point", 20, 300, 723},
      {"to the HDMA point", 20, 300, 724},
      {"to the line's end", 20, 300, 1064},
      {"past the line's end", 20, 300, 1100},
      {"from past the point to the next line's point", 20, 1100, 264 + 1024},
      {"one clock short of the next line's point", 20, 1100, 264 + 1023},
      {"past the next line's point", 20, 1100, 264 + 1100},
      {"to the next line's last dot", 20, 1100, 264 + 1363},
      {"to the line after the next", 20, 1100, 264 + 1364},
      {"both points", 20, 1000, 364 + 1200},
      {"into the last visible line", 223, 500, 2000},
      {"into the vertical blank", 224, 500, 1000},
      {"an H-IRQ on every line", 20, 300, 1400, 0x10, 0x1FF, 300},
      {"a V-IRQ on the next line", 20, 1100, 800, 0x20, 21},
      {"a V-IRQ on a later line", 20, 1100, 1500, 0x20, 40},
      {"the automatic read busy on the way", 20, 1000, 1500, 0x00, 0x1FF, 0x1FF, 700},
      {"the picture runs the transfers", 20, 1000, 1500, 0x00, 0x1FF, 0x1FF, 0, false},
      {"across blank lines", 230, 500, 3 * 1364 + 77},
      {"across blank lines, the automatic read busy", 226, 10, 2 * 1364, 0x01, 0x1FF, 0x1FF, 3000},
      {"a V-IRQ's line in the blank ahead", 230, 500, 20 * 1364, 0x20, 240},
      {"to the next frame", 250, 500, 20 * 1364},
  };
  for (const Case& c : cases) {
    std::string runs[2];
    for (const bool quick : {false, true}) {
      g_snes_switches.beam_quiet_stretch = quick;
      snes_->master_clock = 0;
      snes_reset(snes_, 1);
      snes_->irq_count = snes_->irq_missed_frames = snes_->irq_late_count = snes_->irq_late_key = 0;
      snes_->irq_fired_this_frame = 0;
      snes_->irq_late_line = snes_->irq_late_by = 0;
      ResetCoreCalls();
      charged.clear();
      snes_set_master_clock_charge_hook(hook);
      for (int ch = 0; ch < 8; ch++) dma_set_hdma_active(snes_->dma, ch, false);
      dma_set_hdma_active(snes_->dma, 1, 1);
      channels[1].mode = 0;
      dma_set_hdma_active(snes_->dma, 4, 1);
      channels[4].mode = 3;
      channels[4].indirect = 1;
      snes_set_hdma_beam_enabled(snes_, c.beam_runs_hdma);
      snes_writeReg(snes_, 0x4200, c.nmitimen);
      snes_->v_timer = c.v_timer;
      snes_->h_timer = c.h_timer;
      Place(c.line, c.dot);
      snes_->master_clock = 5000000;
      snes_->auto_joy_timer = c.joy_busy;
      std::string& r = runs[quick];
      char line[256];
      const auto note = [&](const char* after) {
        std::snprintf(line, sizeof line, "%s: clock %llu beam %u:%u vblank %u nmi %u irq %u/%u late %u joy %u fields %d;",
                      after, static_cast<unsigned long long>(snes_->master_clock), snes_->v_pos, snes_->h_pos,
                      snes_->in_vblank, snes_->nmi_flag, snes_->irq_flag, snes_->irq_count, snes_->irq_late_count,
                      snes_->auto_joy_timer, g_calls.field_boundaries);
        r += line;
      };
      snes_sync_master_clock(snes_, snes_->master_clock + c.clocks);
      note("walk");
      // Inside the rest of the line the walk came to, then past it.
      snes_sync_master_clock_noting(snes_, snes_->master_clock + 40);
      note("in line");
      snes_sync_master_clock_noting(snes_, snes_->master_clock + 1300);
      note("past it");
      if (const uint64_t back = snes_sync_master_clock_charging(snes_, snes_->master_clock + 1300, hook))
        charged.push_back(back);
      note("charging");
      // Just past the next frame's first dot, and one clock short of it.
      snes_sync_master_clock_noting(snes_, snes_->master_clock + snes_master_clocks_until_line(snes_, 0) - 1);
      note("short of the frame");
      snes_sync_master_clock_noting(snes_, snes_->master_clock + 2);
      note("into the frame");
      r += " lines";
      for (const CoreCalls::Line& l : g_calls.hdma_lines) {
        std::snprintf(line, sizeof line, " %d:%d%s", l.v, l.h, l.runs ? "" : "-");
        r += line;
      }
      r += " charged";
      for (uint64_t n : charged) {
        std::snprintf(line, sizeof line, " %llu", static_cast<unsigned long long>(n));
        r += line;
      }
    }
    EXPECT_EQ(runs[1], runs[0]) << c.what;
  }
  for (int ch = 0; ch < 8; ch++) dma_set_hdma_active(snes_->dma, ch, false);
  snes_set_hdma_beam_enabled(snes_, 1);
  g_snes_switches.beam_quiet_stretch = true;
  snes_set_master_clock_charge_hook(nullptr);
}

TEST_F(Timing, AWalkAcrossQuietLinesLeavesTheMachineAsSteppingIt) {
  static std::vector<uint64_t> charged;
  struct Case {
    const char* what;
    int line, dot;
    uint32_t clocks;
    uint8_t nmitimen;
    uint16_t v_timer, h_timer;
    bool hdma, raster_irq;
    uint16_t joy_busy;
  };
  const Case cases[] = {
      {"visible lines", 20, 300, 50 * 1364 + 7, 0x00, 0x1FF, 0x1FF, false, true, 0},
      {"one clock short of the vertical blank", 20, 300, 205 * 1364 - 301, 0x00, 0x1FF, 0x1FF, false, true, 0},
      {"to the vertical blank's first dot", 20, 300, 205 * 1364 - 300, 0x01, 0x1FF, 0x1FF, false, true, 0},
      {"into the vertical blank, automatic read on", 200, 1100, 40 * 1364, 0x01, 0x1FF, 0x1FF, false, true, 0},
      {"from the vertical blank's first dot, automatic read on", 225, 0, 2 * 1364, 0x01, 0x1FF, 0x1FF, false, true, 0},
      {"the automatic read busy across blank lines", 226, 10, 3 * 1364 + 5, 0x01, 0x1FF, 0x1FF, false, true, 3000},
      {"across the frame's end", 240, 500, 30 * 1364, 0x00, 0x1FF, 0x1FF, false, true, 0},
      {"a V-IRQ's line ahead", 20, 300, 90 * 1364, 0x20, 100, 0x1FF, false, true, 0},
      {"a V-IRQ's line right after", 99, 1300, 2 * 1364, 0x20, 100, 0x1FF, false, true, 0},
      {"a V-IRQ's line passed", 20, 300, 90 * 1364, 0x20, 10, 0x1FF, false, true, 0},
      {"on a V-IRQ's line past its dot", 100, 700, 20 * 1364, 0x30, 100, 40, false, true, 0},
      {"a V- and H-IRQ ahead", 20, 300, 90 * 1364, 0x30, 100, 200, false, true, 0},
      {"an H-IRQ on every line", 20, 300, 10 * 1364, 0x10, 0x1FF, 200, false, true, 0},
      {"a V-IRQ's line in the vertical blank", 20, 300, 300 * 1364, 0x20, 240, 0x1FF, false, true, 0},
      {"two frames and a bit, automatic read on", 100, 100, 2 * 262 * 1364 + 500, 0x01, 0x1FF, 0x1FF, false, true, 0},
      {"a V-IRQ with the raster IRQ off", 20, 300, 90 * 1364, 0x20, 100, 0x1FF, false, false, 0},
      {"a channel running HDMA", 20, 300, 10 * 1364, 0x00, 0x1FF, 0x1FF, true, true, 0},
  };
  for (const Case& c : cases) {
    std::string runs[2];
    for (const bool quiet : {false, true}) {
      g_snes_switches.beam_quiet_stretch = quiet;
      snes_->master_clock = 0;
      snes_reset(snes_, 1);
      snes_->irq_count = snes_->irq_missed_frames = snes_->irq_late_count = snes_->irq_late_key = 0;
      snes_->irq_fired_this_frame = 0;
      snes_->irq_late_line = snes_->irq_late_by = 0;
      ResetCoreCalls();
      charged.clear();
      snes_set_master_clock_charge_hook([](Snes*, uint64_t clocks) { charged.push_back(clocks); });
      for (int ch = 0; ch < 8; ch++) dma_set_hdma_active(snes_->dma, ch, false);
      dma_set_hdma_active(snes_->dma, 1, c.hdma);
      snes_set_raster_irq_beam_enabled(c.raster_irq);
      snes_writeReg(snes_, 0x4200, c.nmitimen);
      snes_->v_timer = c.v_timer;
      snes_->h_timer = c.h_timer;
      Place(c.line, c.dot);
      snes_->master_clock = 5000000;
      snes_->auto_joy_timer = c.joy_busy;
      snes_sync_master_clock(snes_, snes_->master_clock + c.clocks);
      std::string& r = runs[quiet];
      char line[256];
      std::snprintf(line, sizeof line,
                    "clock %llu beam %u:%u vblank %u nmi %u irq %u/%u late %u %u:%u/%u joy %u fields %d inits %d lines",
                    static_cast<unsigned long long>(snes_->master_clock), snes_->v_pos, snes_->h_pos,
                    snes_->in_vblank, snes_->nmi_flag, snes_->irq_flag, snes_->irq_count, snes_->irq_late_count,
                    snes_->irq_late_line, snes_->irq_late_by, snes_->irq_missed_frames, snes_->auto_joy_timer,
                    g_calls.field_boundaries, g_calls.hdma_inits);
      r = line;
      for (const CoreCalls::Line& l : g_calls.hdma_lines)
        if (l.runs) {
          std::snprintf(line, sizeof line, " %d:%d", l.v, l.h);
          r += line;
        }
      r += " charged";
      for (uint64_t n : charged) {
        std::snprintf(line, sizeof line, " %llu", static_cast<unsigned long long>(n));
        r += line;
      }
    }
    EXPECT_EQ(runs[1], runs[0]) << c.what;
  }
  for (int ch = 0; ch < 8; ch++) dma_set_hdma_active(snes_->dma, ch, false);
  g_snes_switches.beam_quiet_stretch = true;
  snes_set_raster_irq_beam_enabled(1);
  snes_set_master_clock_charge_hook(nullptr);
}

TEST_F(Timing, HdmaEnableIsRecordedEverywhere) {
  Place(40, 0);
  snes_write(snes_, 0x00420C, 0x05);
  EXPECT_EQ(g_velkor_last_hdmaen, 0x05);
  ASSERT_EQ(g_calls.wlog_notes.size(), 1u);
  EXPECT_EQ(g_calls.wlog_notes[0].address, 0x420C);
  ASSERT_EQ(g_calls.raster_records.size(), 1u);
  EXPECT_EQ(g_calls.raster_records[0].scanline, 40);
  EXPECT_EQ(g_calls.raster_records[0].value, 0x05);
  EXPECT_EQ(g_calls.hdma_starts, std::vector<uint8_t>{0x05});
}

TEST_F(Timing, CounterLatchOnIoPortFallingEdge) {
  snes_writeReg(snes_, 0x4201, 0x80);
  EXPECT_TRUE(g_calls.ppu_reads.empty());
  snes_writeReg(snes_, 0x4201, 0x00);
  ASSERT_EQ(g_calls.ppu_reads.size(), 1u);
  EXPECT_EQ(g_calls.ppu_reads[0], 0x37);
  snes_writeReg(snes_, 0x4201, 0x00);
  EXPECT_EQ(g_calls.ppu_reads.size(), 1u);
  EXPECT_EQ(snes_readReg(snes_, 0x4213), 0x00);
  snes_writeReg(snes_, 0x4201, 0xC0);
  EXPECT_EQ(snes_readReg(snes_, 0x4213), 0xC0);
}

TEST_F(Timing, TimerRegistersAreNineBits) {
  snes_writeReg(snes_, 0x4207, 0x34);
  snes_writeReg(snes_, 0x4208, 0xFF);
  EXPECT_EQ(snes_->h_timer, 0x134);
  snes_writeReg(snes_, 0x4209, 0x12);
  snes_writeReg(snes_, 0x420A, 0x02);
  EXPECT_EQ(snes_->v_timer, 0x012);
}

// Results are there for the very next read: the model has no multiply or
// divide delay.
TEST_F(Timing, MultiplyAndDivideEveryOperand) {
  for (int a = 0; a < 256; a++) {
    snes_writeReg(snes_, 0x4202, uint8_t(a));
    for (int b = 0; b < 256; b++) {
      snes_writeReg(snes_, 0x4203, uint8_t(b));
      uint16_t product = uint16_t(snes_readReg(snes_, 0x4216) | snes_readReg(snes_, 0x4217) << 8);
      ASSERT_EQ(product, a * b) << a << " * " << b;
    }
  }
  for (uint32_t dividend = 0; dividend < 0x10000; dividend++) {
    snes_writeReg(snes_, 0x4204, uint8_t(dividend));
    snes_writeReg(snes_, 0x4205, uint8_t(dividend >> 8));
    for (int divisor = 0; divisor < 256; divisor++) {
      snes_writeReg(snes_, 0x4206, uint8_t(divisor));
      uint16_t quotient = uint16_t(snes_readReg(snes_, 0x4214) | snes_readReg(snes_, 0x4215) << 8);
      uint16_t remainder = uint16_t(snes_readReg(snes_, 0x4216) | snes_readReg(snes_, 0x4217) << 8);
      uint16_t want_q = divisor ? uint16_t(dividend / divisor) : 0xFFFF;
      uint16_t want_r = divisor ? uint16_t(dividend % divisor) : uint16_t(dividend);
      if (quotient != want_q || remainder != want_r) {
        FAIL() << dividend << " / " << divisor << " gave " << quotient << " r " << remainder;
      }
    }
  }
}

TEST_F(Timing, ApuCatchUpRunsTheWholeClocksOwed) {
  uint64_t calls0, cycles0;
  snes_catchup_stats(&calls0, &cycles0);
  snes_->apu_owed = 12.5;
  EXPECT_EQ(snes_catchupApu(snes_), 0.5);
  EXPECT_EQ(g_calls.apu_cycles, 12u);
  snes_->apu_owed = 50000;  // a debt is paid at most 10000 clocks at a time
  EXPECT_EQ(snes_catchupApu(snes_), 0.0);
  EXPECT_EQ(g_calls.apu_cycles, 10012u);
  snes_->apu_owed = -3;
  EXPECT_EQ(snes_catchupApu(snes_), 0.0);
  uint64_t calls, cycles;
  snes_catchup_stats(&calls, &cycles);
  EXPECT_EQ(calls - calls0, 3u);
  EXPECT_EQ(cycles - cycles0, 10012u);
}

TEST_F(Timing, UnmappedRegistersReadZero) {
  for (uint16_t address : {0x4100, 0x4201, 0x4202, 0x420B, 0x421F + 1, 0x4015})
    EXPECT_EQ(snes_readReg(snes_, address), 0) << std::hex << address;
}

}  // namespace
