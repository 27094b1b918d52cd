// The generic frame driver (generic_frame_driver.h).
#include "runtime/generic_frame_driver.h"

#include <cstdio>
#include <cstring>

#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/interp_bridge.h"
#include "runtime/run_state.h"
#include "runtime/simple_hdma.h"
#include "snes/dma.h"
#include "snes/ppu_render.h"
#include "snes/snes.h"

using namespace runtime_run;

namespace {

// This file's part of the run library's record (run_state.h).
constexpr GenericGuest& s_guest = g_run.generic_guest;

constexpr int kMaxPasses = 64;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kNmiVector = 0xFFEA;
constexpr uint16_t kIrqVector = 0xFFEE;

uint16_t read_vector(Snes* machine, uint16_t address) {
  return uint16_t(snes_read(machine, address) | snes_read(machine, uint16_t(address + 1)) << 8);
}

void run_interrupt(uint16_t vector_address, uint64_t deadline) {
  if (uint32_t pc = snes_frame_driver_run_interrupt(vector_address, s_guest.resume_pc, deadline)) s_guest.resume_pc = pc;
}

}  // namespace

uint32_t snes_generic_frame_driver_resume_pc() { return s_guest.resume_pc; }
void snes_generic_frame_driver_set_resume_pc(uint32_t pc24) { s_guest.resume_pc = pc24 & 0xFFFFFF; }
void snes_generic_frame_driver_reset() { s_guest.resume_pc = 0; }

void snes_generic_frame_driver_set_boot_policy(const BootPolicy* policy) {
  if (!policy) {
    s_guest.policy = BootPolicy{};
    return;
  }
  s_guest.policy = *policy;
  if (s_guest.policy.poke_count > 8) s_guest.policy.poke_count = 8;
}

const BootPolicy* snes_generic_frame_driver_boot_policy() { return &s_guest.policy; }

void snes_generic_frame_driver_run_frame() {
  Snes* machine = g_snes;
  if (!machine) return;
  CpuState* cpu = &g_cpu;
  const uint64_t deadline = cpu->master_cycles + kSnesClocksPerFrame;
  if (s_guest.resume_pc == 0) {
    s_guest.resume_pc = read_vector(machine, kResetVector);
    for (uint32_t i = 0; i < s_guest.policy.poke_count; i++)
      snes_write(machine, s_guest.policy.pokes[i].address & 0xFFFFFF, s_guest.policy.pokes[i].value);
    if (s_guest.policy.entry) s_guest.resume_pc = s_guest.policy.entry & 0xFFFFFF;
    if (s_guest.policy.poke_count || s_guest.policy.entry)
      std::fprintf(stderr, "[frame-driver] boot policy: %u poke(s), entry $%06X\n", s_guest.policy.poke_count, s_guest.resume_pc);
  } else if (machine->nmi_enabled) {
    machine->in_nmi = 1;
    run_interrupt(kNmiVector, deadline);
    machine->in_nmi = 0;
  }
  for (int pass = 0; pass < kMaxPasses && cpu->master_cycles < deadline; pass++) {
    interp_bridge_set_master_deadline(deadline);
    interp_bridge_run_until_quiescent(cpu, s_guest.resume_pc);
    interp_bridge_set_master_deadline(0);
    if (uint32_t pc = interp_bridge_lle_resume_pc()) s_guest.resume_pc = pc;
    const bool wai = interp_bridge_lle_took_wai();
    if (snes_frame_driver_irq_due(machine, cpu)) {
      run_interrupt(kIrqVector, deadline);
      continue;
    }
    // Quiet before the deadline: the machine moves on as the beam driver
    // moves it. A WAI waits for an IRQ (or the deadline); any other quiet
    // end takes one idle step before the guest runs again. An IRQ that
    // falls due in the idle time is taken there.
    if (cpu->master_cycles >= deadline || (wai && interp_bridge_irq_pending(machine))) continue;
    do snes_frame_driver_advance_idle(machine, deadline);
    while (wai && cpu->master_cycles < deadline && !interp_bridge_irq_pending(machine));
    if (snes_frame_driver_irq_due(machine, cpu)) run_interrupt(kIrqVector, deadline);
  }
  // A frame is a whole frame of machine time, however the guest spent it.
  while (cpu->master_cycles < deadline || machine->master_clock < cpu->master_cycles)
    snes_frame_driver_advance_idle(machine, deadline);
}

void snes_generic_frame_driver_draw_ppu_frame() {
  Snes* machine = g_snes;
  if (!machine) return;
  Dma* dma = machine->dma;
  dma_startDma(dma, g_velkor_last_hdmaen, true);
  SimpleHdma channels[8];
  for (int i = 0; i < 8; i++) SimpleHdma_Init(&channels[i], &dma->channels[i]);
  for (int line = 0; line <= 224; line++) {
    if (machine->v_irq_enabled && line == machine->v_timer) {
      machine->irq_flag = 1;
      run_interrupt(kIrqVector, 0);
      machine->irq_flag = 0;
    }
    ppu_runLine(machine->ppu, line);
    // HDMA runs in the horizontal blank after the line: an entry's data
    // shows from the next line on (line 0 draws nothing, so the first
    // entry is in place for the first visible line).
    for (SimpleHdma& channel : channels) SimpleHdma_DoLine(&channel);
  }
}

GameInfo* snes_generic_frame_driver_game_info(const char* variant_id) {
  static char s_id[64] = "variant";
  static GameInfo s_info;
  if (variant_id && *variant_id) std::snprintf(s_id, sizeof s_id, "%s", variant_id);
  s_info = GameInfo{};
  s_info.id = s_id;
  s_info.run_one_frame = snes_generic_frame_driver_run_frame;
  s_info.draw_ppu_frame = snes_generic_frame_driver_draw_ppu_frame;
  s_info.driver_reset = snes_generic_frame_driver_reset;
  s_info.save_stem = "save";
  return &s_info;
}
