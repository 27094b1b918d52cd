// The race cartridge: the race driver's listing (game/race/race_driver.asm)
// and 65816 stand-ins for every routine it calls, for tests of Race_Main.
//
// Each stand-in announces itself as the boot cartridge's do: its marker
// byte goes to $43:7B (so the register log keeps the order and the clock of
// every call), and a record of the call (marker, P, A, X) goes to a log in
// work RAM above everything the driver touches (its first 74 calls). It keeps P unless its
// callee leaves other widths (the list below). Those whose effect the
// driver reads are scripted:
// - Snd_QueueCommand appends A to the test's command queue;
//   Snd_SendQueuedCommand sends the oldest command still queued when the
//   acknowledgement script has a nonzero byte for that send (one byte per
//   send, in call order), else nothing: a slow sound processor;
// - the uploads note X (the sound data block or the block list);
// - Race_InitState_Long stores the scripted rider 1 start byte ($0BA1) and
//   effect-track switch ($1315), as the real one derives them from the
//   track;
// - Snd_StopStreamLong, the last call before the race start in every race,
//   may put a scripted value into SaveRaceVariant (a demo number the
//   set-up's repair would never leave);
// - WaitForNMI_Long counts the passes, notes S (as at the loop's top), then
//   makes the pokes of the poke script for that pass (as the NMI and the
//   previous pass would have left the words), with kSpin set waits until
//   the test sets kNmiMark (where a frame's deadline falls) and, once kFullPasses passes
//   have run (none unless a test says so), sets DemoInputState: the driver
//   maps the pads, steps its counters, resets the registers and returns in
//   that pass;
// - Race_UpdatePauseMenu answers from its answer script while that has
//   bytes left, else as the game's menu does: RaceEndFlag $00F0 ends the
//   race, both riders' races over answers $FF, otherwise it opens the pause
//   (RacePauseState 1), notes the release of Start, and on Start with the
//   release noted closes it (RacePauseState 1) or leaves (RacePauseState
//   $FFFF: the leaving rider's 60002 during the countdown, else 60001 and a
//   zero stunt score); ending and leaving go through Ppu_ResetAllRegisters;
// - Ppu_ResetAllRegisters: NMITIMEN 0, forced blank, HDMAEN and MEMSEL 0,
//   interrupts masked; A = $0001, m = 0, x = 1;
// - Race_UpdateFinish adds one to RaceEndFlag when kFinishCounts is set;
//   Race_UpdateSpecialFx stores kFxSkip into SkipPassFlag;
//   Race_UpdateColorHints stores kLateByte into NmiSeen (a pass that ran
//   into the vertical blank).
//
// Widths the stand-ins leave: Race_ClearRam_Long m = 1; Race_InitVideo_Long
// m = 1, x = 0; Race_LoadTrackGraphics_Long m = 1, x = 0 (and DB $00, as the
// track loading leaves it); Race_InitState_Long m = 0, x = 1;
// Race_InitHdma_Long m = 1, x = 0; Input_MapJoypadsLong m = 1, x = 1; the
// pause menu m = 1, x = 0 (m = 0, x = 1 through the register reset);
// Gfx_QueueRiderTileDma m = 0, x = 1; Hud_UpdateStuntNamesLong m = 0 and x =
// 1 when kStuntNamesX8 is set; Race_UpdateCameraLong m = x = 1 when
// kCameraX8 is set; the other frame-loop callees m = 0, x = 0; every other
// one keeps P.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace race_cart {

enum Marker : uint8_t {
  kClearRam = 0x50,
  kInitVideo = 0x51,
  kPodium = 0x52,
  kResetRegisters = 0x53,
  kLoadTrack = 0x54,
  kInitState = 0x55,
  kStopStream = 0x56,
  kUploadBlock = 0x57,
  kUploadList = 0x58,
  kQueueCommand = 0x59,
  kSendCommand = 0x5A,
  kInitHdma = 0x5B,
  kWaitForNmi = 0x5C,
  kMapPads = 0x5D,
  kPauseMenu = 0x5E,
  kDemoInput = 0x5F,
  kCpuRival = 0x60,
  kFinish = 0x61,
  kCountdown = 0x62,
  kCyks = 0x63,
  kOverlayFrames = 0x64,
  kCamera = 0x65,
  kHintArrows = 0x66,
  kClock = 0x67,
  kStuntNames = 0x68,
  kPhysics = 0x69,
  kScreenPos = 0x6A,
  kTileDma = 0x6B,
  kLookFrames = 0x6C,
  kSpecialFx = 0x6D,
  kColorHints = 0x6E,
};

// Work-RAM cells of the stand-ins ($7E:1D80-$1FBF; the driver's stack lies
// below $0200, its RAM ranges end at $178C).
constexpr uint16_t kMarkerRegister = 0x437B;
constexpr uint32_t kQueue = 0x7E1D80;       // 16 words: the commands queued, in order
constexpr uint32_t kAckScript = 0x7E1DC0;   // 16 bytes: nonzero lets that send go out
constexpr uint32_t kQueued = 0x7E1DE0;      // word: bytes of kQueue filled
constexpr uint32_t kSent = 0x7E1DE2;        // word: bytes of kQueue sent
constexpr uint32_t kSends = 0x7E1DE4;       // word: sends so far
constexpr uint32_t kStartByte = 0x7E1DE6;   // byte: what Race_InitState_Long puts into $0BA1
constexpr uint32_t kFxSwitch = 0x7E1DE7;    // byte: what it puts into $1315
constexpr uint32_t kVariantSet = 0x7E1DE8;  // byte: nonzero: Snd_StopStreamLong stores kVariantValue
constexpr uint32_t kVariantValue = 0x7E1DE9;
constexpr uint32_t kLoopTopS = 0x7E1DEA;    // word: S at the top of the frame loop
constexpr uint32_t kPass = 0x7E1DEC;        // word: the frame loop's waits so far
constexpr uint32_t kFullPasses = 0x7E1DEE;  // word: passes the wait lets run; the next one ends the race
constexpr uint32_t kAnswersLeft = 0x7E1DF0; // word: scripted pause answers left
constexpr uint32_t kAnswerAt = 0x7E1DF2;    // word: the next one's index in kAnswers
constexpr uint32_t kFinishCounts = 0x7E1DF4;  // byte: Race_UpdateFinish counts RaceEndFlag
constexpr uint32_t kFxSkip = 0x7E1DF5;      // byte: what Race_UpdateSpecialFx stores into $1281
constexpr uint32_t kLateByte = 0x7E1DF6;    // byte: what Race_UpdateColorHints stores into $1233
constexpr uint32_t kStuntNamesX8 = 0x7E1DF7;  // byte: Hud_UpdateStuntNamesLong leaves x = 1
constexpr uint32_t kCameraX8 = 0x7E1DF8;    // byte: Race_UpdateCameraLong leaves m = x = 1
constexpr uint32_t kSpin = 0x7E1DFA;       // word: nonzero: the wait waits for kNmiMark
constexpr uint32_t kNmiMark = 0x7E1DFC;    // byte: cleared by the wait, set by the test (its vertical blank)
constexpr uint32_t kAnswers = 0x7E1C00;     // 64 bytes: the pause answers, in call order
constexpr uint32_t kPokes = 0x7E1C40;       // 53 pokes of three words (pass, address, word); pass 0 ends
constexpr uint32_t kLogUsed = 0x7E1DFE;     // word: bytes of kLog filled
constexpr uint32_t kLog = 0x7E1E00;         // six bytes a call: marker, P, A (word), X (word)

// The machine time a race may take in these tests: every race the tests
// run ends well within it, and one that does not (a loop whose stand-in
// was bypassed, a pass that never reaches its wait) fails there.
constexpr uint64_t kFrameClocks = 357368;  // master clocks of a frame
constexpr uint64_t kRaceBound = 1200 * kFrameClocks;


// One call of a stand-in, as it was logged.
struct CallRecord {
  uint8_t marker, p;
  uint16_t a, x;
  bool m8() const { return p & 0x20; }
  bool x8() const { return p & 0x10; }
};

}  // namespace race_cart

// GameTest on the race cartridge.
class RaceCartridgeTest : public GameTest {
 protected:
  void SetUp() override;
  // The listing and every stand-in laid into the cartridge.
  void lay_out();
  // False: the race phases and computer riders run as the game's own
  // (their listing, the event queues' and the script step's), in place of
  // their five stand-ins. Set before SetUp.
  bool phase_stand_ins_ = true;
  // The stand-ins' calls so far, in order.
  std::vector<race_cart::CallRecord> calls();
  std::vector<uint8_t> call_markers();
  // The commands queued and those sent, in order.
  std::vector<uint16_t> queued();
  std::vector<uint16_t> sent();
  uint8_t sram8(uint32_t address) const;
  // The poke script: at the wait of `pass`, the word at `address` (below
  // $2000) becomes `value`.
  struct Poke {
    uint16_t pass, address, value;
  };
  void pokes(const std::vector<Poke>& script);
  void answers(const std::vector<uint8_t>& script);
  void sram8(uint32_t address, uint8_t value);
};
