// The encoder of the game's packed resource format: LZ77 sequences (a raw
// run, then a match) in blocks, each block's raw counts, distances and
// lengths coded with canonical Huffman codes of its own, the bits in 16-bit
// little-endian words with the raw bytes stored between them, exactly as the
// game's two decompressors read it (`Decomp_ToRam`, `Decomp_ToVram`).
//
// Values are coded as a symbol s (0-15) and s - 1 extra bits over the value
// base of s; the bases are the ROM table the decompressors read, which the
// image lays as kPackValueBases (base of symbol s = 2^(s-1)), so a value
// goes up to $7FFF: raw runs of at most 32767 bytes, matches of at most
// 32769 bytes at distances of at most 32768 (the VRAM decompressor's ring).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace game_image {

// The value base table (16 words: entry s - 1 is the base of symbol s) and
// the mask table (17 words: entry n is 2^n - 1) the image lays for the
// decompressors.
std::array<uint16_t, 16> pack_value_bases();
std::array<uint16_t, 17> pack_masks();

struct PackOptions {
  uint32_t max_distance = 0x8000;  // the VRAM decompressor's ring
  uint32_t max_sequences = 0xFFFF;  // per block; more make further blocks
  bool matches = true;              // false: raw runs only (one sequence a block)
};

// The resource bytes (17 lead-in bytes, the block count, the bit stream)
// that unpack to `data` (at least one byte).
std::vector<uint8_t> pack(std::span<const uint8_t> data, const PackOptions& options = {});

}  // namespace game_image
