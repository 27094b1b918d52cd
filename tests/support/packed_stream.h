// Packed asset streams for tests: a writer that lays out the game's packed
// resource format with chosen features, and a plain reference reader.
//
// A stream is described as blocks of sequences; `pack` turns it into the
// resource's bytes (17 lead-in bytes, the block count, the bit stream with
// the raw runs inside it) and works out the unpacked bytes the description
// stands for. The writer places words and raw bytes as the format says a
// writer does: a 16-bit word is reserved at the end of the output when its
// first bit is written, and raw bytes are appended where the output ends.
//
//   packed::Stream s;
//   s.blocks.push_back({{packed::kAll4, packed::kAll4, packed::kAll4},
//                       {{{0x41}, 1, 3}, {{0x42}}}});  // raw $41, match d 1 m 3, raw $42
//   packed::Packed p = packed::pack(s, packed::kStandardBases);
//   // p.bytes: the resource; p.output: 41 41 41 41 42
//
// `unpack` reads a resource from any byte source with the LoROM address
// rule (a bank's bytes continue at $8000 of the next bank) and stops with
// an error on what the format does not allow (no code matches, counts out
// of range, output past a cap).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace packed {

using Bases = std::array<uint16_t, 16>;  // entry s - 1 is the value base of symbol s
using Lengths = std::vector<uint8_t>;    // code length per symbol; empty = keep the previous table

// Value base k = 2^k: symbol s covers 2^(s-1) .. 2^s - 1.
extern const Bases kStandardBases;
// Sixteen symbols of four bits.
extern const Lengths kAll4;
// Lengths 1, 2, ... 15, 15: one code of every length, two of fifteen bits.
extern const Lengths kSkewed;

// The mask table: entry n = 2^n - 1.
std::array<uint16_t, 17> masks();

struct Seq {
  std::vector<uint8_t> raw;
  uint16_t distance = 0;  // 1..; 0 only in a block's last sequence (no match)
  uint16_t length = 0;    // 2..
};

struct Block {
  std::array<Lengths, 3> tables;  // raw counts, distances, lengths
  std::vector<Seq> seqs;          // the last one without a match
};

struct Stream {
  std::vector<Block> blocks;
  uint8_t lead = 0xA5;         // the 17 bytes nobody reads
  uint8_t ignored_bits = 0x2;  // the 2 bits before the first block
};

// What the writer saw: how raw runs fell against the stream's words.
struct Stats {
  int runs_on_word_end = 0;   // count ended exactly where a word ends
  int runs_inside_word = 0;   // count ended inside a word
  int runs_sharing_word = 0;  // a run inside the same word as the run before
  int empty_runs = 0;
  int fills = 0;  // matches of distance 1
};

struct Packed {
  std::vector<uint8_t> bytes;   // the resource, offset 0 on
  std::vector<uint8_t> output;  // what it unpacks to
  Stats stats;
};

// Throws std::invalid_argument for a description the format cannot hold (a
// value with no coded symbol, a match before the output's start ...).
Packed pack(const Stream& stream, const Bases& bases);

// The address k bytes after a (LoROM: past $FFFF at $8000 of the next bank).
uint32_t lorom_advance(uint32_t address24, uint32_t k);

struct Unpacked {
  std::vector<uint8_t> output;
  std::string error;  // empty when the stream was read to its end
};
// Reads the resource at address24 through `read`; gives up past `cap`
// output bytes.
Unpacked unpack(const std::function<uint8_t(uint32_t)>& read, uint32_t address24, const Bases& bases,
                size_t cap = 1 << 20);

// A random stream of about `size` unpacked bytes: random complete codes
// (lengths 1..15), raw runs of 0 to 40 bytes, matches of distance 1 up to
// what is there and lengths 2 to 60, a table kept (n = 0) now and then.
Stream random_stream(uint32_t seed, size_t size, int blocks);

}  // namespace packed
