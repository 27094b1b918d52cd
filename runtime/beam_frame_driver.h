// The beam-synchronised frame driver: how the guest runs within one video
// frame.
//
// A frame runs from the start of one vertical blank (scanline 225) to the
// next, against a master-clock deadline. Everything revolves around one
// continuation, the resume address: where the guest goes on when it is run
// next. The first frame after a reset starts it at the reset vector; every
// later frame first lets the PPU handle vertical blank and runs the NMI
// handler (when NMI is enabled), then runs the guest through the
// interpreter bridge from the resume address until the deadline, in passes:
// the bridge hands the guest to native routines wherever they exist, a
// native routine that passes the deadline yields with its resume address, a
// WAI halts the guest until an IRQ, and the IRQ handler runs when the IRQ
// line is raised and interrupts are enabled. Idle time (a halted guest) is
// skipped a scanline, or up to the next IRQ, at a time. At the end the
// machine's clock is brought to the deadline.
//
// The picture is drawn afterwards, from what the raster recorder kept of
// the frame's register writes: lines 1-224 with HDMA replayed line by line.
//
//   GameInfo::run_one_frame  -> snes_beam_frame_driver_run_frame()
//   GameInfo::draw_ppu_frame -> snes_beam_frame_driver_draw_ppu_frame()
//   GameInfo::driver_reset   -> snes_beam_frame_driver_reset()
//
// The continuation (resume address and WAI halt) is part of snapshots: the
// driver registers its block with RtlSetFrameDriverStateHook (the game adds
// RtlSaveExecutionExtension and RtlLoadExecutionExtension as its snapshot
// extension hooks to carry it). Main thread only.
#pragma once
#include <cstdint>

struct CpuState;
struct Snes;
struct StateStream;

// Runs one frame. Without a machine it does nothing.
void snes_beam_frame_driver_run_frame();
// Renders the frame's 224 lines into the PPU's bound output.
void snes_beam_frame_driver_draw_ppu_frame();
// The next frame starts at the reset vector (and runs no NMI); no WAI halt.
void snes_beam_frame_driver_reset();

// The continuation, for tests and diagnostics.
uint32_t snes_beam_frame_driver_resume_pc();
// For runs that want yields where a frame's end never falls (coverage and
// lockstep runs): each frame the guest's run stops `clocks` master clocks
// before the frame's deadline, and with `every` also every `every` clocks
// before that - native code yields at its next block start, the
// interpreter at its next instruction - and the next pass takes it up from
// its resume address at once. The frame still ends at the deadline and the
// guest's flow is the same. 0 (the default): no stop.
void snes_beam_frame_driver_set_deadline_shift(uint32_t clocks, uint32_t every = 0);
bool snes_beam_frame_driver_wai_halted();

// The frame drivers' snapshot block (both drivers' continuations: "FDRV",
// u32 format 1, the beam driver's resume address and WAI halt, the generic
// driver's resume address). A block that does not parse fails the stream.
void snes_frame_drivers_saveload(StateStream* stream);

// Runs an interrupt handler from the vector at `vector_address` in bank 0
// ($FFEA NMI, $FFEE IRQ) the way the hardware enters it: the return
// address `return_pc24` (its bank only in native mode) and P pushed on the
// guest stack, I set and D cleared; the handler runs in the bridge's
// interrupt run with `deadline` set around it (0: none). Returns the
// bridge's resume address afterwards (0 when there is none).
uint32_t snes_frame_driver_run_interrupt(uint16_t vector_address, uint32_t return_pc24, uint64_t deadline);

// One step of idle time (a halted or quiet guest): the CPU's clock moves on
// a scanline, or to one clock past the next timer IRQ when that comes
// sooner, never past `deadline`, and the machine follows it (a machine still
// behind the CPU's clock is only brought level, the clock staying put).
void snes_frame_driver_advance_idle(Snes* machine, uint64_t deadline);

// Whether the CPU takes an IRQ now: interrupts enabled and the IRQ line
// raised, by the timer or by a coprocessor (SA-1, Super FX, Cx4). Both
// drivers take IRQs by this one test.
bool snes_frame_driver_irq_due(const Snes* machine, const CpuState* cpu);
