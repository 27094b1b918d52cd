// The desktop program: start-up, the main loop and the host state they share.
//
// Everything revolves around one loop on the main thread. `velkor_desktop_main`
// reads the game descriptor, the command line and config.ini, finds the ROM,
// starts SDL, the window, the output back end and the audio stream, loads the
// ROM into the emulated machine and then loops: pump SDL events (keys become
// host commands, gamepads join or leave the two player slots), wait until the
// next frame is due (host/host_clock.h), build the input word from keyboard,
// gamepads and the input script, run one emulated frame with `RtlRunFrame`,
// and present it (host/host_present.h). The loop ends on a quit event, at the
// end of an input script or when the in-game launcher asks; shutdown
// (host/host_shutdown.h) then saves and tears down.
//
// The game describes itself to the host with one constant `GameDescriptor`
// (`kGameHost` in game/main.cpp). Only `display_name` and `game_info` are
// required; every hook may be absent.
//
// The loop's state is one record, `HostState` (host/host_state.h), which
// start-up fills and the loop hands to each of its steps.
#pragma once
#include "host/game_descriptor.h"
#include "host/host_state.h"

// The whole desktop program; returns the exit status (0 normal end, 1
// failure, 2 bad descriptor or command line, 3 input script failed).
int velkor_desktop_main(const GameDescriptor* game, int argc, char** argv);

// Asks for a pacing-clock reset (the next frame is due at once).
void velkor_desktop_request_clock_reset();
