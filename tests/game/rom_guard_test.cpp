// The ROM guard on the game's own routines: a cartridge laid from every
// listing leaves every routine native; a byte changed inside one routine
// withdraws that routine alone, whose calls then run the ROM's bytes in the
// interpreter; a byte outside every listing withdraws nothing.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/math/division.h"
#include "game/memory_map.h"
#include "runtime/program_module.h"
#include "runtime/rom_guard.h"
#include "runtime/routine_kit.h"
#include "tests/support/game_fixture.h"

extern ProgramModule g_program_module;

namespace {

class RomGuardTest : public GameTest {
 protected:
  // Every guarded family's listing, as the cartridge's bytes.
  void lay_every_listing() {
    for (uint32_t i = 0; i < g_program_module.rom_guard_count; i++) code(*g_program_module.rom_guards[i]->listing);
  }
  // The routine of that name, from the guard's data.
  static const RomGuardRoutine& routine(const std::string& name) {
    for (uint32_t f = 0; f < g_program_module.rom_guard_count; f++) {
      const RomGuardFamily& family = *g_program_module.rom_guards[f];
      for (uint32_t r = 0; r < family.routine_count; r++)
        if (name == family.routines[r].name) return family.routines[r];
    }
    throw std::runtime_error("no guarded routine " + name);
  }
  // Runs the guard; returns the routines it withdrew and what it said.
  std::set<std::string> guard(std::string* said = nullptr) {
    testing::internal::CaptureStderr();
    snes_program_module_guard_rom(&g_program_module, false);
    const std::string err = testing::internal::GetCapturedStderr();
    if (said) *said = err;
    std::set<std::string> names;
    for (const std::string& line : snes_program_module_guard_lines())
      if (line.find(" differs from the ROM") != std::string::npos) names.insert(line.substr(8, line.find(' ', 8) - 8));
    return names;
  }
  void TearDown() override {
    kit_set_withdrawn_rows({});
    GameTest::TearDown();
  }
};

TEST_F(RomGuardTest, ACartridgeLaidFromTheListingsKeepsEveryRoutineNative) {
  ASSERT_GT(g_program_module.rom_guard_count, 50u);
  lay_every_listing();
  boot();
  std::string said;
  EXPECT_EQ(guard(&said), std::set<std::string>{});
  EXPECT_EQ(said, "") << "nothing withdrawn, nothing said";
  EXPECT_EQ(g_hot_path.kit_withdrawn_count, 0u);
  ASSERT_EQ(snes_program_module_guard_lines().size(), 1u);
  const std::string& summary = snes_program_module_guard_lines()[0];
  EXPECT_NE(summary.find(" routines checked, 0 withdrawn, "), std::string::npos) << summary;
}

TEST_F(RomGuardTest, AChangedByteWithdrawsItsRoutineAloneAndTheInterpreterRunsTheRomBytes) {
  // The divisor's operand fetch in Math_Div16, changed: both copies (bank
  // $00 and its FastROM mirror hold the same bytes) go to the interpreter.
  const RomGuardRoutine& div16 = routine("Math_Div16");
  const uint32_t changed = div16.spans[0].addr24 + 1;
  lay_every_listing();
  const std::vector<uint8_t> image = rom().build();
  rom().put8(changed, uint8_t(image[rom().file_offset(changed)] ^ 0x01));
  boot();
  std::string said;
  EXPECT_EQ(guard(&said), std::set<std::string>{"Math_Div16"});
  EXPECT_NE(said.find("[guard] Math_Div16 $00:971D differs from the ROM in 1 byte (first at $00:971E); it runs in "
                      "the interpreter\n"),
            std::string::npos)
      << said;
  EXPECT_TRUE(kit_row_withdrawn(0x00971D));
  EXPECT_TRUE(kit_row_withdrawn(0x80971D));
  EXPECT_FALSE(kit_row_withdrawn(0x009701));
  EXPECT_EQ(cpu_dispatch_find_row(0x00971D)->variant[0], nullptr);
  EXPECT_NE(cpu_dispatch_find_row(0x009701)->variant[0], nullptr);

  // Called natively, the withdrawn routine hands the call to the
  // interpreter at its address, and ends as the interpreter ends on the
  // changed bytes.
  const auto prepare = [&] {
    guard();
    widths(false, false);
    cpu().A = 7;
    cpu().X = 1000;
    cpu().DB = 0x00;
  };
  boot();
  prepare();
  run(row_call(kMath_Div16));
  ASSERT_FALSE(fallbacks().empty()) << "the native entry ran its body";
  EXPECT_EQ(fallbacks()[0].target, 0x00971Du);
  EXPECT_TRUE(differential(row_call(kMath_Div16), prepare));
}

TEST_F(RomGuardTest, AByteOutsideEveryListingWithdrawsNothing) {
  lay_every_listing();
  // The first byte of bank $00's ROM half that no listing lays.
  uint32_t unlaid = 0x008000;
  for (bool laid = true; laid; unlaid++) {
    laid = false;
    for (uint32_t f = 0; f < g_program_module.rom_guard_count; f++) {
      const KitListing& l = *g_program_module.rom_guards[f]->listing;
      for (uint32_t s = 0; s < l.segment_count; s++)
        laid |= unlaid >= l.segments[s].origin && unlaid - l.segments[s].origin < l.segments[s].size;
    }
    if (!laid) break;
  }
  ASSERT_LT(unlaid, 0x00FFC0u);
  rom().put8(unlaid, 0x5A);
  boot();
  EXPECT_EQ(guard(), std::set<std::string>{});
}

TEST_F(RomGuardTest, ACartridgeOfOtherBytesSaysTheFirstWithdrawalsAndCountsTheRest) {
  // No listing laid: every routine copy differs. Standard error names the
  // first sixteen and counts the rest; the guard's lines keep every one.
  boot();
  std::string said;
  const std::set<std::string> names = guard(&said);
  const std::vector<std::string>& lines = snes_program_module_guard_lines();
  ASSERT_GT(lines.size(), 100u);
  const size_t withdrawn = lines.size() - 1;
  EXPECT_GT(names.size(), 50u);
  std::string expected;
  for (size_t i = 0; i < 16; i++) expected += lines[i] + "\n";
  expected += "[guard] " + std::to_string(withdrawn - 16) +
              " more routine copies differ from the ROM; they run in the interpreter\n" + lines.back() + "\n";
  EXPECT_EQ(said, expected);
  EXPECT_NE(lines.back().find(" withdrawn, "), std::string::npos) << lines.back();
}

}  // namespace
