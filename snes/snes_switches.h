// The machine's switches: diagnostics and optional hardware that whoever
// sets the machine up turns on.
//
// The machine reads no environment. The runtime fills this record from the
// VELKOR_* variables each time it sets a machine up (runtime/snes_switches_env.h,
// before the machine is created and before MSU-1 starts), tests set the
// fields they need, and each part of the machine reads its switch where it
// acts. A default record is the plain machine: every trace off, no shadow
// mixer, no MSU-1, no firmware file besides the usual places, the
// widescreen sprite edge clip on.
#pragma once

#include <cstdint>
#include <string>

struct SnesSwitches {
  // Sound unit.
  bool audio_shadow = false;  // the S-DSP shadow mixer (VELKOR_AUDIO_SHADOW)
  bool spc_trace = false;     // SPC700 instruction trace (VELKOR_SPC_TRACE)
  // Every clock the machine pays the sound unit stepped one at a time
  // (apu_cycle), none of the batch's shortcuts taken: for comparisons.
  bool apu_step_by_step = false;
  // MSU-1: empty is off; "1", "on", "auto" or "true" take the data beside the
  // ROM; anything else is the pack's base path (VELKOR_MSU1).
  std::string msu1;
  // Coprocessor firmware tried before the usual places (VELKOR_CX4_ROM,
  // VELKOR_DSP1_ROM); empty: none.
  std::string cx4_rom;
  std::string dsp1_rom;
  bool dsp1_timing_trace = false;  // VELKOR_DSP1_TIMING_TRACE
  bool sdd1_debug = false;         // VELKOR_SDD1_DEBUG
  bool mmc_map = false;            // the S-DD1 bank map trace (VELKOR_MMC_MAP)
  // Core and DMA.
  bool reg_trace = false;  // I/O register writes (VELKOR_REG_TRACE)
  bool dma_debug = false;  // DMA trace (VELKOR_DMA_DEBUG)
  // General DMA by the long way only: every channel started and run through
  // the DMA unit's general loop, the board's chips told of each channel, the
  // bytes read into a buffer first. For comparisons.
  bool dma_long_way = false;
  // A visible line's HDMA takes its time from the CPU (owed to the charge
  // hook). Off only for comparisons of exact clocks between runs whose syncs
  // fall at different places (a sync pays the HDMA it passed).
  bool hdma_cpu_charge = true;
  // A sync keeps the quiet rest of the beam's line it walked to
  // (SnesQuietStretch, snes/snes.h); off, every sync takes the beam's
  // stepping tests: for comparisons.
  bool beam_quiet_stretch = true;
  // Picture.
  int layer_mask = -1;           // the PPU's debug layer mask; -1 leaves it (VELKOR_LAYER_MASK)
  bool ws_obj_edge_clip = true;  // widescreen sprite edge clip (VELKOR_WS_OBJ_EDGE_CLIP)
  bool ws_ylog = false;          // widescreen vertical estimate log (VELKOR_WS_YLOG)
  int ws_extra = -1;             // widescreen extra columns forced; -1: none (VELKOR_WS_EXTRA)
};

// The record the machine reads; one per process.
inline SnesSwitches g_snes_switches;

inline const SnesSwitches& snes_switches() { return g_snes_switches; }

inline void snes_set_switches(const SnesSwitches& switches) { g_snes_switches = switches; }
