// The menu video cartridge (see menu_video_cartridge.h).
#include "tests/game/menu_video_cartridge.h"

#include <sstream>

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "snes/ppu.h"
#include "tests/game/frame_wait_stand_in.h"

using namespace menu_video_cart;

uint8_t menu_video_cart::resource_byte(const Resource& r, uint32_t i) { return uint8_t(r.number * 29 + i * 7 + (i >> 3)); }

namespace {

std::string hex(uint32_t v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

}  // namespace

void MenuVideoTest::SetUp() {
  GameTest::SetUp();
  code_every_listing();
  const Asm816Options a8i16{false, true};
  code(0x00FAC9, frame_wait_stand_in(), a8i16);
  // The sound link: a block upload notes the block and empties the ring
  // (head = tail = 1), the list upload notes X, a command is appended.
  code(0x82807E,
       "php\n rep #$30\n .a16\n pha\n phx\n lda $7E" + hex(kSoundUploads) +
           "\n and #$00FF\n tax\n pla\n pha\n sep #$20\n .a8\n sta $7E" + hex(kSoundBlocks) +
           ",x\n inx\n txa\n sta $7E" + hex(kSoundUploads) + "\n rep #$20\n .a16\n lda #$0001\n sta $7E" +
           hex(kSoundHead) + "\n sta $7E" + hex(kSoundTail) + "\n plx\n pla\n plp\n rtl\n",
       {true, true});
  code(0x8282A5, "php\n rep #$30\n .a16\n stx $1DDE\n plp\n rtl\n", {true, true});
  code(0x828000,
       "php\n rep #$30\n .a16\n phx\n pha\n lda $7E" + hex(kSoundTail) + "\n asl a\n tax\n pla\n sta $7E" +
           hex(kSoundRing - 2) + ",x\n lda $7E" + hex(kSoundTail) + "\n inc a\n sta $7E" + hex(kSoundTail) +
           "\n plx\n plp\n rtl\n",
       {true, true});
  // The decompressors note the stack words above their return address.
  code(0x81BB89,
       "php\n rep #$30\n .a16\n lda 5,s\n sta $7E" + hex(kDecompWords) + "\n lda 7,s\n sta $7E" +
           hex(kDecompWords + 2) + "\n lda #$0001\n sta $7E" + hex(kDecompCalls) + "\n plp\n rtl\n",
       {true, true});
  code(0x81B8F1,
       "php\n rep #$30\n .a16\n lda 5,s\n sta $7E" + hex(kDecompWords) + "\n lda 7,s\n sta $7E" +
           hex(kDecompWords + 2) + "\n lda 9,s\n sta $7E" + hex(kDecompWords + 4) + "\n lda 11,s\n sta $7E" +
           hex(kDecompWords + 6) + "\n lda #$0002\n sta $7E" + hex(kDecompCalls) + "\n plp\n rtl\n",
       {true, true});
  // The wipe sound: counted; A and P kept.
  code(0x00B12A,
       "php\n pha\n lda $" + hex(kWipeSounds) + "\n inc a\n sta $" + hex(kWipeSounds) + "\n pla\n plp\n rts\n");
  // Vram_ClearRegions with A = 4: TilemapBuffer filled with $004C.
  code(0x838B51,
       "php\n sta $7E" + hex(kClearArgs) +
           "\n rep #$30\n .a16\n .i16\n lda #$004C\n ldx #$07FE\n fill: sta $7E0200,x\n dex\n dex\n bpl fill\n"
           " plp\n rtl\n");
  // The directory and the resources.
  for (const Resource& r : kResources) {
    const uint32_t e = ResDirTable + ResDirEntrySize * r.number;
    const uint8_t bank = uint8_t((r.at >> 16) | (r.packed ? 0x80 : 0));
    rom().put(e, {bank, uint8_t(r.at), uint8_t(r.at >> 8), uint8_t(r.length), uint8_t(r.length >> 8)});
    if (r.packed) continue;
    for (uint32_t i = 0; i < r.length; i++) {
      // Past a bank's end the bytes go on at $8000 of the next bank.
      const uint32_t off = (r.at & 0xFFFF) + i;
      const uint32_t a = off <= 0xFFFF ? r.at + i : ((r.at & 0xFF0000) + 0x10000) | (0x8000 + off - 0x10000);
      rom().put8(a, resource_byte(r, i));
    }
  }
  rom().put(kTileAttrBytes.at, {0x12, 0x34, 0x56, 0x78});
  // The menu colour blocks and the overlay tile sets.
  for (uint32_t i = 0; i < 0x100; i++) rom().put8((MenuSpriteColors & 0x7FFFFF) + i, uint8_t(0x80 + i * 3));
  for (uint32_t i = 0; i < MenuBgColorsBytes; i++) rom().put8(MenuBgColors + i, uint8_t(i * 5 + 1));
  for (uint32_t i = 0; i < 2u * OverlayTilesBytes; i++) rom().put8(OverlayTilesA + i, uint8_t(i * 11 + (i >> 8)));
  boot();
}

void MenuVideoTest::menu_state() {
  GameTest::menu_state();
  cpu().DB = 0x00;
  cpu().master_cycles = kStart;
  wram(ResDirectory) = uint8_t(ResDirMainWindow);
  wram(ResDirectory + 1) = uint8_t(ResDirMainWindow >> 8);
  wram(ResDirectory + 2) = uint8_t(ResDirMainWindow >> 16);
  g_ppu->vram_inc_on_high = 1;
  g_ppu->vram_inc = 1;
}

std::vector<uint16_t> MenuVideoTest::sound_commands() {
  std::vector<uint16_t> v;
  const uint16_t tail = wram16(kSoundTail);
  for (uint16_t i = 1; i < tail && i < 64; i++) v.push_back(wram16(kSoundRing + 2 * (i - 1)));
  return v;
}
