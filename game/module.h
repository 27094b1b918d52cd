// The game's program module "main": its dispatch table and identity.
//
// The runtime finds native code only through the dispatch table: every
// guest address at which native code can be entered, sorted, with its
// variants per m/x. This one is built at compile time from the entry lists
// of the routine families (their KIT_FAMILY tables, collected in the
// generated game/families.h) (`g_dispatch_table`). The runtime reaches it
// only through the module registry: before `main` runs, a static
// initialiser registers it as the program module "main" with the
// expected ROM identity (the CYCLOVANE_ROM_SHA256 build setting; zeros while
// it is not configured) and digests of the program and the build.
#pragma once
#include "runtime/program_module.h"

// The game's tables, the module's own (the runtime reads them through the
// module record).
extern const DispatchEntry g_dispatch_table[];
extern const uint32_t g_dispatch_table_count;
extern const RamRoutineGuard g_ram_routine_guards[];
extern const uint32_t g_ram_routine_guard_count;

// The module record, filled and registered before `main`.
extern ProgramModule g_program_module;
// Fills g_program_module and registers it (once; later calls only register
// it again, e.g. after a test emptied the registry). 1 when registered.
int snes_program_module_register_generated();
