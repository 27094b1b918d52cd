// The script driver: unattended launcher runs and screen captures.
//
// LNG_SCRIPT holds up to 64 commands separated by ";", run one per launcher
// frame: view:NAME, player:N, capbtn:N, caphk:N, size:WxH, click:X,Y,
// rclick:X,Y (right button), press:LABEL or press:LABEL@N (a click on the
// centre of the item so labelled in the last frame's item log: the last one
// drawn, or the N-th from 0), pad:N,BUTTON[+BUTTON...] (SDL gamepad
// buttons of test pad N pressed together, released at the next step),
// padhold:N,BUTTON[+BUTTON...] (the same, held until padup:N), key:NAME (SDL's key
// name, optionally after "ctrl+", "shift+" and "alt+", which the key events
// carry as modifiers), text:TEXT, wait:N, shot:PATH and quit. When the script runs out (or says quit) the launcher closes. Without
// the variable the driver stays inactive and the launcher behaves normally.
//
// Test switches read by `launcher_debug_init`: LNG_ITEM_LOG=PATH writes the
// item log (gui/item_log.h) to PATH; LNG_TEST_PADS=N attaches N SDL
// virtual gamepads (1..8) that pad: commands press (their state changes, so
// SDL queues the pad events and Dear ImGui's navigation sees them). Every
// mouse, key and pad event goes through SDL's event queue.
#pragma once

struct LauncherPlatform;
struct LauncherModel;

// Reads LNG_SCRIPT, LNG_ITEM_LOG and LNG_TEST_PADS (after SDL is up); the
// driver is active when the script holds at least one command.
void launcher_debug_init(void);
bool launcher_debug_active(void);
// Once per frame: counts a wait down or runs the next command; when the
// script has ended sets the model's close request to quit and returns 2,
// else 0.
int launcher_debug_step(LauncherPlatform* p, LauncherModel* m);
// Once per frame while a mod commit keeps the model busy: runs only the
// commands that need no model; true when the script has ended.
bool launcher_debug_step_pending(LauncherPlatform* p);
// Writes the current framebuffer's bottom-left width x height pixels as an
// 8-bit RGB PNG.
bool launcher_capture_png(const char* path, int width, int height);

// Forgets the script and its position, detaches the test pads and turns the
// item log off, so that a test process can run several scripts.
void launcher_debug_reset(void);
