// The synthetic game image (tools/game_image): one 2 MB LoROM cartridge
// laid from every listing of game/ at its own addresses, plus game data of
// our own wherever the game's ROM holds data, so that the whole game runs
// from its reset vector on it - boot, menus, races, results, records and
// the sound link - without a byte of the real game's data.
//
// The data is plain and only well formed: shapes and stripes for graphics,
// short texts in the game's control codes, flat tracks, tables whose
// entries the routines accept, the default save images, and a small sound
// program that answers the game's link protocol. Graphics, palettes and
// tilemaps go through the packed format the game's decompressor reads
// (pack_encoder.h). Every code address a table holds is a routine's row or a
// listing's label, looked up when the image is laid, so a listing that moves
// carries its table words with it; data addresses are the ones the game's
// code reads (game/rom_tables.h), and where nothing names one, the place the
// listing's code reads it from (game_data.h lists them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/game_image/image.h"

namespace game_image {

// The listings the image is laid from (every listing of game/).
const Listings& image_listings();

// Lays the whole image; throws LayError when a listing and the data, or two
// tables, claim one byte with different values.
Image lay_game_image();
// The finished cartridge bytes of lay_game_image().
std::vector<uint8_t> build_game_image();

}  // namespace game_image
