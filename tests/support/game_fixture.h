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
// bytes in the interpreter alone. The call pushes a return address that
// leads to a sentinel ($FF00 of the entry's bank for a JSR frame, $00:FF00
// for a JSL frame) and the call ends when the guest gets there. With a
// deadline the call runs as the frame scheduler runs guest code: a native
// variant as a routine that a frame pass entered (the deadline test of every
// native block may yield; interpreted callees run to their end, as they do
// in a pass), the interpreter in an until-quiescent run of the bridge (it
// stops at the deadline on any instruction); `resume` continues at the
// recorded address in an until-quiescent run with native hand-off (native
// code wherever the dispatch table has an entry) until the sentinel.
//
// The runtime underneath is the real one: the machine set-up, the register
// layer, the watchdog, the bridge's runs and fallbacks, the beam frame
// driver; the DRAM refresh charge is off unless a test turns it on. The
// fixture records at the seams (game_log below, through linker wraps;
// game_fixture_log.cpp).
//
// Checks across runs: `capture` takes the whole guest state, `differs`
// compares two captures. `differential` runs one call natively and then,
// from the same starting state on a fresh machine, in the interpreter on the
// routine's listing, and compares everything. `yields_end_alike` spreads
// deadlines over a native run and resumes each yield to the end, which must
// equal the unbroken run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/routine_kit.h"
#include "tests/support/asm816.h"
#include "tests/support/family_rows.h"
#include "tests/support/guest_machine.h"
#include "tests/support/rom_fixture.h"

// What the fixture records of the guest's calls.
namespace game_log {

// One register access through the register layer. `master` is the guest
// master clock at the access.
struct RegAccess {
  char kind;  // 'r' byte read, 'w' byte write
  uint16_t address;
  uint8_t value;
  uint64_t master;
};
std::vector<RegAccess>& reg_log();
// Register writes as (address, value), in order.
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Calls of the beam frame driver's entry points (the GameInfo hooks).
struct FrameDriverCalls {
  int run_frame = 0;
  int draw_ppu_frame = 0;
  int reset = 0;
};
FrameDriverCalls& frame_driver_calls();

// Every call of an interp_tier_* fallback from native code, in order.
struct FallbackCall {
  const char* tier;  // "dispatch", "run_call_frame", ...
  uint32_t target;
  uint32_t site;
};
std::vector<FallbackCall>& fallback_calls();

// WatchdogCheck calls (native entries and blocks).
extern uint64_t watchdog_calls;
// Master clocks the DRAM refresh charge added since the last reset (native
// blocks take it at their start, interpreted instructions after each one).
extern uint64_t refresh_clocks;
// Whether the refresh charge runs (GameTest::refresh_charge; off after
// every boot).
extern bool refresh_charge_on;

// Empties the logs and counters.
void reset();

}  // namespace game_log
// The name the game's tests know the recorders by.
namespace game_doubles = game_log;

// A bare run of guest code outside a call, in a plain run of the bridge:
// from pc24 until a return leaves S above where it started (when
// stop_on_return), until the guest reaches stop_pc (compared in the low 23
// bits), or until the step cap. With handoff false the interpreter runs
// alone (no native code anywhere); else calls bounce into native entries.
// The registers are back in `cpu` afterwards; the result is the bridge's (1,
// or 0 at the step cap).
namespace game_interp {
constexpr uint32_t kNoStop = 0xFFFFFFFF;
struct RunOptions {
  uint32_t stop_pc = kNoStop;
  bool stop_on_return = true;
  bool handoff = true;
};
uint32_t run(CpuState* cpu, uint32_t pc24, const RunOptions& options);
}  // namespace game_interp

struct Snes;
struct GameInfo;

// One guest call.
struct Call {
  uint32_t entry24;
  RecompFunc native = nullptr;  // the variant to run; null: the interpreter on the ROM's bytes
  uint8_t frame = 2;            // return address pushed: 2 bytes (JSR) or 3 (JSL)
  uint64_t deadline = 0;        // nonzero: run under the frame scheduler with this master-clock deadline
  bool resume_point = false;    // entered as the dispatch table enters a resume point: no return kind
};

// The call of a family row (k<Name> of its table): its address and entry
// wrapper.
inline Call row_call(const RoutineVariants& row, uint8_t frame = 2, uint64_t deadline = 0, bool resume_point = false) {
  RecompFunc native = nullptr;
  for (RecompFunc f : row.fn)
    if (f && !native) native = f;
  return Call{row.addr24, native, frame, deadline, resume_point};
}

// The entry wrapper of the row at a 24-bit address, as the game's dispatch
// table has it: for tables of cases that pick their row by address (both
// banks' copies, resume points). Fails the test and returns null (the
// interpreter) when no row is there.
RecompFunc native_at(uint32_t entry24);
// The call of the row at `entry24` (native_at).
inline Call native_call(uint32_t entry24, uint8_t frame = 2, uint64_t deadline = 0, bool resume_point = false) {
  return Call{entry24, native_at(entry24), frame, deadline, resume_point};
}

struct GuestResult {
  RoutineResult result = 0;
  bool yielded = false;
  uint32_t resume_pc = 0;  // where a yield continues
  uint64_t cycles = 0;     // taken by the call (and by a resume, for `resume`)
  uint64_t master = 0;
};

// Everything a routine can change (`refresh`: the refresh charge of `master`,
// game_log::refresh_clocks).
using GuestState = guest_machine::GuestState;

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
  // labels), or fails the test. Such text is a stand-in: a native routine
  // whose entry lies in its bytes is left out of the dispatch table the calls
  // see (from the next boot on), so the stand-in runs in its place however
  // it is reached - through the table, a vector or the interpreter's
  // hand-off.
  Asm816Program code(uint32_t addr24, std::string_view text, Asm816Options options = {});
  // The native row at addr24 stays in the table although a stand-in lies
  // over it (a native entry that hands the bytes behind it to the
  // interpreter, as I_IRQ does).
  void keep_native_row(uint32_t addr24) { kept_rows_.push_back(addr24); }
  // Lays a routine family's listing (the game's own bytes, every segment)
  // into the cartridge.
  void code(const KitListing& listing);
  // Lays every listing of the game (its bytes as the listings give them)
  // into the cartridge: a test then lays only its stand-ins over them.
  void code_every_listing();
  // A stretch of `size` bytes in `bank` ($8000 up; a bank and its FastROM
  // mirror are one) that no listing of the game and no stand-in laid so far
  // occupies, at or after `from`: where a stand-in's body or a test's table
  // goes when the game's code lies around it. Fails the test when the bank
  // has none.
  uint32_t spare_rom(uint8_t bank, uint32_t size, uint16_t from = 0x8000) const;
  // A stand-in whose body is longer than the room at its address: the body
  // goes to spare ROM of the same bank (at or after `from`) and a JMP to it
  // to addr24. Returns the body's address.
  uint32_t code_behind_jump(uint32_t addr24, std::string_view text, Asm816Options options = {},
                            uint16_t from = 0x8000);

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
  // The DRAM refresh charge (40 master clocks a scanline): off after every
  // boot, so that a call's clocks are exactly its blocks' and its accesses'
  // and native and interpreted runs poll the beam at the same moments. The
  // watchdog runs either way.
  void refresh_charge(bool on) { game_log::refresh_charge_on = on; }
  void set_p(uint8_t p);

  // ---- memory
  uint8_t& wram(uint32_t offset) { return g_ram[offset & 0x1FFFF]; }
  uint16_t wram16(uint32_t offset) const;
  void poke(uint32_t offset, std::initializer_list<uint8_t> bytes);  // work RAM
  uint16_t vram(uint16_t word) const;
  uint16_t cgram(uint8_t color) const;
  uint8_t oam_byte(uint16_t index) const;  // 0-543: the table, then the high table
  // A save-RAM word at an offset or a $77:xxxx address (the bank is dropped);
  // static for the interpreter hooks of a test.
  static uint16_t sram16(uint32_t address);
  static void sram16(uint32_t address, uint16_t value);

  // ---- the state a call starts in
  // The state the menus run in: m = 1, x = 0, D = 0, DB = $80.
  void menu_state();
  // Moves the guest clock and the beam to `master` (a call's start).
  void at_master(uint64_t master);

  // ---- calls
  // A hook the interpreter runs before the instruction at pc24, in every
  // call from now on (a stand-in's way to reach the machine, e.g. the pads).
  // The interpreter holds kPreOpcodeHookMax hooks, the sentinel's among
  // them: a call with more fails.
  void on_instruction(uint32_t pc24, void (*hook)(CpuState*, uint32_t)) { hooks_.push_back({pc24, hook}); }
  GuestResult run(const Call& call);
  // Continues a yielded call at its resume address until it returns; a
  // nonzero deadline lets it yield again.
  GuestResult resume(uint64_t deadline = 0);
  uint32_t sentinel24() const { return sentinel24_; }
  // A bound for guest code that loops until a stand-in ends it: from here
  // to the end of the test, a call or resume that brings no deadline of its
  // own runs with one `master` clocks after its start (taken up again at
  // each earlier yield, a hand-off to the interpreter or a wait, as the
  // frame scheduler would), and one that has not returned there ends the
  // test with a failure that says where it was, instead of running without
  // end. The sweeps (`rows_alike`, `yields_end_alike`, ...) are bounded
  // alike.
  void bound_runs(uint64_t master) { run_bound_ = master; }

  // ---- whole frames
  // Power-on as the program does it: a fresh machine with `game`
  // registered (initialised, its frame driver reset), the frame counter at
  // 0 and the CPU as reset leaves it (emulation mode, S = $01FF, P = $34);
  // RtlRunFrame then runs frames from the reset vector. The end of the test
  // unregisters the game and resets the beam frame driver.
  void power_on(const GameInfo& game);

  // ---- what happened
  const std::vector<game_log::RegAccess>& reg_log() const { return game_log::reg_log(); }
  std::vector<game_log::RegAccess> writes_to(uint16_t address) const;
  // Every register write in order, as (address, value).
  using Writes = game_log::Writes;
  Writes writes() const;
  std::vector<uint8_t> written(uint16_t address) const;  // the values of those writes, in order
  std::vector<game_log::FallbackCall>& fallbacks() { return game_log::fallback_calls(); }
  static uint64_t frame_of(uint64_t master);  // frames since boot
  static uint32_t line_of(uint64_t master);   // scanline within that frame

  // ---- comparisons
  GuestState capture() const;
  // Empty when equal; else one line per difference (the first few of each
  // memory). `ignore_master` leaves the master clock out.
  static std::string differs(const GuestState& a, const GuestState& b, bool ignore_master = false);
  // Boots, `prepare`s and runs `call` natively; boots again, `prepare`s and
  // runs the same entry in the interpreter on the cartridge's bytes; the two
  // end states must agree. The native master clock, its refresh charge left
  // out (taken at other moments by native blocks than by interpreted
  // instructions), is expected to be `native_master_offset` away from the
  // interpreter's (a charge rule of native blocks that the interpreter does
  // not share).
  ::testing::AssertionResult differential(const Call& call, const std::function<void()>& prepare,
                                          int64_t native_master_offset = 0);
  // `differential`, and the two runs must also make the same register
  // writes in the same order (at different clocks: native blocks charge
  // their time at the block's start).
  ::testing::AssertionResult alike(const Call& call, const std::function<void()>& prepare);
  // Runs `call` whole, then again with `tries` deadlines spread over its
  // run (the first at its start), each yielded run resumed to the end:
  // every run must end as the whole one (registers, flags, memories,
  // clocks). `prepare` boots nothing: each run boots first. `at_yield`,
  // when given, looks at each yield before its resume. Returns where the
  // runs yielded.
  std::set<uint32_t> yields_end_alike(const Call& call, const std::function<void()>& prepare, int tries,
                                      const std::function<void(const GuestResult&)>& at_yield = {});
  // The same with deadlines `step` master clocks apart over [from, to)
  // after the call's start. `resumed`, when given, looks at each yielded run
  // after its resume (with the yield it went on from).
  std::set<uint32_t> deadlines_between(const Call& call, const std::function<void()>& prepare, uint64_t from,
                                       uint64_t to, uint64_t step,
                                       const std::function<void(const GuestResult&)>& at_yield = {},
                                       const std::function<void(const GuestResult&)>& resumed = {});
  // The same with the deadlines given as master clocks from boot.
  std::set<uint32_t> yields_end_alike(const Call& call, const std::function<void()>& prepare,
                                      const std::vector<uint64_t>& deadlines,
                                      const std::function<void(const GuestResult&)>& at_yield = {},
                                      const std::function<void(const GuestResult&)>& resumed = {});

  // ---- every row of a family (family_rows.h)
  // One run of a row: the row and the m/x combination it runs in.
  struct RowRun {
    const FamilyRow& row;
    bool m8, x8;
  };
  struct RowChecks {
    // After each boot: the state the run starts in. The row's widths are
    // set before and again after it.
    std::function<void(const RowRun&)> prepare = {};
    // The return address's size (2: JSR, 3: JSL); by default the first
    // return the row's bytes reach (RTL: 3, else 2), into forward jumps.
    std::function<uint8_t(const FamilyRow&)> frame = {};
    // The register writes in the same order too (`alike`); else `differential`
    // with `native_master_offset`.
    bool same_writes = true;
    int64_t native_master_offset = 0;
    // Native against the interpreter; a deadline at every block (below).
    bool against_interpreter = true;
    bool deadlines = true;
    // The run with a yield at every block yields at every pass of a loop
    // too (else a place met again is passed over, a wider step each time).
    bool every_pass = false;
  };
  // For every row and every m/x combination it offers:
  // - native against the interpreter on the cartridge's bytes from the same
  //   state (`alike`, or `differential`); a resume row is entered as the
  //   dispatch table enters a resume point;
  // - with `deadlines`, for a row that enters its body at the start (the
  //   resume rows run within those): one run that yields at every block it
  //   reaches, each yield resumed with a deadline at the next clock; and
  //   for every resume row of the body that the run reaches, a run with its
  //   deadline where the interpreter first reaches that row, resumed through
  //   the row. All must end as the unbroken run (registers, flags, memories,
  //   clocks).
  // Returns, per row name, the places its runs yielded at (and how often the
  // run with a yield at every block yielded).
  struct RowYields : std::set<uint32_t> {
    size_t yields = 0;
  };
  std::map<std::string, RowYields, std::less<>> rows_alike(const std::vector<FamilyRow>& rows,
                                                           const RowChecks& checks);
  // The deadline sweep of rows_alike for one call; `rows_within` are the
  // resume rows each yielded at alone.
  RowYields every_block_alike(const Call& call, const std::function<void()>& prepare,
                              const std::vector<uint32_t>& rows_within = {}, bool every_pass = false);
  // The return address size rows_alike takes by default for a row.
  uint8_t return_frame(uint32_t addr24, bool m8, bool x8);

 private:
  void free_machine();
  // The built-in dispatch table less the rows under the stand-ins, selected.
  void hide_rows_under_stand_ins();
  void begin_call(const Call& call);
  // The runs behind differential and alike; with `same_writes` the register
  // writes are compared too.
  ::testing::AssertionResult compare_runs(const Call& call, const std::function<void()>& prepare,
                                          int64_t native_master_offset, bool same_writes);
  // The sweep behind yields_end_alike and deadlines_between: `deadlines`
  // gives the master clocks to stop at from the call's start clock and the
  // whole run's length.
  std::set<uint32_t> resumes_end_alike(
      const Call& call, const std::function<void()>& prepare,
      const std::function<std::vector<uint64_t>(uint64_t m0, uint64_t span)>& deadlines,
      const std::function<void(const GuestResult&)>& at_yield = {},
      const std::function<void(const GuestResult&)>& resumed = {});
  static uint8_t& sram_byte(uint32_t address);
  // A pass of the frame scheduler from pc24: an until-quiescent run of the
  // bridge, ending at the deadline (0: none), at the sentinel, or where the
  // guest spins or waits.
  GuestResult run_pass(uint32_t pc24, uint64_t deadline, uint64_t cycles0, uint64_t master0);
  GuestResult finish(RoutineResult r, bool yielded, uint32_t resume_pc, uint64_t cycles0, uint64_t master0);
  void check_clean_protocol(const char* where);

  RomBuilder rom_;
  std::vector<uint8_t> image_;
  struct StandInBytes {
    uint32_t addr24;
    uint32_t size;
  };
  std::vector<StandInBytes> stand_ins_;  // what code(addr24, text) laid
  std::vector<uint32_t> kept_rows_;
  std::vector<uint32_t> probes_;  // where every_block_alike's interpreted run notes its clock
  struct Hook {
    uint32_t pc24;
    void (*hook)(CpuState*, uint32_t);
  };
  std::vector<Hook> hooks_;
  Snes* machine_ = nullptr;
  uint32_t sentinel24_ = 0;
  uint32_t resume_pc_ = 0;
  uint64_t run_bound_ = 0;  // bound_runs; 0: none
  // Ends the test when a bounded run did not return (bound_runs).
  GuestResult within_bound(GuestResult r, uint64_t cycles0, uint64_t master0);
  bool powered_on_ = false;
  uint64_t resume_records_ = 0;  // resume-ring records when the call began
};
