// The post-mortem dump: writes last_run_report.json.
//
// `recomp_post_mortem_dump` writes the whole report in one go: reason,
// timestamp, build and system facts, loaded modules and breadcrumbs
// (host/host_report.h), the fatal message, the emulated CPU's registers,
// selected work-RAM bytes, the shadow call stack of generated routines and
// the runtime's diagnostic sections. The exit hook passes "atexit", the crash
// handler "signal"; a crashed run, or one with a fatal message, also keeps a
// dated copy.
//
// The machine's state is read through a `PostMortemMachine` probe that the
// start-up installs once the runtime exists; without one the report shows an
// idle machine (zero registers and bytes, an empty stack).
#pragma once
#include <cstdint>
#include <cstdio>

struct PostMortemCpu {
  uint16_t a, x, y, s, d;
  uint8_t db, pb, p;
  uint8_t m_flag, x_flag, emulation;
};

struct PostMortemMachine {
  void (*read_cpu)(PostMortemCpu* out);  // registers of g_cpu
  const uint8_t* wram;                   // the 128 KB work RAM (g_ram)
  const uint32_t* frame_counter;         // snes_frame_counter
  const uint64_t* main_cycles;           // g_main_cpu_cycles_estimate
  const int32_t* stack_top;              // g_recomp_stack_top
  const char* const* stack_names;        // g_recomp_stack (64 names)
  const char* const* last_func;          // g_last_recomp_func
};

void recomp_post_mortem_set_machine(const PostMortemMachine& machine);
void recomp_post_mortem_dump(const char* reason, void* context);
void recomp_post_mortem_set_game_section(void (*writer)(FILE* file));

// Diagnostic sections of the recompiled-code runtime, written into the
// report; the runtime defines them (runtime/common_cpu_infra.h: shadow-stack
// balance and unresolved abandons; runtime/program_module.h: dispatch log).
void RecompStackBalDumpJson(FILE* file);
void CpuUnresolvedAbandonDumpJson(FILE* file);
void CpuDispatchLogDumpJson(FILE* file);
