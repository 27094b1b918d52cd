// The synthetic game image: one 2 MB LoROM cartridge laid from every
// listing of game/ at its own addresses, with game data of our own where
// the game's ROM holds data (game_image.h lays it all).
//
// `Image` is the cartridge being laid: bytes at 24-bit guest addresses, a
// bank and its FastROM mirror ($00-$3F and $80-$BF, $8000 up; $40-$7D the
// same way) one. Every byte remembers who laid it, so that data laid over a
// listing's code, or two tables laid over each other with other bytes, stop
// the build with both names instead of a game that runs into data.
//
// `Listings` finds labels in the listings by name: every code address the
// data needs (a routine table, a handler word) is a label of a listing,
// never an address typed here, so a listing that moves carries its tables'
// words with it.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct KitListing;

namespace game_image {

// A fault in laying the image: a byte laid twice with different values, an
// address outside the ROM, a label no listing has.
struct LayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Image {
 public:
  static constexpr size_t kSize = 2u << 20;  // 2 MB LoROM, 64 banks of 32 KB
  static constexpr uint8_t kSramKb = 8;

  Image();

  // The file offset of a ROM address (LoROM: bank & $7F, $8000-$FFFF);
  // throws LayError for an address the board does not map to ROM.
  static size_t offset(uint32_t addr24);
  // The address k bytes after a, as a packed stream or a table runs on: past
  // $FFFF of a bank at $8000 of the next one.
  static uint32_t advance(uint32_t addr24, uint32_t k);

  // Lays bytes for `owner` (a listing's file, a table's name). A byte laid
  // again with the same value is left as it was; with another value it
  // throws LayError naming both owners.
  void put8(uint32_t addr24, uint8_t value, std::string_view owner);
  void put16(uint32_t addr24, uint16_t value, std::string_view owner);
  void put24(uint32_t addr24, uint32_t value, std::string_view owner);
  void put(uint32_t addr24, std::span<const uint8_t> bytes, std::string_view owner);
  // Every segment of a listing.
  void put(const KitListing& listing);

  uint8_t at(uint32_t addr24) const { return bytes_[offset(addr24)]; }
  bool laid(uint32_t addr24) const { return owner_[offset(addr24)] != 0; }
  // Who laid the byte ("" when nobody did).
  std::string_view owner(uint32_t addr24) const;
  // Bytes nobody laid from addr24 on within its bank (0 when it is laid).
  uint32_t free_run(uint32_t addr24) const;

  // The finished cartridge: the header (title, LoROM FastROM map, ROM and
  // save-RAM sizes, checksum and complement) written over the bytes laid.
  // The vectors are the caller's (game_image.cpp lays them).
  std::vector<uint8_t> finish() const;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint16_t> owner_;  // index into owners_ + 1; 0 = free
  std::vector<std::string> owners_;
  uint16_t owner_index(std::string_view owner);
};

// Labels of a set of listings.
class Listings {
 public:
  explicit Listings(std::span<const KitListing* const> listings) : listings_(listings) {}
  // The address of a label, as the listing gives it (its bank as written);
  // throws LayError when no listing has it, or more than one does.
  uint32_t label(std::string_view name) const;
  // The 16-bit address of a label within its bank.
  uint16_t word(std::string_view name) const { return uint16_t(label(name)); }
  bool has(std::string_view name) const;
  // Where a guest address lies: "Label+$n (listing)" for the nearest label
  // at or before it in the listing whose bytes hold it (a bank and its
  // FastROM mirror alike), else "$bb:hhhh".
  std::string place(uint32_t pc24) const;
  std::span<const KitListing* const> all() const { return listings_; }

 private:
  std::span<const KitListing* const> listings_;
};

}  // namespace game_image
