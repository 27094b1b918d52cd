// Input scripts (--script <path>): drive the game without a person.
//
// A script is a text file read whole at start-up into a list of entries, one
// command per line ("#" starts a comment):
//
//   wait N                     wait N more frames before the next entry
//   press buttons [N]          hold buttons (b y select start up down left
//                              right a x l r, "p2:" for player 2, joined
//                              with + , or |) for N frames (default 1)
//   turbo on|off
//   loadstate [slot]           load a save-state slot
//   reset                      reset the console
//   poke ADDR BYTES            write hex bytes into work RAM (offset 0-1FFFF) once
//   pokefor ADDR BYTES N       ... on N frames
//   forcepoke ADDR BYTES       ... after every frame from now on
//   until ADDR ==|!= VAL [MAX] wait for a work-RAM byte (until16: word),
//                              at most MAX frames (default 36000)
//   dump NAME                  dump the machine state (VELKOR_DUMP_DIR)
//   quit                       end the program
//
// `TickScript` runs once per emulated frame, before it, and returns the
// buttons the script holds for that frame. Entries that take no frame of
// their own (until, dump, quit, turbo) run in the same frame as the entry
// before them. A failed `until` or a bad `turbo` line fails the script: the
// program ends with exit status 3.
#pragma once
#include <cstddef>
#include <cstdint>

struct HostState;

extern uint8_t g_script_failed;
extern uint8_t g_script_quit;
extern uint32_t g_script_controllers;  // bit 0 player 1 pressed somewhere, bit 1 player 2

// Reads the script (replacing any loaded one); a file that cannot be opened
// leaves no script.
void LoadScript(const char* path);
// The same from text in memory; `name` only appears in messages.
void LoadScriptText(const char* text, size_t size, const char* name);
// Frees the script and its forced pokes.
void ScriptUnload();
// The script's buttons for this frame (0 when none); turbo lines, loads,
// resets and dumps act on `host`.
uint32_t TickScript(HostState& host);
// Writes the forced pokes into work RAM (also done by TickScript).
void ScriptApplyForcedPokes();

uint32_t ParseButtonMask(const char* text);
// New allocation with the decoded bytes, or null; *length = byte count.
uint8_t* ParseHexBytes(uint32_t address, const char* text, int* length);
