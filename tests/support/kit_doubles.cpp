// Recording doubles of the functions the runtime kit leaves to other
// libraries (see kit_doubles.h).
#include "tests/support/kit_doubles.h"

#include "runtime/common_cpu_infra.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"


namespace kit_doubles {

namespace {
std::vector<RegAccess> s_reg_log;
// Values a test sets for reads. WriteReg does not store here, so a written register still reads as
// the test set it.
std::map<uint16_t, uint8_t> s_reg_values;
std::vector<uint8_t> s_rom;
std::vector<TierCall> s_tier_calls;
const uint8_t kZeros[4] = {};

RoutineResult tier(Tier t, CpuState* cpu, uint32_t target, uint32_t site, uint16_t entry_s, uint8_t hrv, int kind) {
  // Taken before anything changes, so S is the value at the call. The routine name is the top of
  // the recompiler's stack, or null when that is empty.
  const TierCall c{t,
                   target,
                   site,
                   cpu->S,
                   entry_s,
                   hrv,
                   kind,
                   g_recomp_stack_top > 0 ? g_recomp_stack[g_recomp_stack_top - 1] : nullptr,
                   g_recomp_stack_top};
  s_tier_calls.push_back(c);
  // A handler replaces the default completely, including the adjustment of S below.
  if (tier_handler) return tier_handler(c);
  // Acts as if the callee had returned and popped its frame: S = $01FA with a 2-byte frame becomes
  // $01FC. The other tiers leave S alone.
  if (t == Tier::RunCallFrame || t == Tier::RunCall) cpu->S = uint16_t(cpu->S + hrv);
  return 0;
}
}  // namespace

uint64_t watchdog_calls;
std::function<void()> watchdog_hook;
bool refresh_running = true;
std::function<RoutineResult(const TierCall&)> tier_handler;
int builtin_entry_calls;

std::vector<RegAccess>& reg_log() { return s_reg_log; }
std::map<uint16_t, uint8_t>& reg_values() { return s_reg_values; }
// Replaces the old image, so pointers that RomPtr gave out before are no longer valid.
void set_rom(std::vector<uint8_t> image) { s_rom = std::move(image); }
const std::vector<uint8_t>& rom() { return s_rom; }
std::vector<TierCall>& tier_calls() { return s_tier_calls; }

void reset() {
  s_reg_log.clear();
  s_reg_values.clear();
  s_rom.clear();
  s_tier_calls.clear();
  watchdog_calls = 0;
  watchdog_hook = nullptr;
  refresh_running = true;
  // The same refresh state that WatchdogCheck leaves when refresh is not running.
  g_refresh_charged_upto = 0;
  g_hot_path.refresh_phase = 0;
  kit_next_event_reset();
  tier_handler = nullptr;
  builtin_entry_calls = 0;
  snes_frame_counter = 0;
  // Puts the doubles back in case a test has linked functions of its own to the kit.
  link();
}

}  // namespace kit_doubles

using namespace kit_doubles;

// ---------------------------------------------------------------- register layer and ROM

uint8_t ReadRegOpenBus(uint16_t address, uint8_t open_bus) {
  // A register without a set value reads as open bus, and the log holds the value actually
  // returned.
  auto it = s_reg_values.find(address);
  const uint8_t v = it == s_reg_values.end() ? open_bus : it->second;
  s_reg_log.push_back({'r', address, v, g_cpu.master_cycles});
  return v;
}
void WriteReg(uint16_t address, uint8_t value) { s_reg_log.push_back({'w', address, value, g_cpu.master_cycles}); }
// Logged as a single 'R', not as two byte reads. An unset half reads as 0 here, not as open bus:
// with $34 at $4216 and nothing at $4217 the result is $0034.
uint16_t ReadRegWord(uint16_t address) {
  auto lo = s_reg_values.find(address);
  auto hi = s_reg_values.find(uint16_t(address + 1));
  const uint16_t v = uint16_t((lo == s_reg_values.end() ? 0 : lo->second) |
                              (hi == s_reg_values.end() ? 0 : hi->second) << 8);
  s_reg_log.push_back({'R', address, v, g_cpu.master_cycles});
  return v;
}
void WriteRegWord(uint16_t address, uint16_t value) {
  // One 'W' entry stands for the whole word, so the log shows no order between its two bytes.
  s_reg_log.push_back({'W', address, value, g_cpu.master_cycles});
}

const uint8_t* RomPtr(uint32_t address24) {
  // With no image set only four zero bytes stand behind the pointer, so a caller may read no more
  // than that.
  if (s_rom.empty()) return kZeros;
  // LoROM mapping: each bank supplies 32 KB, and bit 7 of the bank is dropped. $018000 gives
  // offset $8000, and $818000 the same.
  const uint32_t lorom = ((address24 >> 16) & 0x7F) << 15 | (address24 & 0x7FFF);
  // The remainder mirrors a small image: in one of $8000 bytes, $018000 lands on offset 0. Only
  // the start is wrapped, not a read that runs on past the end.
  return &s_rom[lorom % s_rom.size()];
}

// ---------------------------------------------------------------- watchdog

void WatchdogCheck() {
  watchdog_calls++;
  // Marks refresh as paid up to the present clock; master_cycles itself is not moved, so a check
  // costs the guest nothing.
  g_refresh_charged_upto = refresh_running ? g_cpu.master_cycles : 0;
  g_hot_path.refresh_phase = 0;
  kit_next_event_reset();
  // Called last, so the hook sees the new count and whatever it changes stays.
  if (watchdog_hook) watchdog_hook();
}

// ---------------------------------------------------------------- built-in dispatch table

namespace {
RoutineResult builtin_entry(CpuState*) {
  builtin_entry_calls++;
  return 0;
}
}  // namespace

namespace {
// The row at $008000 has a function in its last slot only and the one at $009000 has none, so a
// lookup can find a row and still have nothing to call.
const DispatchEntry kBuiltinRows[] = {
    {0x008000, {nullptr, nullptr, nullptr, builtin_entry}, 0},
    {0x009000, {nullptr, nullptr, nullptr, nullptr}, 0},
};
// This address lies above the 24-bit range, so no guest address equals it.
const RamRoutineGuard kBuiltinGuards[] = {{0xFFFFFFFF, 0, 0}};
}  // namespace

// The 2 and the 1 are the lengths of the two arrays above and must change along with them.
const ProgramModule kit_doubles::builtin_module = {"main", "", kBuiltinRows, 2, kBuiltinGuards, 1, 0, {}, "", ""};

// ---------------------------------------------------------------- interpreter fallbacks

RoutineResult interp_tier_dispatch(CpuState* cpu, uint32_t pc24) { return tier(Tier::Dispatch, cpu, pc24, 0, 0, 0, 0); }
RoutineResult interp_tier_run_call_frame(CpuState* cpu, uint32_t target24, uint32_t site24, uint8_t frame_size,
                                         uint32_t*) {
  // The frame size goes in as hrv, which is what the default in tier adds to S. The last pointer
  // argument is neither read nor written.
  return tier(Tier::RunCallFrame, cpu, target24, site24, 0, frame_size, 0);
}
RoutineResult interp_tier_run_call(CpuState* cpu, uint32_t target24, uint32_t site24) {
  // This call has no frame size parameter, so a 2-byte JSR frame is assumed.
  return tier(Tier::RunCall, cpu, target24, site24, 0, 2, 0);
}
RoutineResult interp_tier_dispatch_tail(CpuState* cpu, uint32_t target24, uint32_t site24, uint16_t entry_s,
                                        uint8_t hrv) {
  return tier(Tier::Tail, cpu, target24, site24, entry_s, hrv, 0);
}
RoutineResult interp_tier_dispatch_balanced(CpuState* cpu, uint32_t start24, uint32_t site24, uint16_t entry_s,
                                            uint8_t hrv, int kind) {
  return tier(Tier::Balanced, cpu, start24, site24, entry_s, hrv, kind);
}
RoutineResult interp_tier_dispatch_rewritten_return(CpuState* cpu, uint32_t target24, uint32_t site24) {
  return tier(Tier::RewrittenReturn, cpu, target24, site24, 0, 0, 0);
}
RoutineResult interp_tier_dispatch_popped_return(CpuState* cpu, uint32_t target24, uint32_t site24,
                                                 uint16_t s_after) {
  // The S after the pop is recorded in the field that holds the entry S for the tail and balanced
  // tiers.
  return tier(Tier::PoppedReturn, cpu, target24, site24, s_after, 0, 0);
}

// ---------------------------------------------------------------- handed to the kit

void kit_doubles::link() {
  const KitMachineLinks machine{ReadRegOpenBus, WriteReg, ReadRegWord, WriteRegWord, RomPtr, WatchdogCheck};
  kit_link_machine(&machine);
  // Dispatch, balanced and rewritten-return are not among these links; they are reached by their
  // function names.
  const KitInterpreterLinks interpreter{interp_tier_run_call, interp_tier_run_call_frame, interp_tier_dispatch_tail,
                                        interp_tier_dispatch_popped_return};
  kit_link_interpreter(&interpreter);
}

namespace {
// Runs before main, so the kit is linked before the first test even if nobody calls reset. link
// uses only function addresses, so it does not depend on this file's vectors being constructed
// yet.
[[gnu::constructor]] void link_doubles() { kit_doubles::link(); }
}  // namespace
