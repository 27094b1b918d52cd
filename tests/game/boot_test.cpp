// The power-on path and the main loop: the boot from the reset vector
// through the call list into the main loop, frame by frame as the scheduler
// runs it; the register start values; the work-RAM clear and its entries;
// the resume entries of the call list; the mode dispatch, with a mode table
// word that names no mode routine; and the whole boot against the
// interpreter on the cartridge's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/boot/reset.h"
#include "game/memory_map.h"
#include "runtime/interp_bridge.h"
#include "runtime/program_module.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/game/boot_cartridge.h"

namespace {

using namespace boot_cart;

class BootTest : public BootCartridgeTest {
 protected:
  // The reset state: emulation mode, m = x = 1, IRQ masked, S = $01FF.
  void reset_state() {
    cpu().e = 1;
    cpu().S = 0x01FF;
    set_p(0x34);
  }
  // Runs `call` frame by frame (a deadline at every frame's start, as the
  // frame scheduler sets them) until `done` says so or `frames` have passed.
  // Returns the resume addresses of the yields.
  std::vector<uint32_t> run_frames(Call call, int frames, const std::function<bool()>& done) {
    std::vector<uint32_t> resumed_at;
    uint64_t deadline = (cpu().master_cycles / kSnesClocksPerFrame + 1) * kSnesClocksPerFrame;
    call.deadline = deadline;
    GuestResult r = run(call);
    for (int f = 0; f < frames && r.yielded && !done(); f++) {
      resumed_at.push_back(r.resume_pc);
      deadline += kSnesClocksPerFrame;
      r = resume(deadline);
    }
    EXPECT_TRUE(r.yielded) << "the boot and the main loop never return";
    return resumed_at;
  }
  static size_t count(const std::vector<uint8_t>& v, uint8_t m) { return size_t(std::count(v.begin(), v.end(), m)); }
  // Index of the n-th occurrence (from 0) of a marker, or SIZE_MAX.
  static size_t nth(const std::vector<uint8_t>& v, uint8_t m, size_t n = 0) {
    for (size_t i = 0; i < v.size(); i++)
      if (v[i] == m && n-- == 0) return i;
    return SIZE_MAX;
  }
  // The native run stops at its first block past the deadline; the
  // interpreter alone, on the cartridge's bytes, runs from the same start
  // until it stands at that address with as many cycles run. Everything must
  // agree, the master clock without its refresh charge (taken at other
  // moments by native blocks than by interpreted instructions).
  ::testing::AssertionResult same_as_interpreter(Call call, const std::function<void()>& prepare) {
    boot();
    prepare();
    const GuestResult native = run(call);
    const GuestState n = capture();
    if (!native.yielded) return ::testing::AssertionFailure() << "the native run did not stop";
    boot();
    prepare();
    Call interpreted = call;
    interpreted.native = nullptr;
    interpreted.deadline = 1000;
    GuestResult r = run(interpreted);
    s_stop_cycles = n.cycles;
    interp_bridge_add_pre_opcode_hook(native.resume_pc, stop_at_cycles);
    cpu_select_interpreted_program();
    for (int pass = 0; pass < 100000 && r.yielded && !(r.resume_pc == native.resume_pc && cpu().cycles >= n.cycles);
         pass++)
      r = resume(cpu().master_cycles + 100 * kSnesClocksPerFrame);
    snes_program_module_select(nullptr);
    const GuestState i = capture();
    std::string why = differs(n, i, true);
    if (n.master - n.refresh != i.master - i.refresh) why += "master clock without refresh\n";
    if (why.empty()) return ::testing::AssertionSuccess();
    char at[16];
    std::snprintf(at, sizeof at, "$%06X", native.resume_pc);
    return ::testing::AssertionFailure() << "stopped at " << at << ":\n" << why;
  }
  static uint64_t s_stop_cycles;
  static void stop_at_cycles(CpuState* cpu, uint32_t pc24) {
    if (cpu->cycles < s_stop_cycles) return;
    interp_bridge_set_master_deadline(1);
    interp_bridge_pre_opcode_redirect(pc24);
  }
  // The master clock at which a marker was first written, on a native boot.
  uint64_t native_marker_time(const std::function<void()>& prepare, uint8_t marker) {
    boot();
    prepare();
    run_frames(row_call(kI_RESET, 2, 0, true), 400, [&] { return count(markers(), marker) > 0; });
    for (const auto& w : writes_to(kMarkerRegister))
      if (w.value == marker) return w.master;
    ADD_FAILURE() << "marker " << int(marker) << " never written";
    return 0;
  }
};

uint64_t BootTest::s_stop_cycles;

TEST_F(BootTest, ResetBootsThroughTheCallListIntoTheMainLoop) {
  for (int i = 0; i < 0x8000; i++) g_ppu->vram[i] = uint16_t(0x1111 * (i & 7));
  reset_state();
  cpu_dispatch_reset_stats();
  const std::vector<uint32_t> resumed =
      run_frames(row_call(kI_RESET, 2, 0, true), 600, [&] { return count(markers(), kMarkMenuRun) >= 3; });
  const std::vector<uint8_t> m = markers();
  ASSERT_GE(count(m, kMarkMenuRun), 3u) << "the main loop was not reached";

  // The call list in order: VRAM clear, video set-up, logo (its colours with
  // NmiVector still 0), system variables (seen by the legal screen's colour
  // load), legal screen, menu screen, save check and rebuild, session words,
  // main menu; then the loop: draw, run, the chosen mode.
  const std::vector<uint8_t> expected_start = {
      kMarkInitVideo,  kMarkBgPalettes, kMarkCursorInit, kMarkLoadCgram, kMarkLoadVram, kMarkLoadVram,
      kMarkLoadCgram,  kMarkLoadVram,   kMarkLoadVram,   kMarkReadPads,
  };
  ASSERT_GT(m.size(), expected_start.size());
  EXPECT_TRUE(std::equal(expected_start.begin(), expected_start.end(), m.begin()));
  EXPECT_EQ(count(m, kMarkReadPads), 111u);  // the legal screen's hold
  const size_t screen = nth(m, kMarkInitScreen), check = nth(m, kMarkClearRegions);
  const size_t draw = nth(m, kMarkMenuDraw), run1 = nth(m, kMarkMenuRun);
  EXPECT_LT(nth(m, kMarkReadPads, 110), screen);
  EXPECT_LT(screen, check);
  EXPECT_LT(check, nth(m, kMarkSetTrack));  // a blank save RAM is rebuilt
  EXPECT_LT(nth(m, kMarkSortStandings, 5), draw);
  EXPECT_EQ(m[draw + 1], kMarkMenuDraw);  // the boot's drawing, then the loop's
  EXPECT_EQ(m[draw + 2], kMarkMenuRun);
  EXPECT_EQ(m[draw + 3], kMarkAttract);   // MenuChoice 0 after the clear: the table's first word
  EXPECT_EQ(m[draw + 4], kMarkMenuDraw);
  EXPECT_LT(draw, run1);

  // The logo's colour load saw no NMI vector, the legal screen's the menu handler.
  std::vector<uint8_t> vector_low;
  for (const auto& w : writes_to(0x437C)) vector_low.push_back(w.value);
  ASSERT_GE(vector_low.size(), 2u);
  EXPECT_EQ(vector_low[0], 0x00);
  EXPECT_EQ(vector_low[1], 0x0C);

  // The machine state the boot leaves for the loop.
  EXPECT_EQ(wram16(kMenuRunS) + 3, 0x01FE) << "S at the main loop's passes";
  EXPECT_EQ(cpu().e, 0);
  EXPECT_EQ(cpu().D, 0);
  EXPECT_EQ(wram(ResDirectory), 0x2F);
  EXPECT_EQ(wram(ResDirectory + 1), 0xB3);
  EXPECT_EQ(wram(ResDirectory + 2), 0x82);
  EXPECT_EQ(wram(NmiVector), 0x0C);
  EXPECT_EQ(wram(NmiVector + 2), 0x80);
  EXPECT_EQ(g_sram[0x10AD] | g_sram[0x10AE] << 8, 0) << "SaveGameMode";
  for (int i = 0; i < 6; i++) EXPECT_EQ(g_sram[2 * i] | g_sram[2 * i + 1] << 8, kSignatureWords[i]);
  EXPECT_TRUE(save_sums_hold());
  for (int i = 0; i < 0x8000; i++) ASSERT_EQ(vram(uint16_t(i)), 0) << i;  // and nothing loaded it again
  const auto memsel = writes_to(MEMSEL);
  ASSERT_GE(memsel.size(), 2u);
  EXPECT_EQ(memsel[0].value, 0x01);
  EXPECT_EQ(memsel[1].value, 0x00);
  EXPECT_EQ(g_memsel, 0);

  // Frames ended inside the interpreted frame wait that the native code
  // called (it keeps the deadline as native code does), and the boot went on
  // from there.
  EXPECT_GT(resumed.size(), 250u);
  size_t in_wait = 0;
  for (uint32_t pc : resumed) in_wait += in_frame_wait(pc);
  EXPECT_GT(in_wait, 250u);
}

TEST_F(BootTest, TheRegisterStartValuesAreWrittenInTheirOrder) {
  menu_state();
  cpu().PB = 0x80;
  run_frames(row_call(kBoot_91DC, 2, 0, true), 0, [] { return true; });
  Writes expected = {{MEMSEL, 0x01}, {VMAIN, 0x80}, {VMADDL, 0x00}, {VMADDH, 0x00}, {INIDISP, 0x80}, {OBSEL, 0},
                     {OAMADDH, 0},   {OAMADDL, 0},  {OAMDATA, 0},   {OAMDATA, 0},   {BGMODE, 0},     {MOSAIC, 0}};
  for (uint16_t r = BG1SC; r <= BG34NBA; r++) expected.push_back({r, 0});
  for (uint16_t r = BG1HOFS; r <= BG4VOFS; r++) {
    expected.push_back({r, 0});
    expected.push_back({r, 0});
  }
  for (auto w : {std::pair<uint16_t, uint8_t>{M7SEL, 0}, {M7A, 0}, {M7A, 1}, {M7B, 0}, {M7B, 0}, {M7C, 0}, {M7C, 0},
                 {M7D, 0}, {M7D, 1}, {M7X, 0}, {M7X, 0}, {M7Y, 0}, {M7Y, 0}, {CGADD, 0}, {CGDATA, 0}, {CGDATA, 0}})
    expected.push_back(w);
  for (uint16_t r = W12SEL; r <= TSW; r++) expected.push_back({r, 0});
  for (auto w : {std::pair<uint16_t, uint8_t>{CGWSEL, 0x30}, {CGADSUB, 0}, {COLDATA, 0xE0}, {SETINI, 0}, {NMITIMEN, 0},
                 {WRIO, 0xFF}})
    expected.push_back(w);
  for (uint16_t r = WRMPYA; r <= MEMSEL; r++) expected.push_back({r, 0});
  expected.push_back({TS, 0});

  Writes written = writes();
  ASSERT_GE(written.size(), expected.size());
  written.resize(expected.size());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(g_ppu->m7_matrix[0], 0x0100);  // matrix A and D 1.0, B and C 0
  EXPECT_EQ(g_ppu->m7_matrix[1], 0);
  EXPECT_EQ(g_ppu->m7_matrix[2], 0);
  EXPECT_EQ(g_ppu->m7_matrix[3], 0x0100);
}

// Work RAM as the first callee after the VRAM clear finds it.
std::vector<uint8_t> s_wram_at_init_video;
void note_wram(CpuState*, uint32_t) {
  if (s_wram_at_init_video.empty()) s_wram_at_init_video.assign(g_ram, g_ram + 0x20000);
}

TEST_F(BootTest, WorkRamIsZeroWhenTheVramClearStarts) {
  for (int i = 0; i < 0x20000; i++) wram(uint32_t(i)) = uint8_t(i * 13 + 5);
  for (int i = 0; i < 0x8000; i++) g_ppu->vram[i] = 0xA5A5;
  menu_state();
  cpu().PB = 0x80;
  s_wram_at_init_video.clear();
  GuestResult r = run(row_call(kBoot_91DC, 2, kSnesClocksPerFrame, true));
  interp_bridge_add_pre_opcode_hook(0x80A08B, note_wram);
  for (int frame = 2; frame < 40 && r.yielded && s_wram_at_init_video.empty(); frame++)
    r = resume(uint64_t(frame) * kSnesClocksPerFrame);
  ASSERT_FALSE(s_wram_at_init_video.empty()) << "Menu_InitVideo was not reached";
  for (int i = 0; i < 0x20000; i++) {
    const bool dir = i >= ResDirectory && i < ResDirectory + 3;
    const bool stack = i >= 0x01F0 && i < 0x0200;  // the call's return address and the clear's saved P
    if (dir || stack) continue;
    ASSERT_EQ(s_wram_at_init_video[size_t(i)], 0) << std::hex << i;
  }
  for (int i = 0; i < 0x8000; i++) ASSERT_EQ(vram(uint16_t(i)), 0) << i;
}

TEST_F(BootTest, TheWorkRamClearEntriesClearWhatTheirStateSays) {
  struct Case {
    const char* what;
    Call call;
    uint8_t a;
    uint16_t x;
    bool z;
    uint32_t first_kept_above;  // offsets above it keep their bytes (in bank $7F)
    bool offset0_cleared;
    bool tail = false;  // finished within the entry: the FastROM copy leaves $9302 to the dispatch table
  };
  const Case cases[] = {
      {"$80:92F2", row_call(kBoot_ClearWRAM, 2, 0, true), 0x77, 0x1234, false, 0xFFFF, true},
      {"$80:92F7, X = $4000", row_call(kBoot_ClearWRAM_92F7_FastRom, 2, 0, true), 0xA5, 0x4000, false, 0x4000,
       false},
      {"$80:92F7, X = $0010", row_call(kBoot_ClearWRAM_92F7_FastRom, 2, 0, true), 0xA5, 0x0010, false, 0x0010,
       false, true},
      {"$00:92F7, X = $4000", row_call(kBoot_ClearWRAM_92F7, 2, 0, true), 0xA5, 0x4000, false, 0x4000, false},
      {"$00:92F7, X = 0", row_call(kBoot_ClearWRAM_92F7, 2, 0, true), 0x5A, 0x0000, false, 0xFFFF, true},
      {"$00:92FF, X = 1", row_call(kBoot_ClearWRAM_92FF, 2, 0, true), 0x5A, 0x0001, false, 0, false},
      {"$00:9300, Z set", row_call(kBoot_ClearWRAM_9300, 2, 0, true), 0x5A, 0x0123, true, 0, false},
      {"$00:9300, Z clear", row_call(kBoot_ClearWRAM_9300, 2, 0, true), 0x5A, 0x0123, false, 0x0123, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    for (int i = 0; i < 0x20000; i++) wram(uint32_t(i)) = 0x3C;
    menu_state();
    cpu().PB = uint8_t(c.call.entry24 >> 16);
    cpu().A = c.a;
    cpu().X = c.x;
    set_p(uint8_t(c.z ? cpu().P | 0x02 : cpu().P & ~0x02));
    // Until the VRAM clear has begun: the rest of the boot then owns the RAM.
    run_frames(c.call, 40, [&] { return !writes_to(VMDATAL).empty(); });
    ASSERT_FALSE(writes_to(VMDATAL).empty()) << "the boot goes on after the loop";
    const uint8_t fill = c.call.entry24 == 0x8092F2 ? 0 : c.a;
    EXPECT_EQ(wram(0x10000), c.offset0_cleared ? fill : 0x3C);
    for (uint32_t o = 1; o < 0x10000; o++)
      ASSERT_EQ(wram(0x10000 + o), o <= c.first_kept_above ? fill : 0x3C) << std::hex << o;
    for (uint32_t o = 0x2000; o < 0x10000; o++)  // bank $7E above the low 8 KB the boot uses
      ASSERT_EQ(wram(o), o <= c.first_kept_above ? fill : 0x3C) << std::hex << o;
    EXPECT_EQ(wram(ResDirectory + 2), 0x82);
    // A FastROM entry that finishes the loop itself leaves the rest of the
    // boot to the dispatch table (after a yield the bank $00 entries take over).
    bool tail = false;
    for (const auto& f : fallbacks()) tail |= std::string(f.tier) == "tail" && f.target == 0x809302;
    if (c.tail || !(c.call.entry24 & 0x800000)) {
      EXPECT_EQ(tail, c.tail);
    }
  }
}

TEST_F(BootTest, TheCallListsResumeEntriesGoOnFromTheirCall) {
  // After Video_FadeIn: one frame wait, then the main loop.
  menu_state();
  run_frames(row_call(kI_RESET_887E, 2, 0, true), 3, [&] { return count(markers(), kMarkMenuRun) >= 1; });
  EXPECT_EQ(markers(), (std::vector<uint8_t>{kMarkMenuDraw, kMarkMenuRun}));
  EXPECT_EQ(frame_of(writes_to(kMarkerRegister)[0].master), 0u);  // the wait ended in the first frame's blank

  // After the menu screen: the save check and everything after it.
  boot();
  menu_state();
  run_frames(row_call(kI_RESET_886D, 2, 0, true), 20, [&] { return count(markers(), kMarkMenuRun) >= 1; });
  const std::vector<uint8_t> m = markers();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(m[0], kMarkClearRegions);
  EXPECT_LT(nth(m, kMarkSortStandings, 5), nth(m, kMarkMenuDraw));
  EXPECT_EQ(std::vector<uint8_t>(g_sram, g_sram + 0x2000), rebuilt_save_ram());
  EXPECT_EQ(count(m, kMarkInitScreen), 0u);
}

TEST_F(BootTest, TheTitleLoopsJumpTo8878RedrawsAndReentersTheLoopAtTheSameLevel) {
  // The attract stand-in drops the loop's return address and jumps to $8878,
  // as the title loop does.
  code(0x0093FB, "sep #$20\n lda #$20\n sta $00437B\n rep #$20\n pla\n sep #$20\n jmp $8878",
       Asm816Options{false, true});
  boot();
  menu_state();
  run_frames(row_call(kMainLoop, 2, 0, true), 10, [&] { return count(markers(), kMarkMenuRun) >= 2; });
  const std::vector<uint8_t> m = markers();
  EXPECT_EQ(m, (std::vector<uint8_t>{kMarkMenuDraw, kMarkMenuRun, kMarkAttract, kMarkMenuDraw, kMarkMenuDraw,
                                     kMarkMenuRun}));
  // Both passes ran MainMenu_Run at the same stack level.
  EXPECT_EQ(wram16(kMenuRunS), 0x01FF - 2 - 2 - 1);
}

TEST_F(BootTest, EachMenuChoiceCallsItsModeTableWordWithSixteenBitRegisters) {
  for (uint8_t choice = 0; choice < 6; choice++) {
    SCOPED_TRACE(testing::Message() << "choice " << int(choice));
    boot();
    menu_state();
    wram(kMenuChoiceScript) = choice;
    run_frames(row_call(kMainLoop, 2, 0, true), 4, [&] { return count(markers(), kMarkMenuRun) >= 2; });
    const std::vector<uint8_t> m = markers();
    ASSERT_GE(m.size(), 4u);
    EXPECT_EQ(m[0], kMarkMenuDraw);
    EXPECT_EQ(m[1], kMarkMenuRun);
    EXPECT_EQ(m[2], kMarkAttract + choice);
    EXPECT_EQ(m[3], kMarkMenuDraw);
    EXPECT_EQ(wram(kModeEntryP) & 0x30, 0) << "m = 0, x = 0";
    EXPECT_EQ(wram16(kModeEntryReturn), 0x88AD);
    // Not native yet: called in the interpreter, from the JMP at $88AB.
    bool called = false;
    for (const auto& f : fallbacks())
      called |= f.target == kModeTargets[choice] && f.site == 0x0088AB && std::string(f.tier) == "run_call_frame";
    EXPECT_TRUE(called);
  }
}

TEST_F(BootTest, SaveFlagsBit4ResetsTheSlideHooksOnceAndKeepsTheOtherBits) {
  for (uint8_t flags : {uint8_t(0x5B), uint8_t(0x4B), uint8_t(0xFF)}) {
    SCOPED_TRACE(testing::Message() << "SaveFlags $" << std::hex << int(flags));
    boot();
    menu_state();
    g_sram[0x0742] = flags;
    g_sram[0x0743] = 0x99;
    run_frames(row_call(kMainLoop, 2, 0, true), 4, [&] { return count(markers(), kMarkMenuRun) >= 2; });
    const std::vector<uint8_t> m = markers();
    const bool bit4 = flags & 0x10;
    std::vector<uint8_t> first_pass = {kMarkMenuDraw};
    if (bit4) first_pass.push_back(kMarkResetSlideHooks);
    first_pass.push_back(kMarkMenuRun);
    ASSERT_GE(m.size(), first_pass.size() + 3);
    EXPECT_TRUE(std::equal(first_pass.begin(), first_pass.end(), m.begin()));
    EXPECT_EQ(count(m, kMarkResetSlideHooks), bit4 ? 1u : 0u);
    EXPECT_EQ(g_sram[0x0742], flags & 0xEF);
    EXPECT_EQ(g_sram[0x0743], 0x99);
  }
}

TEST_F(BootTest, AModeTableWordNamingNoModeRoutineIsCalledThroughTheTableAndSaidSo) {
  rom().put16(0x0088B2 + 2 * 3, kStrayModeTarget);
  boot();
  menu_state();
  wram(kMenuChoiceScript) = 3;
  wram(kMenuChoiceScript + 1) = 3;
  testing::internal::CaptureStderr();
  run_frames(row_call(kMainLoop, 2, 0, true), 6, [&] { return count(markers(), kMarkMenuRun) >= 3; });
  const std::string said = testing::internal::GetCapturedStderr();
  const std::vector<uint8_t> m = markers();
  EXPECT_EQ(count(m, kMarkStrayMode), 2u) << "it ran, on both passes";
  EXPECT_EQ(count(m, kMarkTwoPlayer), 0u);
  EXPECT_EQ(wram16(kModeEntryReturn), 0x88AD);
  EXPECT_NE(said.find("[boot] mode table entry 3 names $00:C800"), std::string::npos) << said;
  EXPECT_EQ(said.find("[boot]", said.find("[boot]") + 1), std::string::npos) << "said once: " << said;
}

// The whole boot (without frame waits), natively and in the interpreter on
// the cartridge's bytes, from the reset vector to a point late in the boot: every register, all
// memory, the cycles and the master clock agree. Once with a blank save RAM
// (stopped inside its rebuild), once with a valid one (kept; stopped after
// the session words).
TEST_F(BootTest, TheWholeBootMatchesTheInterpreter) {
  without_frame_waits();
  auto blank = [&] { reset_state(); };
  const uint64_t rebuilding = native_marker_time(blank, kMarkSortStandings);
  EXPECT_TRUE(same_as_interpreter(row_call(kI_RESET, 2, rebuilding + 1, true), blank));
  auto valid = [&] {
    reset_state();
    for (int i = 0; i < 6; i++) {
      g_sram[2 * i] = uint8_t(kSignatureWords[i]);
      g_sram[2 * i + 1] = uint8_t(kSignatureWords[i] >> 8);
    }
    for (int i = 12; i < 0x2000; i++) g_sram[i] = uint8_t(i * 3);
  };
  const uint64_t session = native_marker_time(valid, kMarkMenuDraw);
  EXPECT_TRUE(same_as_interpreter(row_call(kI_RESET, 2, session + 1, true), valid));
  EXPECT_EQ(count(markers(), kMarkSetTrack), 0u);
}

}  // namespace
