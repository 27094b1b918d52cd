// Common fixture of the runtime kit's tests: a fresh register record over
// cleared work RAM, no machine, an empty shadow stack, the scheduler and the
// dispatch selection at their power-on state, the doubles' logs empty.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/common_cpu_infra.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "tests/support/kit_doubles.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    std::memset(g_ram, 0, sizeof g_ram);
    cpu_state_init(&g_cpu, g_ram);
    cpu_bus_connect(nullptr);
    cpu_set_stage_window_store_hook(nullptr);
    g_memsel = 0;
    set_save_ram(nullptr, 0);
    g_main_cpu_cycles_estimate = 0;
    g_bridge->apu_pace_cycles_estimate = 0;
    recomp_protocol_frame_start();
    g_last_recomp_func = "(none)";
    cpu_unresolved_abandon_reset();
    interp_bridge_sched_reset();
    snes_program_module_reset_registry();
    snes_program_module_register(&kit_doubles::builtin_module);
    cpu_dispatch_reset_stats();
    kit_doubles::reset();
  }

  CpuState* s = &g_cpu;
};
