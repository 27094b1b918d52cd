// The boot cartridge: the game's listings of the power-on path, the interrupt
// code and the save checks (game/*/*.asm), and 65816 stand-ins for every
// routine they call that is not native here.
//
// Each stand-in announces itself by writing its marker byte to $43:7B (an
// unused DMA register, so the register log keeps the order and the time of
// every call) and keeps P. The ones whose work a test looks at do it in
// short form:
// - the frame wait polls HVBJOY; the pad read takes PadState1/PadState2 from
//   a per-frame script in work RAM (kPadScript1/kPadScript2, index kPadIndex);
// - the save RAM's own routines (the check, the initialisers, the sums and
//   signatures, the session clear) are the game's listings, on default
//   tables laid into the test ROM; of the two bank $83 routines the rebuild
//   calls that are not native, Track_SetCurrentLong stores the byte at
//   kTrackInTourValue into SaveTrackInTour, and League_SortStandingsLong
//   ($80:AD34) notes the word SaveTrackInTour (kLeaguesSaw074C) and sets the
//   league's SaveLeagueBest pair: 60002 when that word AND 7 is 0 or 3, else
//   0; then the league number (its rosters are left alone);
// - the mode routines note the P and the return address they were entered
//   with (kModeEntryP, kModeEntryReturn);
// - MainMenu_Run takes its choice from kMenuChoiceScript (one byte a pass)
//   and waits one frame;
// - the resource loads write the resource number to $43:7D after their
//   marker, the colour load the low byte of NmiVector to $43:7C before it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace boot_cart {

// Marker bytes.
enum Marker : uint8_t {
  kMarkInitVideo = 0x01,
  kMarkInitScreen = 0x02,
  kMarkMenuDraw = 0x04,
  kMarkMenuRun = 0x05,
  kMarkResetSlideHooks = 0x06,
  kMarkBgPalettes = 0x07,
  kMarkCursorInit = 0x08,
  kMarkLoadCgram = 0x09,
  kMarkLoadVram = 0x0A,
  kMarkReadPads = 0x0B,
  kMarkClearRegions = 0x0D,
  kMarkSetTrack = 0x11,
  kMarkSortStandings = 0x1E,
  kMarkAttract = 0x20,  // the six mode routines, in the ROM's table order
  kMarkOptions = 0x21,
  kMarkOnePlayer = 0x22,
  kMarkTwoPlayer = 0x23,
  kMarkLeague = 0x24,
  kMarkChallenge = 0x25,
  kMarkStrayMode = 0x26,  // the routine an odd mode table word names
  kMarkOamCopy = 0x30,
  kMarkReservedSprites = 0x31,
  kMarkTileList = 0x32,
  kMarkVramSlots = 0x33,
  kMarkColourCycle = 0x34,
  kMarkHudSplit = 0x35,
  kMarkHudFull = 0x36,
  kMarkMenuNmi = 0x38,
  kMarkStrayNmi = 0x39,
  kMarkPanelOpen = 0x40,
  kMarkHideCursor = 0x41,
  kMarkDrawText = 0x42,
  kMarkUploadAtA8 = 0x43,
  kMarkSlideForward = 0x44,
  kMarkUploadTilemap = 0x45,
  kMarkWaitReleased = 0x46,
  kMarkWaitPress = 0x47,
  kMarkPanelClose = 0x48,
};

constexpr uint16_t kMarkerRegister = 0x437B;

// Work-RAM cells the stand-ins use (all above what the routines touch).
constexpr uint32_t kPadIndex = 0x19FE;         // word: the pad script's byte offset
constexpr uint32_t kPadScript1 = 0x1A00;       // 128 words: PadState1 per pad read
constexpr uint32_t kPadScript2 = 0x1B00;       // 128 words: PadState2 per pad read
constexpr uint32_t kMenuChoiceIndex = 0x1CFE;  // byte: passes of MainMenu_Run so far
constexpr uint32_t kMenuChoiceScript = 0x1C00; // one choice byte per pass
constexpr uint32_t kModeEntryP = 0x1D04;       // P a mode routine was entered with
constexpr uint32_t kModeEntryReturn = 0x1D05;  // the word on the stack above it
constexpr uint32_t kMenuRunS = 0x1D08;         // S when MainMenu_Run was entered
constexpr uint32_t kLeaguesSaw074C = 0x1D20;   // the word $77:074C at the last standings sort
constexpr uint32_t kTrackInTourValue = 0x1D22; // byte: what Track_SetCurrentLong makes SaveTrackInTour
constexpr uint32_t kDrawTextX = 0x1D30;        // X of the last DrawText
constexpr uint32_t kStrayNmiSaw = 0x1D40;      // P, DB, D (2) the stray NMI handler was entered with
constexpr uint32_t kStrayNmiHandler = 0x80C900;

// ROM data the routines read.
constexpr uint32_t kSignatureRef = 0x838000;
const uint16_t kSignatureWords[6] = {0x5943, 0x4C43, 0x564F, 0x4E41, 0x2045, 0x3931};
const uint16_t kModeTargets[6] = {0x93FB, 0xB611, 0xBB87, 0xBCAA, 0xBDBF, 0xBF34};
constexpr uint16_t kStrayModeTarget = 0xC800;  // a routine no mode table of the game names
const uint16_t kBoostSequence[5] = {0x1000, 0x8000, 0x1000, 0x0040, 0x0800};

// The nine summed save blocks: first byte, word count, sum word.
struct SumRange {
  uint16_t first, words, sum;
};
const SumRange kSumRanges[9] = {
    {0x000C, 176, 0x016C}, {0x0230, 64, 0x02B0}, {0x016E, 96, 0x022E},  {0x02C0, 176, 0x0420}, {0x02B2, 6, 0x02BE},
    {0x0422, 150, 0x054E}, {0x0550, 75, 0x05E6}, {0x05E8, 170, 0x073C}, {0x0829, 800, 0x0E69},
};

// The game's own listings (game/*/*.asm) the cartridge holds.
}  // namespace boot_cart

// GameTest on the boot cartridge.
class BootCartridgeTest : public GameTest {
 protected:
  void SetUp() override;
  // Every listing and stand-in assembled into the cartridge.
  void lay_out();
  // Whether a guest address lies in the frame wait (its entry or its body).
  bool in_frame_wait(uint32_t pc24) const;
  // The marker bytes written so far, in order.
  std::vector<uint8_t> markers() const;
  // The nine checksums of the current save RAM, computed by the game's rule.
  static uint16_t save_sum(const boot_cart::SumRange& range);
  bool save_sums_hold() const;
  // The save RAM a rebuild leaves, written out block by block from the
  // layout and the cartridge's default tables, for a Track_SetCurrentLong
  // that leaves `track_in_tour` in SaveTrackInTour.
  static std::vector<uint8_t> rebuilt_save_ram(uint8_t track_in_tour = 0);
  // A byte of the cartridge's default tables ($83:800C-$83:848F).
  static uint8_t rom_default(uint32_t addr24);
  // For comparisons with the interpreter: the frame wait returns at once
  // (then boot() again). A polling loop ends on whichever poll first sees
  // the beam's change, and native blocks take the refresh charge at other
  // moments than interpreted instructions: two runs that agree in every
  // charge may still poll a different number of times.
  void without_frame_waits();

 private:
  uint16_t wait_body_ = 0;
};
