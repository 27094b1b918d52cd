// The frame and snapshot fixture (frame_fixture.h) and the frame driver
// double.
#include "tests/runtime/frame_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/host_services.h"
#include "runtime/common_cpu_infra.h"
#include "runtime/common_rtl.h"
#include "base/crc32.h"
#include "runtime/cpu_state.h"
#include "runtime/interp816.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "runtime/recomp_hw.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/joypad.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"

// ---------------------------------------------------------------- frame driver double
namespace frame_driver_double {
namespace {

// Bank in bits 16-23 and program counter in the low 16 bits. This is kept apart from g_cpu because
// run_frame() rebuilds its interpreter state from it on each call.
uint32_t s_resume_pc;  // 0: not started
uint8_t s_halted;
int s_frames;

// The user pointer is g_cpu, so guest accesses go through the paced CPU path and see the clock
// that run_frame() keeps there. The 24-bit address splits into bank and offset: 0x7E0010 becomes
// bank 0x7E, offset 0x0010.
uint8_t bus_read(void* user, uint32_t address) {
  return cpu_read8_paced(static_cast<CpuState*>(user), uint8_t(address >> 16), uint16_t(address));
}
void bus_write(void* user, uint32_t address, uint8_t value) {
  cpu_write8_paced(static_cast<CpuState*>(user), uint8_t(address >> 16), uint16_t(address), value);
}

// Vectors are stored low byte first: bytes 00 80 give 0x8000. The result has no bank part, so
// execution starts in bank 0.
uint16_t vector(uint16_t address) {
  return uint16_t(snes_read(g_snes, address) | snes_read(g_snes, uint16_t(address + 1)) << 8);
}

}  // namespace

void reset() {
  s_resume_pc = 0;
  s_halted = 0;
  s_frames = 0;
}

// Runs the guest up to the next vblank line. Registers are copied from g_cpu into a fresh
// interpreter state, stepped, and copied back, so between calls g_cpu and the s_ variables hold
// everything needed to continue.
void run_frame() {
  Snes* m = g_snes;
  const uint32_t until = snes_master_clocks_until_line(m, kSnesVblankLine);
  // A distance of zero means the machine already stands on the vblank line. The deadline then lies
  // one whole frame ahead; otherwise the loop would have no time to run in.
  const uint64_t deadline = m->master_clock + (until ? until : kSnesClocksPerFrame);
  const bool first = s_resume_pc == 0;
  if (first) s_resume_pc = vector(0xFFFC);

  CpuState& c = g_cpu;
  Interp816State st{};
  st.user = &c;
  st.read = bus_read;
  st.write = bus_write;
  st.a = c.A, st.x = c.X, st.y = c.Y, st.sp = c.S, st.dp = c.D;
  st.pb = uint8_t(s_resume_pc >> 16), st.pc = uint16_t(s_resume_pc), st.db = c.DB;
  st.c = c.flag_c, st.z = c.flag_z, st.v = c.flag_v, st.n = c.flag_n, st.i = c.flag_i, st.d = c.flag_d;
  st.xf = c.x, st.mf = c.m, st.e = c.e;
  st.waiting = s_halted;
  // The previous call stopped at the vblank line, so the interrupt is due as this one begins. The
  // first call starts from reset and has no vblank behind it.
  if (!first && m->nmi_enabled) st.nmiWanted = 1;

  // The deadline is tested between instructions, so the last one may overshoot it. The step limit
  // ends the loop even if the clock fails to get there.
  for (int steps = 0; c.master_cycles < deadline && steps < 200000; steps++) {
    if (st.waiting && !st.nmiWanted) {
      c.master_cycles = deadline;  // halted: idle to the deadline
      break;
    }
    // The paced bus reaches the registers at the instruction's start, as
    // the interpreter's bridge has it (the block-start clock).
    c.block_start_master = c.master_cycles;
    // Each cycle the interpreter returns is charged as 6 master clocks, so a result of 4 adds 24.
    c.master_cycles += 6 * uint64_t(interp816_runOpcode(&st));
    snes_refresh_charge();  // after every instruction, as the bridge's steps
  }
  c.A = st.a, c.X = st.x, c.Y = st.y, c.S = st.sp, c.D = st.dp, c.DB = st.db, c.PB = st.pb;
  c.flag_c = st.c, c.flag_z = st.z, c.flag_v = st.v, c.flag_n = st.n, c.flag_i = st.i, c.flag_d = st.d;
  c.x = st.xf, c.m = st.mf, c.e = st.e;
  // Must follow the flag copies above, so that P is formed from this frame's flags.
  cpu_mirrors_to_p(&c);
  s_resume_pc = uint32_t(st.pb) << 16 | st.pc;
  s_halted = st.waiting;
  // The CPU clock may have jumped to the deadline while the machine's own clock lags. Each pass
  // asks for just what remains, and the pass limit keeps a stalled clock from hanging the test.
  for (int i = 0; i < 64 && m->master_clock < deadline; i++) snes_advance_master_cycles(m, uint32_t(deadline - m->master_clock));
  s_frames++;
}

// One routine serves both directions, so the field order is the format. Loaded values are cut to a
// 24-bit address and a single bit: 0x01008123 becomes 0x008123. The frame count is not stored and
// runs on across a load.
void saveload(StateStream* ss) {
  ss_u32(ss, s_resume_pc);
  ss_u8(ss, s_halted);
  if (ss_loading(ss)) {
    s_resume_pc &= 0xFFFFFF;
    s_halted &= 1;
  }
}

uint32_t resume_pc() { return s_resume_pc; }
bool halted() { return s_halted != 0; }
int frames() { return s_frames; }

}  // namespace frame_driver_double

// ---------------------------------------------------------------- the guest program
namespace {

// After uploading the sound program, the guest sleeps in main and works in its NMI handler. The
// word at $22 is a shift register whose step count is (pad & 15) + ($22 & 31) + 1, so each input
// affects all later state. From $ACE1 with no buttons that is 2 steps, the first giving $5670 eor
// $B400 = $E270. The added 1 matters: a count of zero would wrap in dex and loop 65536 times. The
// seed must be nonzero, as zero would shift to zero forever.
const char* const kProgram = R"(
reset:  sei
        clc
        xce
        rep #$30
        .a16
        .i16
        ldx #$1FFF
        txs
        lda #$0000
        tcd
        lda #$ACE1
        sta $22
        sep #$20
        .a8
        stz $2142        ; pairs guest and APU time
wait1:  lda $2140        ; the boot loader's $AA/$BB
        cmp #$AA
        bne wait1
        lda $2141
        cmp #$BB
        bne wait1
        ldx #$0200       ; a transfer to APU $0200
        stx $2142
        lda #$01
        sta $2141
        lda #$CC
        sta $2140
wait2:  cmp $2140
        bne wait2
        ldy #$0000
byte:   lda spc,y
        sta $2141
        tya
        sta $2140
wait3:  cmp $2140
        bne wait3
        iny
        cpy #$0008
        bne byte
        ldx #$0200       ; then run it from $0200
        stx $2142
        stz $2141
        lda #$0A
        sta $2140
wait4:  cmp $2140
        bne wait4
        lda #$81         ; VRAM: step 32 words, after the high byte
        sta $2115
        lda #$81
        sta $4200
main:   wai
        inc $10
        lda $2140
        sta $11
        bra main

nmi:    rep #$30
        .a16
        pha
        phx
        phy
        inc $20
        lda $4218
        sta $24
        lda $22
        and #$001F
        sta $26
        lda $24
        and #$000F
        clc
        adc $26
        inc a
        tax
step:   lda $22
        lsr a
        bcc nofb
        eor #$B400
nofb:   sta $22
        dex
        bne step
        sep #$20
        .a8
        lda $22
        sta $2141
        lda $23
        sta $2142
        lda $20
        sta $2143
        rep #$20
        .a16
        lda $20
        and #$03FF
        sta $2116
        lda $22
        sta $2118
        ply
        plx
        pla
        rti

; The sound program: counts in APU RAM $00 and shows the count on port 0.
spc:    .byte $AB, $00, $E4, $00, $C4, $F4, $2F, $F8
)";

std::vector<uint8_t> build_rom() {
  Asm816Program p = asm816_assemble(kProgram, 0x008000);
  EXPECT_TRUE(p.ok()) << p.error;
  RomBuilder rom(RomBuilder::LoROM, 256 << 10);
  rom.title("FRAME TEST");
  rom.sram_kb(8);
  rom.put(0x008000, std::span<const uint8_t>(p.bytes));
  // Vectors come from the assembled labels, so the guest code can move without edits here.
  // run_frame() fetches the reset one on its first call.
  rom.vector_reset(uint16_t(p.label("reset")));
  rom.vector_nmi(uint16_t(p.label("nmi")));
  return rom.build();
}

}  // namespace

// ---------------------------------------------------------------- fixture

void FrameTest::SetUp() {
  rom_ = build_rom();
  boot_machine();
}

void FrameTest::TearDown() {
  // The registered GameInfo is a member of this fixture, so the global registration must not
  // outlive it. The other hooks and switches are process-wide too and would leak into the next
  // test.
  RtlRegisterGame(nullptr);
  RtlSetFrameDriverStateHook(nullptr);
  RtlSetSpeculativeFrame(0);
  g_extended_frame_timing = 0;
  g_framedump_callback = nullptr;
  watchdog_set_clock(nullptr);
  if (!dir_.empty()) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }
}

// Can be called again within a test to restart from power-on. It needs rom_ to be built already,
// and it clears the driver so that the next frame starts at the reset vector.
void FrameTest::boot_machine() {
  RtlRegisterGame(nullptr);
  interp_bridge_sched_reset();
  recomp_protocol_frame_start();
  g_memsel = 0;
  g_velkor_last_hdmaen = 0;
  g_interp_apu_driving = 0;
  g_extended_frame_timing = 0;
  frame_driver_double::reset();
  register_game(true);
  ASSERT_NE(SnesInit(rom_.data(), rom_.size()), nullptr);
}

void FrameTest::register_game(bool with_execution_extension) {
  // Starts from an empty record, so the extension callbacks of an earlier registration don't
  // linger when they are not wanted now.
  game_ = GameInfo{};
  game_.id = "cyclovane";
  game_.run_one_frame = frame_driver_double::run_frame;
  game_.driver_reset = frame_driver_double::reset;
  game_.save_stem = "save";
  if (with_execution_extension) {
    game_.save_extension = RtlSaveExecutionExtension;
    game_.load_extension = RtlLoadExecutionExtension;
    RtlSetFrameDriverStateHook(frame_driver_double::saveload);
  } else {
    RtlSetFrameDriverStateHook(nullptr);
  }
  g_rtl_game_info = &game_;
}

// The same index gives the same input, which lets a run be replayed from any frame. Index 1
// multiplies to 0x9E3779B1, shifts to 0x9E3 and masks to 0x903; with player 2's bits the result is
// 0x100903.
uint32_t FrameTest::input_for(int index) {
  // Player 1 cycles through single buttons and pairs; player 2 holds A.
  const uint32_t p1 = (uint32_t(index) * 2654435761u >> 20) & 0x0F0F;
  return p1 | 0x100u << 12;
}

// Folds memory, CPU, driver and clock state into one CRC, so two runs can be compared frame by
// frame. The order of the updates is part of the value.
uint32_t FrameTest::state_hash(bool with_ring) {
  uint32_t h = crc32_compute(g_ram, kWorkRamSize);
  const Apu* apu = g_snes->apu;
  h = crc32_update(h, apu->ram, sizeof apu->ram);
  h = crc32_update(h, g_ppu->vram, sizeof g_ppu->vram);
  const Dsp* dsp = apu->dsp;
  if (with_ring) {
    h = crc32_update(h, &dsp->ring_write, sizeof dsp->ring_write);
    // Covers the 534 entries before the write position. The index is unsigned and compared with
    // !=, so it still works early on: a position of 100 starts at 0xFFFFFE4E and wraps through
    // zero, with the mask picking the slot.
    for (uint32_t i = dsp->ring_write - 534; i != dsp->ring_write; i++)
      h = crc32_update(h, &dsp->ring[i & kDspRingMask], 4);
  }
  CpuState c = g_cpu;
  // A host address says nothing about guest state and could differ between equal runs. It is
  // cleared in the copy, leaving g_cpu intact.
  c.ram = nullptr;
  h = crc32_update(h, &c, sizeof c);
  const uint32_t pc = frame_driver_double::resume_pc();
  const uint8_t halted = frame_driver_double::halted();
  h = crc32_update(h, &pc, sizeof pc);
  h = crc32_update(h, &halted, 1);
  h = crc32_update(h, &apu->apu_clock, sizeof apu->apu_clock);
  h = crc32_update(h, &snes_frame_counter, sizeof snes_frame_counter);
  return h;
}

// Frame i uses input first + i, so a run of 10 can be continued with first = 10.
std::vector<uint32_t> FrameTest::run_frames(int n, int first, bool with_ring) {
  std::vector<uint32_t> hashes;
  hashes.reserve(size_t(n));
  for (int i = 0; i < n; i++) {
    RtlRunFrame(input_for(first + i));
    hashes.push_back(state_hash(with_ring));
    Dsp* dsp = g_snes->apu->dsp;
    // Drains the pending sound output after the hash is taken, so the hash sees the state as the
    // frame left it.
    dsp_advance(dsp, dsp_available(dsp));
  }
  return hashes;
}

std::vector<uint8_t> FrameTest::snapshot() {
  // A call with no buffer returns the size needed. The second call fills the buffer and must
  // report the same size.
  std::vector<uint8_t> image(RtlSaveSnapshotToMemory(nullptr, 0));
  EXPECT_FALSE(image.empty());
  EXPECT_EQ(RtlSaveSnapshotToMemory(image.data(), image.size()), image.size());
  return image;
}

// Created on first use and shared by later calls in the test; TearDown() removes it.
const std::string& FrameTest::temp_dir() {
  if (dir_.empty()) {
    // A writable array is required, since mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/frame_test_XXXXXX";
    if (mkdtemp(tmpl)) dir_ = tmpl;
    EXPECT_FALSE(dir_.empty());
  }
  return dir_;
}

std::string FrameTest::temp_path(const char* name) { return temp_dir() + "/" + name; }
