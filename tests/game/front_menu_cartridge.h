// The menu cartridge with the front menus' listings (game/menu/list_menus
// and the main menu, options menu and widget families), the menu pad
// predicates, sound cues and the sound command ring (its sender stays the
// menu cartridge's counting stand-in, so the ring keeps every queued word),
// the game's own panel slides, a pad script that steps at every Oam_Upload,
// which each pass's pad latch runs once, and more stand-ins:
// - Text_ClearBuffer ($D1E9) blanks TilemapBuffer and sets TilemapVramAddr
//   = $0200;
// - Gfx_UploadOverlayTilesB ($A868) counts its calls (kOverlayCount).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "tests/game/menu_cartridge.h"

namespace front_cart {

constexpr uint32_t kOverlayCount = 0x1DF8;  // word: Gfx_UploadOverlayTilesB calls
constexpr uint16_t kCursorSound = 0x087F;    // Snd_PlayCursor's first word
constexpr uint32_t kSaveFlags = 0x0742;      // save RAM offsets
constexpr uint32_t kSaveGameMode = 0x10AD;
constexpr uint32_t kSavePickerFlag = 0x10D2;

// The pad words (JOY1/JOY2 bit order).
constexpr uint16_t kB = 0x8000, kY = 0x4000, kSelect = 0x2000, kStart = 0x1000, kUp = 0x0800, kDown = 0x0400,
                   kLeft = 0x0200, kRight = 0x0100, kA = 0x0080, kX = 0x0040, kL = 0x0020, kR = 0x0010;

}  // namespace front_cart

class FrontMenuTest : public MenuTest {
 protected:
  void SetUp() override;
  // Pad words (JOY1/JOY2 as read, any 16 bits) per pass: entry i is
  // latched by pass i (the i-th frame with an Oam_Upload); the last one
  // stays.
  void passes(const std::vector<uint16_t>& pad1, const std::vector<uint16_t>& pad2 = {0});
  // The pad latches (Oam_Upload calls) since the script was set.
  int pad_latches() const;
  // The words queued through Snd_QueueCommand, in order (at most 15).
  std::vector<uint16_t> sounds() const;
  // How many cursor sounds were queued.
  int cursor_sounds() const;
  // A yield at every block the call runs: the interpreter's run on the
  // same bytes gives the clock at which each of the listing's labels is
  // first reached (native blocks start at the clocks of their first
  // instructions); a native run with its deadline there yields at that
  // label, and going on from it ends exactly as the unbroken run. `setup`
  // boots and prepares; `only`, when given, picks the labels to try (a
  // long run's own). Returns the labels (16-bit) at which it yielded.
  std::vector<uint16_t> yield_at_every_block(const Call& call, const KitListing& listing,
                                             const std::function<void()>& setup,
                                             const std::function<bool(uint16_t)>& only = {});
};
