// The whole-game script: the host's input-script format (host/input_script.h)
// restricted to what a player does - pad input, console resets and waits -
// with checkpoints in comments the host passes over.
//
//   wait N                   N frames with no button
//   press BUTTONS [N]        hold the buttons for N frames (default 1)
//   reset                    the console's reset button
//   quit                     the script's end
//   #= LABEL: VAR OP VALUE, VAR OP VALUE ...
//                            a checkpoint: after the frames so far, each named
//                            variable (checkpoints.h) must compare so
//
// A script line that writes memory (poke, pokefor, forcepoke) or loads a
// state is refused: the whole game runs on its pad input alone. `until` is
// refused too, since its frames depend on the run; a checkpoint says the
// same thing and fails the run instead.
//
// The frames follow the host's stepping exactly (TickScript): an entry's
// waits first, a press then takes its N frames and one more with no button
// in which the script moves on, a reset takes the frame it resets in and
// one more.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace whole_game {

struct Check {
  std::string variable;
  enum Op { kEq, kNe, kGe, kLe } op = kEq;
  uint32_t value = 0;
};

struct Checkpoint {
  std::string label;
  uint32_t frame;  // checked after this many frames
  std::vector<Check> checks;
  int line = 0;
};

struct ScriptFrame {
  uint32_t input = 0;
  bool reset = false;  // the console reset before this frame
};

struct Script {
  std::vector<ScriptFrame> frames;
  std::vector<Checkpoint> checkpoints;
  bool quit = false;
};

// Parses the text; false with a message naming the line.
bool parse_script(const std::string& text, Script* out, std::string* error);
bool load_script(const std::string& path, Script* out, std::string* error);

// The host's pad input word of button names joined by '+' (b y select start
// up down left right a x l r, "p2:" for player 2), or 0 when a name is
// unknown.
uint32_t script_buttons(const std::string& names);

}  // namespace whole_game
