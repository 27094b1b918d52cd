// The machine's switches from the environment: the VELKOR_* variables read
// into one SnesSwitches record (snes/snes_switches.h). The runtime does this
// each time it sets a machine up, so a variable set before then (by the
// user, or by the mod runtime for an MSU-1 pack) reaches the machine.
#pragma once

#include "snes/snes_switches.h"

// Reads the variables with `lookup` (getenv when null, for tests a table).
SnesSwitches snes_switches_from_environment(const char* (*lookup)(const char*) = nullptr);

// Reads them and hands the record to the machine.
void snes_switches_take_environment();
