// Save states field by field: every field of the execution block (the
// residue with its APU-queue, bridge and PPU blocks, the frame clock, the
// PPU's latches and the frame driver's block) is listed in a table with
// where it sits. The machine and runtime are put into a state where every
// listed field differs from what a fresh boot has; the image is saved, the
// machine booted afresh, the image loaded, and each field compared by name.
// The tables must tile the block exactly, so a field added to the stream
// without a row here fails `TheTableCoversEveryByteOfTheBlock`.
//
// (The machine stream's own fields are compared field by field in the snes
// label, tests/snes/machine_snapshot_test.cpp.)
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/interp_bridge.h"
#include "runtime/recomp_hw.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace {

// What the load must do with a field.
enum class Kind {
  kValue,     // scribbled unlike a fresh boot, comes back from the image
  kConstant,  // a tag: the same in every image
  kZero,      // padding: always zero
};

struct Field {
  Field(std::string name_, size_t at_, size_t size_, Kind kind_, bool slot_keeps_ = true,
        std::function<void()> scribble_ = {})
      : name(std::move(name_)), at(at_), size(size_), kind(kind_), slot_keeps(slot_keeps_),
        scribble(std::move(scribble_)) {}
  std::string name;
  size_t at;    // offset within its block
  size_t size;  // bytes
  Kind kind;
  // A slot load starts the widescreen OAM history over (a rollback keeps it).
  bool slot_keeps = true;
  std::function<void()> scribble;  // puts a value unlike a fresh boot's in place
};

CpuState& cpu() { return g_cpu; }
Apu* apu() { return g_snes->apu; }

#define RESIDUE(member) #member, offsetof(RollbackResidue, member), sizeof(RollbackResidue::member)
#define APU(member) "apu_port_sched." #member, 0, sizeof(Apu::member)

// The residue's own fields. The three embedded blocks are listed by their
// own tables below.
std::vector<Field> residue_fields() {
  return {
      {"magic", 0, 4, Kind::kConstant},
      {RESIDUE(version), Kind::kConstant},
      {RESIDUE(a), Kind::kValue, true, [] { cpu().A = 0xA1A2; }},
      {RESIDUE(x), Kind::kValue, true, [] { cpu().X = 0xB1B2; }},
      {RESIDUE(y), Kind::kValue, true, [] { cpu().Y = 0xC1C2; }},
      {RESIDUE(s), Kind::kValue, true, [] { cpu().S = 0x1EE1; }},
      {RESIDUE(d), Kind::kValue, true, [] { cpu().D = 0x4300; }},
      {RESIDUE(db), Kind::kValue, true, [] { cpu().DB = 0x7F; }},
      {RESIDUE(pb), Kind::kValue, true, [] { cpu().PB = 0x83; }},
      {RESIDUE(return_frame), Kind::kValue, true, [] { cpu().host_return_valid = 1; }},
      // P as the flag bytes below pack it (a stale CpuState::P is not saved).
      {RESIDUE(p), Kind::kValue, true, [] { cpu().P = 0x5A; }},
      {RESIDUE(m), Kind::kValue, true, [] { cpu().m = 0; }},
      {RESIDUE(xf), Kind::kValue, true, [] { cpu().x = 0; }},
      {RESIDUE(e), Kind::kValue, true, [] { cpu().e = 0; }},
      {RESIDUE(flag_n), Kind::kValue, true, [] { cpu().flag_n = 1; }},
      {RESIDUE(flag_v), Kind::kValue, true, [] { cpu().flag_v = 1; }},
      {RESIDUE(flag_z), Kind::kValue, true, [] { cpu().flag_z = 1; }},
      {RESIDUE(flag_c), Kind::kValue, true, [] { cpu().flag_c = 1; }},
      {RESIDUE(flag_i), Kind::kValue, true, [] { cpu().flag_i = 0; }},
      {RESIDUE(flag_d), Kind::kValue, true, [] { cpu().flag_d = 1; }},
      {RESIDUE(open_bus), Kind::kValue, true, [] { cpu().open_bus = 0x6B; }},
      // The work-RAM pointer is written but never applied: the pointer of the
      // process that loads stays. It differs between boots, so it is only
      // listed.
      {RESIDUE(ram_pointer), Kind::kConstant},
      {RESIDUE(cycles), Kind::kValue, true, [] { cpu().cycles = 0x0102030405ull; }},
      // The machine clock follows the guest clock after every load, so the
      // two are scribbled alike.
      {RESIDUE(master_cycles), Kind::kValue, true, [] { cpu().master_cycles = 0x11223344556ull; }},
      {RESIDUE(block_start_master), Kind::kValue, true, [] { cpu().block_start_master = 0x11223344000ull; }},
      {RESIDUE(apu_port_sched), Kind::kValue},  // its own table
      {RESIDUE(zero0), Kind::kZero},
      {RESIDUE(machine_master_clock), Kind::kValue, true, [] { g_snes->master_clock = 0x11223344556ull; }},
      {RESIDUE(apu_pace_cycles_estimate), Kind::kValue, true,
       [] { g_bridge->apu_pace_cycles_estimate = 0x0A0B0C0D0Eull; }},
      {RESIDUE(apu_last_sync_cycles), Kind::kValue, true, [] { g_bridge->apu_last_sync_cycles = 0x0A0B0C0000ull; }},
      {RESIDUE(apu_last_sync_master), Kind::kValue, true, [] { g_bridge->apu_last_sync_master = 0x11223340000ull; }},
      {RESIDUE(apu_frame_start_master), Kind::kValue, true,
       [] { g_bridge->apu_frame_start_master = 0x11223300000ull; }},
      {RESIDUE(main_cpu_cycles_estimate), Kind::kValue, true, [] { g_main_cpu_cycles_estimate = 0x0F0E0D0Cull; }},
      {RESIDUE(frame_counter), Kind::kValue, true, [] { snes_frame_counter = 0x00012345; }},
      {RESIDUE(apu_frame_time_valid), Kind::kValue, true, [] { g_bridge->apu_frame_time_valid = 1; }},
      {RESIDUE(zero1), Kind::kZero},
      {RESIDUE(bridge), Kind::kValue},  // its own table
      {RESIDUE(memsel), Kind::kValue, true, [] { g_memsel = 1; }},
      {RESIDUE(last_hdmaen), Kind::kValue, true, [] { g_velkor_last_hdmaen = 0xC3; }},
      {RESIDUE(interp_apu_driving), Kind::kValue, true, [] { g_interp_apu_driving = 1; }},
      {RESIDUE(zero2), Kind::kZero},
      {RESIDUE(refresh_phase), Kind::kValue, true,
       [] {
         uint64_t phase, upto;
         snes_refresh_state_get(&phase, &upto);
         snes_refresh_state_set(0x321, upto);
       }},
      {RESIDUE(refresh_charged_upto), Kind::kValue, true,
       [] {
         uint64_t phase, upto;
         snes_refresh_state_get(&phase, &upto);
         snes_refresh_state_set(phase, 0x11223344500ull);
       }},
      {RESIDUE(hdma_pending_init), Kind::kValue, true, [] { dma_hdma_pending_init_set(g_snes->dma, 0xA5); }},
      {RESIDUE(zero3), Kind::kZero},
      {RESIDUE(ppu), Kind::kValue},  // its own table
  };
}

// The APU's port-write queue and clock anchors (apu_port_sched_save).
std::vector<Field> apu_sched_fields() {
  std::vector<Field> f = {
      {APU(port_queue), Kind::kValue, true, [] { apu()->port_queue[517] = ApuPortWrite{0x123456789ull, 2, 0x5A, {}}; }},
      {APU(queue_read), Kind::kValue, true, [] { apu()->queue_read = 0x30000205; }},
      {APU(queue_write), Kind::kValue, true, [] { apu()->queue_write = 0x30000209; }},
      {APU(apu_clock), Kind::kValue, true, [] { apu()->apu_clock = 0x0A0B0C0D0Full; }},
      {APU(anchor_guest), Kind::kValue, true, [] { apu()->anchor_guest = 0x1122334455ull; }},
      {APU(anchor_apu), Kind::kValue, true, [] { apu()->anchor_apu = 0x0A0B0C0000ull; }},
      {APU(last_guest), Kind::kValue, true, [] { apu()->last_guest = 0x1122334400ull; }},
      {APU(latest_due), Kind::kValue, true, [] { apu()->latest_due = 0x0A0B0C0E00ull; }},
      {APU(anchors_valid), Kind::kValue, true, [] { apu()->anchors_valid = 1; }},
  };
  size_t at = 0;
  for (Field& field : f) field.at = at, at += field.size;
  return f;
}

// Scribbles a bridge field through the bridge's own block functions.
template <typename T>
std::function<void()> bridge_put(size_t at, T value) {
  return [at, value] {
    uint8_t block[kInterpBridgeRbStateSize];
    interp_bridge_rb_state_save(block);
    std::memcpy(block + at, &value, sizeof value);
    interp_bridge_rb_state_load(block);
  };
}

// The interpreter bridge's resume state (interp_bridge_rb_state_save).
std::vector<Field> bridge_fields() {
  std::vector<Field> f = {
      {"bridge.magic", 0, 4, Kind::kConstant},
      {"bridge.zero", 4, 4, Kind::kZero},
      {"bridge.apu_pending_master", 8, 8, Kind::kValue, true, bridge_put<uint64_t>(8, 0x1122334455ull)},
      {"bridge.write_epoch", 16, 8, Kind::kValue, true, bridge_put<uint64_t>(16, 0x777ull)},
      {"bridge.continuous_read_epoch", 24, 8, Kind::kValue, true, bridge_put<uint64_t>(24, 0x778ull)},
      {"bridge.dynamic_progress_epoch", 32, 8, Kind::kValue, true, bridge_put<uint64_t>(32, 0x779ull)},
      {"bridge.bus_master", 40, 8, Kind::kValue, true, bridge_put<uint64_t>(40, 0x11223344666ull)},
      {"bridge.bus_cycles", 48, 4, Kind::kValue, true, bridge_put<uint32_t>(48, 0x4321)},
      {"bridge.bus_timing_active", 52, 4, Kind::kValue, true, bridge_put<uint32_t>(52, 1)},
      {"bridge.resume_pc24", 56, 4, Kind::kValue, true, bridge_put<uint32_t>(56, 0x81A0B0)},
      {"bridge.wai_yield", 60, 4, Kind::kValue, true, bridge_put<uint32_t>(60, 1)},
      {"bridge.master_deadline", 64, 8, Kind::kValue, true, bridge_put<uint64_t>(64, 0x11223399999ull)},
  };
  // 64 remembered dynamic values: address, value, valid, two spare bytes.
  for (int i = 0; i < 64; i++) {
    const size_t at = 72 + 8 * size_t(i);
    const std::string n = "bridge.dynamic[" + std::to_string(i) + "]";
    f.push_back({n + ".address", at, 4, Kind::kValue, true, bridge_put<uint32_t>(at, 0x7E0000u + uint32_t(i))});
    f.push_back({n + ".value", at + 4, 1, Kind::kValue, true, bridge_put<uint8_t>(at + 4, uint8_t(0x80 + i))});
    f.push_back({n + ".valid", at + 5, 1, Kind::kValue, true, bridge_put<uint8_t>(at + 5, 1)});
    f.push_back({n + ".spare", at + 6, 2, Kind::kZero});
  }
  f.push_back({"bridge.unused", kInterpBridgeRbStateSize, sizeof(RollbackResidue::bridge) - kInterpBridgeRbStateSize,
               Kind::kZero});
  return f;
}

// The PPU's rollback residue (ppu_rb_residue_get): OAM address latches and
// the widescreen sprite history.
std::vector<Field> ppu_fields() {
  return {
      {"ppu.oam_addr", 0, 1, Kind::kValue, true, [] { g_ppu->oam_addr = 0x5D; }},
      {"ppu.oam_in_high", 1, 1, Kind::kValue, true, [] { g_ppu->oam_in_high = 1; }},
      {"ppu.oam_second", 2, 1, Kind::kValue, true, [] { g_ppu->oam_second = 1; }},
      {"ppu.oam_low_latch", 3, 1, Kind::kValue, true, [] { g_ppu->oam_low_latch = 0x3C; }},
      {"ppu.ws_obj_hist_line", 4, sizeof(Ppu::ws_obj_hist_line), Kind::kValue, false,
       [] { g_ppu->ws_obj_hist_line = 117; }},
      {"ppu.ws_obj_hist_x", 6, sizeof(Ppu::ws_obj_hist_x), Kind::kValue, false, [] { g_ppu->ws_obj_hist_x[9] = -40; }},
      {"ppu.spare", 262, 2, Kind::kZero},
      {"ppu.ws_obj_hist_sig", 264, sizeof(Ppu::ws_obj_hist_sig), Kind::kValue, false,
       [] { g_ppu->ws_obj_hist_sig[127] = 0xDEADBEEF; }},
      {"ppu.ws_obj_hist_valid", 776, sizeof(Ppu::ws_obj_hist_valid), Kind::kValue, false,
       [] { g_ppu->ws_obj_hist_valid[1] = 0x02; }},
      {"ppu.ws_obj_hold", 792, sizeof(Ppu::ws_obj_hold), Kind::kValue, false, [] { g_ppu->ws_obj_hold[9] = 1; }},
  };
}

// The extended frame clock.
#define CLOCK(member) "frame_clock." #member, offsetof(ApuFrameClock, member), sizeof(ApuFrameClock::member)
std::vector<Field> clock_fields() {
  return {
      {CLOCK(frame_start_master), Kind::kValue, true,
       [] { g_bridge->apu_frame_clock.frame_start_master = 0x11223300000ull; }},
      {CLOCK(prev_target), Kind::kValue, true, [] { g_bridge->apu_frame_clock.prev_target = 0x0A0B0B0000ull; }},
      {CLOCK(target), Kind::kValue, true, [] { g_bridge->apu_frame_clock.target = 0x0A0B0C1000ull; }},
      {CLOCK(last_length), Kind::kValue, true, [] { g_bridge->apu_frame_clock.last_length = 17000; }},
  };
}

// The PPU's latches as the extension writes them (34 bytes, in this order).
std::vector<Field> latch_fields() {
  std::vector<Field> f = {
      {"latch.vram_addr", 0, 2, Kind::kValue, true, [] { g_ppu->vram_addr = 0x6A5A; }},
      {"latch.vram_inc_on_high", 0, 1, Kind::kValue, true, [] { g_ppu->vram_inc_on_high = 1; }},
      {"latch.vram_remap", 0, 1, Kind::kValue, true, [] { g_ppu->vram_remap = 2; }},
      {"latch.vram_inc", 0, 1, Kind::kValue, true, [] { g_ppu->vram_inc = 128; }},
      {"latch.vram_read_latch", 0, 2, Kind::kValue, true, [] { g_ppu->vram_read_latch = 0xBEAD; }},
      {"latch.cgram_addr", 0, 1, Kind::kValue, true, [] { g_ppu->cgram_addr = 0x77; }},
      {"latch.cgram_second", 0, 1, Kind::kValue, true, [] { g_ppu->cgram_second = 1; }},
      {"latch.cgram_low_latch", 0, 1, Kind::kValue, true, [] { g_ppu->cgram_low_latch = 0x1F; }},
      {"latch.time_over", 0, 1, Kind::kValue, true, [] { g_ppu->time_over = 1; }},
      {"latch.range_over", 0, 1, Kind::kValue, true, [] { g_ppu->range_over = 1; }},
      {"latch.scroll_latch", 0, 1, Kind::kValue, true, [] { g_ppu->scroll_latch = 0x99; }},
      {"latch.hscroll_latch", 0, 1, Kind::kValue, true, [] { g_ppu->hscroll_latch = 5; }},
      {"latch.mosaic_start", 0, 1, Kind::kValue, true, [] { g_ppu->mosaic_start = 31; }},
      {"latch.m7_latch", 0, 1, Kind::kValue, true, [] { g_ppu->m7_latch = 0x4E; }},
      {"latch.m7_start_x", 0, 4, Kind::kValue, true, [] { g_ppu->m7_start_x = -12345; }},
      {"latch.m7_start_y", 0, 4, Kind::kValue, true, [] { g_ppu->m7_start_y = 54321; }},
      {"latch.frame_odd", 0, 1, Kind::kValue, true, [] { g_ppu->frame_odd = uint8_t(g_ppu->frame_odd ^ 1); }},
      {"latch.overscan", 0, 1, Kind::kValue, true, [] { g_ppu->overscan = 1; }},
      {"latch.interlace", 0, 1, Kind::kValue, true, [] { g_ppu->interlace = 1; }},
      {"latch.h_latch", 0, 2, Kind::kValue, true, [] { g_ppu->h_latch = 0x155; }},
      {"latch.v_latch", 0, 2, Kind::kValue, true, [] { g_ppu->v_latch = 0x0EE; }},
      {"latch.h_latch_second", 0, 1, Kind::kValue, true, [] { g_ppu->h_latch_second = 1; }},
      {"latch.v_latch_second", 0, 1, Kind::kValue, true, [] { g_ppu->v_latch_second = 1; }},
      {"latch.counters_latched", 0, 1, Kind::kValue, true, [] { g_ppu->counters_latched = 1; }},
  };
  size_t at = 0;
  for (Field& field : f) field.at = at, at += field.size;
  return f;
}

constexpr size_t kPpuLatchBytes = 34;

// Each table's rows, in order, cover [0, size) without gaps or overlaps.
void expect_tiles(const std::vector<Field>& fields, size_t size, const char* block) {
  size_t at = 0;
  for (const Field& f : fields) {
    EXPECT_EQ(f.at, at) << block << ": a field the table does not list lies before " << f.name;
    at = f.at + f.size;
  }
  EXPECT_EQ(at, size) << block << ": the table ends before the block does";
}

// The whole execution block as one list, offsets relative to its start
// ("RXST"), given the frame driver's block length.
std::vector<Field> extension_fields(uint32_t driver_bytes) {
  std::vector<Field> all = {
      {"ext.magic", 0, 4, Kind::kConstant},
      {"ext.format", 4, 4, Kind::kConstant},
      {"ext.residue_length", 8, 4, Kind::kConstant},
  };
  const size_t residue = 12;
  auto add = [&](const std::vector<Field>& fields, size_t base, const char* prefix) {
    for (Field f : fields) {
      f.at += base;
      f.name = prefix + f.name;
      all.push_back(std::move(f));
    }
  };
  for (const Field& f : residue_fields()) {
    if (f.name == "apu_port_sched") add(apu_sched_fields(), residue + f.at, "");
    else if (f.name == "bridge") add(bridge_fields(), residue + f.at, "");
    else if (f.name == "ppu") add(ppu_fields(), residue + f.at, "");
    else add({f}, residue, "");
  }
  const size_t clock = residue + sizeof(RollbackResidue);  // no Cx4 on this board: no Cx4 clock
  add(clock_fields(), clock, "");
  const size_t latches = clock + sizeof(ApuFrameClock);
  all.push_back({"ext.latch_length", latches, 4, Kind::kConstant});
  add(latch_fields(), latches + 4, "");
  const size_t driver = latches + 4 + kPpuLatchBytes;
  all.push_back({"ext.driver_length", driver, 4, Kind::kConstant});
  all.push_back({"driver block", driver + 4, driver_bytes, Kind::kValue});  // the driver's own resume state
  return all;
}

uint32_t get_u32(const std::vector<uint8_t>& image, size_t at) {
  uint32_t v;
  std::memcpy(&v, image.data() + at, 4);
  return v;
}

std::string hex(const std::vector<uint8_t>& image, size_t at, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < size && i < 16; i++) {
    s += digits[image[at + i] >> 4];
    s += digits[image[at + i] & 15];
  }
  return size > 16 ? s + "..." : s;
}
bool same(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t at, size_t size) {
  return std::memcmp(a.data() + at, b.data() + at, size) == 0;
}

class SnapshotFields : public FrameTest {
 protected:
  // The execution block's offset in an image, and its fields.
  size_t ext_at() const { return size_t(RtlSnapshotGuestSize(nullptr)); }
  std::vector<Field> fields(const std::vector<uint8_t>& image) {
    const size_t ext = ext_at();
    const size_t driver_length_at = ext + 12 + sizeof(RollbackResidue) + sizeof(ApuFrameClock) + 4 + kPpuLatchBytes;
    const std::vector<Field> all = extension_fields(get_u32(image, driver_length_at));
    return all;
  }
  void scribble_everything() {
    run_frames(30);  // the guest is under way: the driver's block is not a fresh one
    for (const std::vector<Field>& table :
         {residue_fields(), apu_sched_fields(), bridge_fields(), ppu_fields(), clock_fields(), latch_fields()})
      for (const Field& f : table)
        if (f.scribble) f.scribble();
  }
};

TEST_F(SnapshotFields, TheTableCoversEveryByteOfTheBlock) {
  expect_tiles(residue_fields(), sizeof(RollbackResidue), "RollbackResidue");
  expect_tiles(apu_sched_fields(), sizeof(RollbackResidue::apu_port_sched), "apu_port_sched");
  expect_tiles(bridge_fields(), sizeof(RollbackResidue::bridge), "bridge");
  expect_tiles(ppu_fields(), sizeof(RollbackResidue::ppu), "ppu");
  expect_tiles(clock_fields(), sizeof(ApuFrameClock), "ApuFrameClock");
  expect_tiles(latch_fields(), kPpuLatchBytes, "PPU latches");

  // Whatever the extension writes is in the table: the listed fields end
  // exactly where the image does.
  const std::vector<uint8_t> image = snapshot();
  const std::vector<Field> all = fields(image);
  const size_t ext = ext_at();
  expect_tiles(all, image.size() - ext, "execution block");
  EXPECT_EQ(std::memcmp(image.data() + ext, "RXST", 4), 0);
  EXPECT_EQ(get_u32(image, ext + 4), 1u);
  EXPECT_EQ(get_u32(image, ext + 8), sizeof(RollbackResidue));
  EXPECT_EQ(std::memcmp(image.data() + ext + 12, "RBRS", 4), 0);
  EXPECT_EQ(get_u32(image, ext + 12 + sizeof(RollbackResidue) + sizeof(ApuFrameClock)), kPpuLatchBytes);
  EXPECT_EQ(all.back().size, 5u);  // the driver double's block: resume address, halt
}

// Scribbled unlike a fresh boot, saved, booted afresh, loaded: every field
// is back, named when it is not. A slot starts the widescreen sprite history
// over; a rollback blob brings that back too.
TEST_F(SnapshotFields, EveryFieldComesBackFromASlotAndARollback) {
  const std::vector<uint8_t> fresh = snapshot();
  scribble_everything();
  const std::vector<uint8_t> saved = snapshot();
  std::vector<uint8_t> blob(RtlRollbackSnapshotBound());
  blob.resize(RtlRollbackSaveToMemory(blob.data(), blob.size()));
  ASSERT_FALSE(blob.empty());
  ASSERT_EQ(saved.size(), fresh.size());
  const size_t ext = ext_at();
  const std::vector<Field> all = fields(saved);
  for (const Field& f : all) {
    const size_t at = ext + f.at;
    switch (f.kind) {
      case Kind::kValue:
        EXPECT_FALSE(same(saved, fresh, at, f.size)) << f.name << " is as a fresh boot has it: " << hex(saved, at, f.size);
        break;
      case Kind::kZero:
        EXPECT_EQ(hex(saved, at, f.size), hex(std::vector<uint8_t>(saved.size()), at, f.size)) << f.name;
        break;
      case Kind::kConstant:
        if (f.name != "ram_pointer") {
          EXPECT_TRUE(same(saved, fresh, at, f.size)) << f.name;
        }
        break;
    }
  }

  for (const bool rollback : {false, true}) {
    SCOPED_TRACE(rollback ? "rollback blob" : "slot");
    boot_machine();  // as a new process would start
    const std::vector<uint8_t> booted = snapshot();
    ASSERT_EQ(booted.size(), saved.size());
    if (rollback) ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
    else ASSERT_TRUE(RtlLoadSnapshotFromMemory(saved.data(), saved.size()));
    const std::vector<uint8_t> loaded = snapshot();
    ASSERT_EQ(loaded.size(), saved.size());
    // (A rollback keeps the sound output already made, so only a slot
    // brings the whole machine stream back.)
    if (!rollback) {
      EXPECT_TRUE(same(loaded, saved, 0, ext)) << "the machine stream";
    }
    for (const Field& f : all) {
      if (f.name == "ram_pointer") continue;
      const size_t at = ext + f.at;
      const bool kept = rollback || f.slot_keeps;
      const std::vector<uint8_t>& want = kept ? saved : booted;
      EXPECT_TRUE(same(loaded, want, at, f.size))
          << f.name << ": " << hex(loaded, at, f.size) << " after the load, " << hex(want, at, f.size) << " wanted";
    }
  }
}

// The status lives in the flag bytes: native code packs P only where its
// outermost routine returns, so the residue packs it from them.
TEST_F(SnapshotFields, TheResiduePacksPFromTheFlagBytes) {
  cpu().m = 0, cpu().x = 1, cpu().e = 0;
  cpu().flag_n = 1, cpu().flag_v = 0, cpu().flag_z = 1, cpu().flag_c = 0, cpu().flag_i = 1, cpu().flag_d = 0;
  cpu().P = 0x00;
  RollbackResidue r;
  rtl_rb_residue_capture(&r);
  EXPECT_EQ(r.p, 0x96);  // N, x, I, Z
}

// MEMSEL's effect after a load: a ROM read in bank $80 takes 6 master clocks
// with FastROM on, 8 with it off.
TEST_F(SnapshotFields, FastRomTimingComesBackWithTheSlot) {
  run_frames(5);
  auto rom_read_clocks = [] {
    const uint64_t before = g_cpu.master_cycles;
    (void)cpu_read8_paced(&g_cpu, 0x80, 0x8000);
    return g_cpu.master_cycles - before;
  };
  EXPECT_EQ(rom_read_clocks(), 8u);
  WriteReg(0x420D, 1);
  EXPECT_EQ(rom_read_clocks(), 6u);
  const std::vector<uint8_t> fast = snapshot();
  WriteReg(0x420D, 0);
  const std::vector<uint8_t> slow = snapshot();

  boot_machine();
  EXPECT_EQ(rom_read_clocks(), 8u);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(fast.data(), fast.size()));
  EXPECT_EQ(rom_read_clocks(), 6u) << "FastROM timing after loading a slot saved with MEMSEL = 1";
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(slow.data(), slow.size()));
  EXPECT_EQ(rom_read_clocks(), 8u) << "SlowROM timing after loading a slot saved with MEMSEL = 0";
}

}  // namespace
