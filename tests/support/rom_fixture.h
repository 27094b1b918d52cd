// Synthetic ROM images for tests.
//
// A RomBuilder lays out a LoROM or HiROM image of a chosen size with a valid
// internal header (title, map mode, chipset, ROM and save-RAM size bytes,
// region, maker, checksum and complement) and both vector tables, and puts
// bytes, tables and code at 24-bit guest addresses, translating each to its
// file offset the way the board maps it. Everything has a sensible default,
// so a test only states what it cares about:
//
//   RomBuilder rom(RomBuilder::LoROM, 2 << 20);
//   rom.title("TEST");
//   rom.sram_kb(8);
//   rom.put(0x808000, {0x78, 0x18, 0xFB});   // SEI; CLC; XCE
//   rom.vector_reset(0x8000);
//   std::vector<uint8_t> image = rom.build();
//
// Defaults: title "TEST", map mode $20 (LoROM) / $21 (HiROM), chipset $00
// (ROM only) or $02 (ROM, RAM, battery) once save RAM is asked for, ROM
// size byte from the image size, region 1, maker $01, version 0, all vectors
// $8000, a correct checksum, no copier header, fill byte $00. The checksum
// is computed last, over the image mirrored to a power of two, as a real
// cartridge's is. Addresses that the board does not map to ROM, or that lie
// beyond the image, throw std::out_of_range.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RomBuilder {
 public:
  enum Layout { LoROM, HiROM };

  RomBuilder(Layout layout, size_t size);

  // ---- header
  RomBuilder& title(std::string_view text);       // up to 21 characters, blank-padded
  RomBuilder& map_mode(uint8_t value);            // byte $FFD5
  RomBuilder& chipset(uint8_t value);             // byte $FFD6 (ROM type / coprocessor)
  RomBuilder& rom_size_byte(uint8_t value);       // byte $FFD7
  RomBuilder& sram_kb(uint32_t kilobytes);        // byte $FFD8 = log2(kb); 0 = none
  RomBuilder& sram_size_byte(uint8_t value);      // byte $FFD8 as given
  RomBuilder& region(uint8_t value);              // byte $FFD9
  RomBuilder& maker(uint8_t value);               // byte $FFDA ($33 = extended header)
  RomBuilder& version(uint8_t value);             // byte $FFDB
  // Extended header ($FFB0-$FFBF); sets the maker byte to $33.
  RomBuilder& extended(std::string_view maker_code, std::string_view game_code, uint8_t expansion_ram_byte = 0,
                       uint8_t special_version = 0, uint8_t chipset_subtype = 0);
  RomBuilder& chipset_subtype(uint8_t value);     // byte $FFBF
  RomBuilder& bad_checksum();                     // checksum + complement != $FFFF
  RomBuilder& copier_header(bool on = true);      // 512 bytes in front of the image
  RomBuilder& fill(uint8_t value);                // every byte not placed otherwise

  // ---- vectors (16-bit addresses in bank $00)
  RomBuilder& vector_reset(uint16_t address);     // emulation RESET ($FFFC)
  RomBuilder& vector_nmi(uint16_t address);       // native NMI ($FFEA)
  RomBuilder& vector_irq(uint16_t address);       // native IRQ ($FFEE)
  RomBuilder& vector_emulation_nmi(uint16_t address);  // $FFFA
  RomBuilder& vector_emulation_irq(uint16_t address);  // $FFFE (IRQ/BRK)
  RomBuilder& vector(uint16_t slot, uint16_t address);  // any slot $FFE0-$FFFE

  // ---- contents at guest addresses
  RomBuilder& put(uint32_t address24, std::span<const uint8_t> bytes);
  RomBuilder& put(uint32_t address24, std::initializer_list<uint8_t> bytes);
  RomBuilder& put(uint32_t address24, std::string_view text);  // the characters, no terminator
  RomBuilder& put8(uint32_t address24, uint8_t value);
  RomBuilder& put16(uint32_t address24, uint16_t value);       // little-endian
  RomBuilder& put24(uint32_t address24, uint32_t value);

  // File offset of a guest address in the image (without copier header).
  size_t file_offset(uint32_t address24) const;
  // File offset of the header's title ($7FC0 LoROM, $FFC0 HiROM).
  size_t header_offset() const { return layout_ == LoROM ? 0x7FC0 : 0xFFC0; }
  size_t size() const { return size_; }
  Layout layout() const { return layout_; }

  std::vector<uint8_t> build() const;

 private:
  struct Placed {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  Layout layout_;
  size_t size_;
  std::string title_ = "TEST";
  std::optional<uint8_t> map_mode_, chipset_, rom_size_byte_;
  uint8_t sram_byte_ = 0;
  uint8_t region_ = 1, maker_ = 1, version_ = 0;
  bool extended_ = false;
  std::string maker_code_, game_code_;
  uint8_t expansion_ram_byte_ = 0, special_version_ = 0;
  std::optional<uint8_t> subtype_;
  bool bad_checksum_ = false, copier_ = false;
  uint8_t fill_ = 0;
  uint16_t vectors_[16];
  std::vector<Placed> placed_;
};

// The image mirrored to a power of two (at least 32 KB) the way the ROM's
// address decoder repeats the part above the largest power of two.
std::vector<uint8_t> MirrorToPowerOfTwo(std::span<const uint8_t> image);
