// ROM header detection and loading.
//
// The user's ROM image arrives as a byte buffer, possibly behind a 512-byte
// copier header. The loader scores the four places where the internal
// cartridge header can stand ($7FC0 LoROM, $81C0 LoROM after a copier header,
// $FFC0 HiROM, $101C0 HiROM after a copier header), takes the best, decides
// the board kind from the map mode and chipset bytes, mirrors the image up to
// a power of two, picks the save-RAM size and hands it all to the cartridge.
// A poorly scored image still loads at its best place; only an image below
// 32 KB, an unsupported board or a lack of memory is refused.
#pragma once
#include <cstddef>
#include <cstdint>

struct Snes;

// Header places (offset of the 21-byte title in the image).
constexpr uint32_t kHeaderPlaces[4] = {0x7FC0, 0x81C0, 0xFFC0, 0x101C0};
// Largest save RAM a header may ask for: the most any board maps.
constexpr uint32_t kMaxHeaderSaveRam = 512 * 1024;

// One parsed header place.
struct CartHeader {
  uint8_t header_kind;       // 3 extended (maker $33), 2 (last title byte 0), 1
  char title[22];            // printable ASCII, others as '.'
  uint8_t map_hi, map_lo;    // map mode nibbles (+$15)
  uint8_t coprocessor;       // chipset high nibble (+$16)
  uint8_t chips;             // chipset low nibble
  uint32_t rom_size;         // 1024 << (+$17 & $1F)
  uint32_t sram_size;        // 1024 << (+$18 & $1F)
  uint8_t region, maker, version;
  uint16_t checksum_complement, checksum;
  char maker_code[3];        // extended header only
  char game_code[5];         // extended header only
  uint32_t flash_size;       // extended header only
  uint32_t exp_ram_size;     // extended header only
  uint8_t special_version;   // extended header only
  uint8_t chipset_subtype;   // extended header, and header kind 2
  int16_t score;             // -50 for a place the image is too small to hold
  bool pal;
  uint8_t mapping;           // 1 LoROM places, 2 HiROM places
};

// Parses and scores the header at `place` (one of kHeaderPlaces).
void readHeader(const uint8_t* image, size_t size, uint32_t place, CartHeader* header);
// Loads the image into the machine's cartridge; false (with a message on
// standard output) when it is refused.
bool snes_loadRom(Snes* snes, const uint8_t* image, size_t size);
// The bytes of save RAM the cartridge of `image` gets when it loads (0 for
// none), or -1 when the image would be refused; loads nothing.
int64_t snes_rom_save_ram_size(const uint8_t* image, size_t size);
// Why the last snes_loadRom refused its image, in the words of its message
// ("rom to small (100 bytes)"); empty after a load that succeeded.
const char* snes_load_refusal();
