// A body that keeps its registers in a record of its own (KIT_OWN_RECORD)
// against the same body on the record itself: whatever runs out of line -
// register accesses the full way, the block headers' event step, a native
// callee, the interpreter, decimal arithmetic - sees the record as the body
// left it, and the body goes on with what they left.
#include <cstdint>
#include <vector>

#include "runtime/recomp_kit.h"
#include "runtime/rom_guard.h"
#include "tests/runtime/kit_fixture.h"

using namespace kit;

namespace {

// What code out of line saw of g_cpu: the registers and the clocks (the CPU
// cycles and the block-start clock live on the record even in a body that
// keeps the others in a copy of its own).
struct Seen {
  uint16_t a, x, y, s;
  uint64_t master, cycles, block_start;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_callee_seen, g_interp_seen, g_watchdog_seen;

Seen seen_now() {
  return {g_cpu.A, g_cpu.X, g_cpu.Y, g_cpu.S, g_cpu.master_cycles, g_cpu.cycles, g_cpu.block_start_master};
}

}  // namespace

// A native callee working on the record: notes what it finds, leaves Y and
// A changed.
RoutineResult OwnCallee(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8100, 6, 30, 24);
  g_callee_seen.push_back(seen_now());
  k.ldy<16, 16>(imm(0x7777));
  k.inc_a<16, 16>();
  return k.rts(0x8104);
}
RoutineResult OwnCallee_M0X0(CpuState*);
KIT_ENTRY(OwnCallee_M0X0, 0x8100, OwnCallee)
inline constexpr RoutineVariants kOwnCallee{{OwnCallee_M0X0, nullptr, nullptr, nullptr}, nullptr, 0x008100};

namespace {

// Every way out of a body, in one routine.
template <class K> [[gnu::always_inline]] inline RoutineResult every_way_out(K& k) {
  KIT_BLOCK(0x8000, 12, 60, 48);
  k.template lda<16, 16>(imm(0x0001));
  k.template ldx<16, 16>(imm(0x0042));
  k.template sta<16, 16>(ab(0x2118));  // a register, the full way
  k.template lda<16, 16>(ab(0x4214));  // read the full way: $1234
  k.template pha<16, 16>();
  KIT_JSR(0x8010, kOwnCallee);  // sees A = $1234, X = $42; leaves Y, A + 1
  KIT_BLOCK(0x8013, 8, 40, 32);
  k.template sty<16, 16>(ab(0x2116));  // the callee's Y
  k.sed();
  k.template adc<16, 16>(imm(0x0009));  // decimal, out of line: $1235 + 9 = $1244
  k.cld();
  k.template sta<16, 16>(ab(0x2116));
  KIT_JSR(0x8020, 0x8200, kInterpreterOnly);  // the interpreter leaves Y = $5555
  KIT_BLOCK(0x8023, 8, 40, 32);
  k.template sty<16, 16>(ab(0x2117));
  k.template pla<16, 16>();
  return k.rts(0x8030);
}

RoutineResult OnRecord(Routine& kit_entry_, uint16_t) {
  Routine k = kit_entry_.copy();
  return every_way_out(k);
}
RoutineResult OwnRecord(Routine& kit_entry_, uint16_t) {
  KIT_OWN_RECORD(kit_entry_);
  return every_way_out(k);
}

}  // namespace

RoutineResult OnRecord_M0X0(CpuState*);
RoutineResult OwnRecord_M0X0(CpuState*);
KIT_ENTRY(OnRecord_M0X0, 0x8000, OnRecord)
KIT_ENTRY(OwnRecord_M0X0, 0x8000, OwnRecord)

namespace {

class OwnRecordTest : public KitTest {
 public:
  // Everything a run leaves and everything code out of line saw.
  struct Run {
    RoutineResult result;
    std::vector<kit_doubles::RegAccess> regs;
    std::vector<Seen> callee, interp, watchdog;
    Seen end;
    uint8_t flags[4];  // N V Z C
    uint64_t cycles;
    uint8_t open_bus;
  };

  Run run(RecompFunc f) {
    reset_all();
    kit_set_withdrawn_rows(withdrawn_);
    g_callee_seen.clear();
    g_interp_seen.clear();
    g_watchdog_seen.clear();
    s->e = 0;
    s->P = 0x00;  // 16-bit A and index
    cpu_p_to_mirrors(s);
    s->D = 0;
    s->DB = 0;
    kit_doubles::reg_values()[0x4214] = 0x34;
    kit_doubles::reg_values()[0x4215] = 0x12;
    // Refresh not running: every block header takes the event step.
    kit_doubles::refresh_running = false;
    kit_doubles::watchdog_hook = [] { g_watchdog_seen.push_back(seen_now()); };
    kit_doubles::tier_handler = [](const kit_doubles::TierCall&) -> RoutineResult {
      g_interp_seen.push_back(seen_now());
      g_cpu.Y = 0x5555;
      g_cpu.master_cycles += 100;
      g_cpu.S = uint16_t(g_cpu.S + 2);  // the interpreted RTS
      return 0;
    };
    // The caller's JSR at $00:F000.
    g_ram[0x01FF] = 0xF0;
    g_ram[0x01FE] = 0x02;
    s->S = 0x01FD;
    s->host_return_valid = 2;
    Run r{};
    r.result = f(s);
    r.regs = kit_doubles::reg_log();
    r.callee = g_callee_seen;
    r.interp = g_interp_seen;
    r.watchdog = g_watchdog_seen;
    r.end = seen_now();
    r.flags[0] = s->flag_n;
    r.flags[1] = s->flag_v;
    r.flags[2] = s->flag_z;
    r.flags[3] = s->flag_c;
    r.cycles = s->cycles;
    r.open_bus = s->open_bus;
    kit_set_withdrawn_rows({});
    return r;
  }
  std::vector<uint32_t> withdrawn_;  // the rows the ROM guard withdrew for the run
};

TEST_F(OwnRecordTest, CodeOutOfLineSeesTheBodysRegistersAndTheBodyWhatItLeft) {
  const Run plain = run(OnRecord_M0X0);
  const Run own = run(OwnRecord_M0X0);

  // The body on the record does what its steps say.
  EXPECT_EQ(plain.result, 0u);
  ASSERT_EQ(plain.callee.size(), 1u);
  EXPECT_EQ(plain.callee[0].a, 0x1234);
  EXPECT_EQ(plain.callee[0].x, 0x0042);
  ASSERT_EQ(plain.interp.size(), 1u);
  EXPECT_EQ(plain.interp[0].a, 0x1244);
  EXPECT_EQ(plain.interp[0].y, 0x7777);
  EXPECT_EQ(plain.end.a, 0x1234);  // pulled back
  EXPECT_EQ(plain.end.y, 0x5555);
  EXPECT_EQ(plain.end.s, 0x01FF);
  EXPECT_GE(plain.watchdog.size(), 3u);
  std::vector<uint16_t> written;
  for (const auto& a : plain.regs)
    if (a.kind == 'W') written.push_back(a.value);
  EXPECT_EQ(written, (std::vector<uint16_t>{0x0001, 0x7777, 0x1244, 0x5555}));

  // The body with a record of its own leaves and shows the same, clock for
  // clock.
  EXPECT_EQ(own.result, plain.result);
  ASSERT_EQ(own.regs.size(), plain.regs.size());
  for (size_t i = 0; i < plain.regs.size(); i++) {
    EXPECT_EQ(own.regs[i].kind, plain.regs[i].kind) << i;
    EXPECT_EQ(own.regs[i].address, plain.regs[i].address) << i;
    EXPECT_EQ(own.regs[i].value, plain.regs[i].value) << i;
    EXPECT_EQ(own.regs[i].master, plain.regs[i].master) << i;
  }
  EXPECT_EQ(own.callee, plain.callee);
  EXPECT_EQ(own.interp, plain.interp);
  EXPECT_EQ(own.watchdog, plain.watchdog);
  EXPECT_EQ(own.end, plain.end);
  EXPECT_EQ(std::vector<uint8_t>(own.flags, own.flags + 4), std::vector<uint8_t>(plain.flags, plain.flags + 4));
  EXPECT_EQ(own.cycles, plain.cycles);
  EXPECT_EQ(own.open_bus, plain.open_bus);
}

}  // namespace

// ---------------------------------------------------------------- calls that enter the callee's body

// A callee with a row's name: notes what it finds and the shadow frame it
// runs in.
namespace {
struct CalleeSeen {
  Seen at_entry;
  const char* frame;
  int depth;
  uint16_t return_slot;
  bool operator==(const CalleeSeen&) const = default;
};
std::vector<CalleeSeen> g_named_seen;
}  // namespace

RoutineResult NamedCallee(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8100, 6, 30, 24);
  g_named_seen.push_back({seen_now(), g_recomp_stack[g_recomp_stack_top - 1], g_recomp_stack_top,
                          uint16_t(g_ram[g_cpu.S + 1] | g_ram[g_cpu.S + 2] << 8)});
  k.ldy<16, 16>(imm(0x7777));
  k.inc_a<16, 16>();
  return k.rts(0x8104);
}
RoutineResult NamedCallee_M0X0(CpuState*);
KIT_ENTRY(NamedCallee_M0X0, 0x8100, NamedCallee)
inline constexpr RoutineVariants kNamedCallee = kit_variants(0x008100, kM0X0, NamedCallee_M0X0, nullptr, "NamedCallee_M0X0");
// The same callee as a family's call row declares it: its entry for calls
// that pushed the return address in line beside the wrapper.
RoutineResult NamedCallee_Called(CpuState* s, KitCalled called) {
  return kit_enter_body(s, "NamedCallee_M0X0", 0x8100, NamedCallee, false, called);
}
inline constexpr RoutineVariants kNamedCalleeRow =
    kit_variants(0x008100, kM0X0, NamedCallee_M0X0, nullptr, "NamedCallee_M0X0", NamedCallee_Called);

namespace {

// The same two calls through the entry, into the body and through the
// row's entry for in-line calls, once at widths the caller knows and once
// at the live ones (8-bit A: the row lacks them).
enum class CallWay { kEntry, kBody, kRow };
template <CallWay Way> RoutineResult two_calls(Routine& kit_entry_, uint16_t) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_BLOCK(0x8000, 12, 60, 48);
  k.lda<16, 16>(imm(0x1233));
  if constexpr (Way == CallWay::kBody) {
    KIT_JSR_NATIVE(0x8003, kNamedCallee, NamedCallee);
  } else if constexpr (Way == CallWay::kRow) {
    KIT_JSR(0x8003, kNamedCalleeRow);
  } else {
    KIT_JSR(0x8003, kNamedCallee);
  }
  KIT_BLOCK(0x8006, 8, 40, 32);
  k.sty<16, 16>(ab(0x2116));
  k.sep(0x20);
  if constexpr (Way == CallWay::kBody) {
    KIT_JSR_NATIVE_LIVE(0x800B, kNamedCallee, NamedCallee);
  } else if constexpr (Way == CallWay::kRow) {
    KIT_JSR(0x800B, kNamedCalleeRow);
  } else {
    KIT_JSR(0x800B, kNamedCallee);
  }
  KIT_BLOCK(0x800E, 8, 40, 32);
  k.rep(0x20);
  k.sty<16, 16>(ab(0x2117));
  return k.rts(0x8012);
}

}  // namespace

RoutineResult ThroughEntry_M0X0(CpuState*);
RoutineResult IntoBody_M0X0(CpuState*);
RoutineResult ThroughRow_M0X0(CpuState*);
KIT_ENTRY(ThroughEntry_M0X0, 0x8000, two_calls<CallWay::kEntry>)
KIT_ENTRY(IntoBody_M0X0, 0x8000, two_calls<CallWay::kBody>)
KIT_ENTRY(ThroughRow_M0X0, 0x8000, two_calls<CallWay::kRow>)

namespace {
// A run and what its callee saw.
struct CallRun {
  OwnRecordTest::Run run;
  std::vector<CalleeSeen> callee;
};
// The same run, clock for clock: result, what the callee and the
// interpreter saw, the register accesses, the registers, flags and clocks
// left, an empty shadow stack.
void expect_same_call(const CallRun& got, const CallRun& want) {
  EXPECT_EQ(got.run.result, want.run.result);
  ASSERT_EQ(got.callee.size(), want.callee.size());
  for (size_t i = 0; i < want.callee.size(); i++) {
    EXPECT_EQ(got.callee[i].at_entry, want.callee[i].at_entry) << i;
    EXPECT_STREQ(got.callee[i].frame, want.callee[i].frame) << i;
    EXPECT_EQ(got.callee[i].depth, want.callee[i].depth) << i;
    EXPECT_EQ(got.callee[i].return_slot, want.callee[i].return_slot) << i;
  }
  EXPECT_EQ(got.run.interp, want.run.interp);
  ASSERT_EQ(got.run.regs.size(), want.run.regs.size());
  for (size_t i = 0; i < want.run.regs.size(); i++) {
    EXPECT_EQ(got.run.regs[i].address, want.run.regs[i].address) << i;
    EXPECT_EQ(got.run.regs[i].value, want.run.regs[i].value) << i;
    EXPECT_EQ(got.run.regs[i].master, want.run.regs[i].master) << i;
  }
  EXPECT_EQ(got.run.end, want.run.end);
  EXPECT_EQ(got.run.cycles, want.run.cycles);
  EXPECT_EQ(std::vector<uint8_t>(got.run.flags, got.run.flags + 4),
            std::vector<uint8_t>(want.run.flags, want.run.flags + 4));
  EXPECT_EQ(got.run.open_bus, want.run.open_bus);
  EXPECT_EQ(g_recomp_stack_top, 0);
}

TEST_F(OwnRecordTest, ACallIntoTheCalleesBodyDoesWhatTheCallThroughItsEntryDoes) {
  using Result = CallRun;
  const auto go = [&](RecompFunc f, bool withdrawn) {
    g_named_seen.clear();
    // A row withdrawn anywhere sends the call the usual way.
    withdrawn_ = withdrawn ? std::vector<uint32_t>{0x00C000} : std::vector<uint32_t>{};
    return Result{run(f), g_named_seen};
  };
  for (bool withdrawn : {false, true}) {
    SCOPED_TRACE(withdrawn ? "a row withdrawn" : "no row withdrawn");
    const Result entry = go(ThroughEntry_M0X0, withdrawn);
    const Result body = go(IntoBody_M0X0, withdrawn);
    const Result row = go(ThroughRow_M0X0, withdrawn);

    // Through the entry: the native callee once, with its frame named, the
    // return address $8005 on the stack; at the 8-bit A the row lacks, the
    // interpreter.
    EXPECT_EQ(entry.run.result, 0u);
    ASSERT_EQ(entry.callee.size(), 1u);
    EXPECT_EQ(entry.callee[0].at_entry.a, 0x1233);
    EXPECT_STREQ(entry.callee[0].frame, "NamedCallee_M0X0");
    EXPECT_EQ(entry.callee[0].depth, 2);
    EXPECT_EQ(entry.callee[0].return_slot, 0x8005);
    EXPECT_EQ(entry.run.interp.size(), 1u);
    EXPECT_EQ(entry.run.end.y, 0x5555);
    EXPECT_EQ(entry.run.end.s, 0x01FF);

    // Into the body, and through the row's entry for in-line calls: the
    // same, clock for clock.
    expect_same_call(body, entry);
    {
      SCOPED_TRACE("through the row's entry for in-line calls");
      expect_same_call(row, entry);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- calls that take the callee into the caller

// A callee written to be taken into its caller too (kit_fused_): notes what
// the record shows (published) and the frame it runs in. It comes back the
// common way, or not: it changes its own return address (the return goes
// to the interpreter, kit_doubles' tier handler), or it leaves its rest to
// the interpreter (which returns for it).
namespace {
enum class FusedWay { kCommon, kRewritten, kToInterpreter };
FusedWay g_fused_way = FusedWay::kCommon;
std::vector<bool> g_fused_taken_in;  // whether the callee ran taken in (Routine::fused)
template <bool kit_fused_>
[[gnu::always_inline]] inline RoutineResult FusedCallee_body(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD_OR_FUSED(kit_entry_, kit_fused_);
  KIT_USUAL_MODES(at);
  KIT_BLOCK(0x8100, 6, 30, 24);
  k.record();
  g_fused_taken_in.push_back(k.fused != nullptr);
  g_named_seen.push_back({seen_now(), g_recomp_stack[g_recomp_stack_top - 1], g_recomp_stack_top,
                          uint16_t(g_ram[g_cpu.S + 1] | g_ram[g_cpu.S + 2] << 8)});
  k.ldy<16, 16>(imm(0x7777));
  k.inc_a<16, 16>();
  if (g_fused_way == FusedWay::kToInterpreter) return k.jump_interp(0x8103, 0x8103);
  if (g_fused_way == FusedWay::kRewritten) g_ram[k.s->S + 1] = 0x40;
  return k.rts(0x8104);
}
}  // namespace
RoutineResult FusedCallee(Routine& k, uint16_t at) { return FusedCallee_body<false>(k, at); }
RoutineResult FusedCallee_M0X0(CpuState*);
KIT_ENTRY(FusedCallee_M0X0, 0x8100, FusedCallee)
inline constexpr RoutineVariants kFusedCallee = kit_variants(0x008100, kM0X0, FusedCallee_M0X0, nullptr, "FusedCallee_M0X0");

namespace {
// The same call through the entry and taken in, in a body written for one
// ROM speed.
template <bool Fused> RoutineResult fused_call(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kKitFetchSlow);
  KIT_BLOCK(0x8000, 12, 60, 48);
  k.lda<16, 16>(imm(0x1233));
  k.ldx<16, 16>(imm(0x0042));
  if constexpr (Fused) {
    if (RoutineResult r = k.jsr_fused(0x8003, kFusedCallee, [](Routine& c, uint16_t a) KIT_LAMBDA {
          return FusedCallee_body<true>(c, a);
        }))
      return k.leave(r - 1);
  } else {
    KIT_JSR(0x8003, kFusedCallee);
  }
  KIT_USUAL_MODES_AFTER(0x8003, 0x8006);
  KIT_BLOCK(0x8006, 8, 40, 32);
  k.sty<16, 16>(ab(0x2116));
  k.sta<16, 16>(ab(0x2117));
  k.stx<16, 16>(ab(0x2118));
  return k.rts(0x800F);
}
}  // namespace

RoutineResult FusedThroughEntry_M0X0(CpuState*);
RoutineResult FusedTakenIn_M0X0(CpuState*);
KIT_ENTRY(FusedThroughEntry_M0X0, 0x8000, fused_call<false>)
KIT_ENTRY(FusedTakenIn_M0X0, 0x8000, fused_call<true>)

namespace {

TEST_F(OwnRecordTest, ACalleeTakenIntoItsCallerDoesWhatTheCallThroughItsEntryDoes) {
  using Result = CallRun;
  const auto go = [&](RecompFunc f, bool withdrawn, FusedWay way) {
    g_named_seen.clear();
    g_fused_taken_in.clear();
    g_fused_way = way;
    withdrawn_ = withdrawn ? std::vector<uint32_t>{0x00C000} : std::vector<uint32_t>{};
    Result r{run(f), g_named_seen};
    g_fused_way = FusedWay::kCommon;
    return r;
  };
  for (FusedWay way : {FusedWay::kCommon, FusedWay::kRewritten, FusedWay::kToInterpreter})
    for (bool withdrawn : {false, true}) {
      const bool interpreted = way != FusedWay::kCommon;
      SCOPED_TRACE(std::string(withdrawn ? "a row withdrawn" : "no row withdrawn") +
                   (way == FusedWay::kRewritten       ? ", the return address rewritten"
                    : way == FusedWay::kToInterpreter ? ", its rest left to the interpreter"
                                                      : ""));
      const Result entry = go(FusedThroughEntry_M0X0, withdrawn, way);
      EXPECT_EQ(g_fused_taken_in, std::vector<bool>{false});
      const Result fused = go(FusedTakenIn_M0X0, withdrawn, way);
      // Taken in unless a row is withdrawn (then the call takes the usual way).
      EXPECT_EQ(g_fused_taken_in, std::vector<bool>{!withdrawn});

      // Through the entry: the callee once, in its named frame above the
      // caller's, with the return address $8005; where it does not come back
      // the common way, the interpreter returns (Y = $5555 after it).
      EXPECT_EQ(entry.run.result, 0u);
      ASSERT_EQ(entry.callee.size(), 1u);
      EXPECT_EQ(entry.callee[0].at_entry.a, 0x1233);
      EXPECT_EQ(entry.callee[0].at_entry.x, 0x0042);
      EXPECT_STREQ(entry.callee[0].frame, "FusedCallee_M0X0");
      EXPECT_EQ(entry.callee[0].depth, 2);
      EXPECT_EQ(entry.callee[0].return_slot, 0x8005);
      EXPECT_EQ(entry.run.interp.size(), interpreted ? 1u : 0u);
      EXPECT_EQ(entry.run.end.y, interpreted ? 0x5555 : 0x7777);

      // Taken in: the same, clock for clock.
      expect_same_call(fused, entry);
    }
}

}  // namespace
