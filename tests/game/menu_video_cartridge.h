// The menu video cartridge: the listings of the menu video families (uploads,
// menu video set-up, palettes and overlay tiles, wipes, resource loaders,
// the tile transfer list) with the resource directory, a few resources, and
// 65816 stand-ins for their callees that are not native yet. Shared by the
// menu video tests.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "tests/support/game_fixture.h"

namespace menu_video_cart {

// Where the stand-ins leave what they saw (work RAM).
constexpr uint32_t kSoundRing = 0x1E00;     // the queued command words, in order
constexpr uint32_t kSoundTail = 0x1DFE;     // index of the next free word (1-based, as the ring's tail)
constexpr uint32_t kSoundHead = 0x1DFC;     // set to 1 by a block upload
constexpr uint32_t kSoundUploads = 0x1DFA;  // block numbers uploaded, one byte each from $1DE0
constexpr uint32_t kSoundBlocks = 0x1DE0;
constexpr uint32_t kSoundListArg = 0x1DDE;  // X of the block-list upload
constexpr uint32_t kDecompWords = 0x1DC0;   // the decompressor's stack words as it found them
constexpr uint32_t kDecompCalls = 0x1DBE;   // 1 = Decomp_ToVram, 2 = Decomp_ToRam
constexpr uint32_t kWipeSounds = 0x1DBD;    // Snd_PlayWipe calls
constexpr uint32_t kClearArgs = 0x1DBC;     // A of the last Vram_ClearRegions call

// Resources of the synthetic directory.
struct Resource {
  uint8_t number;
  uint32_t at;  // 24-bit address of the bytes
  uint16_t length;
  bool packed;
};
constexpr Resource kMenuSpritePalette{0x05, 0x1C8000, 32, false};
constexpr Resource kMenuSpriteTiles{0x58, 0x198000, 64, false};
constexpr Resource kSpritePalette1{0x23, 0x1E8000, 64, false};
constexpr Resource kSpritePalette2{0x24, 0x1E9000, 32, false};
constexpr Resource kTwoBytes{0x01, 0x1F8000, 2, false};
constexpr Resource kAcrossBank{0x02, 0x1CFFFE, 4, false};
constexpr Resource kPacked{0x03, 0x138000, 0x1234, true};
constexpr Resource kWramImage{0x04, 0x1F9000, 16, false};
constexpr Resource kTileAttrBytes{0x06, 0x1FA000, 4, false};
constexpr Resource kPalette32{0x07, 0x1FB000, 32, false};
constexpr Resource kResources[] = {kMenuSpritePalette, kMenuSpriteTiles, kSpritePalette1, kSpritePalette2, kTwoBytes,
                                   kAcrossBank,        kPacked,          kWramImage,      kTileAttrBytes,  kPalette32};
// The bytes of a resource (raw ones; distinct per resource and offset).
uint8_t resource_byte(const Resource& r, uint32_t i);

}  // namespace menu_video_cart

class MenuVideoTest : public GameTest {
 protected:
  void SetUp() override;
  // D = 0, DB = $00, m = 1, x = 0, the directory window, the guest clock at
  // kStart, VMAIN $80.
  void menu_state();
  static constexpr uint64_t kStart = 1000;
  std::vector<uint16_t> sound_commands();
};
