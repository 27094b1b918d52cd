// The call protocol over the routine kit: shadow stack and its 64-frame cap,
// tail-call context, skip resolution, abandoned sites, nested calls with
// real return addresses, skips travelling up, yields unwinding, tail jumps,
// the return ladder, block charges, RTI and dispatchers.
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/recomp_kit.h"
#include "tests/runtime/kit_fixture.h"

using namespace kit;
using kit_doubles::Tier;
using kit_doubles::tier_calls;

namespace {

// What the test routines saw or should do.
struct Probe {
  std::vector<std::string> trail;      // routine steps in order
  std::function<void(Routine&)> hook;  // run by Returner before its RTS
  int pulls_in_d = 2;                  // bytes the innermost routine discards
  uint32_t expect_seen = 0;
  uint16_t entry_s_seen = 0;
  int depth_seen = 0;
  int tail_flag_seen = -1;
  uint8_t pb_seen = 0;
};
Probe g_probe;

void note(const char* what) { g_probe.trail.push_back(what); }

}  // namespace

// ---------------------------------------------------------------- nested calls: Outer -JSL-> Mid -JSR-> Inner

RoutineResult Inner_M1X1(CpuState*);
inline constexpr RoutineVariants kInner{{nullptr, nullptr, nullptr, Inner_M1X1}};
RoutineResult Mid_M1X1(CpuState*);
inline constexpr RoutineVariants kMid{{nullptr, nullptr, nullptr, Mid_M1X1}};

RoutineResult Inner(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8100, 6, 26, 24);
  g_probe.expect_seen = k.expect;
  g_probe.depth_seen = g_recomp_stack_top;
  g_probe.pb_seen = k.s->PB;
  note("inner");
  return k.rts(0x8100);
}
KIT_ENTRY(Inner_M1X1, 0x8100, Inner)

RoutineResult Mid(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8000, 6, 30, 24);
  KIT_JSR(0x8005, 0x8100, kInner);
  KIT_BLOCK(0x8008, 6, 20, 18);
  note("mid after call");
  return k.rtl(0x8008);
}
KIT_ENTRY(Mid_M1X1, 0x8000, Mid)

RoutineResult Outer(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8000, 8, 40, 32);
  KIT_JSL(0x8010, 0x818000, kMid);
  KIT_BLOCK(0x8014, 6, 26, 24);
  note("outer after call");
  return k.rts(0x8014);
}
KIT_ENTRY(Outer_M1X1, 0x8000, Outer)

// ---------------------------------------------------------------- skips: A -> B -> C -> D, D discards frames

RoutineResult SkipB_M1X1(CpuState*);
RoutineResult SkipC_M1X1(CpuState*);
RoutineResult SkipD_M1X1(CpuState*);
inline constexpr RoutineVariants kSkipB{{nullptr, nullptr, nullptr, SkipB_M1X1}};
inline constexpr RoutineVariants kSkipC{{nullptr, nullptr, nullptr, SkipC_M1X1}};
inline constexpr RoutineVariants kSkipD{{nullptr, nullptr, nullptr, SkipD_M1X1}};

RoutineResult SkipA(Routine& k, uint16_t at) {
  KIT_BLOCK(0xA000, 6, 30, 24);
  KIT_JSR(0xA000, 0xB000, kSkipB);
  KIT_BLOCK(0xA003, 6, 26, 24);
  note("A continues");
  return k.rts(0xA003);
}
RoutineResult SkipB(Routine& k, uint16_t at) {
  KIT_BLOCK(0xB000, 6, 30, 24);
  KIT_JSR(0xB000, 0xC000, kSkipC);
  KIT_BLOCK(0xB003, 6, 26, 24);
  note("B continues");
  return k.rts(0xB003);
}
RoutineResult SkipC(Routine& k, uint16_t at) {
  KIT_BLOCK(0xC000, 6, 30, 24);
  KIT_JSR(0xC000, 0xD000, kSkipD);
  KIT_BLOCK(0xC003, 6, 26, 24);
  note("C continues");
  return k.rts(0xC003);
}
RoutineResult SkipD(Routine& k, uint16_t at) {
  KIT_BLOCK(0xD000, 6, 26, 24);
  for (int i = 0; i < g_probe.pulls_in_d; i++) k.pla();  // 8-bit A: one byte each
  return k.rts(0xD004);
}
KIT_ENTRY(SkipA_M1X1, 0xA000, SkipA)
KIT_ENTRY(SkipB_M1X1, 0xB000, SkipB)
KIT_ENTRY(SkipC_M1X1, 0xC000, SkipC)
KIT_ENTRY(SkipD_M1X1, 0xD000, SkipD)

// ---------------------------------------------------------------- yields: Y1 -> Y2 -> Y3 loops until the deadline

RoutineResult Y2_M1X1(CpuState*);
RoutineResult Y3_M1X1(CpuState*);
inline constexpr RoutineVariants kY2{{nullptr, nullptr, nullptr, Y2_M1X1}};
inline constexpr RoutineVariants kY3{{nullptr, nullptr, nullptr, Y3_M1X1}};
int g_y3_loops;

RoutineResult Y1(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9000, 6, 30, 24);
  KIT_JSR(0x9000, 0x9100, kY2);
  KIT_BLOCK(0x9003, 6, 26, 24);
  note("Y1 continues");
  return k.rts(0x9003);
}
RoutineResult Y2(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9100, 6, 30, 24);
  KIT_JSR(0x9100, 0x9200, kY3);
  KIT_BLOCK(0x9103, 6, 26, 24);
  note("Y2 continues");
  return k.rts(0x9103);
}
RoutineResult Y3(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9200, 2, 16, 12);
  KIT_BLOCK(0x9202, 5, 100, 80);  // loop: INC $10 : BRA loop
  g_y3_loops++;
  k.inc(dp(0x10));
  KIT_BRA(0x9202);
}
KIT_ENTRY(Y1_M1X1, 0x9000, Y1)
KIT_ENTRY(Y2_M1X1, 0x9100, Y2)
KIT_ENTRY(Y3_M1X1, 0x9200, Y3)

// ---------------------------------------------------------------- a block falling into the next with its charge
// A loop of two blocks: $9400 (DEX, no access) falls into $9401, whose
// start notes the clocks as an access there sees them, then BNE $9400.
// FellApart charges each block at its header; FellTogether charges $9401
// with $9400 where the next event is not due at $9401's start.
struct FellSeen {
  uint64_t master, cycles, start;
  bool operator==(const FellSeen&) const = default;
};
std::vector<FellSeen> g_fell_seen;
// The top shadow frame where the note is made: its facts (entry S, whether
// tail-entered, return frame) as one word, and its name.
struct TopFrameSeen {
  uint64_t facts;
  std::string name;
  bool operator==(const TopFrameSeen&) const = default;
};
std::vector<TopFrameSeen> g_top_frames_seen;
void fell_note(const CpuState* r) {
  g_fell_seen.push_back({r->master_cycles, r->cycles, r->block_start_master});
  const int32_t top = g_recomp_stack_top;
  g_top_frames_seen.push_back(top > 0 ? TopFrameSeen{std::bit_cast<uint64_t>(g_recomp_shadow.facts[top - 1]),
                                                     g_recomp_shadow.names_from_none[top]}
                                      : TopFrameSeen{0, ""});
}
constexpr KitFell kFellFigures{{2, 8, 6, 0}, {5, 24, 18, 1}};
RoutineResult FellApart(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9400, 2, 8, 6);
  k.dex();
  KIT_BLOCK_DP(0x9401, 5, 24, 18, 1);
  fell_note(k.s);
  KIT_BNE(0x9400);
  return k.rts(0x9403);
}
RoutineResult FellTogether(Routine& k, uint16_t at) {
  bool kit_fell_ = false;
  KIT_BLOCK_HEADERS_(0x9400, block_fell<kFellFigures>(0x9400, kit_fell_),
                     block_taken_fell<kFellFigures>(0x9400, kit_fell_));
  k.dex();
  KIT_FELL(0x9401);
  KIT_BLOCK_DP(0x9401, 5, 24, 18, 1);
  KIT_FELL_HERE(0x9401);
  fell_note(k.s);
  KIT_BNE(0x9400);
  return k.rts(0x9403);
}
KIT_ENTRY(FellApart_M1X1, 0x9400, FellApart)
KIT_ENTRY(FellTogether_M1X1, 0x9400, FellTogether)

// ---------------------------------------------------------------- tail jumps: Jumper -> Target

RoutineResult Target_M1X1(CpuState*);
inline constexpr RoutineVariants kTarget{{nullptr, nullptr, nullptr, Target_M1X1}};

RoutineResult Target(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8800, 6, 26, 24);
  g_probe.expect_seen = k.expect;
  g_probe.entry_s_seen = k.entry_s;
  g_probe.tail_flag_seen = g_cpu_entry_tailcall[g_recomp_stack_top - 1];
  note("target");
  return k.rts(0x8800);
}
KIT_ENTRY(Target_M1X1, 0x8800, Target)

RoutineResult Jumper(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8700, 3, 24, 18);
  return k.jump(0x8700, 0x8800, kTarget);
}
KIT_ENTRY(Jumper_M1X1, 0x8700, Jumper)

// The same target as a generated body is written: the entry's facts in,
// its routine built in its own frame.
RoutineResult TargetByFacts_M1X1(CpuState*);
inline constexpr RoutineVariants kTargetByFacts{{nullptr, nullptr, nullptr, TargetByFacts_M1X1}};
RoutineResult TargetByFacts(CpuState* s, KitEntry e, uint16_t at) {
  Routine k(s, e);
  return Target(k, at);
}
KIT_ENTRY(TargetByFacts_M1X1, 0x8800, TargetByFacts)
RoutineResult JumperByFacts(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8700, 3, 24, 18);
  return k.jump(0x8700, 0x8800, kTargetByFacts);
}
KIT_ENTRY(JumperByFacts_M1X1, 0x8700, JumperByFacts)

RoutineResult JumperToInterp(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8700, 3, 24, 18);
  return k.jml(0x8700, 0xC08800, kInterpreterOnly);
}
KIT_ENTRY(JumperToInterp_M1X1, 0x8700, JumperToInterp)

RoutineResult CallsInterp(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8600, 6, 30, 24);
  KIT_JSR(0x8600, 0x8650, kInterpreterOnly);
  KIT_BLOCK(0x8603, 8, 40, 32);
  KIT_JSL(0x8603, 0xC01234, kInterpreterOnly);
  KIT_BLOCK(0x8607, 6, 26, 24);
  note("after interpreted calls");
  return k.rts(0x8607);
}
KIT_ENTRY(CallsInterp_M1X1, 0x8600, CallsInterp)

RoutineResult LeavesToInterp(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8500, 3, 24, 18);
  if (at == 0x8500) return k.balanced(0x8502, 0x008510);
  return k.jump_interp(0x8502, 0x00C000);
}
KIT_ENTRY(LeavesToInterp_M1X1, 0x8500, LeavesToInterp)

// ---------------------------------------------------------------- the return ladder

RoutineResult Returner(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9000, 6, 26, 24);
  if (g_probe.hook) g_probe.hook(k);
  return k.rts(0x9010);
}
KIT_ENTRY(Returner_M1X1, 0x9000, Returner)
// The same return where the recompiler found that nothing in the body
// changes the stack's slots (the hook stands for what it cannot see: S
// moved by a callee, say).
RoutineResult HeldReturner(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9000, 6, 26, 24);
  if (g_probe.hook) g_probe.hook(k);
  return k.rts_held(0x9010);
}
KIT_ENTRY(HeldReturner_M1X1, 0x9000, HeldReturner)

RoutineResult Rewritten_M1X1(CpuState* s) {
  note("rewritten target");
  return 0;
}

RoutineResult Handler(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8400, 7, 30, 24);
  return k.rti();
}
KIT_ENTRY(Handler_M1X1, 0x8400, Handler)

// The same handler in the generator's form: its entry's facts in, the usual
// modes checked, run on the record the body keeps.
RoutineResult UsualHandler(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  KIT_RECORD_OR_FUSED(kit_entry_, false);
  KIT_USUAL_MODES(at);
  KIT_BLOCK(0x8400, 7, 30, 24);
  return k.rti();
}
RoutineResult UsualHandler_M1X1(CpuState* st) {
  return kit_enter(st, "UsualHandler", 0x8400, kit_body_of(UsualHandler));
}

inline constexpr RoutineVariants kLeaky{{nullptr, nullptr, nullptr, SkipD_M1X1}};
KIT_DISPATCHER(Leaky, 0x00D000, kLeaky)

RoutineResult Nmi(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8588, 7, 30, 24);
  g_probe.depth_seen = int(g_bridge->interrupt_context_depth);
  g_probe.tail_flag_seen = k.kind;
  return k.rti();
}
KIT_ENTRY(Nmi_M1X1, 0x8588, Nmi)
inline constexpr RoutineVariants kNmi{{nullptr, nullptr, nullptr, Nmi_M1X1}};
KIT_DISPATCHER_NMI(I_Nmi, 0x008588, kNmi)

RoutineResult WaitsOnHardware(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8A00, 4, 30, 24);
  note("waited");
  return k.rts(0x8A02);
}
KIT_ENTRY_POLL(WaitsOnHardware_M1X1, 0x8A00, WaitsOnHardware)

// ---------------------------------------------------------------- a call row's in-line entry
// A call row's body in the generator's form (the entry's facts handed in,
// the usual modes checked, run on the record): DEX in a loop of two blocks
// that runs across refresh lines, then RTS. Its in-line entry
// (CalledLoop_Called) and the same entry compiled apart
// (CalledLoop_CalledApart) come from the family's macro. It is written for
// the ROM speed `g_loop_speed` (kKitFetchAsRead: read where charged), and
// returns by RTL where `g_loop_long`.
uint8_t g_loop_speed = kKitFetchSlow;
bool g_loop_long = false;
RoutineResult CalledLoop(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  KIT_RECORD_OR_FUSED(kit_entry_, false);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(g_loop_speed);
  KIT_BLOCK(0x9600, 2, 8, 6);
  k.dex();
  KIT_BLOCK(0x9601, 2, 16, 12);
  fell_note(k.s);
  KIT_BNE(0x9600);
  return g_loop_long ? k.rtl(0x9603) : k.rts(0x9603);
}
KIT_DEF_CALLED_CALL(CalledLoop, 0x9600, CalledLoop)
KIT_DEF_NATIVE_CALL(CalledLoop, 0x9600, CalledLoop)
RoutineResult CalledLoop_M1X1(CpuState* st) { return kit_enter(st, "CalledLoop", 0x9600, kit_body_of(CalledLoop)); }
inline constexpr RoutineVariants kCalledLoop =
    kit_variants(0x009600, kAnyMX, CalledLoop_M1X1, nullptr, "CalledLoop", CalledLoop_Called);

// A call row that calls CalledLoop, then returns by `g_back_how`: its
// common return, or to a return address the hook rewrote (the ladder).
enum class BackHow { kCommon, kRewritten };
BackHow g_back_how = BackHow::kCommon;
bool g_modes_held_seen = false;
RoutineResult CallsLoop(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  KIT_RECORD_OR_FUSED(kit_entry_, false);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kKitFetchSlow);
  KIT_BLOCK(0x9700, 2, 8, 6);
  KIT_JSR(0x9700, kCalledLoop);
  KIT_USUAL_MODES_AFTER(0x9700, 0x9703);
  KIT_BLOCK(0x9703, 2, 8, 6);
  if (g_back_how == BackHow::kRewritten) g_ram[uint16_t(k.s->S + 1)] ^= 0x10;
  return k.rts(0x9703);
}
KIT_DEF_CALLED_CALL(CallsLoop, 0x9700, CallsLoop)
RoutineResult CallsLoop_M1X1(CpuState* st) { return kit_enter(st, "CallsLoop", 0x9700, kit_body_of(CallsLoop)); }
inline constexpr RoutineVariants kCallsLoop =
    kit_variants(0x009700, kAnyMX, CallsLoop_M1X1, nullptr, "CallsLoop", CallsLoop_Called);

// A row written by hand that notes the shadow stack as it finds it (every
// frame's name, entry S and return-frame size, and the last routine's name)
// and returns: what code out of line sees of the frames below it.
struct FrameSeen {
  std::string name;
  uint16_t entry_s;
  uint8_t s_valid, return_frame;
  bool operator==(const FrameSeen&) const = default;
};
std::vector<FrameSeen> g_frames_seen;
std::string g_last_seen;
RoutineResult SeesFrames(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9B00, 2, 8, 6);
  g_frames_seen.clear();
  for (int i = 0; i < g_recomp_stack_top; i++)
    g_frames_seen.push_back({g_recomp_stack[i], g_cpu_entry_s[i], g_cpu_entry_s_valid[i], g_cpu_entry_return_frame[i]});
  g_last_seen = g_last_recomp_func;
  return k.rts(0x9B00);
}
KIT_ENTRY(SeesFrames_M1X1, 0x9B00, SeesFrames)
inline constexpr RoutineVariants kSeesFrames = kit_variants(0x009B00, kAnyMX, SeesFrames_M1X1, nullptr, "SeesFrames");

// A body in the generator's form taken into its caller (`fused`): a
// PHA/PLA pair, then a call out to SeesFrames.
template <bool fused> RoutineResult TakenIn_body(Routine& kit_entry_, uint16_t at) {
  KIT_RECORD_OR_FUSED(kit_entry_, fused);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kKitFetchSlow);
  KIT_BLOCK(0x9C00, 6, 24, 24);
  KIT_JSR(0x9C00, kSeesFrames);
  KIT_USUAL_MODES_AFTER(0x9C00, 0x9C03);
  KIT_BLOCK(0x9C03, 2, 8, 6);
  return k.rts(0x9C03);
}
RoutineResult TakenIn(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  return TakenIn_body<false>(kit_entry_, at);
}
RoutineResult TakenIn_M1X1(CpuState* st) { return kit_enter(st, "TakenIn", 0x9C00, kit_body_of(TakenIn)); }
inline constexpr RoutineVariants kTakenIn = kit_variants(0x009C00, kAnyMX, TakenIn_M1X1, nullptr, "TakenIn");

// A call row's body in the generator's form that returns at once: a call
// through its in-line entry defers its frame as its caller's was.
RoutineResult Quiet(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  KIT_RECORD_OR_FUSED(kit_entry_, false);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kKitFetchSlow);
  KIT_BLOCK(0x9D00, 2, 8, 6);
  return k.rts(0x9D00);
}
KIT_DEF_CALLED_CALL(Quiet, 0x9D00, Quiet)
RoutineResult Quiet_M1X1(CpuState* st) { return kit_enter(st, "Quiet", 0x9D00, kit_body_of(Quiet)); }
inline constexpr RoutineVariants kQuiet = kit_variants(0x009D00, kAnyMX, Quiet_M1X1, nullptr, "Quiet", Quiet_Called);

// A call row's body in the generator's form that looks out of line by
// `g_looks_out` (a call out, a call into a body taken in or entered that
// calls out, a call through another row's in-line entry and then a call
// out, nowhere), then returns by RTS or RTL (`g_returns_long`).
enum class Looks { kNowhere, kCallOut, kTakenInCallsOut, kEnteredCallsOut, kCalledThenCallOut };
Looks g_looks_out = Looks::kCallOut;
bool g_returns_long = false;
RoutineResult LooksOut(CpuState* st, KitEntry e, uint16_t at) {
  Routine kit_entry_(st, e);
  KIT_RECORD_OR_FUSED(kit_entry_, false);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kKitFetchSlow);
  KIT_BLOCK(0x9A00, 2, 8, 6);
  if (g_looks_out == Looks::kCallOut) {
    KIT_JSR(0x9A00, kSeesFrames);
  } else if (g_looks_out == Looks::kTakenInCallsOut) {
    if (RoutineResult r =
            k.jsr_fused(0x9A00, kTakenIn, [](Routine& c, uint16_t a) { return TakenIn_body<true>(c, a); }))
      return k.leave(r - 1);
  } else if (g_looks_out == Looks::kEnteredCallsOut) {
    if (RoutineResult r = k.jsr_native(0x9A00, kTakenIn, TakenIn)) return k.leave(r - 1);
  } else if (g_looks_out == Looks::kCalledThenCallOut) {
    KIT_JSR(0x9A00, kQuiet);
    KIT_USUAL_MODES_AFTER(0x9A00, 0x9A03);
    KIT_JSR(0x9A00, kSeesFrames);
  }
  KIT_USUAL_MODES_AFTER(0x9A00, 0x9A03);
  KIT_BLOCK(0x9A03, 2, 8, 6);
  return g_returns_long ? k.rtl(0x9A03) : k.rts(0x9A03);
}
KIT_DEF_CALLED_CALL(LooksOut, 0x9A00, LooksOut)

// A row written by hand that drops `g_dropped` bytes of the stack (PLA, A
// 8 bits) and returns by RTS or RTL (`g_returns_long`): a return that pulls
// its address where the routine's own frame is not on top.
int g_dropped = 2;
RoutineResult DropsItsReturn(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9900, 2, 8, 6);
  for (int i = 0; i < g_dropped; i++) k.pla();
  return g_returns_long ? k.rtl(0x9902) : k.rts(0x9902);
}
KIT_ENTRY(DropsItsReturn_M1X1, 0x9900, DropsItsReturn)

// A caller of either that notes whether its check of the modes after the
// call was left out; a JSL into the bank `g_long_bank` where it is not 0.
const RoutineVariants* g_callee = &kCalledLoop;
bool g_caller_usual = true;
uint8_t g_long_bank = 0;
RoutineResult CallsRow(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9800, 2, 8, 6);
  k.usual_modes = g_caller_usual;
  if (RoutineResult r = g_long_bank ? k.jsl(0x9800, uint32_t(g_long_bank) << 16 | 0x9600, *g_callee)
                                    : k.jsr(0x9800, *g_callee))
    return k.leave(r - 1);
  g_modes_held_seen = k.modes_held;
  KIT_BLOCK(0x9803, 2, 8, 6);
  return k.rts(0x9803);
}
KIT_ENTRY(CallsRow_M1X1, 0x9800, CallsRow)

namespace {

class ProtocolTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    g_probe = Probe{};
    g_y3_loops = 0;
    s->e = 0;  // native mode, 8-bit A and index
  }
  // The caller's JSR at $00:F000: return address $F002 on the stack.
  RoutineResult call(RecompFunc f, uint16_t s_before = 0x01FF) {
    s->S = s_before;
    g_ram[s_before] = 0xF0;
    g_ram[uint16_t(s_before - 1)] = 0x02;
    s->S = uint16_t(s_before - 2);
    s->host_return_valid = 2;
    return f(s);
  }
  std::vector<std::string>& trail() { return g_probe.trail; }
};

// ---------------------------------------------------------------- shadow stack

TEST_F(ProtocolTest, PushRecordsTheEntryAndPopRestores) {
  s->S = 0x01F0;
  s->host_return_valid = 3;
  RecompStackPush("A");
  s->host_return_valid = 1;  // the legacy value records no frame size
  s->S = 0x01E0;
  RecompStackPushInterpreter("interp@$008000");
  EXPECT_EQ(g_recomp_stack_top, 2);
  EXPECT_EQ(g_cpu_entry_s[0], 0x01F0);
  EXPECT_EQ(g_cpu_entry_s_valid[0], 1);
  EXPECT_EQ(g_cpu_entry_return_frame[0], 3);
  EXPECT_EQ(g_cpu_entry_s_valid[1], 0);
  EXPECT_EQ(g_cpu_entry_return_frame[1], 0);
  EXPECT_STREQ(g_last_recomp_func, "interp@$008000");
  EXPECT_STREQ(RecompStackPop(), "A");
  EXPECT_STREQ(RecompStackPopYield(), "(none)");
  EXPECT_STREQ(RecompStackPop(), "(none)");  // empty: nothing to remove
  EXPECT_EQ(g_recomp_stack_top, 0);
}

// A frame's slot keeps nothing of the frame that held it before, and the
// crash report's view of the names reads the frames' names.
TEST_F(ProtocolTest, AFrameTakesItsSlotWhole) {
  s->S = 0x01F0;
  s->host_return_valid = 3;
  RecompStackPush("old");
  uint16_t es = 0;
  cpu_tailcall_inherit_return_context(0x01E8, 2);
  ASSERT_EQ(cpu_take_tailcall_return_context(&es, nullptr), 1);
  ASSERT_EQ(g_cpu_entry_tailcall[0], 1);
  RecompStackPop();
  s->S = 0x01C2;
  s->host_return_valid = 2;
  RecompStackPush("new");
  EXPECT_EQ(g_cpu_entry_s[0], 0x01C2);
  EXPECT_EQ(g_cpu_entry_s_valid[0], 1);
  EXPECT_EQ(g_cpu_entry_tailcall[0], 0);
  EXPECT_EQ(g_cpu_entry_return_frame[0], 2);
  s->host_return_valid = 0;
  RecompStackPushInterpreter("interp");
  EXPECT_EQ(g_cpu_entry_s_valid[1], 0);
  EXPECT_EQ(g_cpu_entry_return_frame[1], 0);
  const char* const* names = g_recomp_stack;
  EXPECT_STREQ(names[0], "new");
  EXPECT_STREQ(names[1], "interp");
  // A skip resolved against the frames finds the native one.
  EXPECT_EQ(cpu_resolve_post_return_skip(0x01C4), 1);
}

// A native call's own entry (kit_enter_body handed the call's facts) on a
// record other than the machine's records that record's S as the frame's
// entry S, and past the cap leaves the recorded top frame alone.
TEST_F(ProtocolTest, AnInLineEntryRecordsTheEntrySOfTheRecordItRunsOn) {
  uint16_t seen = 0;
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "past the cap" : "in line");
    SetUp();
    if (full)
      for (int i = 0; i < kRecompStackMax; i++) RecompStackPush("filler");
    const uint16_t top_s = g_cpu_entry_s[kRecompStackMax - 1];
    CpuState own = *s;
    own.S = 0x01D0;  // a JSR's return address $9000 in the slots above
    g_ram[0x01D1] = 0x00;
    g_ram[0x01D2] = 0x90;
    own.host_return_valid = 2;
    s->S = 0x01FF;
    s->host_return_valid = 2;
    g_probe.hook = [&](Routine& k) {
      seen = g_hot_path.recomp_stack_overflow ? 0 : g_cpu_entry_s[g_recomp_stack_top - 1];
      EXPECT_EQ(k.entry_s, 0x01D0);
      EXPECT_EQ(k.expect, 0x009001u);
    };
    const int depth = g_recomp_stack_top;
    EXPECT_EQ(kit_enter_body(&own, "named", 0x9000, kit_body_of(Returner), false, KitCalled{0x009001, false, 2}), 0u);
    EXPECT_EQ(g_recomp_stack_top, depth);
    EXPECT_EQ(own.S, 0x01D2);
    if (full) {
      EXPECT_EQ(g_cpu_entry_s[kRecompStackMax - 1], top_s);
    } else {
      EXPECT_EQ(seen, 0x01D0);
    }
  }
}

TEST_F(ProtocolTest, FramesPastTheCapDoNotTakeTheirCallersFrame) {
  static char names[kRecompStackMax][8];
  for (int i = 0; i < kRecompStackMax; i++) {
    std::snprintf(names[i], sizeof names[i], "F%d", i);
    s->S = uint16_t(0x01FF - 2 * i);
    RecompStackPush(names[i]);
  }
  s->S = 0x0100;
  RecompStackPush("deep1");
  RecompStackPush("deep2");
  EXPECT_EQ(g_recomp_stack_top, kRecompStackMax);
  EXPECT_STREQ(g_last_recomp_func, "deep2");
  EXPECT_EQ(g_recomp_stack[63], names[63]);

  // A prologue running in an unrecorded frame leaves the recorded top alone.
  {
    s->S = 0x0123;
    s->host_return_valid = 0;
    g_bridge->tailcall_context_valid = 0;
    Routine k(s);
  }
  EXPECT_EQ(g_cpu_entry_s[63], uint16_t(0x01FF - 126));

  // An ancestor skip counts the unrecorded frames as called ones.
  EXPECT_EQ(cpu_resolve_ancestor_skip(uint16_t(0x01FF - 2 * 61)), 1 + 1 + 2);

  RecompStackPop();
  RecompStackPop();
  EXPECT_EQ(g_recomp_stack_top, kRecompStackMax);  // the two pops were the unrecorded frames'
  EXPECT_STREQ(g_last_recomp_func, "F63");
  EXPECT_STREQ(RecompStackPop(), "F62");
  EXPECT_EQ(g_recomp_stack_top, kRecompStackMax - 1);
}

TEST_F(ProtocolTest, TailCallContextIsTakenOnce) {
  RecompStackPush("T");
  uint16_t es = 0x1111;
  uint8_t kind = 9;
  EXPECT_EQ(cpu_take_tailcall_return_context(&es, &kind), 0);
  EXPECT_EQ(es, 0x1111);
  EXPECT_EQ(kind, 9);
  // Native calls between rows go the usual way exactly while a context is
  // armed (they would not hand it to the callee's prologue).
  const auto calls_usual_way = [] { return (g_hot_path.kit_calls_usual_way & kCallsTailArmed) != 0; };
  EXPECT_FALSE(calls_usual_way());
  cpu_tailcall_inherit_return_context(0x01F3, 3);
  EXPECT_TRUE(calls_usual_way());
  EXPECT_EQ(cpu_take_tailcall_return_context(&es, &kind), 1);
  EXPECT_FALSE(calls_usual_way());
  EXPECT_EQ(es, 0x01F3);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(g_cpu_entry_tailcall[0], 1);
  EXPECT_EQ(cpu_take_tailcall_return_context(&es, &kind), 0);

  // The short form drops the context and makes the top frame unmatchable.
  cpu_tailcall_inherit_return_context(0x01F3, 2);
  kind = 0;
  EXPECT_EQ(cpu_take_tailcall_return_context(nullptr, &kind), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(g_cpu_entry_s_valid[0], 0);
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0);
  EXPECT_FALSE(calls_usual_way());

  CpuTailcallContext saved;
  cpu_tailcall_inherit_return_context(0x0155, 3);
  cpu_tailcall_context_save(&saved);
  cpu_tailcall_disarm();
  EXPECT_FALSE(calls_usual_way());
  cpu_tailcall_context_restore(&saved);
  EXPECT_EQ(g_bridge->tailcall_context_valid, 1);
  EXPECT_EQ(g_bridge->tailcall_entry_s, 0x0155);
  EXPECT_TRUE(calls_usual_way());
  // A new frame's start drops it.
  recomp_protocol_frame_start();
  EXPECT_FALSE(calls_usual_way());
}

TEST_F(ProtocolTest, AncestorSkipCountsCalledFramesAboveTheMatch) {
  struct Frame {
    uint16_t entry_s;
    uint8_t tail, valid, frame;
  };
  struct Case {
    std::vector<Frame> frames;
    uint16_t ret_s;
    int ancestor;
  };
  const Case cases[] = {
      {{{0x1F0, 0, 1, 2}}, 0x1F0, -1},                                               // depth below 2
      {{{0x1F0, 0, 1, 2}, {0x1EE, 0, 1, 2}}, 0x1F0, 1},                              // the caller's frame
      {{{0x1F0, 0, 1, 2}, {0x1EE, 0, 1, 2}}, 0x1EE, -1},                             // never the own frame
      {{{0x1F0, 0, 1, 2}, {0x1EE, 0, 1, 2}, {0x1EC, 0, 1, 2}, {0x1EA, 0, 1, 2}}, 0x1EE, 2},
      {{{0x1F0, 0, 1, 2}, {0x1EE, 0, 1, 2}, {0x1EC, 0, 1, 2}, {0x1EA, 1, 1, 2}}, 0x1EE, 1},  // a tail frame
      {{{0x1F0, 0, 1, 3}, {0x1ED, 0, 0, 2}, {0x1EB, 0, 1, 2}}, 0x1ED, -1},          // entry S not valid
  };
  for (const Case& c : cases) {
    recomp_protocol_frame_start();
    for (const Frame& f : c.frames) {
      s->S = f.entry_s;
      s->host_return_valid = f.frame;
      RecompStackPush("f");
      g_cpu_entry_tailcall[g_recomp_stack_top - 1] = f.tail;
      g_cpu_entry_s_valid[g_recomp_stack_top - 1] = f.valid;
    }
    EXPECT_EQ(cpu_resolve_ancestor_skip(c.ret_s), c.ancestor) << c.frames.size() << " " << c.ret_s;
  }
  // Post-return: entry S + frame size against the S after the return.
  recomp_protocol_frame_start();
  s->S = 0x1F0;
  s->host_return_valid = 3;
  RecompStackPush("a");
  s->S = 0x1ED;
  s->host_return_valid = 2;
  RecompStackPush("b");
  RecompStackPush("c");
  EXPECT_EQ(cpu_resolve_post_return_skip(0x1F3), 1 + 1);
  EXPECT_EQ(cpu_resolve_post_return_skip(0x1EF), 1);
  EXPECT_EQ(cpu_resolve_post_return_skip(0x1F0), -1);
}

TEST_F(ProtocolTest, AbandonedSitesAreRecordedOnceAndRestoreS) {
  for (int i = 0; i < 300; i++) {
    s->S = 0x0100;
    EXPECT_EQ(cpu_unresolved_abandon_balanced(s, 0x80C3C8, 0x01F0, 3), 0u);
    EXPECT_EQ(s->S, 0x01F3);
  }
  EXPECT_EQ(cpu_unresolved_abandon_hits(0x80C3C8), 300u);
  for (uint32_t site = 1; site < 256; site++) cpu_unresolved_abandon_balanced(s, site, 0x01F0, 2);
  s->S = 0;
  cpu_unresolved_abandon_balanced(s, 0x00FFFF, 0x01F0, 2);  // the 257th distinct site
  EXPECT_EQ(s->S, 0x01F2);
  const CpuUnresolvedAbandonStats st = cpu_unresolved_abandon_stats();
  EXPECT_EQ(st.distinct_sites, 256);
  EXPECT_EQ(st.overflowed_hits, 1u);
  EXPECT_EQ(st.total_hits, 300u + 255u + 1u);
  EXPECT_EQ(cpu_unresolved_abandon_hits(0x00FFFF), 0u);
  // The legacy kind 1 restores the entry S only.
  cpu_unresolved_abandon_balanced(s, 0x000001, 0x01E0, 1);
  EXPECT_EQ(s->S, 0x01E0);
}

// ---------------------------------------------------------------- calls, skips, yields

TEST_F(ProtocolTest, NestedCallsPushRealReturnAddresses) {
  EXPECT_EQ(call(Outer_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"inner", "mid after call", "outer after call"}));
  EXPECT_EQ(g_probe.expect_seen, 0x818008u);  // Inner's expected return: Mid's JSR + 3, bank $81
  EXPECT_EQ(g_probe.depth_seen, 3);
  EXPECT_EQ(g_probe.pb_seen, 0x81);
  EXPECT_EQ(s->PB, 0x00);  // restored after the JSL
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(g_recomp_stack_top, 0);
  // The guest stack below the caller's frame: JSL pushed PB, $80, $13; JSR
  // pushed $80, $07.
  EXPECT_EQ(g_ram[0x01FD], 0x00);
  EXPECT_EQ(g_ram[0x01FC], 0x80);
  EXPECT_EQ(g_ram[0x01FB], 0x13);
  EXPECT_EQ(g_ram[0x01FA], 0x80);
  EXPECT_EQ(g_ram[0x01F9], 0x07);
  EXPECT_TRUE(tier_calls().empty());
}

TEST_F(ProtocolTest, SkipCountsTravelUpAsManyLevels) {
  // D drops its own return address and C's, then returns with B's: C and B
  // are skipped, A continues behind its call.
  g_probe.pulls_in_d = 4;
  EXPECT_EQ(call(SkipA_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"A continues"}));
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(g_recomp_stack_top, 0);

  // D drops only its own: C is skipped, B continues.
  trail().clear();
  g_probe.pulls_in_d = 2;
  EXPECT_EQ(call(SkipA_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"B continues", "A continues"}));
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_TRUE(tier_calls().empty());
}

TEST_F(ProtocolTest, AYieldAtABlockDeadlineUnwindsEveryLevel) {
  g_bridge->lle_sched_depth = 1;
  g_bridge->interp_bounce_owner_depth = 1;
  g_bridge->interp_bounce_recomp_base = 0;
  s->master_cycles = 0;
  interp_bridge_set_master_deadline(1000);
  EXPECT_EQ(call(Y1_M1X1), kRecompYieldUnwind - 2);
  EXPECT_TRUE(trail().empty());  // nobody went on after a call
  EXPECT_GT(g_y3_loops, 3);
  EXPECT_GE(s->master_cycles, 1000u);
  EXPECT_EQ(g_recomp_stack_top, 0);
  EXPECT_EQ(g_bridge->lle_unwind_active, 1u);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x009202u);  // the loop block, to be resumed there
  EXPECT_EQ(g_bridge->lle_unwind_is_deadline, 1u);
  EXPECT_EQ(g_bridge->lle_unwind_owner_depth, 1);
  ResumeRingEntry e;
  ASSERT_TRUE(interp_bridge_resume_get(interp_bridge_resume_total() - 1, &e));
  EXPECT_EQ(e.next, 0x009202u);
  EXPECT_EQ(e.site, kResumeYieldPrimitive);
  EXPECT_EQ(e.kind, kResumeUnwindArm);
  EXPECT_EQ(e.s, 0x01F9);  // three return addresses deep

  // Past the deadline already, the entry wrapper yields at the entry itself.
  g_bridge->lle_unwind_active = 0;
  EXPECT_EQ(call(Y1_M1X1), kRecompYieldUnwind);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x009000u);
  EXPECT_EQ(g_recomp_stack_top, 0);

  // Without a bounce owner the deadline is not seen: the loop would run on,
  // so check the test directly.
  g_bridge->interp_bounce_owner_depth = 0;
  EXPECT_FALSE(interp_bridge_lle_master_deadline_reached(s));
}

// Charging a block with the one before it moves nothing a yield, an event
// step or an access sees: for a deadline at every clock of the run (and
// none), at both ROM speeds, with and without the direct-page cycle, the
// loop yields at the same block with the same clocks, the event steps come
// at the same clocks, and every pass sees the same clocks at $9401.
TEST_F(ProtocolTest, ABlockChargedWithTheOneBeforeItYieldsAndChargesAsTwoHeaders) {
  struct Run {
    RoutineResult result;
    uint32_t unwind_pc;
    uint64_t master, cycles;
    uint16_t x;
    std::vector<FellSeen> seen;
    std::vector<uint64_t> steps;
  };
  std::vector<uint64_t> steps;
  auto run = [&](RecompFunc f, bool fast, uint16_t d, int64_t deadline) {
    reset_all();
    g_fell_seen.clear();
    steps.clear();
    kit_doubles::watchdog_hook = [&] { steps.push_back(g_cpu.master_cycles); };
    s->e = 0;
    g_memsel = fast;
    s->PB = fast ? 0x80 : 0x00;
    s->D = d;
    s->X = 40;
    s->master_cycles = 5000;
    g_bridge->lle_sched_depth = 1;
    g_bridge->interp_bounce_owner_depth = 1;
    g_bridge->interp_bounce_recomp_base = 0;
    if (deadline >= 0) interp_bridge_set_master_deadline(uint64_t(5000 + deadline));
    Run r;
    r.result = call(f);
    r.unwind_pc = g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0;
    r.master = s->master_cycles;
    r.cycles = s->cycles;
    r.x = s->X;
    r.seen = g_fell_seen;
    r.steps = steps;
    return r;
  };
  int yields = 0;
  for (const bool fast : {false, true})
    for (const uint16_t d : {uint16_t(0), uint16_t(0x0001)}) {
      const Run whole = run(FellApart_M1X1, fast, d, -1);
      ASSERT_EQ(whole.x, 0);
      ASSERT_FALSE(whole.steps.empty());  // the loop runs across a refresh line
      const int64_t span = int64_t(whole.master - 5000);
      for (int64_t deadline = -1; deadline <= span + 1; deadline++) {
        const Run apart = run(FellApart_M1X1, fast, d, deadline);
        const Run together = run(FellTogether_M1X1, fast, d, deadline);
        const std::string where = std::string(fast ? "fast" : "slow") + " D=" + std::to_string(d) +
                                  " deadline +" + std::to_string(deadline);
        ASSERT_EQ(together.result, apart.result) << where;
        ASSERT_EQ(together.unwind_pc, apart.unwind_pc) << where;
        ASSERT_EQ(together.master, apart.master) << where;
        ASSERT_EQ(together.cycles, apart.cycles) << where;
        ASSERT_EQ(together.x, apart.x) << where;
        ASSERT_EQ(together.seen, apart.seen) << where;
        ASSERT_EQ(together.steps, apart.steps) << where;
        yields += apart.unwind_pc == 0x9401;
      }
    }
  EXPECT_GT(yields, 0);  // some deadlines fall due at the second block
  kit_doubles::watchdog_hook = nullptr;
}

// A call row's in-line entry takes every way it leaves out of line (a
// record other than the machine's, no native frame below, the frame past
// the cap or pushes that must ask the write log, a caller outside the usual
// modes, an event due at the entry that the quick step does not take: a
// refresh line past the line credit or a deadline) by the same entry
// compiled apart, takes a line the quick step does take at the entry as
// the first header would, and skips the first header's test of the next
// event only where it has made it: for a deadline at every clock of the run
// (and none), the two entries yield at the same block with the same clocks,
// step the same events at the same clocks, and leave the same frames, S, P
// and refresh state.
TEST_F(ProtocolTest, ACallRowsInLineEntryRunsAsTheEntryApart) {
  enum Case { kPlain, kLineDue, kLineQuick, kOwnRecord, kNoFrameBelow, kPastTheCap, kPushesMustAsk, kCallerNotUsual };
  struct Run {
    RoutineResult result;
    uint32_t unwind_pc;
    uint64_t master, cycles;
    uint16_t x, sp;
    uint8_t p;
    int top;
    int32_t push_cap;  // the push the slow way reads the write log's switches again
    std::string last;
    std::vector<FellSeen> seen;
    std::vector<uint64_t> steps;
    uint64_t charged_upto, phase, next_end;
    uint32_t credit;
  };
  std::vector<uint64_t> steps;
  CpuState own{};
  auto run = [&](KitCalledEntry f, Case c, int64_t deadline) {
    reset_all();
    EXPECT_TRUE(cpu_bus_plain());
    g_fell_seen.clear();
    steps.clear();
    kit_doubles::watchdog_hook = [&] { steps.push_back(g_cpu.master_cycles); };
    s->e = 0;
    s->X = 30;
    s->P = 0;
    s->master_cycles = 5000;
    g_bridge->lle_sched_depth = 1;
    g_bridge->interp_bounce_owner_depth = 1;
    g_bridge->interp_bounce_recomp_base = 0;
    if (deadline >= 0) interp_bridge_set_master_deadline(uint64_t(5000 + deadline));
    // The next event armed as the caller's last header leaves it (else the
    // entry finds it due and always goes apart).
    g_hot_path.deadline_diag = 0;
    g_refresh_charged_upto = c == kLineDue || c == kLineQuick ? 4000 : 5000;  // due at 4364, or 364 clocks in
    g_hot_path.refresh_phase = 1000;
    // One line of credit: the line due at the entry is the quick step's,
    // the next one the full step's.
    if (c == kLineQuick) g_refresh_line_credit = 1;
    kit_next_event_arm();
    if (c == kPastTheCap)
      for (int i = 0; i < kRecompStackMax; i++) RecompStackPush("filler");
    else if (c != kNoFrameBelow)
      RecompStackPush("caller");
    if (c == kPushesMustAsk) {
      g_bridge->wlog_push_watch = 1;
      recomp_stack_bounds_update();
    }
    // The caller's JSR at $00:F000 pushed $F002.
    g_ram[0x01FF] = 0xF0;
    g_ram[0x01FE] = 0x02;
    s->S = 0x01FD;
    s->host_return_valid = 2;
    own = *s;
    CpuState* rec = c == kOwnRecord ? &own : s;
    Run r;
    r.result = f(rec, KitCalled{0x00F003, c != kCallerNotUsual, 2});
    r.unwind_pc = g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0;
    r.master = rec->master_cycles;
    r.cycles = rec->cycles;
    r.x = rec->X;
    r.sp = rec->S;
    r.p = rec->P;
    r.top = g_recomp_stack_top;
    r.push_cap = g_bridge->recomp_push_cap;
    r.last = g_last_recomp_func;
    r.seen = g_fell_seen;
    r.steps = steps;
    r.charged_upto = g_refresh_charged_upto;
    r.phase = g_hot_path.refresh_phase;
    r.next_end = g_kit_next_event.end;
    r.credit = g_refresh_line_credit;
    return r;
  };
  int yields_at_entry = 0, yields_inside = 0;
  for (const Case c :
       {kPlain, kLineDue, kLineQuick, kOwnRecord, kNoFrameBelow, kPastTheCap, kPushesMustAsk, kCallerNotUsual}) {
    const Run whole = run(CalledLoop_CalledApart, c, -1);
    // The line due at the entry is the first step, at the first header;
    // with a line of credit the quick step takes it there (the pause on the
    // clock, no full step).
    if (c == kLineDue) {
      ASSERT_TRUE(!whole.steps.empty() && whole.steps.front() == 5000);
    }
    if (c == kLineQuick) {
      ASSERT_TRUE(!whole.steps.empty() && whole.steps.front() != 5000);
    }
    ASSERT_EQ(whole.x, 0);
    // The loop runs across a refresh line (the machine's clock, which a
    // record of its own leaves standing, does not).
    ASSERT_TRUE(c == kOwnRecord || !whole.steps.empty());
    const int64_t span = int64_t(whole.master - 5000);
    for (int64_t deadline = -1; deadline <= span + 1; deadline++) {
      const Run apart = run(CalledLoop_CalledApart, c, deadline);
      const Run in_line = run(CalledLoop_Called, c, deadline);
      const std::string where = "case " + std::to_string(int(c)) + " deadline +" + std::to_string(deadline);
      ASSERT_EQ(in_line.result, apart.result) << where;
      ASSERT_EQ(in_line.unwind_pc, apart.unwind_pc) << where;
      ASSERT_EQ(in_line.master, apart.master) << where;
      ASSERT_EQ(in_line.cycles, apart.cycles) << where;
      ASSERT_EQ(in_line.x, apart.x) << where;
      ASSERT_EQ(in_line.sp, apart.sp) << where;
      ASSERT_EQ(in_line.p, apart.p) << where;
      ASSERT_EQ(in_line.top, apart.top) << where;
      ASSERT_EQ(in_line.push_cap, apart.push_cap) << where;
      ASSERT_EQ(in_line.last, apart.last) << where;
      ASSERT_EQ(in_line.seen, apart.seen) << where;
      ASSERT_EQ(in_line.steps, apart.steps) << where;
      ASSERT_EQ(in_line.charged_upto, apart.charged_upto) << where;
      ASSERT_EQ(in_line.phase, apart.phase) << where;
      ASSERT_EQ(in_line.next_end, apart.next_end) << where;
      ASSERT_EQ(in_line.credit, apart.credit) << where;
      yields_at_entry += apart.unwind_pc == 0x9600 && apart.seen.empty();
      yields_inside += apart.unwind_pc != 0 && !apart.seen.empty();
    }
  }
  EXPECT_GT(yields_at_entry, 0);  // some deadlines are reached at the entry
  EXPECT_GT(yields_inside, 0);    // and some at a later header
  kit_doubles::watchdog_hook = nullptr;
}

// A call row's in-line entry pushes its body's frame only where the body
// goes out of line: code out of line there finds the frames as the entry
// apart leaves them (the row's name, its entry S, its return frame; a
// callee taken in or entered above it), and a body that never looks out comes back
// with the stack and the last routine's name as the entry apart leaves them.
// A call through another row's in-line entry, whose own frame is deferred in
// its turn, leaves the caller's frame as it found it: pushed, and popped as
// the caller returns.
TEST_F(ProtocolTest, ACallRowsInLineEntryShowsItsFrameWhereverTheBodyLooksOut) {
  struct Run {
    std::vector<FrameSeen> frames;
    std::string last_seen;
    int top;
    std::string last;
    uint16_t sp;
    uint64_t master;
  };
  auto run = [&](KitCalledEntry f, Looks how, bool long_call) {
    reset_all();
    g_frames_seen.clear();
    g_last_seen.clear();
    g_looks_out = how;
    g_returns_long = long_call;
    s->e = 0;
    s->master_cycles = 5000;
    g_bridge->lle_sched_depth = 1;
    g_bridge->interp_bounce_owner_depth = 1;
    g_bridge->interp_bounce_recomp_base = 0;
    g_hot_path.deadline_diag = 0;
    g_refresh_charged_upto = 5000;
    g_hot_path.refresh_phase = 1000;
    kit_next_event_arm();
    s->S = 0x01FF;
    s->host_return_valid = 2;
    RecompStackPush("caller");
    // The caller's JSR (or JSL from bank $00) at $00:F000.
    uint16_t sp = 0x01FF;
    if (long_call) g_ram[sp--] = 0x00;
    g_ram[sp--] = 0xF0;
    g_ram[sp--] = uint8_t(long_call ? 0x03 : 0x02);
    s->S = sp;
    s->host_return_valid = long_call ? 3 : 2;
    f(s, KitCalled{long_call ? 0x00F004u : 0x00F003u, true, uint8_t(long_call ? 3 : 2)});
    return Run{g_frames_seen, g_last_seen, g_recomp_stack_top, g_last_recomp_func, s->S, s->master_cycles};
  };
  for (const bool long_call : {false, true})
    for (const Looks how : {Looks::kNowhere, Looks::kCallOut, Looks::kTakenInCallsOut, Looks::kEnteredCallsOut,
                            Looks::kCalledThenCallOut}) {
      const std::string where = std::string(long_call ? "JSL" : "JSR") + ", looks out " + std::to_string(int(how));
      const Run apart = run(LooksOut_CalledApart, how, long_call);
      const Run in_line = run(LooksOut_Called, how, long_call);
      EXPECT_EQ(in_line.frames, apart.frames) << where;
      EXPECT_EQ(in_line.last_seen, apart.last_seen) << where;
      EXPECT_EQ(in_line.top, apart.top) << where;
      EXPECT_EQ(in_line.last, apart.last) << where;
      EXPECT_EQ(in_line.sp, apart.sp) << where;
      EXPECT_EQ(in_line.master, apart.master) << where;
      EXPECT_EQ(in_line.top, 1) << where;
      if (how == Looks::kNowhere) continue;
      // What the stand-in saw: the caller, the row (its entry S the S after
      // the call's push, its return frame the call's), the taken-in callee.
      const uint16_t entry_s = long_call ? 0x01FC : 0x01FD;
      std::vector<FrameSeen> want{{"caller", 0x01FF, 1, 2}, {"LooksOut", entry_s, 1, uint8_t(long_call ? 3 : 2)}};
      if (how == Looks::kTakenInCallsOut || how == Looks::kEnteredCallsOut)
        want.push_back({"TakenIn", uint16_t(entry_s - 2), 1, 2});
      want.push_back({"SeesFrames_M1X1", uint16_t(want.back().entry_s - 2), 1, 2});
      EXPECT_EQ(in_line.frames, want) << where;
      EXPECT_EQ(in_line.last_seen, "SeesFrames_M1X1") << where;
    }
}

// A return whose address is pulled out of line (the routine's own frame not
// on top) ends as the same pulls made through the bus byte by byte do (the
// short ways' bound out of reach): the same clocks, S and open bus, and the
// caller's frame, found below, is the one it returns from. Also where the
// last byte lies past low work RAM, and in emulation mode, where the pulls
// wrap in page 1.
TEST_F(ProtocolTest, AReturnPulledOutOfLineEndsAsItsPullsThroughTheBus) {
  struct Case {
    const char* what;
    bool long_return;
    uint16_t caller_s;  // the caller's entry S (its return address above)
    bool emulation;
  };
  const Case cases[] = {
      {"RTS", false, 0x01F0, false},
      {"RTL", true, 0x01F0, false},
      {"RTS at the top of low work RAM", false, 0x1FFE, false},
      {"RTL at the top of low work RAM", true, 0x1FFD, false},
      {"RTS in emulation mode, wrapping", false, 0x01FF, true},
  };
  struct Run {
    RoutineResult result;
    uint64_t master;
    uint16_t sp;
    uint8_t open_bus;
    int top;
    std::string last;
  };
  auto run = [&](const Case& c, bool through_bus) {
    reset_all();
    s->e = c.emulation;
    s->m = s->x = 1;
    s->PB = 0x00;
    s->master_cycles = 5000;
    const auto page = [&](int v) { return uint16_t(c.emulation ? 0x0100 | (v & 0xFF) : v); };
    // What the caller's own caller pushed (past low work RAM the bus answers,
    // not the work RAM behind it).
    for (int i = 1; i <= 3; i++)
      if (page(c.caller_s + i) < 0x2000) g_ram[page(c.caller_s + i)] = uint8_t(0x30 + i);
    g_ram[0x2000] = g_ram[0x2001] = 0x5A;
    // The caller's frame, then its call: a JSR (or JSL) pushed the return
    // address below the caller's entry S.
    s->S = c.caller_s;
    s->host_return_valid = c.long_return ? 3 : 2;
    RecompStackPush("caller");
    const int n = c.long_return ? 3 : 2;
    g_dropped = n;
    g_returns_long = c.long_return;
    for (int i = 0; i < n; i++) g_ram[page(c.caller_s - i)] = uint8_t(0xC0 + i);
    s->S = page(c.caller_s - n);
    s->host_return_valid = uint8_t(n);
    const uint32_t bounds = g_bus_bounds.read_low8;
    if (through_bus) g_bus_bounds.read_low8 = 0;
    Run r;
    r.result = DropsItsReturn_M1X1(s);
    g_bus_bounds.read_low8 = bounds;
    r.master = s->master_cycles;
    r.sp = s->S;
    r.open_bus = s->open_bus;
    r.top = g_recomp_stack_top;
    r.last = g_last_recomp_func;
    return r;
  };
  for (const Case& c : cases) {
    const Run in_line = run(c, false), bus = run(c, true);
    EXPECT_EQ(in_line.result, bus.result) << c.what;
    EXPECT_EQ(in_line.master, bus.master) << c.what;
    EXPECT_EQ(in_line.sp, bus.sp) << c.what;
    EXPECT_EQ(in_line.open_bus, bus.open_bus) << c.what;
    EXPECT_EQ(in_line.top, bus.top) << c.what;
    EXPECT_EQ(in_line.last, bus.last) << c.what;
    if (!c.emulation && c.caller_s < 0x1F00) {
      EXPECT_EQ(in_line.result, RoutineResult(1)) << c.what;  // back from the caller's frame
      EXPECT_EQ(in_line.sp, uint16_t(c.caller_s + (c.long_return ? 3 : 2))) << c.what;
    }
  }
}

// The entry wrapper's in-line way and its way apart agree wherever the
// wrapper is entered: a JSR's return address at the top of low work RAM, a
// refresh line already due at the entry (the first header takes it), no
// frame below (P packed as the routine leaves), a record other than the
// machine's, the frame past the push cap, a tail-call context armed (by a
// JSR's callee, and by a routine a hand-off entered), a hand-off's entry
// (no return address); each with a deadline at every clock of the loop's
// run (and none). The frame the body runs under is the same too.
TEST_F(ProtocolTest, ACallRowsInLineEntryWrapperRunsAsTheWrapperApart) {
  enum Case {
    kPlain,
    kTopOfLowRam,
    kLineDue,
    kNoFrameBelow,
    kOwnRecord,
    kPastTheCap,
    kTailEntered,
    kTailOutOfAHandOff,
    kHandOff
  };
  struct Run {
    RoutineResult result;
    uint32_t unwind_pc;
    uint64_t master, cycles;
    uint16_t x, sp;
    uint8_t p;
    int top;
    std::string last;
    std::vector<FellSeen> seen;
    std::vector<TopFrameSeen> frames;
    std::vector<uint64_t> steps;
  };
  std::vector<uint64_t> steps;
  CpuState own{};
  auto run = [&](RecompFunc f, Case c, int64_t deadline) {
    reset_all();
    EXPECT_TRUE(cpu_bus_plain());
    g_fell_seen.clear();
    g_top_frames_seen.clear();
    steps.clear();
    kit_doubles::watchdog_hook = [&] { steps.push_back(g_cpu.master_cycles); };
    s->e = 0;
    s->X = 30;
    s->P = 0x30;
    cpu_p_to_mirrors(s);
    s->flag_c = 1;  // P as it stands is not the flags' (a pack shows)
    s->master_cycles = 5000;
    g_bridge->lle_sched_depth = 1;
    g_bridge->interp_bounce_owner_depth = 1;
    g_bridge->interp_bounce_recomp_base = 0;
    if (deadline >= 0) interp_bridge_set_master_deadline(uint64_t(5000 + deadline));
    // The next event armed as the caller's last header leaves it (the
    // deadline's diagnostics off).
    g_hot_path.deadline_diag = 0;
    g_refresh_charged_upto = c == kLineDue ? 4000 : 5000;  // due at 4364, or 364 clocks in
    g_hot_path.refresh_phase = 1000;
    kit_next_event_arm();
    if (c == kPastTheCap)
      for (int i = 0; i < kRecompStackMax; i++) RecompStackPush("filler");
    else if (c != kNoFrameBelow)
      RecompStackPush("caller");
    // The caller's JSR at $00:F000 pushed $F002.
    const uint16_t top = c == kTopOfLowRam ? 0x1FFF : 0x01FF;
    g_ram[top] = 0xF0;
    g_ram[uint16_t(top - 1)] = 0x02;
    s->S = uint16_t(top - 2);
    s->host_return_valid = c == kHandOff || c == kTailOutOfAHandOff ? 0 : 2;
    if (c == kTailEntered || c == kTailOutOfAHandOff) cpu_tailcall_inherit_return_context(s->S, 2);
    own = *s;
    CpuState* rec = c == kOwnRecord ? &own : s;
    Run r;
    r.result = f(rec);
    r.unwind_pc = g_bridge->lle_unwind_active ? g_bridge->lle_unwind_pc24 : 0;
    r.master = rec->master_cycles;
    r.cycles = rec->cycles;
    r.x = rec->X;
    r.sp = rec->S;
    r.p = rec->P;
    r.top = g_recomp_stack_top;
    r.last = g_last_recomp_func;
    r.seen = g_fell_seen;
    r.frames = g_top_frames_seen;
    r.steps = steps;
    return r;
  };
  int yields_at_entry = 0, yields_inside = 0, packed = 0;
  for (const Case c : {kPlain, kTopOfLowRam, kLineDue, kNoFrameBelow, kOwnRecord, kPastTheCap, kTailEntered,
                       kTailOutOfAHandOff, kHandOff}) {
    const Run whole = run(CalledLoop_NativeApart, c, -1);
    ASSERT_EQ(whole.x, 0);
    // The loop runs across a refresh line (the machine's clock, which a
    // record of its own leaves standing, does not).
    ASSERT_TRUE(c == kOwnRecord || !whole.steps.empty());
    const int64_t span = int64_t(whole.master - 5000);
    for (int64_t deadline = -1; deadline <= span + 1; deadline++) {
      const Run apart = run(CalledLoop_NativeApart, c, deadline);
      const Run in_line = run(CalledLoop_Native, c, deadline);
      const std::string where = "case " + std::to_string(int(c)) + " deadline +" + std::to_string(deadline);
      ASSERT_EQ(in_line.result, apart.result) << where;
      ASSERT_EQ(in_line.unwind_pc, apart.unwind_pc) << where;
      ASSERT_EQ(in_line.master, apart.master) << where;
      ASSERT_EQ(in_line.cycles, apart.cycles) << where;
      ASSERT_EQ(in_line.x, apart.x) << where;
      ASSERT_EQ(in_line.sp, apart.sp) << where;
      ASSERT_EQ(in_line.p, apart.p) << where;
      ASSERT_EQ(in_line.top, apart.top) << where;
      ASSERT_EQ(in_line.last, apart.last) << where;
      ASSERT_EQ(in_line.seen, apart.seen) << where;
      ASSERT_EQ(in_line.frames, apart.frames) << where;
      ASSERT_EQ(in_line.steps, apart.steps) << where;
      yields_at_entry += apart.unwind_pc == 0x9600 && apart.seen.empty();
      yields_inside += apart.unwind_pc != 0 && !apart.seen.empty();
      packed += apart.p != 0x30;
    }
  }
  EXPECT_GT(yields_at_entry, 0);  // some deadlines are reached at the entry
  EXPECT_GT(yields_inside, 0);    // and some at a later header
  EXPECT_GT(packed, 0);           // and some runs leave with P packed
  kit_doubles::watchdog_hook = nullptr;
}

// A call skips its check of the modes after the call only where its callee
// came back to it by its common return, called in the usual modes, at a ROM
// speed it knew: not where a callee's own callee came back so and the
// callee itself took the ladder, nor where the caller was outside them or
// the callee reads the speed as it stands; after a long call, only where
// its callee ran at FastROM (MEMSEL found set), not at SlowROM.
TEST_F(ProtocolTest, ACallSkipsItsModesCheckOnlyAfterItsCalleesCommonReturn) {
  struct Case {
    const char* what;
    const RoutineVariants* callee;
    BackHow how;
    bool caller_usual;
    uint8_t speed;
    bool held;
    uint8_t long_bank = 0;  // a JSL into this bank (0: a JSR)
  };
  const Case cases[] = {
      {"a common return", &kCalledLoop, BackHow::kCommon, true, kKitFetchSlow, true},
      {"a common return after a call of its own", &kCallsLoop, BackHow::kCommon, true, kKitFetchSlow, true},
      {"the ladder after its callee's common return", &kCallsLoop, BackHow::kRewritten, true, kKitFetchSlow, false},
      {"a caller outside the usual modes", &kCalledLoop, BackHow::kCommon, false, kKitFetchSlow, false},
      {"a callee reading the ROM speed", &kCalledLoop, BackHow::kCommon, true, kKitFetchAsRead, false},
      {"a long call's return at SlowROM", &kCalledLoop, BackHow::kCommon, true, kKitFetchSlow, false, 0x80},
      {"a long call's return at FastROM", &kCalledLoop, BackHow::kCommon, true, kKitFetchFast, true, 0x80},
      {"a long call's return reading the ROM speed", &kCalledLoop, BackHow::kCommon, true, kKitFetchAsRead, false,
       0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_all();
    g_probe = Probe{};
    ASSERT_TRUE(cpu_bus_plain());
    s->e = 0;
    s->X = 3;
    g_callee = c.callee;
    g_back_how = c.how;
    g_caller_usual = c.caller_usual;
    g_loop_speed = c.speed;
    g_loop_long = c.long_bank != 0;
    g_long_bank = c.long_bank;
    g_modes_held_seen = !c.held;
    // The rewritten return address ($9803 ^ $10) has an entry: the ladder
    // goes on there and comes back to the caller with nothing to unwind.
    static const DispatchEntry table[] = {{0x009813, {nullptr, nullptr, nullptr, Rewritten_M1X1}, 0}};
    if (c.how == BackHow::kRewritten) cpu_select_program(table, 1, nullptr, 0);
    EXPECT_EQ(call(CallsRow_M1X1), 0u);
    EXPECT_EQ(s->X, 0);  // the loop ran
    EXPECT_EQ(g_modes_held_seen, c.held);
    EXPECT_EQ(trail(), c.how == BackHow::kRewritten ? std::vector<std::string>{"rewritten target"}
                                                    : std::vector<std::string>{});
  }
  g_back_how = BackHow::kCommon;
  g_callee = &kCalledLoop;
  g_caller_usual = true;
  g_loop_speed = kKitFetchSlow;
  g_loop_long = false;
  g_long_bank = 0;
}

TEST_F(ProtocolTest, CallsWithoutANativeVariantRunInTheInterpreter) {
  EXPECT_EQ(call(CallsInterp_M1X1), 0u);
  ASSERT_EQ(tier_calls().size(), 2u);
  const auto& jsr = tier_calls()[0];
  EXPECT_EQ(jsr.tier, Tier::RunCallFrame);
  EXPECT_EQ(jsr.target, 0x008650u);
  EXPECT_EQ(jsr.site, 0x008600u);
  EXPECT_EQ(jsr.hrv, 2);
  EXPECT_EQ(jsr.s, 0x01FB);  // called with the return address already pushed
  const auto& jsl = tier_calls()[1];
  EXPECT_EQ(jsl.target, 0xC01234u);
  EXPECT_EQ(jsl.site, 0x008603u);
  EXPECT_EQ(jsl.hrv, 3);
  EXPECT_EQ(jsl.s, 0x01FA);
  EXPECT_EQ(g_ram[0x01FD], 0x00);  // PB, then $8606
  EXPECT_EQ(g_ram[0x01FC], 0x86);
  EXPECT_EQ(g_ram[0x01FB], 0x06);
  EXPECT_EQ(trail(), (std::vector<std::string>{"after interpreted calls"}));
  EXPECT_EQ(s->S, 0x01FF);

  // A skip from the interpreter is passed on less one.
  trail().clear();
  tier_calls().clear();
  kit_doubles::tier_handler = [](const kit_doubles::TierCall&) -> RoutineResult { return 3; };
  RecompStackPush("caller");
  EXPECT_EQ(call(CallsInterp_M1X1), 2u);
  EXPECT_TRUE(trail().empty());
  EXPECT_EQ(g_recomp_stack_top, 1);
}

TEST_F(ProtocolTest, TailJumpsInheritTheReturnContext) {
  EXPECT_EQ(call(Jumper_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"target"}));
  EXPECT_EQ(g_probe.expect_seen, 0x00F003u);  // the jumper's caller's return address
  EXPECT_EQ(g_probe.entry_s_seen, 0x01FD);
  EXPECT_EQ(g_probe.tail_flag_seen, 1);
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(g_recomp_stack_top, 0);
  EXPECT_TRUE(tier_calls().empty());

  // Into code without a variant: the interpreter gets the context as
  // arguments, and nothing stays armed for the next prologue.
  EXPECT_EQ(call(JumperToInterp_M1X1), 0u);
  ASSERT_EQ(tier_calls().size(), 1u);
  const auto& t = tier_calls()[0];
  EXPECT_EQ(t.tier, Tier::Tail);
  EXPECT_EQ(t.target, 0xC08800u);
  EXPECT_EQ(t.site, 0x008700u);
  EXPECT_EQ(t.entry_s, 0x01FD);
  EXPECT_EQ(t.hrv, 2);
  EXPECT_EQ(s->PB, 0xC0);
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0);
  EXPECT_EQ(g_recomp_stack_top, 0);
}

// A body that takes its entry's facts sees what a body handed the routine
// sees: called, and entered by a tail jump (the jumper's context taken).
TEST_F(ProtocolTest, ABodyTakingItsEntrysFactsSeesWhatTheRoutineShows) {
  struct Way {
    const char* what;
    RecompFunc hand, facts;
    uint32_t expect;
    uint16_t entry_s;
    uint8_t tail;
  };
  const Way ways[] = {
      {"called", Target_M1X1, TargetByFacts_M1X1, 0x00F003, 0x01FD, 0},
      {"by a tail jump", Jumper_M1X1, JumperByFacts_M1X1, 0x00F003, 0x01FD, 1},
  };
  for (const Way& w : ways) {
    uint64_t spent[2] = {};
    for (int i = 0; i < 2; i++) {
      g_probe = Probe{};
      const uint64_t master = s->master_cycles;
      EXPECT_EQ(call(i ? w.facts : w.hand), 0u) << w.what;
      spent[i] = s->master_cycles - master;
      EXPECT_EQ(trail(), (std::vector<std::string>{"target"})) << w.what;
      EXPECT_EQ(g_probe.expect_seen, w.expect) << w.what;
      EXPECT_EQ(g_probe.entry_s_seen, w.entry_s) << w.what;
      EXPECT_EQ(g_probe.tail_flag_seen, w.tail) << w.what;
      EXPECT_EQ(s->S, 0x01FF) << w.what;
      EXPECT_EQ(g_recomp_stack_top, 0) << w.what;
      EXPECT_EQ(g_bridge->tailcall_context_valid, 0) << w.what;
    }
    EXPECT_EQ(spent[0], spent[1]) << w.what;
  }
  EXPECT_TRUE(tier_calls().empty());
}

TEST_F(ProtocolTest, StretchesLeftToTheInterpreterPopFirst) {
  RecompStackPush("caller");
  call(LeavesToInterp_M1X1);
  ASSERT_EQ(tier_calls().size(), 1u);
  EXPECT_EQ(tier_calls()[0].tier, Tier::Balanced);
  EXPECT_EQ(tier_calls()[0].target, 0x008510u);
  EXPECT_EQ(tier_calls()[0].site, 0x008502u);
  EXPECT_EQ(tier_calls()[0].entry_s, 0x01FD);
  EXPECT_EQ(tier_calls()[0].kind, 1);
  EXPECT_EQ(tier_calls()[0].depth, 1);  // its own frame already gone
}

// ---------------------------------------------------------------- the return ladder

struct LadderCase {
  const char* name;
  std::function<void(Routine&)> hook;  // before the RTS
  std::function<void()> setup;
  RoutineResult result;
  Tier tier;          // the fallback expected, or Tier::Dispatch for none
  uint32_t target;    // its target
  uint16_t s_after;   // its s_after / entry_s argument, or S at the end
  bool stores = false;  // the hook stores to the return address's slots
};

const uint8_t kNoHrv = 0xFF;

TEST_F(ProtocolTest, ReturnLadder) {
  static const DispatchEntry table[] = {
      {0x009101, {nullptr, nullptr, nullptr, Rewritten_M1X1}, 0},
      {0x009301, {nullptr, nullptr, nullptr, nullptr}, 0},
  };
  auto rewrite = [](uint16_t ret) {
    return [ret](Routine& k) {
      g_ram[uint16_t(k.s->S + 1)] = uint8_t(ret);
      g_ram[uint16_t(k.s->S + 2)] = uint8_t(ret >> 8);
    };
  };
  // Pushes n bytes: fillers, then a return address (n = 1: its low byte).
  auto push_bytes = [](int n, uint16_t ret) {
    return [n, ret](Routine& k) {
      for (int i = 2; i < n; i++) k.push8(0xEE);
      if (n >= 2) k.push8(uint8_t(ret >> 8));
      k.push8(uint8_t(ret));
    };
  };
  auto owner = [](int scheduler) {
    return [scheduler] {
      g_bridge->interp_bounce_owner_depth = 1;
      g_bridge->interp_bounce_recomp_base = 0;
      g_bridge->interp_owner_exit_valid = 1;
      g_bridge->interp_owner_is_scheduler = scheduler;
      g_bridge->interp_owner_exit_s = 0x01FF;
    };
  };
  const Tier none = Tier::Dispatch;
  const LadderCase cases[] = {
      {"normal", nullptr, nullptr, 0, none, 0, 0x01FF},
      {"rewritten to an entry", rewrite(0x9100), nullptr, 0, none, 0, 0x01FF, true},
      {"rewritten elsewhere", rewrite(0x9200), nullptr, 0, Tier::RewrittenReturn, 0x009201, 0, true},
      {"pops above its frame, owner takes it", [](Routine& k) { k.pull16(); }, owner(1), kRecompYieldUnwind, none, 0,
       0},
      {"pops above its frame, paired bounce", [](Routine& k) { k.pull16(); },
       [] {
         g_bridge->interp_bounce_owner_depth = 1;
         g_bridge->interp_bounce_recomp_base = -1;
       },
       0, Tier::RewrittenReturn, 0x000001, 0},
      {"pops above its frame, nothing native there", [](Routine& k) { k.pull16(); }, nullptr, 0, none, 0, 0x01FF},
      {"pushed a frame, lands on its entry S, no entry", push_bytes(2, 0x9400), nullptr, 0, Tier::PoppedReturn,
       0x009401, 0x01FF},
      {"pushed a frame, lands on its entry S, known row", push_bytes(2, 0x9300), nullptr, 0, Tier::PoppedReturn,
       0x009301, 0x01FF},
      {"pushed one byte: lands above", push_bytes(1, 0x0000), nullptr, 0, Tier::RewrittenReturn, 0x000201, 0},
      {"pushed three bytes: lands below", push_bytes(3, 0x9400), nullptr, 0, Tier::PoppedReturn, 0x009401, 0x01FF},
      {"pushed a frame to an entry", push_bytes(2, 0x9100), nullptr, 0, none, 0, 0x01FD},
  };
  // Each case through the plain return and, where nothing stores to the
  // slots, through the held one: the same way out, S, clocks and open bus.
  for (const LadderCase& c : cases)
    for (const bool held : {false, true}) {
      if (held && c.stores) continue;
      SCOPED_TRACE(std::string(c.name) + (held ? " (held)" : ""));
      SetUp();
      cpu_select_program(table, 2, nullptr, 0);
      if (c.setup) c.setup();
      g_probe.hook = c.hook;
      const uint64_t master = s->master_cycles;
      EXPECT_EQ(call(held ? HeldReturner_M1X1 : Returner_M1X1), c.result);
      EXPECT_EQ(g_recomp_stack_top, 0);
      if (!c.hook && !c.setup) {
        EXPECT_EQ(s->master_cycles - master, 26u + 16u);  // the block, then two pulls
        EXPECT_EQ(s->open_bus, 0xF0);                     // the return address's high byte
      }
      if (c.tier == none) {
        EXPECT_TRUE(tier_calls().empty());
        if (c.result == 0) {
          EXPECT_EQ(s->S, c.s_after);
        }
      } else {
        ASSERT_EQ(tier_calls().size(), 1u);
        EXPECT_EQ(tier_calls()[0].tier, c.tier);
        EXPECT_EQ(tier_calls()[0].target, c.target);
        EXPECT_EQ(tier_calls()[0].site, 0x009010u);
        if (c.tier == Tier::PoppedReturn) {
          EXPECT_EQ(tier_calls()[0].entry_s, c.s_after);
        }
        EXPECT_EQ(tier_calls()[0].depth, 0);  // the frame is popped before the hand-over
      }
    }
}

TEST_F(ProtocolTest, ReturnLadderContinuesAtRewrittenEntries) {
  static const DispatchEntry table[] = {{0x009101, {nullptr, nullptr, nullptr, Rewritten_M1X1}, 0}};
  cpu_select_program(table, 1, nullptr, 0);
  g_probe.hook = [](Routine& k) {
    g_ram[uint16_t(k.s->S + 1)] = 0x00;
    g_ram[uint16_t(k.s->S + 2)] = 0x91;
  };
  EXPECT_EQ(call(Returner_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"rewritten target"}));

  // Entered without a return frame (from the dispatch table): every RTS goes
  // through the dispatch; an unknown address is a plain return. The same
  // from a body whose slots are held: no frame of its own to return from.
  for (const RecompFunc returner : {Returner_M1X1, HeldReturner_M1X1}) {
    trail().clear();
    g_probe.hook = nullptr;
    s->S = 0x01FD;
    g_ram[0x01FE] = 0x00;
    g_ram[0x01FF] = 0x91;
    s->host_return_valid = 0;
    EXPECT_EQ(returner(s), 0u);
    EXPECT_EQ(s->S, 0x01FF);
    EXPECT_EQ(trail(), (std::vector<std::string>{"rewritten target"}));
    trail().clear();
    g_ram[0x01FE] = 0x33;
    g_ram[0x01FF] = 0x97;
    s->S = 0x01FD;
    EXPECT_EQ(returner(s), 0u);
    EXPECT_EQ(s->S, 0x01FF);
    EXPECT_TRUE(trail().empty());
  }
  EXPECT_TRUE(tier_calls().empty());
}

// A return whose slots are held, from a frame of another kind: a long call
// returned from by RTS is no return of its own frame, and takes the ladder as
// the plain return does.
TEST_F(ProtocolTest, AHeldReturnOfAnotherKindTakesTheLadder) {
  static const DispatchEntry table[] = {{0x009101, {nullptr, nullptr, nullptr, Rewritten_M1X1}, 0}};
  for (const RecompFunc returner : {Returner_M1X1, HeldReturner_M1X1}) {
    SetUp();
    cpu_select_program(table, 1, nullptr, 0);
    // A long call's frame: PB $00, then $9100.
    s->S = 0x01FF;
    g_ram[0x01FF] = 0x00;
    g_ram[0x01FE] = 0x91;
    g_ram[0x01FD] = 0x00;
    s->S = 0x01FC;
    s->host_return_valid = 3;
    EXPECT_EQ(returner(s), 0u);
    // The RTS pulls two of its three bytes, $9100: on at $00:9101, the
    // dispatch table's entry there.
    EXPECT_EQ(trail(), (std::vector<std::string>{"rewritten target"}));
    EXPECT_EQ(g_recomp_stack_top, 0);
  }
}

// ---------------------------------------------------------------- blocks, RTI, dispatchers

TEST_F(ProtocolTest, BlockHeaderChargesByRomSpeedAndDirectPage) {
  kit_doubles::refresh_running = false;  // every header calls the watchdog
  RecompStackPush("r");
  Routine k(s);
  struct Case {
    uint8_t memsel, pb;
    uint16_t d;
    uint64_t master, cycles;
  };
  const Case cases[] = {
      {0, 0x00, 0, 100, 10}, {1, 0x00, 0, 100, 10}, {0, 0x80, 0, 100, 10},
      {1, 0x80, 0, 80, 10},  {1, 0xC0, 0, 80, 10},  {0, 0x00, 0x0101, 112, 12},
      {0, 0x00, 0x0100, 100, 10},
  };
  for (const Case& c : cases) {
    g_memsel = c.memsel;
    s->PB = c.pb;
    s->D = c.d;
    s->master_cycles = 5000;
    s->cycles = 0;
    const uint64_t watchdog = kit_doubles::watchdog_calls;
    EXPECT_EQ(k.block(0x1234, 10, 100, 80, 2), 0u);
    EXPECT_EQ(s->block_start_master, 5000u);
    EXPECT_EQ(s->master_cycles - 5000, c.master) << int(c.memsel) << " " << int(c.pb) << " " << c.d;
    EXPECT_EQ(s->cycles, c.cycles);
    EXPECT_EQ(kit_doubles::watchdog_calls, watchdog + 1);
  }
  k.taken();
  EXPECT_EQ(s->cycles, 11u);
}

// While refresh runs, a header calls the watchdog (and the charge) only once
// a line's worth of clocks has run since the charge last ran.
TEST_F(ProtocolTest, BlockHeaderCallsTheWatchdogWhereARefreshLineFallsDue) {
  RecompStackPush("r");
  Routine k(s);
  s->master_cycles = 5000;
  EXPECT_EQ(k.block(0x1234, 2, 16, 12), 0u);  // not started: the charge starts
  EXPECT_EQ(kit_doubles::watchdog_calls, 1u);
  EXPECT_EQ(g_refresh_charged_upto, 5000u);
  s->master_cycles = 5000 + kRefreshLineClocks - 1;
  EXPECT_EQ(k.block(0x1236, 2, 16, 12), 0u);  // inside the line: in line
  EXPECT_EQ(kit_doubles::watchdog_calls, 1u);
  kit_refresh_sync();  // the state as its readers see it
  EXPECT_EQ(g_hot_path.refresh_phase, kRefreshLineClocks - 1);
  EXPECT_EQ(g_refresh_charged_upto, 5000u + kRefreshLineClocks - 1);
  s->master_cycles += 1;
  EXPECT_EQ(k.block(0x1238, 2, 16, 12), 0u);  // the line's end: the charge runs
  EXPECT_EQ(kit_doubles::watchdog_calls, 2u);
  s->master_cycles = 100;  // the clock went back, as a state load sets it
  kit_next_event_reset();   // ... which arms the next event again
  EXPECT_EQ(k.block(0x123A, 2, 16, 12), 0u);
  EXPECT_EQ(kit_doubles::watchdog_calls, 3u);
}

TEST_F(ProtocolTest, RtiRestoresStatusAndSkipsTheReturnAddress) {
  // An interrupt frame in native mode: PB, PC, P.
  s->S = 0x01FB;
  g_ram[0x01FC] = 0xC3;  // P: N V . . . . Z C with m = x = 0
  g_ram[0x01FD] = 0x34;
  g_ram[0x01FE] = 0x12;
  g_ram[0x01FF] = 0x80;
  s->host_return_valid = 0;
  EXPECT_EQ(Handler_M1X1(s), 0u);
  EXPECT_EQ(s->P, 0xC3);
  EXPECT_EQ(s->m, 0);
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->flag_n, 1);
  EXPECT_EQ(s->flag_c, 1);
  EXPECT_EQ(s->S, 0x01FF);
  EXPECT_EQ(g_recomp_stack_top, 0);
}

// RTI's pulls read in one step where the stack allows end as the four (in
// emulation mode three) byte pulls end, through work RAM's short way or the
// bus: the clock, the refresh charge, S, the open bus, P with its width rule,
// PB and the shadow frame. The stack across a page edge, at the top of low
// work RAM and one byte past it, a refresh line falling due between the
// bytes, and emulation mode's pulls wrapping in page 1.
TEST_F(ProtocolTest, AnInterruptReturnPulledInOneStepEndsAsItsBytePulls) {
  struct Case {
    const char* what;
    uint16_t sp;
    bool emulation;
    uint8_t p;
    int64_t refresh_at = -1;  // the clocks into the pulls at which a refresh line falls due (-1: none)
  };
  const Case cases[] = {
      {"in the middle of a page", 0x01F0, false, 0xC3},
      {"across a page edge", 0x01FD, false, 0x02},
      {"the last slot at the top of low work RAM", 0x1FFB, false, 0x31},
      {"the bank byte past low work RAM", 0x1FFC, false, 0x81},
      {"a refresh line due after the first byte", 0x01F0, false, 0x30, 8},
      {"a refresh line due before the last byte", 0x0EFF, false, 0x20, 20},
      {"P setting x clears the index registers' high bytes", 0x0400, false, 0x10},
      {"emulation mode, wrapping in page 1", 0x01FE, true, 0xC0},
  };
  enum class Way { kUsualBody, kHandBody, kBytePulls, kThroughTheBus };
  struct Run {
    RoutineResult result;
    uint64_t master, refresh_upto, refresh_phase, watchdog;
    uint16_t sp, x, y;
    uint8_t open_bus, p, pb;
    uint8_t flags[10];
    int top;
    std::string last;
    bool operator==(const Run&) const = default;
  };
  constexpr uint64_t kLineStart = 20000;
  auto run = [&](const Case& c, Way way) {
    reset_all();
    cpu_bus_plain();  // the diagnostics read: the bus flags clear, the short ways' bounds set
    s->e = c.emulation;
    s->m = s->x = 1;
    s->X = 0x1234;
    s->Y = 0xABCD;
    s->D = 0;
    s->PB = 0x80;
    s->P = 0x30;
    // The frame as the interrupt pushed it: PB (native mode), PC, P.
    const auto slot = [&](int i) { return uint16_t(c.emulation ? 0x0100 | ((c.sp + i) & 0xFF) : c.sp + i); };
    const uint8_t frame[] = {c.p, 0x34, 0x12, 0x7F};
    for (int i = 1; i <= 4; i++)
      if (slot(i) < 0x2000) g_ram[slot(i)] = frame[i - 1];
    g_ram[0x2000] = 0x5A;  // work RAM behind the register the bus answers for
    // The refresh charge started a line ago less the block's start and
    // charge (30) and the clocks into the pulls where the line falls due.
    const uint64_t header = c.refresh_at < 0 ? 5000 : kLineStart + kRefreshLineClocks - 30 - uint64_t(c.refresh_at);
    if (c.refresh_at >= 0) {
      g_refresh_charged_upto = kLineStart;
      g_hot_path.refresh_phase = 0;
    }
    kit_next_event_reset();
    s->master_cycles = header;
    s->S = c.sp;
    s->host_return_valid = 0;
    const uint32_t low8 = g_bus_bounds.read_low8, low16 = g_bus_bounds.read_low16;
    if (way == Way::kBytePulls || way == Way::kThroughTheBus) g_bus_bounds.read_low16 = 0;
    if (way == Way::kThroughTheBus) g_bus_bounds.read_low8 = 0;
    Run r{};
    r.result = way == Way::kUsualBody ? UsualHandler_M1X1(s) : Handler_M1X1(s);
    g_bus_bounds.read_low8 = low8;
    g_bus_bounds.read_low16 = low16;
    r.master = s->master_cycles;
    r.refresh_upto = g_refresh_charged_upto;
    r.refresh_phase = g_hot_path.refresh_phase;
    r.watchdog = kit_doubles::watchdog_calls;
    r.sp = s->S;
    r.x = s->X;
    r.y = s->Y;
    r.open_bus = s->open_bus;
    r.p = s->P;
    r.pb = s->PB;
    const uint8_t flags[] = {s->m, s->x, s->e, s->flag_n, s->flag_v, s->flag_z, s->flag_c, s->flag_i, s->flag_d, 0};
    std::memcpy(r.flags, flags, sizeof flags);
    r.top = g_recomp_stack_top;
    r.last = g_last_recomp_func;
    return r;
  };
  for (const Case& c : cases) {
    const Run bus = run(c, Way::kThroughTheBus);
    EXPECT_TRUE(run(c, Way::kBytePulls) == bus) << c.what;
    EXPECT_TRUE(run(c, Way::kHandBody) == bus) << c.what;
    // A body in the usual modes runs only in native mode (in emulation mode
    // it leaves to the interpreter at its entry).
    if (!c.emulation) {
      Run usual = run(c, Way::kUsualBody);
      usual.last = bus.last;  // the top frame's name is the body's own
      EXPECT_TRUE(usual == bus) << c.what;
    }
    // What the pulls took, worked out apart.
    const int n = c.emulation ? 3 : 4;
    EXPECT_EQ(bus.sp, c.emulation ? uint16_t(0x0100 | ((c.sp + 3) & 0xFF)) : uint16_t(c.sp + 4)) << c.what;
    EXPECT_EQ(bus.p, c.emulation ? uint8_t(c.p | 0x30) : c.p) << c.what;
    EXPECT_EQ(bus.x, (c.p & 0x10) || c.emulation ? 0x34 : 0x1234) << c.what;
    if (c.sp + n < 0x2000) {
      EXPECT_EQ(bus.pb, c.emulation ? 0x80 : 0x7F) << c.what;
      EXPECT_EQ(bus.open_bus, c.emulation ? 0x12 : 0x7F) << c.what;
    }
    EXPECT_EQ(bus.top, 0) << c.what;
  }
}

TEST_F(ProtocolTest, NmiDispatcherRunsInInterruptContext) {
  s->S = 0x01FB;
  g_ram[0x01FC] = 0x30;
  s->host_return_valid = 3;
  EXPECT_EQ(I_Nmi(s), 0u);
  EXPECT_EQ(g_probe.depth_seen, 1);
  EXPECT_EQ(g_probe.tail_flag_seen, 0);  // entered without a return frame
  EXPECT_EQ(s->host_return_valid, 3);    // restored
  EXPECT_FALSE(cpu_interrupt_context_active());
  EXPECT_EQ(s->S, 0x01FF);
}

TEST_F(ProtocolTest, WaitingRoutinesYieldWhenTheSchedulerPolls) {
  g_bridge->lle_sched_depth = 1;
  EXPECT_EQ(call(WaitsOnHardware_M1X1), kRecompYieldUnwind);
  EXPECT_EQ(g_bridge->lle_unwind_pc24, 0x008A00u);
  EXPECT_TRUE(trail().empty());
  interp_bridge_set_native_handoff(1);  // with native hand-off they run on
  EXPECT_EQ(call(WaitsOnHardware_M1X1), 0u);
  EXPECT_EQ(trail(), (std::vector<std::string>{"waited"}));
}

TEST_F(ProtocolTest, StackDumps) {
  s->S = 0x01F0;
  s->host_return_valid = 2;
  RecompStackPush("Outer_M1X1");
  s->S = 0x01EE;
  RecompStackPush("Inner_M1X1");
  g_cpu_entry_tailcall[1] = 1;
  char buf[512] = {};
  FILE* f = fmemopen(buf, sizeof buf, "w");
  recomp_dump_frame_array(f, 0x01F0);
  std::fclose(f);
  EXPECT_STREQ(buf,
               "    [ 1] entry_s=$01EE hrv=2 Inner_M1X1 (tail)   <- innermost\n"
               "    [ 0] entry_s=$01F0 hrv=2 Outer_M1X1   <== MATCH\n");
  ::testing::internal::CaptureStderr();
  RecompStackDump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Recomp call stack (2 deep):\n  [0] Inner_M1X1\n  [1] Outer_M1X1\n");

  ::testing::internal::CaptureStderr();
  cpu_unresolved_abandon_balanced(s, 0x80C3C8, 0x01F0, 2);
  cpu_unresolved_abandon_balanced(s, 0x80C3C8, 0x01F0, 3);
  cpu_unresolved_abandon_balanced(s, 0x008000, 0x01F0, 2);
  ::testing::internal::GetCapturedStderr();
  std::memset(buf, 0, sizeof buf);
  f = fmemopen(buf, sizeof buf, "w");
  CpuUnresolvedAbandonDumpJson(f);
  std::fclose(f);
  EXPECT_STREQ(buf,
               "  \"unresolved_abandons\": {\n    \"total_hits\": 3,\n    \"distinct_sites\": 2,\n    "
               "\"overflowed_hits\": 0,\n    \"sites\": [\n      {\"site\": \"0x80C3C8\", \"hits\": 2, "
               "\"first_frame\": 0, \"last_frame\": 0, \"last_hrv\": 3},\n      {\"site\": \"0x008000\", "
               "\"hits\": 1, \"first_frame\": 0, \"last_frame\": 0, \"last_hrv\": 2}\n    ]\n  },\n");
}

TEST_F(ProtocolTest, StackCapAbortWhenAskedFor) {
  EXPECT_DEATH(
      {
        setenv("VELKOR_STACK_CAP_ABORT", "1", 1);
        for (int i = 0; i <= kRecompStackMax; i++) RecompStackPush("deep");
      },
      "\\[recomp-stack-cap\\] next=deep depth=64");
}

TEST_F(ProtocolTest, DispatcherAbortsOnALeakedSkip) {
  EXPECT_DEATH(
      {
        g_probe.pulls_in_d = 2;  // SkipD pops its own return: a skip past the dispatcher
        g_cpu.S = 0x01F0;
        RecompStackPush("outer");
        g_cpu.S = 0x01EE;
        g_cpu.host_return_valid = 2;
        Leaky(&g_cpu);
      },
      "non-local-return SKIP_1 leaked past void alias Leaky");
}

}  // namespace
