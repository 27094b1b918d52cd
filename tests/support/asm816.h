// The 65816 assembler lives with the game's listings (game/listing/asm816.h):
// the game's build and the tests assemble the same text with it.
#pragma once
#include "game/listing/asm816.h"
