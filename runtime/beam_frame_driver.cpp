// The beam-synchronised frame driver (beam_frame_driver.h).
//
// Index:
//   [SECTION] state
//   [SECTION] interrupts
//   [SECTION] one frame
//   [SECTION] the picture
//   [SECTION] snapshot block
#include "runtime/beam_frame_driver.h"

#include <cstring>

#include "runtime/cpu_state.h"
#include "runtime/generic_frame_driver.h"
#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "runtime/run_state.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "base/state_stream.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/ppu_render.h"
#include "snes/snes.h"

using namespace runtime_run;

// ---------------------------------------------------------------- [SECTION] state

namespace {

// This file's part of the run library's record (run_state.h).
constexpr BeamGuest& s_guest = g_run.beam_guest;

// The first stop after `now`, or 0 where none comes before the deadline.
uint64_t next_stop(uint64_t now, uint64_t deadline) {
  if (!s_guest.shift.shift || now >= deadline || s_guest.shift.shift >= deadline - now) return 0;
  const uint64_t last = deadline - s_guest.shift.shift;
  if (!s_guest.shift.every) return last;
  return last - (last - now - 1) / s_guest.shift.every * s_guest.shift.every;
}

constexpr int kMaxPasses = 1024;
constexpr int kMaxCatchUpCalls = 1200;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kNmiVector = 0xFFEA;
constexpr uint16_t kIrqVector = 0xFFEE;

uint16_t read_vector(Snes* machine, uint16_t address) {
  return uint16_t(snes_read(machine, address) | snes_read(machine, uint16_t(address + 1)) << 8);
}

inline void sync_machine(Snes* machine, uint64_t master) {
  snes_sync_master_clock(machine, master);
  if (machine->cart) cart_sync_coprocessors(machine->cart, master);
}

}  // namespace

void snes_beam_frame_driver_reset() {
  s_guest.resume_pc = 0;
  s_guest.wai_halted = 0;
}

uint32_t snes_beam_frame_driver_resume_pc() { return s_guest.resume_pc; }
void snes_beam_frame_driver_set_deadline_shift(uint32_t clocks, uint32_t every) { s_guest.shift = DeadlineShift{clocks, every}; }
bool snes_beam_frame_driver_wai_halted() { return s_guest.wai_halted != 0; }

// ---------------------------------------------------------------- [SECTION] interrupts

uint32_t snes_frame_driver_run_interrupt(uint16_t vector_address, uint32_t return_pc24, uint64_t deadline) {
  CpuState* cpu = &g_cpu;
  Snes* machine = g_snes;
  if (!machine) return 0;
  cpu_mirrors_to_p(cpu);
  if (!cpu->e) {
    cpu_write8(cpu, 0, cpu->S, uint8_t(return_pc24 >> 16));
    cpu->S--;
  }
  cpu_write8(cpu, 0, cpu->S, uint8_t(return_pc24 >> 8));
  cpu->S--;
  cpu_write8(cpu, 0, cpu->S, uint8_t(return_pc24));
  cpu->S--;
  cpu_write8(cpu, 0, cpu->S, cpu->P);
  cpu->S--;
  // The handler starts as the hardware starts it: interrupts masked, binary
  // arithmetic.
  cpu->flag_i = 1;
  cpu->flag_d = 0;
  cpu_mirrors_to_p(cpu);
  const uint16_t handler = read_vector(machine, vector_address);
  interp_bridge_set_master_deadline(deadline);
  interp_bridge_run_interrupt(cpu, handler);
  interp_bridge_set_master_deadline(0);
  return interp_bridge_lle_resume_pc();
}

namespace {

void run_interrupt(uint16_t vector_address, uint64_t deadline) {
  if (uint32_t pc = snes_frame_driver_run_interrupt(vector_address, s_guest.resume_pc, deadline)) s_guest.resume_pc = pc;
}

// The guest from its resume address until the deadline, an IRQ, a WAI or
// a spin.
void run_guest(uint64_t deadline) {
  interp_bridge_set_master_deadline(deadline);
  interp_bridge_run_until_quiescent(&g_cpu, s_guest.resume_pc);
  interp_bridge_set_master_deadline(0);
  if (uint32_t pc = interp_bridge_lle_resume_pc()) s_guest.resume_pc = pc;
  if (interp_bridge_lle_took_wai()) s_guest.wai_halted = 1;
}

}  // namespace

bool snes_frame_driver_irq_due(const Snes* machine, const CpuState* cpu) {
  return !cpu->flag_i && interp_bridge_irq_pending(machine);
}

// Nothing for the guest to do: the machine moves on, a scanline or up to
// just past the next timer IRQ at a time.
void snes_frame_driver_advance_idle(Snes* machine, uint64_t deadline) {
  CpuState* cpu = &g_cpu;
  if (machine->master_clock < cpu->master_cycles) {
    sync_machine(machine, cpu->master_cycles);
    return;
  }
  const uint32_t until_irq = snes_master_clocks_until_irq(machine);
  const uint64_t step = until_irq > 0 && until_irq <= kSnesClocksPerLine - 1 ? until_irq + 1 : kSnesClocksPerLine;
  const uint64_t next = cpu->master_cycles + step;
  cpu->master_cycles = next < deadline ? next : deadline;
  snes_refresh_exempt();
  sync_machine(machine, cpu->master_cycles);
}

// ---------------------------------------------------------------- [SECTION] one frame

void snes_beam_frame_driver_run_frame() {
  Snes* machine = g_snes;
  if (!machine) return;
  CpuState* cpu = &g_cpu;
  Ppu* ppu = machine->ppu;

  const uint32_t until_vblank = snes_master_clocks_until_line(machine, kSnesVblankLine);
  const uint64_t deadline = machine->master_clock + (until_vblank ? until_vblank : kSnesClocksPerFrame);
  const bool first = s_guest.resume_pc == 0;
  if (first) {
    s_guest.resume_pc = read_vector(machine, kResetVector);
  } else {
    ppu_checkOverscan(ppu);
    ppu_handleVblank(ppu);
  }
  snes_set_hdma_beam_enabled(machine, 0);
  snes_set_raster_irq_beam_enabled(1);
  snes_set_beam_clock_driven(1);
  ppu_rasterBegin(ppu);

  if (!first && machine->nmi_enabled) {
    machine->in_nmi = 1;
    s_guest.wai_halted = 0;
    run_interrupt(kNmiVector, deadline);
    machine->in_nmi = 0;
  }

  auto time_left = [&] { return cpu->master_cycles < deadline; };
  if (time_left()) {
    // A stop of the shifted deadline ends the guest's run as the frame's
    // end does, and the next pass takes it up where it stopped; it is no
    // pass of the frame's count.
    for (int pass = 1, stops = 0;; pass++) {
      bool run_irq = false;
      bool idle = false;
      // A halted guest waits for an IRQ.
      if (s_guest.wai_halted) {
        if (interp_bridge_irq_pending(machine)) {
          s_guest.wai_halted = 0;
        } else {
          if (!time_left()) break;
          idle = true;
        }
      }
      // With interrupts masked the guest goes on (after its WAI, too);
      // else a pending IRQ is taken.
      if (!idle) {
        if (snes_frame_driver_irq_due(machine, cpu)) {
          if (!time_left()) break;
          run_irq = true;
        } else if (const uint64_t stop = next_stop(cpu->master_cycles, deadline)) {
          run_guest(stop);
          if (cpu->master_cycles >= stop) {
            stops++;
            continue;
          }
          idle = true;
        } else {
          run_guest(deadline);
          if (!time_left()) break;
          idle = true;
        }
      }
      // Idle: an IRQ to take, or the machine moves on.
      if (idle) {
        if (snes_frame_driver_irq_due(machine, cpu)) run_irq = true;
        else snes_frame_driver_advance_idle(machine, deadline);
      }
      // The IRQ handler.
      if (run_irq) {
        s_guest.wai_halted = 0;
        run_interrupt(kIrqVector, deadline);
      }
      // The pass is over.
      if (!time_left()) break;
      if (pass - stops >= kMaxPasses) {
        cpu->master_cycles = deadline;
        snes_refresh_exempt();
        sync_machine(machine, deadline);
        break;
      }
    }
  }

  // Catch-up: the machine's clock to the deadline.
  for (int i = 0; i < kMaxCatchUpCalls && machine->master_clock < deadline; i++) {
    const uint64_t before = machine->master_clock;
    const uint64_t gap = deadline - before;
    snes_advance_master_cycles(machine, gap > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(gap));
    if (machine->master_clock == before) break;
  }
  if (machine->cart) cart_sync_coprocessors(machine->cart, cpu->master_cycles);
}

// ---------------------------------------------------------------- [SECTION] the picture

void snes_beam_frame_driver_draw_ppu_frame() {
  Snes* machine = g_snes;
  if (!machine) return;
  Ppu* ppu = machine->ppu;
  Dma* dma = machine->dma;
  snes_set_hdma_beam_enabled(machine, 0);
  ppu_rasterRenderBegin(ppu);
  // The writes of the vertical blank (lines 225-261, the NMI handler's) came
  // before the frame's HDMA start and its first transfer, which must win
  // over them: a handler that forces blank for an HDMA channel to lift it.
  ppu_rasterApplyLine(ppu, int(kSnesLinesPerFrame) - 1);
  // HDMA starts the picture with the channels enabled at the frame's start,
  // not with those the CPU left enabled at its end.
  uint8_t start_hdmaen;
  if (ppu_rasterHdmaenAtFrameStart(&start_hdmaen)) dma_startDma(dma, start_hdmaen, true);
  dma_initHdma(dma);
  dma_primeHdmaFirstLine(dma);
  ppu_runLine(ppu, 0);
  dma_doHdma(dma);  // the horizontal blank after line 0, as the machine's beam runs it
  for (int line = 1; line <= 224; line++) {
    ppu_rasterApplyLine(ppu, line - 1);
    uint8_t hdmaen;
    if (ppu_rasterTakeHdmaen(&hdmaen)) dma_startDma(dma, hdmaen, true);
    ppu_runLine(ppu, line);
    dma_doHdma(dma);
  }
  ppu_rasterRenderEnd(ppu);
}

// ---------------------------------------------------------------- [SECTION] snapshot block

namespace {
constexpr uint8_t kBlockMagic[4] = {'F', 'D', 'R', 'V'};
constexpr uint32_t kBlockFormat = 1;
}  // namespace

void snes_frame_drivers_saveload(StateStream* ss) {
  if (!ss || ss->error) return;
  uint8_t magic[4];
  std::memcpy(magic, kBlockMagic, 4);
  uint32_t format = kBlockFormat;
  uint32_t beam_resume = s_guest.resume_pc;
  uint8_t beam_halted = s_guest.wai_halted;
  uint32_t generic_resume = snes_generic_frame_driver_resume_pc();
  ss_bytes(ss, magic, 4);
  ss_u32(ss, format);
  ss_u32(ss, beam_resume);
  ss_u8(ss, beam_halted);
  ss_u32(ss, generic_resume);
  if (!ss_loading(ss) || ss->error) return;
  if (std::memcmp(magic, kBlockMagic, 4) != 0 || format != kBlockFormat || beam_halted > 1 ||
      beam_resume > 0xFFFFFF || generic_resume > 0xFFFFFF) {
    RtlStateStreamFail(ss);
    return;
  }
  s_guest.resume_pc = beam_resume;
  s_guest.wai_halted = beam_halted;
  snes_generic_frame_driver_set_resume_pc(generic_resume);
}

namespace {
// Snapshots carry the drivers' continuation from the start.
struct RegisterFrameDriverState {
  RegisterFrameDriverState() { RtlSetFrameDriverStateHook(snes_frame_drivers_saveload); }
} s_register_frame_driver_state;
}  // namespace
