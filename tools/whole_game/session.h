// One whole-game machine: the synthetic game image in the emulated SNES,
// the game registered as the program registers it, frames run from the
// reset vector by the beam frame driver with the game's own NMI and IRQ
// handlers - natively (the game's dispatch table, the interpreter where a
// routine yields or the game leaves code to it) or interpreted (no native
// code at all, the interpreter's mend guards laid as the native side's
// mends act).
//
// The runtime's state is process-wide, so there is one session at a time:
// `start` replaces whatever ran before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace whole_game {

enum class Side { kNative, kInterpreted };
const char* side_name(Side side);

// Starts the machine on `image` from power-on (save RAM cleared, or
// `save_ram` when given). False with the reason when the loader refuses
// the image.
bool start(const std::vector<uint8_t>& image, Side side, std::string* error,
           const std::vector<uint8_t>* save_ram = nullptr);
// Frees the machine and unregisters the game.
void stop();
Side side();

// One frame with the pad input word (player 1 in bits 0-11 in the order B,
// Y, Select, Start, Up, Down, Left, Right, A, X, L, R; player 2 shifted by
// 12), as the program runs one: RtlRunFrame, then the frame's picture
// drawn (into `pixels` when given: 256 x 224 0x00RRGGBB, else nowhere).
void run_frame(uint32_t input, uint32_t* pixels = nullptr);
// The console's reset button (save RAM kept): the next frame starts at the
// reset vector.
void reset();
// Frames run since start.
uint32_t frames();
// Where run_frame draws when it is given no picture (null: nowhere), and a
// hook run after every start (diagnostics that need the machine).
void set_picture(uint32_t* pixels);
void set_after_start(void (*hook)());

}  // namespace whole_game
