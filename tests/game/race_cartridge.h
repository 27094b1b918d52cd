// The race cartridge: the race driver's listing (game/race/race_driver.asm)
// and 65816 stand-ins for every routine it calls, for tests of Race_Main.
//
// Each stand-in announces itself as the boot cartridge's do: its marker
// byte goes to $43:7B (so the register log keeps the order and the clock of
// every call), and a record of the call (marker, P, A, X) goes to a log in
// work RAM above everything the driver touches. It keeps P unless its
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
// - the top of the frame loop ($83:CC5D, not native yet) notes P and S and
//   returns to the driver's caller: a race that ends in its first pass.
//
// Widths the stand-ins leave: Race_InitVideo_Long m = 1, x = 0;
// Race_LoadTrackGraphics_Long m = 1, x = 0 (and DB $00, as the track
// loading leaves it); Race_InitState_Long m = 0, x = 1; Race_InitHdma_Long
// m = 1, x = 0; every other one keeps P.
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
  kLoopTop = 0x5C,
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
constexpr uint32_t kLogUsed = 0x7E1DFE;     // word: bytes of kLog filled
constexpr uint32_t kLog = 0x7E1E00;         // six bytes a call: marker, P, A (word), X (word)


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
  // The stand-ins' calls so far, in order.
  std::vector<race_cart::CallRecord> calls();
  std::vector<uint8_t> call_markers();
  // The commands queued and those sent, in order.
  std::vector<uint16_t> queued();
  std::vector<uint16_t> sent();
  uint8_t sram8(uint32_t address) const;
  void sram8(uint32_t address, uint8_t value);
};
