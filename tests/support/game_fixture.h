// The game-routine fixture: a synthetic cartridge in the real emulated
// machine, the native-code runtime on top, one guest call at a time.
//
// A test lays out the cartridge first (tables, data, and 65816 stand-ins for
// the routines its routine calls that are not native yet, or the routine's
// own listing for a differential check), boots, sets the guest registers and
// memory, and runs a call. Everything a call does is observable afterwards:
// registers and flags, work RAM, VRAM, CGRAM and OAM, the cycle and master
// clock it took, every register access with its master clock, and every
// interpreter fallback.
//
//   class FadeTest : public GameTest {};
//   TEST_F(FadeTest, ...) {
//     code(0x00FAC9, "w: lda $4212 \n bmi w \n v: lda $4212 \n bpl v \n rts");  // frame wait
//     code(0x009318, "rts");                               // sprite upload: nothing
//     boot();
//     widths(true, false);                                 // m = 1, x = 0
//     GuestResult r = run({0x009869, Video_FadeIn_M1X0});
//     EXPECT_EQ(r.result, 0u);
//     EXPECT_EQ(writes_to(INIDISP).size(), 7u);            // one per frame
//   }
//
// Calls (`Call`): a variant run natively, or (variant null) the ROM's own
// bytes in the interpreter. The call pushes a return address that leads to a
// sentinel ($FF00 of the entry's bank for a JSR frame, $00:FF00 for a JSL
// frame) and the call ends when the guest gets there. With a deadline the
// call runs as the frame scheduler runs guest code: it may yield, and
// `resume` continues at the recorded address (in the interpreter, handing
// over to native code at every dispatch entry) until the sentinel.
//
// Checks across runs: `capture` takes the whole guest state, `differs`
// compares two captures. `differential` runs one call natively and then,
// from the same starting state on a fresh machine, in the interpreter on the
// routine's listing, and compares everything.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cpu_state.h"
#include "tests/support/asm816.h"
#include "tests/support/game_interp_double.h"
#include "tests/support/game_runtime_doubles.h"
#include "tests/support/rom_fixture.h"

struct Snes;

// One guest call.
struct Call {
  uint32_t entry24;
  RecompFunc native = nullptr;  // the variant to run; null: the interpreter on the ROM's bytes
  uint8_t frame = 2;            // return address pushed: 2 bytes (JSR) or 3 (JSL)
  uint64_t deadline = 0;        // nonzero: run under the frame scheduler with this master-clock deadline
  bool resume_point = false;    // entered as the dispatch table enters a resume point: no return kind
};

struct GuestResult {
  RoutineResult result = 0;
  bool yielded = false;
  uint32_t resume_pc = 0;  // where a yield continues
  uint64_t cycles = 0;     // taken by the call (and by a resume, for `resume`)
  uint64_t master = 0;
};

// Everything a routine can change.
struct GuestState {
  uint16_t a, x, y, s, d;
  uint8_t db, pb, p, e;
  uint8_t flag_n, flag_v, flag_z, flag_c, flag_i, flag_d, m, xf;
  uint64_t cycles, master;
  std::vector<uint8_t> wram, sram;
  std::vector<uint16_t> vram, cgram, oam;
  std::vector<uint8_t> oam_high;
};

class GameTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kSentinel = 0xFF00;
  static constexpr size_t kRomSize = 2 << 20;  // 2 MB LoROM, as the game's cartridge

  GameTest();
  ~GameTest() override;
  void SetUp() override;
  void TearDown() override;

  // ---- the cartridge (before boot)
  RomBuilder& rom() {
    image_.clear();  // built again at the next boot
    return rom_;
  }
  // Assembles `text` at addr24 into the cartridge; returns the program (its
  // labels), or fails the test.
  Asm816Program code(uint32_t addr24, std::string_view text, Asm816Options options = {});

  // ---- the machine
  // Builds the cartridge image and a fresh machine around it: work RAM
  // cleared, registers at their native-mode defaults (e = 0, S = $01FF,
  // m = x = 1, DB = PB = D = 0), clocks at 0, logs empty. May be called again
  // for a fresh start with the same cartridge.
  void boot();
  Snes* machine() const { return machine_; }
  CpuState& cpu() { return g_cpu; }
  // Sets m and x (true = 8-bit), keeping the other flags.
  void widths(bool m8, bool x8);
  void set_p(uint8_t p);

  // ---- memory
  uint8_t& wram(uint32_t offset) { return g_ram[offset & 0x1FFFF]; }
  uint16_t wram16(uint32_t offset) const;
  void poke(uint32_t offset, std::initializer_list<uint8_t> bytes);  // work RAM
  uint16_t vram(uint16_t word) const;
  uint16_t cgram(uint8_t color) const;
  uint8_t oam_byte(uint16_t index) const;  // 0-543: the table, then the high table

  // ---- calls
  GuestResult run(const Call& call);
  // Continues a yielded call at its resume address until it returns; a
  // nonzero deadline lets it yield again.
  GuestResult resume(uint64_t deadline = 0);
  uint32_t sentinel24() const { return sentinel24_; }

  // ---- what happened
  const std::vector<game_doubles::RegAccess>& reg_log() const { return game_doubles::reg_log(); }
  std::vector<game_doubles::RegAccess> writes_to(uint16_t address) const;
  std::vector<game_interp::FallbackCall>& fallbacks() { return game_interp::fallback_calls(); }
  static uint64_t frame_of(uint64_t master);  // frames since boot
  static uint32_t line_of(uint64_t master);   // scanline within that frame

  // ---- comparisons
  GuestState capture() const;
  // Empty when equal; else one line per difference (the first few of each
  // memory). `ignore_master` leaves the master clock out.
  static std::string differs(const GuestState& a, const GuestState& b, bool ignore_master = false);
  // Boots, `prepare`s and runs `call` natively; boots again, `prepare`s and
  // runs the same entry in the interpreter on the cartridge's bytes; the two
  // end states must agree. The native master clock is expected to be
  // `native_master_offset` away from the interpreter's (a charge rule of
  // native blocks that the interpreter does not share).
  ::testing::AssertionResult differential(const Call& call, const std::function<void()>& prepare,
                                          int64_t native_master_offset = 0);

 private:
  void free_machine();
  void begin_call(const Call& call);
  GuestResult finish(RoutineResult r, uint64_t cycles0, uint64_t master0);
  void check_clean_protocol(const char* where);

  RomBuilder rom_;
  std::vector<uint8_t> image_;
  Snes* machine_ = nullptr;
  uint32_t sentinel24_ = 0;
  uint32_t resume_pc_ = 0;
};
