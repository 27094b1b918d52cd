// What the whole-game script's checkpoints read, and how the harness names
// a place of the guest.
//
// A checkpoint variable is a name of game/memory_map.h (its word, or its
// byte with ".b"; an index in brackets adds to the address: LapCount[2].b),
// or a raw address: w:XXXXX (work-RAM byte), w16:XXXXX, s:XXXX (save-RAM
// byte), s16:XXXX.
#pragma once
#include <cstdint>
#include <string>

namespace whole_game {

// The variable's value; false when the name is unknown.
bool read_variable(const std::string& name, uint32_t* value);
// The memory_map.h name of the work-RAM variable at or before `offset`
// ("Name+$n"), or "".
std::string wram_name(uint32_t offset);
// The guest's return addresses on the stack, as " <Label+$n (listing)" for
// each call that a return address on the stack points behind.
std::string guest_backtrace();

}  // namespace whole_game
