// The synthetic image's sound program: SPC700 code that answers the game's
// sound link as the game's own program does at the ports, and plays
// nothing.
//
// It runs from audio RAM $0400 and, started by the boot ROM, posts $80 on
// port 2 (ready). Then, at every new value the CPU writes to port 2:
// - before a block-list stream, $81 (the stream's first counter) starts the
//   stream; a value with the toggle bits of a command ($40 or $80 with a
//   command number) is acknowledged as a command;
// - in a stream, every value is echoed exactly; the closing $80 is echoed
//   and the program takes commands from then on;
// - taking commands, each is acknowledged by its toggle bits alone (bits 6
//   and 7, the rest clear).
// $FF on port 0, at any time, hands the processor back to the boot ROM
// ($FFC0), which then shows $AA/$BB for the next upload; port 2 is cleared
// first, so that the upload waits for the next program's own ready.
#pragma once
#include <cstdint>
#include <vector>

namespace game_image {

inline constexpr uint16_t kSoundProgramOrigin = 0x0400;

// The program's bytes, to be uploaded to kSoundProgramOrigin and started
// there.
std::vector<uint8_t> sound_program();

}  // namespace game_image
