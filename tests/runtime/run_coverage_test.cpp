// Coverage capture end to end on the real machine: a native routine that
// jumps into code without native entries, which calls a routine in work RAM,
// leaves a manifest that parses, with those rows, the routine's bytes and the
// interpreted instructions' costs.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/tier2_capture.h"
#include "runtime/recomp_kit.h"
#include "runtime/tier2_rows.h"
#include "tests/runtime/run_fixture.h"

namespace {

using namespace kit;
namespace fs = std::filesystem;

// $00:9300 (M1X1): a jump whose target ($8700) has no native code.
RoutineResult JumpsIntoAGap(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9300, 5, 24, 18);
  return k.jump_interp(0x9300, 0x008700);
}
KIT_ENTRY(JumpsIntoAGap_M1X1, 0x9300, JumpsIntoAGap)

const DispatchEntry kTable[] = {{0x009300, {nullptr, nullptr, nullptr, JumpsIntoAGap_M1X1}, 0}};

class RunCoverageTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    dir_ = fs::path(::testing::TempDir()) / "run_coverage";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setenv("VELKOR_TIER2_MANIFEST", (dir_ / "run.json").c_str(), 1);
    tier2_capture_reset_switches();
    tier2_capture_configure(0, -1, 1);
  }
  void TearDown() override {
    testing::internal::CaptureStderr();
    tier2_capture_configure(0, -1, 0);
    Tier2CoverageReset();
    tier2_capture_set_identity("", "", "", "");
    testing::internal::GetCapturedStderr();
    tier2_capture_reset_switches();
    unsetenv("VELKOR_TIER2_MANIFEST");
    fs::remove_all(dir_);
    RunTest::TearDown();
  }
  fs::path dir_;
};

TEST_F(RunCoverageTest, AGapAndAWorkRamRoutineReachTheManifest) {
  testing::internal::CaptureStderr();
  boot(rom_with({{0x008600, "jsr $9300 \n rts"}, {0x008700, "jsl $7E0100 \n rts"}}));
  cpu_select_program(kTable, 1, nullptr, 0);
  widths(true, true);
  // $7E:0100: LDA #$12 : RTL.
  g_ram[0x0100] = 0xA9;
  g_ram[0x0101] = 0x12;
  g_ram[0x0102] = 0x6B;
  s->S = 0x1F00;
  g_ram[s->S--] = 0xFE;  // the return address of a JSR from $00:FF00
  g_ram[s->S--] = 0xFE;
  EXPECT_EQ(interp_bridge_run(s, 0x008600), 1u);
  EXPECT_EQ(s->A & 0xFF, 0x12);
  Tier2CoverageWriteDefaultManifest("runtest");
  testing::internal::GetCapturedStderr();

  std::ifstream in(dir_ / "run.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json m = nlohmann::json::parse(text.str());  // throws when it does not parse
  EXPECT_EQ(m["checkpoint_complete"], true);
  EXPECT_EQ(m["identity"]["module_id"], "main");

  bool gap = false, call = false;
  for (const auto& row : m["discoveries"]) {
    if (row["target_pc24"] == "0x008700") gap = true;
    if (row["target_pc24"] == "0x7E0100" && row["site_kind"] == "call_gap") {
      call = true;
      EXPECT_EQ(row["site_pc24"], "0x008700");
      EXPECT_EQ(row["entry_mx"], "M1X1");
    }
  }
  EXPECT_TRUE(gap) << m["discoveries"].dump();
  EXPECT_TRUE(call) << m["discoveries"].dump();

  ASSERT_EQ(m["ram_routines"].size(), 1u);
  const auto& note = m["ram_routines"][0];
  EXPECT_EQ(note["entry_pc24"], "0x7E0100");
  EXPECT_EQ(note["first_caller"], "0x008700");
  EXPECT_EQ(note["bytes"].get<std::string>().substr(0, 6), "A9126B");
  EXPECT_EQ(note["bytes"].get<std::string>().size(), 1024u);

  bool costed = false;
  for (const auto& cost : m["costs"])
    if (cost["target_pc24"] == "0x7E0100") costed = cost["interpreted_instructions"] == 1;
  EXPECT_TRUE(costed) << m["costs"].dump();
}

}  // namespace
