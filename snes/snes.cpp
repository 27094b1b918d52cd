// The SNES machine: timing, interrupts and bus.
//
// Index
//   [SECTION] Process-wide state
//   [SECTION] Life cycle
//   [SECTION] Beam stepping
//   [SECTION] Clock, planning and APU catch-up
//   [SECTION] Work RAM and the APU ports
//   [SECTION] Bus
//   [SECTION] CPU I/O registers
//   [SECTION] Snapshot
#include "snes/snes.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "base/host_services.h"
#include "base/ppu_dma_trace.h"
#include "base/state_stream.h"
#include "snes/apu.h"
#include "snes/beam_stretch.h"
#include "snes/cart.h"
#include "snes/cpu.h"
#include "snes/dma.h"
#include "snes/general_dma_one.h"
#include "snes/joypad.h"
#include "snes/machine_state.h"
#include "snes/ppu.h"
#include "snes/snes_switches.h"

//-----------------------------------------------------------------------------
// [SECTION] Process-wide state
//-----------------------------------------------------------------------------

Snes* g_snes = nullptr;
uint32_t g_interp_apu_driving = 0;
// The quiet stretch (g_snes_quiet) is defined with the machine-wide state
// the runtime shares (snes/ppu_raster.cpp): the kit's catch-up answers a
// sync inside it in line.
// Past the quiet stretch, while no channel runs HDMA, the lines up to the
// next one whose start may do more than move the beam (the vertical blank's
// first line, the next frame's, a line a V-IRQ may fire on) are quiet too:
// the first clock past them, noted with the stretch (`lines_end`; no
// further than its `until` where there are none). A noting sync crosses
// them out of line, the beam's line and dot worked out at once, and notes
// the rest of the line it comes to (snes_sync_in_stretch). Forgetting the
// stretch forgets them.
constinit MachineState g_machine;

namespace {

constexpr uint32_t kCurrentVersion = 10;
constexpr uint32_t kLastDot = kSnesClocksPerLine - 1;  // 1363
constexpr uint32_t kLastLine = kSnesLinesPerFrame - 1;  // 261
constexpr uint32_t kLastVisibleLine = kSnesVblankLine - 1;  // 224

bool reg_trace() { return snes_switches().reg_trace; }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Life cycle
//-----------------------------------------------------------------------------

Snes* snes_init(uint8_t* wram) {
  Snes* snes = static_cast<Snes*>(calloc(1, sizeof(Snes)));
  if (!snes) return nullptr;
  snes_forget_quiet();  // a machine freed at this address left its line
  snes->wram = wram;
  snes->wram_written = &snes->wram_written_own;
  written_mark_all(snes->wram_written);
  snes->cpu = cpu_init();
  snes->apu = apu_init();
  snes->dma = dma_init(snes);
  snes->ppu = ppu_init();
  snes->cart = cart_init(snes);
  if (!snes->cpu || !snes->apu || !snes->dma || !snes->ppu || !snes->cart) {
    snes_free(snes);
    return nullptr;
  }
  snes->pad1_buttons = 0;
  snes->pad2_buttons = 0;
  ppu_set_machine(&g_snes);
  return snes;
}

void snes_reset(Snes* snes, int clear_wram) {
  if (!snes) return;
  snes_forget_quiet();
  cart_reset(snes->cart);
  g_machine.hdma_owed = 0;
  cpu_reset(snes->cpu);
  apu_reset(snes->apu);
  dma_reset(snes->dma);
  ppu_reset(snes->ppu);
  ppu_rasterReset();
  g_velkor_last_hdmaen = 0;  // the reset clears HDMAEN; an earlier program's value must not reach the picture
  if (clear_wram && snes->wram) memset(snes->wram, 0, kSnesWramSize);
  if (snes->wram_written) written_mark_all(snes->wram_written);
  snes->joy_strobe = 0;
  snes->joy_bit_count[0] = snes->joy_bit_count[1] = 0;
  snes->joy_latch[0] = snes->joy_latch[1] = 0;
  snes->wram_port_addr = 0;
  snes->nmi_flag = 0;
  snes->h_pos = 0;
  snes->v_pos = 0;
  snes->apu_owed = 0;
  snes->h_irq_enabled = snes->v_irq_enabled = snes->nmi_enabled = 0;
  snes->in_nmi = 0;
  snes->irq_flag = 0;
  snes->in_vblank = 0;
  snes->auto_joy_enabled = 0;
  snes->auto_joy_timer = 0;
  snes->h_timer = 0x1FF;
  snes->v_timer = 0x1FF;
  joypad_reset_state();
  snes->io_port_latch = 0;
  snes->mul_a = 0xFF;
  snes->mul_result = 0xFE01;
  snes->dividend = 0xFFFF;
  snes->div_result = 0x0101;
}

void snes_free(Snes* snes) {
  if (!snes) return;
  snes_forget_quiet();
  cpu_free(snes->cpu);
  apu_free(snes->apu);
  dma_free(snes->dma);
  ppu_free(snes->ppu);
  cart_free(snes->cart);
  if (g_snes == snes) g_snes = nullptr;
  free(snes);
}

void snes_set_hdma_beam_enabled(Snes* snes, int enabled) {
  if (snes) snes->hdma_beam_off = !enabled;
}
void snes_set_raster_irq_beam_enabled(int enabled) {
  g_machine.raster_irq_beam_off = !enabled;
  snes_forget_quiet();
}
void snes_set_beam_clock_driven(int flag) { g_machine.beam_clock_driven = flag != 0; }
int snes_beam_clock_driven() { return g_machine.beam_clock_driven; }
void snes_beam_hold(int flag) {
  g_machine.beam_hold = uint32_t(flag);
  snes_forget_quiet();
}
void snes_set_master_clock_charge_hook(void (*fn)(Snes*, uint64_t)) { g_machine.master_clock_charge_hook = fn; }
void snes_set_wram_write_log_hook(void (*fn)(uint32_t, uint8_t, const char*)) { g_machine.wram_write_log_hook = fn; }
void snes_set_apu_port_layer(const SnesApuPortLayer* layer) { g_machine.apu_port_layer = layer; }

//-----------------------------------------------------------------------------
// [SECTION] Beam stepping
//-----------------------------------------------------------------------------
// The beam moves in steps that end at H = 1024 of a visible line (HDMA) or
// at the end of a line, so every event happens at a step boundary. A timer
// IRQ ends the stepping early with the beam one dot past its target.

namespace {

inline void count_down_auto_joy(Snes* snes, uint32_t clocks) {
  if (snes->auto_joy_timer)
    snes->auto_joy_timer = clocks >= snes->auto_joy_timer ? 0 : uint16_t(snes->auto_joy_timer - clocks);
}

inline void start_vblank(Snes* snes) {
  snes->nmi_flag = 1;
  ppu_rasterFieldBoundary();
}

// No channel runs HDMA: a visible line's HDMA point then does nothing (no
// transfer, no time taken), as snes_beam_quiet_clocks plans it. The DMA
// unit keeps a summary of its channels' switches.
inline bool hdma_point_idle(const Snes* snes) {
  const Dma* const dma = snes->dma;
  return dma && !dma->hdma_enabled;
}

// A timer IRQ may fire on line v.
inline bool irq_line(const Snes* snes, uint32_t v) {
  return !g_machine.raster_irq_beam_off && (snes->h_irq_enabled || snes->v_irq_enabled) &&
         (!snes->v_irq_enabled || snes->v_timer == v);
}
// The beam at (h, v) may move on quietly: no automatic read starts there
// and no timer IRQ can fall on its line.
inline bool quiet_at(const Snes* snes, uint32_t h, uint32_t v) {
  return !(snes->auto_joy_enabled && v == kSnesVblankLine && h == 0) && !irq_line(snes, v);
}

// The quiet lines from line v on, where no timer IRQ can fall (the caller
// has seen that none falls on v, so only a V-IRQ's line can follow): the
// line whose start ends them - the vertical blank's first line, the next
// frame's (262), or the line a V-IRQ may fire on. While no channel runs
// HDMA, moving the beam short of that line's start only moves it: the HDMA
// points do nothing and the line ends only count the line, the automatic
// read starting at the first of them at the earliest.
inline uint32_t quiet_lines_stop(const Snes* snes, uint32_t v) {
  uint32_t stop = v <= kLastVisibleLine ? kSnesVblankLine : kSnesLinesPerFrame;
  if (!g_machine.raster_irq_beam_off && snes->v_irq_enabled && snes->v_timer > v && snes->v_timer < stop)
    stop = snes->v_timer;
  return stop;
}

// A walk that ends inside the quiet lines (quiet_lines_stop), the caller
// having seen that no channel runs HDMA: false, changing nothing, otherwise.
inline bool walk_quiet_lines(Snes* snes, uint32_t clocks) {
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  if (h >= kSnesClocksPerLine || v >= kSnesLinesPerFrame || !quiet_at(snes, h, v)) return false;
  if (clocks >= (quiet_lines_stop(snes, v) - v) * kSnesClocksPerLine - h) return false;
  snes_move_across_quiet_lines(snes, h, v, clocks);
  return true;
}

// The common case of a short step: it ends before the beam's next stop (the
// HDMA point while a channel runs HDMA, or the line end), starts no
// automatic read and no timer IRQ can fall on this line. Answers false,
// changing nothing, otherwise.
inline bool beam_quiet_step(Snes* snes, uint32_t clocks) {
  uint32_t h = snes->h_pos, v = snes->v_pos;
  uint32_t stop = (v <= kLastVisibleLine && h < kSnesHdmaDot) ? kSnesHdmaDot : kSnesClocksPerLine;
  if (clocks >= stop - h &&
      (stop == kSnesClocksPerLine || clocks >= kSnesClocksPerLine - h || !hdma_point_idle(snes)))
    return false;
  if (!quiet_at(snes, h, v)) return false;
  count_down_auto_joy(snes, clocks);
  snes->h_pos = uint16_t(h + clocks);
  snes->in_vblank = v > kLastVisibleLine;
  return true;
}

uint32_t beam_walk(Snes* snes, uint32_t clocks);

// The master clocks a visible line's HDMA takes: the line's overhead and
// each enabled channel's share; 0 without an enabled channel. The frame
// drivers run the transfers themselves later (with the picture), but their
// time falls here.
uint32_t hdma_line_clocks(const Snes* snes) {
  uint32_t sum = 0;
  for (uint32_t rest = snes->dma->hdma_enabled; rest; rest &= rest - 1)
    sum += dma_hdma_channel_clocks(snes->dma->channels[__builtin_ctz(rest)]);
  return sum ? sum + kSnesHdmaLineOverhead : 0;
}

// A visible line's HDMA holds the cartridge's bus while it reads the A bus
// (the picture may run the transfers themselves later; their time is here):
// the line's overhead, then each enabled channel's share (8 clocks, 8 a
// byte of its unit, 16 for an indirect table's data address) with its
// source on the bus. A coprocessor that shares the cartridge's memories
// (the SA-1) catches up to the transfer point with the CPU's address and
// through the shares with the channels'; the CPU's address is put back.
void hdma_takes_cart_bus(Snes* snes, uint64_t at) {
  Cart* cart = snes->cart;
  const DmaChannel* channels = snes->dma->channels;
  const uint8_t active = snes->dma->hdma_enabled;
  if (!active) return;
  const uint32_t cpu_bus = cart->cpu_bus_addr;
  at += kSnesHdmaLineOverhead;
  cart_sync_coprocessors(cart, at);
  for (int c = 0; c < 8; c++) {
    if (!(active >> c & 1)) continue;
    const DmaChannel& ch = channels[c];
    const uint32_t cost = dma_hdma_channel_clocks(ch);
    if (ch.indirect) cart_note_cpu_bus(cart, ch.ind_bank, ch.size);
    else cart_note_cpu_bus(cart, ch.a_bank, ch.table_addr);
    at += cost;
    cart_sync_coprocessors(cart, at);
  }
  cart->cpu_bus_addr = cpu_bus;
}

// A visible line's HDMA point (H = 1024 of line v), `dot` master clocks
// from the first dot of the line the walk started on and `from` past the
// walk's start: the beam's own transfers and the line's time owed, as the
// stop-by-stop walk runs them.
inline void hdma_point(Snes* snes, uint32_t v, uint32_t from) {
  uint32_t hdma;
  if (!snes->hdma_beam_off) {
    snes->h_pos = uint16_t(kSnesHdmaDot);
    snes->v_pos = uint16_t(v);
    hdma = dma_doHdma_clocks(snes->dma);
  } else {
    hdma = hdma_line_clocks(snes);
  }
  if (hdma) {
    if (snes_switches().hdma_cpu_charge) g_machine.hdma_owed += hdma;
    if (snes->cart && snes->cart->sa1) hdma_takes_cart_bus(snes, snes->master_clock + from);
  }
}

// Whether a walk of `clocks` from the beam's place ends in its visible line
// or the next, that next visible too, with no timer IRQ on either.
inline bool walk_stays_in_visible_lines(const Snes* snes, uint32_t clocks) {
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  const uint32_t pos = h + clocks;  // from the first dot of line v
  return !(v > kLastVisibleLine || h >= kSnesClocksPerLine || pos >= 2 * kSnesClocksPerLine || irq_line(snes, v) ||
           (pos >= kSnesClocksPerLine && (v == kLastVisibleLine || irq_line(snes, v + 1))));
}
// The end of such a walk: the beam at `pos` dots from line v's first dot
// (v or the next), and the rest of the line it comes to, up to its HDMA
// point or its end, quiet (SnesQuietStretch; the walk's caller adds the
// clocks to the master clock). Its HDMA point is a stop, so no quiet lines
// follow.
inline void walk_lands(Snes* snes, uint32_t clocks, uint32_t pos, uint32_t v) {
  const uint32_t nh = pos >= kSnesClocksPerLine ? pos - kSnesClocksPerLine : pos;
  const uint32_t nv = pos >= kSnesClocksPerLine ? v + 1 : v;
  snes->h_pos = uint16_t(nh);
  snes->v_pos = uint16_t(nv);
  snes->in_vblank = 0;
  if (!g_machine.beam_hold) {
    const uint64_t line_start = snes->master_clock + clocks - nh;
    const uint64_t until = line_start + (nh < kSnesHdmaDot ? kSnesHdmaDot : kSnesClocksPerLine);
    g_snes_quiet = SnesQuietStretch{snes, line_start, until, until, uint16_t(nv)};
  }
}

// A walk while a channel runs HDMA from a visible line to the next one at
// most, that next line visible too, where no timer IRQ can fall on either:
// the HDMA points on the way and the line end in one step (the next line's
// start only counts the line). False, changing nothing, where the walk
// must go stop by stop.
inline bool walk_across_line(Snes* snes, uint32_t clocks) {
  if (!walk_stays_in_visible_lines(snes, clocks)) return false;
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  const uint32_t pos = h + clocks;
  uint32_t at = h;
  if (h < kSnesHdmaDot && pos >= kSnesHdmaDot) {
    count_down_auto_joy(snes, kSnesHdmaDot - h);
    at = kSnesHdmaDot;
    hdma_point(snes, v, at - h);
  }
  if (pos >= kSnesClocksPerLine + kSnesHdmaDot) {
    count_down_auto_joy(snes, kSnesClocksPerLine + kSnesHdmaDot - at);
    at = kSnesClocksPerLine + kSnesHdmaDot;
    hdma_point(snes, v + 1, at - h);
  }
  count_down_auto_joy(snes, pos - at);
  walk_lands(snes, clocks, pos, v);
  return true;
}

// The master clocks each visible line's HDMA point takes where it does
// nothing else: every enabled channel's table has ended (or the beam runs
// no transfers), the line's time as the DMA unit last worked it out still
// holds for the switches and modes, no coprocessor shares the cartridge's
// bus, and the CPU pays the time. 0 elsewhere (and with no channel enabled,
// where the point does nothing at all).
inline uint32_t hdma_point_fixed_clocks(const Snes* snes) {
  const Dma* const dma = snes->dma;
  if (!dma) return 0;
  const uint32_t enabled = dma->hdma_enabled;
  if (!enabled || ((enabled & dma->hdma_running) && !snes->hdma_beam_off) || dma->hdma_line_clocks_for != enabled ||
      dma->hdma_line_clocks_at != g_dma_mode_changes || (snes->cart && snes->cart->sa1) ||
      !snes_switches().hdma_cpu_charge || !snes_switches().beam_quiet_stretch)
    return 0;
  return dma->hdma_line_clocks;
}

// walk_across_line where the HDMA points on the way take a fixed time
// (hdma_point_fixed_clocks): the points' time added to what the CPU owes,
// the beam moved at once. False, changing nothing, elsewhere.
// The visible lines' HDMA points a walk such as walk_stays_in_visible_lines
// allows crosses, from dot `h` to `pos` dots from its line's first.
inline uint32_t hdma_points_crossed(uint32_t h, uint32_t pos) {
  return uint32_t(h < kSnesHdmaDot && pos >= kSnesHdmaDot) + uint32_t(pos >= kSnesClocksPerLine + kSnesHdmaDot);
}
inline bool walk_across_fixed_line(Snes* snes, uint32_t clocks) {
  if (!walk_stays_in_visible_lines(snes, clocks)) return false;
  const uint32_t point = hdma_point_fixed_clocks(snes);
  if (!point) return false;
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  const uint32_t pos = h + clocks;
  g_machine.hdma_owed += uint64_t(hdma_points_crossed(h, pos)) * point;
  count_down_auto_joy(snes, clocks);
  walk_lands(snes, clocks, pos, v);
  return true;
}

// A walk in the vertical blank while a channel runs HDMA: its lines have no
// HDMA point, so the quiet lines up to the next frame's (or a V-IRQ's) are
// crossed at once as where no channel runs HDMA, and the rest of the line
// the walk comes to is noted. False, changing nothing, elsewhere.
inline bool walk_blank_lines(Snes* snes, uint32_t clocks) {
  if (snes->v_pos <= kLastVisibleLine || !walk_quiet_lines(snes, clocks)) return false;
  if (!g_machine.beam_hold) {
    const uint32_t v = snes->v_pos;
    const uint64_t line_start = snes->master_clock + clocks - snes->h_pos;
    const uint64_t lines_end = line_start + uint64_t(quiet_lines_stop(snes, v) - v) * kSnesClocksPerLine;
    g_snes_quiet = SnesQuietStretch{snes, line_start, line_start + kSnesClocksPerLine, lines_end, uint16_t(v)};
  }
  return true;
}

// Steps the beam by up to `clocks` master clocks; returns the clocks consumed.
inline uint32_t beam_step(Snes* snes, uint32_t clocks) {
  if (!clocks) return 0;
  if (beam_quiet_step(snes, clocks)) return clocks;
  return beam_walk(snes, clocks);
}

// The general walk, step by step from one stop of the beam to the next.
__attribute__((noinline)) uint32_t beam_walk(Snes* snes, uint32_t clocks) {
  // No channel runs HDMA for the whole walk (nothing on the way switches
  // one on): the quiet lines between its stops are crossed at once, up to
  // the start of the last one before the next line whose start does more.
  // (With the quiet stretch switched off, for comparisons, every walk goes
  // stop by stop.)
  const bool quick = snes_switches().beam_quiet_stretch;
  const bool idle = quick && hdma_point_idle(snes);
  if (idle ? walk_quiet_lines(snes, clocks) : quick && (walk_across_line(snes, clocks) || walk_blank_lines(snes, clocks)))
    return clocks;
  uint32_t h = snes->h_pos, v = snes->v_pos;
  uint32_t consumed = 0;
  // The time a visible line's HDMA takes where the beam runs no transfers,
  // worked out at the first HDMA point: nothing on the way changes which
  // channels run HDMA or their modes (~0u: not yet). The beam's own
  // transfers answer it as they run.
  uint32_t line_hdma = idle ? 0 : ~0u;
  while (consumed < clocks) {
    if (idle && h < kSnesClocksPerLine && quiet_at(snes, h, v)) {
      const uint32_t last = quiet_lines_stop(snes, v) - 1;
      if (v < last) {
        const uint32_t n = std::min((last - v) * kSnesClocksPerLine - h, clocks - consumed);
        const uint32_t pos = h + n, lines = pos / kSnesClocksPerLine;
        count_down_auto_joy(snes, n);
        h = pos - lines * kSnesClocksPerLine;
        v += lines;
        consumed += n;
        if (consumed == clocks) break;
      }
    }
    uint32_t left = clocks - consumed;
    uint32_t step = (v <= kLastVisibleLine && h < kSnesHdmaDot) ? kSnesHdmaDot - h : kSnesClocksPerLine - h;
    if (step > left) step = left;

    if (v == kSnesVblankLine && h == 0 && snes->auto_joy_enabled) {
      snes->auto_joy_timer = kSnesAutoJoyClocks;
      joypad_auto_read(snes);
    }
    count_down_auto_joy(snes, step);

    if (!g_machine.raster_irq_beam_off && (snes->h_irq_enabled || snes->v_irq_enabled) &&
        (!snes->v_irq_enabled || snes->v_timer == v)) {
      uint32_t target = snes->h_irq_enabled ? uint32_t(snes->h_timer) * 4 : 0;
      if (target <= kLastDot) {
        if (h > target) {
          uint32_t key = target | v << 16;
          if (!snes->irq_fired_this_frame && key != snes->irq_late_key) {
            snes->irq_late_count++;
            snes->irq_late_key = key;
            snes->irq_late_line = uint16_t(v);
            snes->irq_late_by = uint16_t(h - target);
          }
        } else if (target < h + step) {
          snes->irq_flag = 1;
          snes->irq_count++;
          snes->irq_fired_this_frame = 1;
          consumed += target + 1 - h;
          snes->h_pos = uint16_t(target + 1);
          snes->v_pos = uint16_t(v);
          snes->in_vblank = v > kLastVisibleLine;
          return consumed;
        }
      }
    }

    h += step;
    consumed += step;
    if (h == kSnesHdmaDot && v <= kLastVisibleLine) {
      uint32_t hdma;
      if (!snes->hdma_beam_off) {
        snes->h_pos = uint16_t(h);
        snes->v_pos = uint16_t(v);
        hdma = dma_doHdma_clocks(snes->dma);
      } else {
        if (line_hdma == ~0u) line_hdma = hdma_line_clocks(snes);
        hdma = line_hdma;
      }
      if (hdma) {
        if (snes_switches().hdma_cpu_charge) g_machine.hdma_owed += hdma;
        if (snes->cart && snes->cart->sa1) hdma_takes_cart_bus(snes, snes->master_clock + consumed);
      }
    }
    if (h > kLastDot) {
      h = 0;
      v++;
      snes->h_pos = 0;
      snes->v_pos = uint16_t(v);
      if (v == kSnesVblankLine) {
        start_vblank(snes);
      } else if (v > kLastLine) {
        v = 0;
        snes->v_pos = 0;
        snes->nmi_flag = 0;
        if (!snes->hdma_beam_off) dma_initHdma(snes->dma);
        if ((snes->h_irq_enabled || snes->v_irq_enabled) && !snes->irq_fired_this_frame) {
          snes->irq_missed_frames++;
          snes->irq_missed_vtimer = snes->v_timer;
        }
        snes->irq_fired_this_frame = 0;
      }
    }
  }
  snes->h_pos = uint16_t(h);
  snes->v_pos = uint16_t(v);
  snes->in_vblank = v > kLastVisibleLine;
  return consumed;
}

// Steps the beam by a 64-bit amount in 32-bit chunks, adding what is consumed
// to the master clock. With `stop_at_irq` a chunk cut short by a timer IRQ
// ends the walk; otherwise the whole amount is stepped.
void step_and_clock(Snes* snes, uint64_t clocks, bool stop_at_irq) {
  while (clocks) {
    uint32_t chunk = clocks > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(clocks);
    uint32_t done = beam_step(snes, chunk);
    snes->master_clock += done;
    clocks -= done;
    if (stop_at_irq && done < chunk) return;
  }
}

// A polling read of $4212 on a beam that does not follow the guest clock:
// the beam creeps 64 clocks so a wait loop sees it move. Only vertical-blank
// start, the automatic read and the frame wrap happen on the way.
void nudge_beam(Snes* snes) {
  snes_forget_quiet();  // the beam moves without the clock
  uint32_t h = snes->h_pos, v = snes->v_pos, left = 64;
  while (left) {
    if (v == kSnesVblankLine && h == 0 && snes->auto_joy_enabled) {
      snes->auto_joy_timer = kSnesAutoJoyClocks;
      joypad_auto_read(snes);
    }
    uint32_t step = kSnesClocksPerLine - h;
    if (step > left) step = left;
    count_down_auto_joy(snes, step);
    h += step;
    left -= step;
    if (h > kLastDot) {
      h = 0;
      v++;
      snes->h_pos = 0;
      snes->v_pos = uint16_t(v);
      if (v == kSnesVblankLine) {
        start_vblank(snes);
      } else if (v > kLastLine) {
        v = 0;
        snes->nmi_flag = 0;
        snes->irq_fired_this_frame = 0;
      }
    }
  }
  snes->h_pos = uint16_t(h);
  snes->v_pos = uint16_t(v);
  snes->in_vblank = v > kLastVisibleLine;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Clock, planning and APU catch-up
//-----------------------------------------------------------------------------

uint64_t snes_advance_master_cycles(Snes* snes, uint32_t clocks) {
  if (!snes) return 0;
  snes->master_clock += beam_step(snes, clocks);
  g_machine.hdma_owed = 0;  // the machine moves on its own: no CPU waits for it
  return snes->master_clock;
}

namespace {

// The CPU pays the HDMA time the sync passed; its clock moves on by that
// much, and the machine with it (which may pass another line's HDMA, paid
// in turn). Without a charge hook no CPU keeps time and nothing is paid.
void pay_hdma(Snes* snes) {
  while (g_machine.hdma_owed) {
    const uint64_t owed = g_machine.hdma_owed;
    g_machine.hdma_owed = 0;
    if (!g_machine.master_clock_charge_hook) return;
    g_machine.master_clock_charge_hook(snes, owed);
  }
}

// The general walk of a sync that passes one of the beam's stops.
// The quiet step has refused the first chunk already (it refuses any step
// of a line or more), so the walk takes it at once.
__attribute__((noinline)) void sync_walk_general(Snes* snes, uint64_t delta) {
  const uint32_t chunk = delta > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(delta);
  if (__builtin_expect(snes->h_pos < kSnesClocksPerLine, 1)) {
    const uint32_t done = beam_walk(snes, chunk);
    snes->master_clock += done;
    if (done == chunk && delta > chunk) step_and_clock(snes, delta - chunk, true);
  } else {
    step_and_clock(snes, delta, true);
  }
  if (g_machine.hdma_owed) pay_hdma(snes);
}

// A sync that passes one of the beam's stops; out of line, so that the quiet
// steps save no registers. Most of these, while HDMA runs, cross a visible
// line's HDMA point after the channels' tables have ended: that point takes
// a fixed time, paid here without the general walk (which saves more).
__attribute__((noinline)) void sync_walk_far(Snes* snes, uint64_t delta) {
  if (delta < 2 * kSnesClocksPerLine && walk_across_fixed_line(snes, uint32_t(delta))) {
    snes->master_clock += delta;
    pay_hdma(snes);
    return;
  }
  sync_walk_general(snes, delta);
}

}  // namespace

namespace {
// The quiet rest of the line the beam stands on (SnesQuietStretch): up to
// the line's HDMA point on a visible line while a channel runs HDMA (its
// table may end or start on the way, which no register write of the CPU
// tells), else up to its end - a change of the HDMA switches drops the
// stretch (start_hdma, snes/dma.cpp); none on a line where a timer IRQ may
// fire or at the dot that starts the automatic read.
void note_quiet(Snes* snes) {
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  if (!snes_switches().beam_quiet_stretch || h >= kSnesClocksPerLine) return;
  if (!quiet_at(snes, h, v)) return;
  const uint64_t line_start = snes->master_clock - h;
  // While a channel runs HDMA no quiet lines follow a visible line (every
  // visible line's HDMA point is a stop), so a sync past the stretch walks
  // at once; the vertical blank's lines have no HDMA point (walk_blank_lines).
  if (!hdma_point_idle(snes) && v <= kLastVisibleLine) {
    const uint64_t until = line_start + (h < kSnesHdmaDot ? kSnesHdmaDot : kSnesClocksPerLine);
    g_snes_quiet = SnesQuietStretch{snes, line_start, until, until, uint16_t(v)};
    return;
  }
  const uint64_t lines_end = line_start + uint64_t(quiet_lines_stop(snes, v) - v) * kSnesClocksPerLine;
  g_snes_quiet = SnesQuietStretch{snes, line_start, line_start + kSnesClocksPerLine, lines_end, uint16_t(v)};
}

}  // namespace

namespace {
__attribute__((always_inline)) inline void sync_walk(Snes* snes, uint64_t target) {
  if (!snes || g_machine.beam_hold) return;
  uint64_t now = snes->master_clock;
  if (target <= now) {
    snes->master_clock = target;
    snes_forget_quiet();
    return;
  }
  uint64_t delta = target - now;
  if (delta < kSnesClocksPerLine && beam_quiet_step(snes, uint32_t(delta))) {
    snes->master_clock = target;
    return;
  }
  sync_walk_far(snes, delta);
}
}  // namespace

void snes_sync_master_clock_walk(Snes* snes, uint64_t target) { sync_walk(snes, target); }

void snes_sync_master_clock_linked(void* machine, uint64_t target) {
  Snes* const snes = static_cast<Snes*>(machine);
  if (snes && snes->master_clock == target) return;
  sync_walk(snes, target);
}

namespace {
// The noting sync's walk, out of line, so that a sync inside the stretch
// saves no registers.
__attribute__((noinline)) void sync_noting_walk(Snes* snes, uint64_t target) {
  snes_sync_master_clock_walk(snes, target);
  if (!g_machine.beam_hold) note_quiet(snes);
}
}  // namespace

bool snes_sync_master_clock_stretch(Snes* snes, uint64_t target) { return snes_sync_in_stretch(snes, target); }

namespace {
// The HDMA time a walk passed paid through the charge hook, out of line so
// that the walk's own way saves no registers: nothing left for the caller.
__attribute__((noinline)) uint64_t paid_through_hook(Snes* snes) {
  pay_hdma(snes);
  return 0;
}
// The sync the walk below refuses, the same way out.
__attribute__((noinline)) uint64_t synced_walking(Snes* snes, uint64_t target) {
  sync_walk(snes, target);
  return 0;
}
}  // namespace

// The sync's far way where it crosses a visible line's HDMA point (or the
// line's end past it) with the points' time fixed: short of the point the
// quiet step takes the sync, and with a channel enabled the quiet step
// refuses any step that reaches the point, so this is the walk the sync
// makes there (any other sync walks as the sync does). Its payment moves
// the CPU's clock on from `target` and the machine to it: inside the rest
// of the line the walk comes to, as the hook's sync there moves it, the
// beam is moved on at once.
uint64_t snes_sync_master_clock_charging(Snes* snes, uint64_t target, void (*charge)(Snes*, uint64_t)) {
  const uint64_t now = snes->master_clock;
  if (target <= now || target - now >= 2 * kSnesClocksPerLine || g_machine.beam_hold || g_machine.hdma_owed ||
      g_machine.master_clock_charge_hook != charge)
    return synced_walking(snes, target);
  // In the vertical blank no HDMA point lies on the way: the quiet lines the
  // last walk noted there are crossed as the noting sync crosses them.
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  if (v > kLastVisibleLine) return snes_sync_in_stretch(snes, target) ? 0 : synced_walking(snes, target);
  // walk_across_fixed_line, with the points' time and the move after it
  // worked out together: the beam comes to line v or the next, whose rest
  // up to its HDMA point or its end is noted (walk_lands).
  const uint32_t clocks = uint32_t(target - now), pos = h + clocks;
  if (pos < (h < kSnesHdmaDot ? kSnesHdmaDot : kSnesClocksPerLine) || !walk_stays_in_visible_lines(snes, clocks))
    return synced_walking(snes, target);
  const uint32_t point = hdma_point_fixed_clocks(snes);
  if (!point) return synced_walking(snes, target);
  const uint32_t owed = hdma_points_crossed(h, pos) * point;
  walk_lands(snes, clocks, pos, v);
  // The points' time paid by the machine itself where the move to the clock
  // after it stays inside that rest, else through the hook.
  const bool in_line = owed && target + owed < g_snes_quiet.until;
  const uint32_t moved = in_line ? owed : 0;
  count_down_auto_joy(snes, clocks + moved);
  snes->h_pos = uint16_t(snes->h_pos + moved);
  snes->master_clock = target + moved;
  if (in_line || !owed) return moved;
  g_machine.hdma_owed = owed;
  return paid_through_hook(snes);
}

void snes_sync_master_clock_noting(Snes* snes, uint64_t target) {
  if (!snes) return;
  if (snes_sync_in_stretch(snes, target) || snes->master_clock == target) return;
  sync_noting_walk(snes, target);
}

uint32_t snes_beam_quiet_clocks(const Snes* snes, uint32_t enough) {
  if (!snes || g_machine.beam_hold) return 0;
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  // The same conditions as a quiet step.
  if (h >= kSnesClocksPerLine || !quiet_at(snes, h, v)) return 0;
  // On from stop to stop while passing one does nothing: a visible line's
  // HDMA point with no HDMA channel active, the end of a line that leads
  // to neither the vertical blank nor the next frame nor a line where a
  // timer IRQ may fire. Enabling HDMA or a timer IRQ is a register write.
  const bool hdma = !hdma_point_idle(snes);
  if (hdma && v <= kLastVisibleLine && h < kSnesHdmaDot) return kSnesHdmaDot - h;
  // The line the beam may not enter: the vertical blank's first, the next
  // frame's, or the next a timer IRQ may fire on.
  uint32_t stop = v < kSnesVblankLine ? kSnesVblankLine : kLastLine + 1;
  if (!g_machine.raster_irq_beam_off && (snes->h_irq_enabled || snes->v_irq_enabled)) {
    if (!snes->v_irq_enabled) stop = v + 1;
    else if (snes->v_timer > v && snes->v_timer < stop) stop = snes->v_timer;
  }
  // To this line's end, then whole lines until the stop or enough.
  const uint32_t first = kSnesClocksPerLine - h;
  uint32_t lines = stop > v + 1 ? stop - v - 1 : 0;
  if (first >= enough) {
    lines = 0;
  } else {
    const uint32_t wanted = (enough - first + kSnesClocksPerLine - 1) / kSnesClocksPerLine;
    if (wanted < lines) lines = wanted;
  }
  // A channel running HDMA stops the beam at the next visible line's point.
  if (hdma && lines && v + 1 <= kLastVisibleLine) return first + kSnesHdmaDot;
  return first + lines * kSnesClocksPerLine;
}

uint64_t snes_read_steady_until(const Snes* snes, uint16_t address) {
  if (!snes || g_machine.beam_hold) return 0;
  const uint64_t now = snes->master_clock;
  const uint32_t h = snes->h_pos;
  if (h >= kSnesClocksPerLine) return 0;
  const uint64_t line_end = now + (kSnesClocksPerLine - h);
  // The automatic read's results change only with the pads (between frames)
  // and at the next automatic read, at the vertical blank's first line.
  if (address >= 0x4218 && address <= 0x421F) {
    const uint32_t v = snes->v_pos;
    if (v == kSnesVblankLine && h == 0) return 0;
    const uint32_t lines = v < kSnesVblankLine ? kSnesVblankLine - v : kSnesLinesPerFrame - v + kSnesVblankLine;
    return now + uint64_t(lines) * kSnesClocksPerLine - h;
  }
  if (address != 0x4212 || (!g_machine.beam_clock_driven && !g_interp_apu_driving)) return 0;
  uint64_t until = line_end;
  if (h < kSnesHdmaDot) until = now + (kSnesHdmaDot - h);  // the horizontal-blank bit
  if (snes->auto_joy_timer && now + snes->auto_joy_timer < until) until = now + snes->auto_joy_timer;
  return until;
}

uint32_t snes_master_clocks_until_line(const Snes* snes, uint32_t line) {
  if (!snes || line >= kSnesLinesPerFrame) return 0;
  if (snes->v_pos == line && snes->h_pos == 0) return 0;
  uint32_t lines = (line + kSnesLinesPerFrame - snes->v_pos) % kSnesLinesPerFrame;
  if (lines == 0) lines = kSnesLinesPerFrame;
  return lines * kSnesClocksPerLine - snes->h_pos;
}

uint32_t snes_master_clocks_until_irq(const Snes* snes) {
  if (!snes || snes->irq_flag) return 0;
  int64_t h = snes->h_pos, v = snes->v_pos, result;
  if (snes->h_irq_enabled && snes->h_timer > 340) return 0;
  int64_t target = snes->h_irq_enabled ? int64_t(snes->h_timer) * 4 : 0;
  if (snes->v_irq_enabled) {
    if (snes->v_timer > kLastLine) return 0;
    if (snes->v_timer != v) {
      int64_t lines = (int64_t(snes->v_timer) - v + kSnesLinesPerFrame) % kSnesLinesPerFrame;
      result = lines * kSnesClocksPerLine + target - h;
    } else {
      result = h < target ? target - h : int64_t(kSnesClocksPerFrame) + target - h;
    }
  } else if (snes->h_irq_enabled) {
    result = h < target ? target - h : target - h + kSnesClocksPerLine;
  } else {
    return 0;
  }
  if (result < 0) return 0;
  return result > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(result);
}

bool snes_next_irq_master(const Snes* snes, uint64_t from, uint64_t* out) {
  if (!snes || !out) return false;
  if (snes->h_irq_enabled && snes->h_timer > 340) return false;
  uint32_t target = snes->h_irq_enabled ? uint32_t(snes->h_timer) * 4 : 0;
  if (snes->v_irq_enabled) {
    uint32_t line = snes->v_pos, position = snes->h_pos;
    uint64_t sum = 0;
    for (uint32_t i = 0; i <= kSnesLinesPerFrame; i++) {
      if (line == snes->v_timer && target >= position) {
        *out = from + sum + target - position;
        return true;
      }
      sum += kSnesClocksPerLine - position;
      position = 0;
      line = (line + 1) % kSnesLinesPerFrame;
    }
    return false;
  }
  if (snes->h_irq_enabled) {
    uint32_t h = snes->h_pos;
    *out = from + (target < h ? target + kSnesClocksPerLine - h : target - h);
    return true;
  }
  return false;
}

double snes_catchupApu(Snes* snes) {
  if (!snes) return 0;
  if (snes->apu_owed > 10000) snes->apu_owed = 10000;
  uint64_t n = snes->apu_owed > 0 ? uint64_t(snes->apu_owed) : 0;
  if (n) {
    audio_trace_set_producer(true);
    apu_run_steps(snes->apu, n);
    audio_trace_set_producer(false);
  }
  snes->apu_owed -= double(n);
  if (snes->apu_owed < 0) snes->apu_owed = 0;
  g_machine.catchup_calls++;
  g_machine.catchup_cycles_total += n;
  return snes->apu_owed;
}

void snes_catchup_stats(uint64_t* calls_out, uint64_t* cycles_out) {
  if (calls_out) *calls_out = g_machine.catchup_calls;
  if (cycles_out) *cycles_out = g_machine.catchup_cycles_total;
}

//-----------------------------------------------------------------------------
// [SECTION] Work RAM and the APU ports
//-----------------------------------------------------------------------------

namespace {

// A debugger attaches through the work-RAM write log hook.
inline void wram_store(Snes* snes, uint32_t address, uint8_t value, const char* tag) {
  snes->wram[address] = value;
  if (WrittenPages* w = snes->wram_written) written_mark(w, address, 9);
  if (g_machine.wram_write_log_hook) g_machine.wram_write_log_hook(address, value, tag);
}

uint8_t wram_port_read(Snes* snes) {
  uint8_t value = snes->wram[snes->wram_port_addr];
  snes->wram_port_addr = (snes->wram_port_addr + 1) & (kSnesWramSize - 1);
  return value;
}

void wram_port_write(Snes* snes, uint8_t value) {
  wram_store(snes, snes->wram_port_addr, value, "wmdata");
  snes->wram_port_addr = (snes->wram_port_addr + 1) & (kSnesWramSize - 1);
}

// A CPU write to an APU input port: through the port layer's timeline, or
// straight into the port.
void apu_port_write(Snes* snes, uint8_t reg, uint8_t value) {
  if (g_machine.apu_port_layer) {
    g_machine.apu_port_layer->write(uint16_t(0x2100 | reg), value);
    return;
  }
  RtlApuLock();
  snes->apu->in_ports[reg & 3] = value;
  RtlApuUnlock();
}

// A CPU read of an APU output port: the APU is first brought up to the guest clock.
uint8_t apu_port_read(Snes* snes, uint8_t reg) {
  uint32_t port = reg & 3;
  RtlApuLock();
  if (g_machine.apu_port_layer) g_machine.apu_port_layer->sync_locked();
  uint8_t value = snes->apu->out_ports[port];
  if (g_machine.apu_port_layer) value = g_machine.apu_port_layer->observe_read(uint16_t(0x2100 | reg), value);
  audio_trace_on_cpu_port_read(port, value);
  RtlApuUnlock();
  return value;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Bus
//-----------------------------------------------------------------------------

uint8_t snes_readBBus(Snes* snes, uint8_t reg) {
  if (reg < 0x40) return ppu_read(snes->ppu, reg);
  if (reg < 0x80) return apu_port_read(snes, reg);
  if (reg == 0x80) return wram_port_read(snes);
  return 0;
}

void snes_writeBBus(Snes* snes, uint8_t reg, uint8_t value) {
  if ((reg & 0xFE) == 0x18) {  // VRAM data, the bulk of DMA: straight to the port's store
    ppu_vram_data_write(snes->ppu, reg & 1, value);
  } else if (reg < 0x40) {
    ppu_write(snes->ppu, reg, value);
  } else if (reg < 0x80) {
    apu_port_write(snes, reg, value);
  } else if (reg == 0x80) {
    wram_port_write(snes, value);
  } else if (reg == 0x81) {
    snes->wram_port_addr = (snes->wram_port_addr & 0x1FF00) | value;
  } else if (reg == 0x82) {
    snes->wram_port_addr = (snes->wram_port_addr & 0x100FF) | uint32_t(value) << 8;
  } else if (reg == 0x83) {
    snes->wram_port_addr = (snes->wram_port_addr & 0x0FFFF) | uint32_t(value & 1) << 16;
  }
}

namespace {

// Super FX RAM read upwards while the CPU owns it: banks $70-$71, and the
// $6000 window of the system banks (its first 8 KB).
uint32_t superfx_ram_run(Cart* cart, uint8_t bank, uint16_t address, uint32_t max, uint8_t* out) {
  if (!cart || cart->kind != kCartSuperFx) return 0;
  if (bank == 0x70 || bank == 0x71)
    return superfx_cpu_read_ram_run(cart->superfx, uint32_t(bank & 1) << 16 | address, std::min(max, 0x10000u - address), out);
  if (!(bank & 0x40) && address >= 0x6000 && address < 0x8000)
    return superfx_cpu_read_ram_run(cart->superfx, address & 0x1FFF, std::min(max, 0x8000u - address), out);
  return 0;
}

}  // namespace

const uint8_t* snes_read_span(const Snes* snes, uint8_t bank, uint16_t address, uint32_t max, uint32_t* n) {
  uint32_t start, end;
  if ((bank & 0xFE) == 0x7E) {
    start = uint32_t(bank & 1) << 16 | address;
    end = (uint32_t(bank & 1) << 16) + 0x10000;
  } else if (!(bank & 0x40) && address < 0x2000) {
    start = address;
    end = 0x2000;
  } else if ((bank & 0x40) || address >= 0x8000) {
    // ROM of a board without chips: up to the end of the stretch the board
    // maps in one piece (a LoROM half-bank, a bank) and of the image.
    const Cart* cart = snes->cart;
    if (!cart || (cart->kind != kCartLoRom && cart->kind != kCartHiRom)) return nullptr;
    const uint8_t* p = cart_getRomPtr(const_cast<Cart*>(cart), bank, address);
    if (!p) return nullptr;
    const uint32_t stretch = cart->kind == kCartLoRom && address < 0x8000 ? 0x8000 : 0x10000;
    *n = std::min({max, stretch - address, cart->rom_size - uint32_t(p - cart->rom)});
    return p;
  } else {
    return nullptr;
  }
  *n = std::min(max, end - start);
  return snes->wram + start;
}

uint32_t snes_read_run(Snes* snes, uint8_t bank, uint16_t address, uint32_t max, uint8_t* out) {
  uint32_t n = 0;
  if (const uint8_t* p = snes_read_span(snes, bank, address, max, &n)) {
    memcpy(out, p, n);
    return n;
  }
  return superfx_ram_run(snes->cart, bank, address, max, out);
}

void snes_writeBBus_vram(Snes* snes, const uint8_t* values, uint32_t n, uint8_t high_units, uint8_t unit) {
  ppu_vram_data_write_block(snes->ppu, values, n, high_units, unit);
}

void snes_writeBBus_block(Snes* snes, uint8_t reg, const uint8_t* values, uint32_t n) {
  ppu_port_write_block(snes->ppu, reg, values, n);
}

namespace {

// Which unit answers at an offset of the system banks.
enum class IoUnit : uint8_t { kNone, kBBus, kCpu, kDma };

// The same ranges as snes_isIoRegister (snes.h).
IoUnit io_unit(uint16_t offset) {
  if ((offset & 0xFF00) == 0x2100) return IoUnit::kBBus;
  if (offset == 0x4016 || offset == 0x4017 || (offset >= 0x4200 && offset <= 0x421F)) return IoUnit::kCpu;
  if (offset >= 0x4300 && offset <= 0x437F) return IoUnit::kDma;
  return IoUnit::kNone;
}

}  // namespace

uint8_t snes_readIo(Snes* snes, uint16_t offset, uint8_t open_bus) {
  switch (io_unit(offset)) {
    case IoUnit::kBBus: {
      const uint8_t reg = uint8_t(offset);
      return reg <= 0x80 ? snes_readBBus(snes, reg) : open_bus;
    }
    case IoUnit::kCpu: return snes_readReg(snes, offset, open_bus);
    case IoUnit::kDma: return dma_read(snes->dma, offset);
    case IoUnit::kNone: break;
  }
  return open_bus;
}

void snes_writeIo(Snes* snes, uint16_t offset, uint8_t value) {
  switch (io_unit(offset)) {
    case IoUnit::kBBus: snes_writeBBus(snes, uint8_t(offset), value); break;
    case IoUnit::kCpu:
      if (offset != 0x4017) snes_writeReg(snes, offset, value);  // the second pad port takes no writes
      break;
    case IoUnit::kDma:
      dma_write(snes->dma, offset, value);
      // The S-DD1 watches the channel set-up.
      if (snes->cart && snes->cart->kind == kCartSdd1) sdd1_dma_channel_write(snes->cart->sdd1, offset, value);
      break;
    case IoUnit::kNone: break;
  }
}

uint8_t snes_read(Snes* snes, uint32_t addr) {
  uint8_t bank = uint8_t(addr >> 16);
  uint16_t offset = uint16_t(addr);
  if ((bank & 0xFE) == 0x7E) return snes->wram[(addr & 0x1FFFF)];
  if (bank & 0x40) return cart_read(snes->cart, bank, offset);
  if (offset < 0x2000) return snes->wram[offset];
  // B-bus registers above $2180 read as 0 on this path.
  if (snes_isIoRegister(offset)) return snes_readIo(snes, offset, 0);
  return cart_read(snes->cart, bank, offset);
}

void snes_write(Snes* snes, uint32_t addr, uint8_t value) {
  uint8_t bank = uint8_t(addr >> 16);
  uint16_t offset = uint16_t(addr);
  if ((bank & 0xFE) == 0x7E) {
    wram_store(snes, addr & 0x1FFFF, value, "snes_write");
  } else if (bank & 0x40) {
    // cartridge space only
  } else if (offset < 0x2000) {
    wram_store(snes, offset, value, "snes_write_mirror");
  } else if (snes_isIoRegister(offset)) {
    snes_writeIo(snes, offset, value);
  }
  cart_write(snes->cart, bank, offset, value);
}

uint16_t SwapInputBits(uint16_t word) { return joypad_auto_read_word(word); }

//-----------------------------------------------------------------------------
// [SECTION] CPU I/O registers
//-----------------------------------------------------------------------------

namespace {

// $4212: bit 7 in vertical blank, bit 6 in horizontal blank, bit 0 the
// automatic read under way, the rest the open bus.
inline uint8_t hvbjoy(const Snes* snes, uint8_t open_bus) {
  return uint8_t(((snes->in_vblank || snes->v_pos > kLastVisibleLine) ? 0x80 : 0) |
                 (snes->h_pos > kSnesHdmaDot - 1 ? 0x40 : 0) | (open_bus & 0x3E) | (snes->auto_joy_timer ? 0x01 : 0));
}

// $4212 with the beam nudged first. Out of line, so that the register reads
// make no call and save no registers.
__attribute__((noinline)) uint8_t hvbjoy_nudged(Snes* snes, uint8_t open_bus) {
  nudge_beam(snes);
  return hvbjoy(snes, open_bus);
}

}  // namespace

uint8_t snes_readReg(Snes* snes, uint16_t addr, uint8_t open_bus) {
  switch (addr) {
    case 0x4016: return joypad_read_port(snes, 0);
    case 0x4017: return joypad_read_port(snes, 1);
    case 0x4210: {
      // Bit 7 the NMI flag, bits 0-3 the CPU's version (2), bits 4-6 not
      // driven: a BIT $4210 takes V from the address byte fetched before.
      uint8_t value = uint8_t((snes->nmi_flag || snes->in_nmi ? 0x80 : 0) | (open_bus & 0x70) | 0x02);
      snes->nmi_flag = 0;
      snes->in_nmi = 0;
      return value;
    }
    case 0x4211: {
      uint8_t value = uint8_t((snes->irq_flag ? 0x80 : 0) | (open_bus & 0x7F));
      snes->irq_flag = 0;
      return value;
    }
    case 0x4212:
      if (!g_machine.beam_clock_driven && !g_interp_apu_driving) return hvbjoy_nudged(snes, open_bus);
      return hvbjoy(snes, open_bus);
    case 0x4213: return joypad_read_iobit();
    case 0x4214: return uint8_t(snes->div_result);
    case 0x4215: return uint8_t(snes->div_result >> 8);
    case 0x4216: return uint8_t(snes->mul_result);
    case 0x4217: return uint8_t(snes->mul_result >> 8);
    default:
      // $4218-$421F the pads' words; the pads' read answers 0 past them.
      if (addr > 0x4217) return joypad_auto_read_reg_addr(snes, addr);
      return 0;
  }
}

namespace {

// Where channel c's HDMA stands at the beam's position when the picture runs
// the transfers after the frame (the beam's own HDMA off), worked out from
// its registers and table as the frame's HDMA start and each visible line's
// step leave it: whether its table is still running, and its line counter
// and table pointer for the lines still to come. Only the count bytes are
// read; no transfer is made. The table start is taken as it stands (as the
// frame's start found it, unless the CPU wrote it since).
struct HdmaWalk {
  uint16_t table;
  uint8_t counter;
  bool running, transfer;
};

uint8_t walk_read(const Snes* snes, uint8_t bank, uint16_t address) {
  return snes_read(const_cast<Snes*>(snes), uint32_t(bank) << 16 | address);
}

void walk_load(const Snes* snes, const DmaChannel& ch, HdmaWalk& w) {
  w.counter = walk_read(snes, ch.a_bank, w.table++);
  w.running = w.counter != 0;
  w.transfer = w.running;
  if (w.running && ch.indirect) w.table = uint16_t(w.table + 2);
}

// The frame's start: the table loads.
HdmaWalk walk_start(const Snes* snes, const DmaChannel& ch) {
  HdmaWalk w{ch.a_addr, 0, false, false};
  walk_load(snes, ch, w);
  return w;
}

// One visible line's step of a running channel.
void walk_line(const Snes* snes, const DmaChannel& ch, HdmaWalk& w) {
  if (!w.running) return;
  if (w.transfer && !ch.indirect) w.table = uint16_t(w.table + transferLength[ch.mode & 7]);
  w.counter--;
  w.transfer = w.counter >> 7;
  if ((w.counter & 0x7F) == 0) walk_load(snes, ch, w);
}

// Master clocks from the beam's position to channel c's next HDMA event:
// the table load at the start of a frame, or a visible line's step while its
// table runs. ~0 for a channel without HDMA.
uint64_t clocks_to_hdma_event(const Snes* snes, int c) {
  const DmaChannel& ch = snes->dma->channels[c];
  if (!ch.hdma_active) return ~uint64_t(0);
  const uint32_t h = snes->h_pos, v = snes->v_pos;
  const uint64_t to_frame = uint64_t(kSnesClocksPerLine - h) + uint64_t(kLastLine - v) * kSnesClocksPerLine;
  // The lines this frame has stepped so far: the channel's own state where
  // the beam runs HDMA, else its table walked to here.
  const uint32_t stepped = v > kLastVisibleLine ? kLastVisibleLine + 1 : v + (h >= kSnesHdmaDot ? 1 : 0);
  bool running = !ch.terminated;
  if (snes->hdma_beam_off) {
    HdmaWalk w = walk_start(snes, ch);
    for (uint32_t line = 0; line < stepped && w.running; line++) walk_line(snes, ch, w);
    running = w.running;
  }
  if (!running || stepped > kLastVisibleLine) return to_frame;
  // Running: the next visible line's step.
  return v == stepped ? uint64_t(kSnesHdmaDot - h) : uint64_t(kSnesClocksPerLine - h) + kSnesHdmaDot;
}

void charge(Snes* snes, uint64_t clocks) {
  if (g_machine.master_clock_charge_hook) g_machine.master_clock_charge_hook(snes, clocks);
  else step_and_clock(snes, clocks, false);
}

// A board without chips (none, plain LoROM or HiROM: each other kind is the
// board of its one chip, made with it) is told only where the bus stands.
// A chip board whose chip is missing takes the telling way too, which with
// no chip to tell moves the same bytes on the same clocks.
inline bool dma_tells_chips(const Cart* cart) {
  return cart && (cart->kind > kCartHiRom || snes_switches().dma_long_way);
}

// Channel ch's turn: its time, then its `done` bytes of `count`.
inline void dma_channel_turn(Snes* snes, int ch, uint32_t done, uint32_t count, bool chips) {
  Dma* const dma = snes->dma;
  Cart* const cart = snes->cart;
  const DmaChannel& channel = dma->channels[ch];
  ppudma_record_dma(ch, uint32_t(channel.a_bank) << 16 | channel.a_addr, done);
  // The time passes with the channel's A-bus address on the cartridge's
  // bus, so a coprocessor that shares the cartridge's memories (the SA-1)
  // sees the transfer there while it catches up. The last channel's
  // address stays on the bus until the CPU's next access: an SA-1 on ROM
  // keeps waiting through the refresh that follows a DMA from ROM (on the
  // board a CPU feeding DMAs from ROM back to back slows it as much as a
  // CPU on ROM).
  if (chips) {
    cart_sync_coprocessors(cart, snes->master_clock);
    cart_note_cpu_bus(cart, channel.a_bank, channel.a_addr);
    cart_cpu_dma(cart, 1);
  } else if (cart) {
    cart->cpu_bus_addr = uint32_t(channel.a_bank) << 16 | channel.a_addr;
  }
  charge(snes, 8 * (uint64_t(done) + 1));
  if (chips) {
    cart_sync_coprocessors(cart, snes->master_clock);
    cart_cpu_dma(cart, 0);
  }
  if (done < count) {
    const uint16_t base = uint16_t(0x4300 | ch << 4);
    dma_write(dma, base | 5, uint8_t(done));
    dma_write(dma, base | 6, uint8_t(done >> 8));
  }
  dma_run_channel(dma, ch);
}

// MDMAEN: each channel's transfer runs at once when the beam has gone
// through its time, channel after channel, so what the beam passes on the
// way (the frame's HDMA start, a line's HDMA step, a refresh) comes in turn
// with the channels around it, and each channel's register writes land on
// the line its bytes reach. A channel that HDMA also uses stops at that
// channel's first HDMA event after the DMA starts, its own turn or an
// earlier channel's: the bytes before it move, the rest are left in its
// byte count (a copy that overruns the vertical blank on a channel pair
// where the second one does the frame's HDMA loses the second one, and its
// table start, $43x2, stays where the frame's HDMA start takes it from).
__attribute__((noinline)) void general_dma_channels(Snes* snes, uint8_t mask);

// One channel that HDMA does not use (nearly every transfer): all of it, in
// a call of its own that keeps no more than it needs.
//
// On a board whose chips need not be told, the start's 12 clocks and the
// channel's time are one charge where no timer IRQ can stop the first
// charge's sync short of its clock: a sync stops only at a raised timer
// IRQ, so the two syncs walk the beam as the one does, through the same
// HDMA points (each paid in turn), and nothing reads the bus address set
// between them. With a timer IRQ on the way the first sync may stop at it
// and the second go on past it, so the two stay apart.
//
// The start and the channel's turn apart, out of line, so that the one
// charge's way saves only what it keeps across the charge.
__attribute__((noinline)) void general_dma_one_apart(Snes* snes, int ch, uint32_t count, bool chips) {
  charge(snes, 12);
  dma_channel_turn(snes, ch, count, count, chips);
}
// The one charge's start: the transfer recorded and the bus address set;
// the start's and the channel's master clocks returned.
inline uint32_t general_dma_one_started(Snes* snes, int ch, uint32_t count) {
  const DmaChannel& channel = snes->dma->channels[ch];
  ppudma_record_dma(ch, uint32_t(channel.a_bank) << 16 | channel.a_addr, count);
  if (Cart* const cart = snes->cart) cart->cpu_bus_addr = uint32_t(channel.a_bank) << 16 | channel.a_addr;
  return 12 + 8 * (count + 1);
}
inline uint32_t channel_count(const Snes* snes, int ch) {
  const uint32_t size = snes->dma->channels[ch].size;
  return size ? size : 0x10000;
}
__attribute__((noinline)) void general_dma_one(Snes* snes, int ch) {
  const uint32_t count = channel_count(snes, ch);
  const bool chips = dma_tells_chips(snes->cart);
  const bool irq_may_stop =
      !g_machine.raster_irq_beam_off && (snes->h_irq_enabled || snes->v_irq_enabled) && g_machine.master_clock_charge_hook;
  if (__builtin_expect(chips || irq_may_stop, 0)) return general_dma_one_apart(snes, ch, count, chips);
  charge(snes, general_dma_one_started(snes, ch, count));
  dma_run_channel(snes->dma, ch);
}

// general_dma_one's way up to its charge, where the start takes it with
// the machine charging by `hook` (the machine's charge hook) in one piece:
// the bus address set as the start sets it, and the master clocks of the
// start and the transfer answered, for the caller to charge as `hook` does
// and then run the channel (dma_run_channel). 0, changing nothing, for any
// other start (more than one channel, a channel HDMA uses, a chip to tell, a
// timer IRQ that may stop the charge, the register trace, another charge
// hook): snes_writeReg's way.
inline bool general_dma_one_takes(const Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t)) {
  if (!mask || (mask & (mask - 1)) || reg_trace() || g_machine.master_clock_charge_hook != hook || !hook) return false;
  const int ch = __builtin_ctz(mask);
  return !(snes->dma->channels[ch].hdma_active || dma_tells_chips(snes->cart) ||
           (!g_machine.raster_irq_beam_off && (snes->h_irq_enabled || snes->v_irq_enabled)));
}
inline uint32_t general_dma_one_clocks(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t)) {
  if (!general_dma_one_takes(snes, mask, hook)) return 0;
  const int ch = __builtin_ctz(mask);
  return general_dma_one_started(snes, ch, channel_count(snes, ch));
}

inline void general_dma(Snes* snes, uint8_t mask) {
  if (mask && !(mask & (mask - 1)) && !reg_trace()) {
    const int ch = __builtin_ctz(mask);
    if (!snes->dma->channels[ch].hdma_active) return general_dma_one(snes, ch);
  }
  general_dma_channels(snes, mask);
}

void general_dma_channels(Snes* snes, uint8_t mask) {
  Dma* const dma = snes->dma;
  static int s_traced = 0;
  bool trace = mask && reg_trace() && s_traced < 30;
  if (trace) s_traced++;
  uint64_t cost = 12;
  uint32_t counts[8], moved[8];  // of the channels in mask
  for (uint8_t rest = mask; rest; rest &= uint8_t(rest - 1)) {
    const int ch = __builtin_ctz(rest);
    const DmaTransferSetup setup = dma_transfer_setup(dma, ch);
    const uint32_t count = setup.size ? setup.size : 0x10000;
    counts[ch] = count;
    uint32_t done = count;
    if (dma->channels[ch].hdma_active) {
      const uint64_t first = cost + 8;  // the channel's own overhead comes first
      const uint64_t event = clocks_to_hdma_event(snes, ch);
      if (event < first + 8 * uint64_t(count)) done = event > first ? uint32_t((event - first) / 8) : 0;
    }
    moved[ch] = done;
    if (trace)
      printf("[DMA_TRIG] ch%d bAdr=$%02X src=%02X:%04X size=$%04X moves %u\n", ch, setup.b_addr, setup.a_bank,
             setup.a_addr, setup.size, done);
    if (done) cost += 8 * (uint64_t(done) + 1);
  }
  const bool chips = dma_tells_chips(snes->cart);
  charge(snes, 12);
  for (uint8_t rest = mask; rest; rest &= uint8_t(rest - 1)) {
    const int ch = __builtin_ctz(rest);
    if (moved[ch]) dma_channel_turn(snes, ch, moved[ch], counts[ch], chips);
  }
  for (uint8_t rest = mask; rest; rest &= uint8_t(rest - 1)) {
    const int ch = __builtin_ctz(rest);
    if (moved[ch] == counts[ch]) continue;
    const uint32_t left = counts[ch] - moved[ch];  // below 65536
    const uint16_t base = uint16_t(0x4300 | ch << 4);
    dma_write(dma, base | 5, uint8_t(left));
    dma_write(dma, base | 6, uint8_t(left >> 8));
  }
}

}  // namespace

namespace {
__attribute__((noinline)) void write_reg_other(Snes* snes, uint16_t addr, uint8_t value);
}  // namespace

namespace {
// The one-call start where the charge goes through the hook (the beam
// walks): apart, so that the start in line makes no call but its last.
__attribute__((noinline)) void start_charged_by_hook(Snes* snes, int c, uint32_t clocks, void (*hook)(Snes*, uint64_t)) {
  hook(snes, clocks);
  dma_run_channel(snes->dma, c);
}
}  // namespace

void snes_general_dma_start_on_clock(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t), uint64_t* clock) {
  const uint32_t clocks = general_dma_one_clocks(snes, mask, hook);
  if (__builtin_expect(clocks == 0, 0)) return snes_writeReg(snes, 0x420B, mask);
  const uint64_t target = *clock + clocks;
  const int c = __builtin_ctz(mask);
  if (__builtin_expect(g_velkor_last_hdmaen != 0 || !snes_sync_master_clock_in_line(snes, target), 0))
    return start_charged_by_hook(snes, c, clocks, hook);
  *clock = target;
  return dma_run_channel(snes->dma, c);
}

bool snes_general_dma_run_takes(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t)) {
  return general_dma_one_takes(snes, mask, hook) && dma_vram_run_form(snes->dma, __builtin_ctz(mask));
}

bool snes_general_dma_run_start(Snes* snes, uint8_t mask, void (*hook)(Snes*, uint64_t), uint64_t* clock) {
  const int c = __builtin_ctz(mask);
  const uint32_t clocks = general_dma_one_started(snes, c, channel_count(snes, c));
  const uint64_t target = *clock + clocks;
  // The charge across the quiet lines after the beam's line is the sync's
  // stretch, as the charge's sync makes it there first (a tile list's
  // transfers often run past a line's end).
  if (__builtin_expect(
          g_velkor_last_hdmaen != 0 || !(snes_sync_master_clock_in_line(snes, target) || snes_sync_in_stretch(snes, target)),
          0)) {
    start_charged_by_hook(snes, c, clocks, hook);
    return false;
  }
  *clock = target;
  dma_run_channel_in_run(snes->dma, c);
  return true;
}

namespace {
// HDMAEN, which a menu's frame writes every time it re-arms its channels;
// out of line, so that the other registers' way saves nothing either.
__attribute__((noinline)) void write_hdmaen(Snes* snes, uint8_t value) {
  g_velkor_last_hdmaen = value;
  ppu_wlog_note_reg(0x420C, value);
  ppu_rasterRecord(0x420C, snes->v_pos, value);
  dma_startDma(snes->dma, value, 1);
}
}  // namespace

// MDMAEN's and HDMAEN's ways leave by tail calls, before anything the other
// registers' switch saves.
void snes_writeReg(Snes* snes, uint16_t addr, uint8_t value) {
  if (addr == 0x420B) return general_dma(snes, value);
  if (addr == 0x420C) return write_hdmaen(snes, value);
  write_reg_other(snes, addr, value);
}

namespace {
void write_reg_other(Snes* snes, uint16_t addr, uint8_t value) {
  switch (addr) {
    case 0x4016: joypad_write_strobe(snes, value); break;
    case 0x4200: {
      static int s_traced = 0;
      if (reg_trace() && s_traced < 20) {
        s_traced++;
        printf("[CPU_W] $4200=$%02X (NMI=%d IRQ_h=%d IRQ_v=%d AJR=%d)\n", value, value >> 7 & 1, value >> 4 & 1,
               value >> 5 & 1, value & 1);
      }
      snes->auto_joy_enabled = value & 1;
      if (!snes->auto_joy_enabled) snes->auto_joy_timer = 0;
      snes->h_irq_enabled = (value >> 4) & 1;
      snes->v_irq_enabled = (value >> 5) & 1;
      snes->nmi_enabled = (value >> 7) & 1;
      if (!snes->h_irq_enabled && !snes->v_irq_enabled) snes->irq_flag = 0;
      snes_forget_quiet();
      break;
    }
    case 0x4201:
      if (snes->io_port_latch && !(value & 0x80)) ppu_read(snes->ppu, 0x37);
      snes->io_port_latch = value >> 7;
      joypad_write_iobit(value);
      break;
    case 0x4202: snes->mul_a = value; break;
    case 0x4203: snes->mul_result = uint16_t(value * snes->mul_a); break;
    case 0x4204: snes->dividend = uint16_t((snes->dividend & 0xFF00) | value); break;
    case 0x4205: snes->dividend = uint16_t((snes->dividend & 0x00FF) | value << 8); break;
    case 0x4206:
      if (value == 0) {
        snes->mul_result = snes->dividend;
        snes->div_result = 0xFFFF;
      } else {
        snes->div_result = uint16_t(snes->dividend / value);
        snes->mul_result = uint16_t(snes->dividend % value);
      }
      break;
    case 0x4207:
      snes->h_timer = uint16_t((snes->h_timer & 0x100) | value);
      snes_forget_quiet();
      break;
    case 0x4208:
      snes->h_timer = uint16_t((snes->h_timer & 0x0FF) | (value & 1) << 8);
      snes_forget_quiet();
      break;
    case 0x4209:
      snes->v_timer = uint16_t((snes->v_timer & 0x100) | value);
      snes_forget_quiet();
      if (snes->v_irq_enabled && snes->v_pos <= kLastVisibleLine && snes->v_timer < snes->v_pos) {
        snes->vtimer_late_count++;
        snes->vtimer_late_value = snes->v_timer;
        snes->vtimer_late_line = snes->v_pos;
      }
      break;
    case 0x420A:
      snes->v_timer = uint16_t((snes->v_timer & 0x0FF) | (value & 1) << 8);
      snes_forget_quiet();
      break;
    default: break;
  }
}
}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Snapshot
//-----------------------------------------------------------------------------
// Machine stream: CPU record, APU, DMA, PPU, cartridge, timing block, work
// RAM, WRAM port address, joypad latch fields (v7+), joypad unit (v8+), NMI
// flag (v10+). Streams of version 7 and below may carry the older 216-byte
// DMA block and 40-byte timing block; they are recognised by the PPU
// section's header standing right behind a 216-byte DMA block.

namespace {

constexpr size_t kTimingBlock = 96;
constexpr size_t kLegacyTimingBlock = 40;
constexpr size_t kLegacyDmaBlock = 216;

template <typename T>
void put(uint8_t* block, size_t at, T value) {
  memcpy(block + at, &value, sizeof(T));
}
template <typename T>
T get(const uint8_t* block, size_t at) {
  T value;
  memcpy(&value, block + at, sizeof(T));
  return value;
}

// Keeps a loaded beam inside its frame so stepping arithmetic holds.
void clamp_beam(Snes* snes) {
  if (snes->h_pos > kLastDot) snes->h_pos = kLastDot;
  if (snes->v_pos > kLastLine) snes->v_pos = kLastLine;
  snes->h_timer &= 0x1FF;
  snes->v_timer &= 0x1FF;
}

// The timing block's layout: each field at its byte offset. One list serves
// both directions.
template <typename Visit>
void timing_fields(Snes* snes, Visit&& at) {
  at(0, snes->h_pos);
  at(2, snes->v_pos);
  at(8, snes->apu_owed);
  at(16, snes->h_irq_enabled);
  at(17, snes->v_irq_enabled);
  at(18, snes->nmi_enabled);
  at(20, snes->h_timer);
  at(22, snes->v_timer);
  at(24, snes->in_nmi);
  at(25, snes->irq_flag);
  at(28, snes->irq_count);
  at(32, snes->irq_missed_frames);
  at(36, snes->irq_missed_vtimer);
  at(38, snes->irq_fired_this_frame);
  at(40, snes->irq_late_count);
  at(44, snes->irq_late_key);
  at(48, snes->irq_late_line);
  at(50, snes->irq_late_by);
  at(52, snes->vtimer_late_count);
  at(56, snes->vtimer_late_value);
  at(58, snes->vtimer_late_line);
  at(80, snes->in_vblank);
  at(81, snes->hdma_beam_off);
  at(82, snes->auto_joy_enabled);
  at(84, snes->auto_joy_timer);
  at(86, snes->io_port_latch);
  at(87, snes->mul_a);
  at(88, snes->mul_result);
  at(90, snes->dividend);
  at(92, snes->div_result);
}

void timing_block(Snes* snes, StateStream* ss) {
  uint8_t b[kTimingBlock] = {};
  if (!ss_loading(ss)) timing_fields(snes, [&](size_t at, auto& field) { put(b, at, field); });
  ss_bytes(ss, b, sizeof(b));
  if (!ss_loading(ss) || ss->error) return;
  timing_fields(snes, [&](size_t at, auto& field) {
    field = get<std::remove_reference_t<decltype(field)>>(b, at);
  });
  clamp_beam(snes);
}

// Read-only: older streams only ever come in.
void legacy_timing_block(Snes* snes, StateStream* ss) {
  uint8_t b[kLegacyTimingBlock] = {};
  ss_bytes(ss, b, sizeof(b));
  if (ss->error) return;
  snes->in_nmi = snes->irq_flag = 0;
  snes->irq_count = snes->irq_missed_frames = 0;
  snes->irq_missed_vtimer = 0;
  snes->irq_fired_this_frame = 0;
  snes->irq_late_count = snes->irq_late_key = 0;
  snes->irq_late_line = snes->irq_late_by = 0;
  snes->vtimer_late_count = 0;
  snes->vtimer_late_value = snes->vtimer_late_line = 0;
  snes->in_vblank = snes->hdma_beam_off = snes->auto_joy_enabled = 0;
  snes->auto_joy_timer = 0;
  snes->io_port_latch = snes->mul_a = 0;
  snes->h_pos = get<uint16_t>(b, 0);
  snes->v_pos = get<uint16_t>(b, 2);
  snes->apu_owed = get<double>(b, 8);
  snes->h_irq_enabled = b[16];
  snes->v_irq_enabled = b[17];
  snes->nmi_enabled = b[18];
  snes->h_timer = get<uint16_t>(b, 20);
  snes->v_timer = get<uint16_t>(b, 22);
  snes->in_nmi = b[24];
  snes->irq_flag = b[25];
  snes->in_vblank = b[26] != 0;
  snes->auto_joy_enabled = b[27] != 0;
  snes->auto_joy_timer = get<uint16_t>(b, 28);
  snes->mul_result = get<uint16_t>(b, 32);
  snes->dividend = get<uint16_t>(b, 34);
  snes->div_result = get<uint16_t>(b, 36);
  clamp_beam(snes);
}

// True when the stream carries the older DMA block: the PPU section's header
// ("PPU0", u32 66656) stands 216 bytes ahead.
bool legacy_dma_layout(StateStream* ss) {
  if (!ss_loading(ss) || snes_saveload_get_version() > 7 || !ss->peek) return false;
  uint8_t probe[8];
  if (!ss->peek(ss, kLegacyDmaBlock, probe, sizeof(probe))) return false;
  return memcmp(probe, "PPU0", 4) == 0 && get<uint32_t>(probe, 4) == 66656;
}

}  // namespace

void snes_saveload_set_version(uint32_t version) { g_machine.saveload_version = version; }
uint32_t snes_saveload_get_version() {
  return g_machine.saveload_version ? g_machine.saveload_version : kCurrentVersion;
}

void snes_saveload(Snes* snes, StateStream* ss) {
  if (!snes || !ss) return;
  const uint32_t version = snes_saveload_get_version();
  const bool loading = ss_loading(ss);
  if (loading) snes_forget_quiet();
  cpu_saveload(snes->cpu, ss);
  apu_saveload(snes->apu, ss);
  if (legacy_dma_layout(ss)) {
    dma_saveload(snes->dma, ss);  // recognises the 216-byte block by the same header
    dma_hdma_pending_init_set(snes->dma, 0);
    ppu_saveload(snes->ppu, ss);
    cart_saveload(snes->cart, ss);
    if (version > 5) legacy_timing_block(snes, ss);
  } else {
    dma_saveload(snes->dma, ss);
    ppu_saveload(snes->ppu, ss);
    cart_saveload(snes->cart, ss);
    if (version > 5) timing_block(snes, ss);
  }
  ss_written_bytes(ss, snes->wram, kSnesWramSize, snes->wram_written);
  ss_u32(ss, snes->wram_port_addr);
  if (loading) snes->wram_port_addr &= kSnesWramSize - 1;
  if (version >= 7) {
    ss_u8(ss, snes->joy_strobe);
    ss_u8(ss, snes->joy_bit_count[0]);
    ss_u8(ss, snes->joy_bit_count[1]);
    ss_u16(ss, snes->joy_latch[0]);
    ss_u16(ss, snes->joy_latch[1]);
  } else if (loading) {
    snes->joy_strobe = 0;
    snes->joy_bit_count[0] = snes->joy_bit_count[1] = 0;
    snes->joy_latch[0] = snes->joy_latch[1] = 0;
  }
  if (version >= 8) joypad_saveload(ss);
  if (version >= 10) ss_u8(ss, snes->nmi_flag);
  else if (loading) snes->nmi_flag = 0;
  snes->cpu->e = 0;
}
