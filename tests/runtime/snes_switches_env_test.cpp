// The machine's switches read from the environment: each variable's rule
// (set, "0", empty, numbers) as one table over a fake environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/snes_switches_env.h"

namespace {

// Backs both helpers below: read fills it and fake_lookup hands out pointers into its strings, so
// the map has to stay unchanged while the switches are being parsed.
std::map<std::string, std::string> g_env;

// A missing name gives null while a variable set to nothing gives a pointer to an empty string.
// The table depends on that difference: an empty VELKOR_AUDIO_SHADOW turns its switch on, an
// absent one leaves it off.
const char* fake_lookup(const char* name) {
  const auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

// Replaces the whole map, so no variable carries over from an earlier case.
SnesSwitches read(std::map<std::string, std::string> env) {
  g_env = std::move(env);
  return snes_switches_from_environment(fake_lookup);
}

TEST(SnesSwitchesEnvironment, NothingSetIsThePlainMachine) {
  const SnesSwitches s = read({});
  const SnesSwitches plain;
  EXPECT_FALSE(s.audio_shadow || s.spc_trace || s.dsp1_timing_trace || s.sdd1_debug || s.mmc_map || s.reg_trace ||
               s.dma_debug || s.ws_ylog);
  EXPECT_TRUE(s.ws_obj_edge_clip);
  // For both numbers -1 means no value was given; the table below expects the same -1 for text
  // that is refused, such as "bg1", "12px" or "-3".
  EXPECT_EQ(s.layer_mask, -1);
  EXPECT_EQ(s.ws_extra, -1);
  EXPECT_TRUE(s.msu1.empty() && s.cx4_rom.empty() && s.dsp1_rom.empty());
  EXPECT_EQ(s.ws_obj_edge_clip, plain.ws_obj_edge_clip);
}

TEST(SnesSwitchesEnvironment, EachVariablesRule) {
  struct Case {
    const char* name;
    const char* value;
    // A plain function pointer, so the lambdas in the table cannot capture and judge only the
    // record they are passed.
    bool (*check)(const SnesSwitches&);
  };
  // The on/off rules differ by variable, so one row does not predict another: "0" turns
  // VELKOR_MMC_MAP off but VELKOR_DMA_DEBUG on, and an empty value turns VELKOR_SPC_TRACE on but
  // leaves VELKOR_REG_TRACE off.
  const Case cases[] = {
      {"VELKOR_AUDIO_SHADOW", "1", [](const SnesSwitches& s) { return s.audio_shadow; }},
      {"VELKOR_AUDIO_SHADOW", "", [](const SnesSwitches& s) { return s.audio_shadow; }},
      {"VELKOR_AUDIO_SHADOW", "0", [](const SnesSwitches& s) { return !s.audio_shadow; }},
      {"VELKOR_SPC_TRACE", "", [](const SnesSwitches& s) { return s.spc_trace; }},
      {"VELKOR_REG_TRACE", "yes", [](const SnesSwitches& s) { return s.reg_trace; }},
      {"VELKOR_REG_TRACE", "", [](const SnesSwitches& s) { return !s.reg_trace; }},
      {"VELKOR_REG_TRACE", "0", [](const SnesSwitches& s) { return !s.reg_trace; }},
      {"VELKOR_DMA_DEBUG", "0", [](const SnesSwitches& s) { return s.dma_debug; }},
      {"VELKOR_SDD1_DEBUG", "", [](const SnesSwitches& s) { return s.sdd1_debug; }},
      {"VELKOR_MMC_MAP", "", [](const SnesSwitches& s) { return s.mmc_map; }},
      {"VELKOR_MMC_MAP", "0", [](const SnesSwitches& s) { return !s.mmc_map; }},
      {"VELKOR_DSP1_TIMING_TRACE", "1", [](const SnesSwitches& s) { return s.dsp1_timing_trace; }},
      {"VELKOR_DSP1_TIMING_TRACE", "yes", [](const SnesSwitches& s) { return !s.dsp1_timing_trace; }},
      {"VELKOR_WS_YLOG", "1", [](const SnesSwitches& s) { return s.ws_ylog; }},
      {"VELKOR_WS_YLOG", "2", [](const SnesSwitches& s) { return !s.ws_ylog; }},
      {"VELKOR_WS_OBJ_EDGE_CLIP", "0", [](const SnesSwitches& s) { return !s.ws_obj_edge_clip; }},
      {"VELKOR_WS_OBJ_EDGE_CLIP", "off", [](const SnesSwitches& s) { return s.ws_obj_edge_clip; }},
      {"VELKOR_LAYER_MASK", "0x13", [](const SnesSwitches& s) { return s.layer_mask == 0x13; }},
      {"VELKOR_LAYER_MASK", "7", [](const SnesSwitches& s) { return s.layer_mask == 7; }},
      {"VELKOR_LAYER_MASK", "bg1", [](const SnesSwitches& s) { return s.layer_mask == -1; }},
      {"VELKOR_WS_EXTRA", "64", [](const SnesSwitches& s) { return s.ws_extra == 64; }},
      {"VELKOR_WS_EXTRA", "-3", [](const SnesSwitches& s) { return s.ws_extra == -1; }},
      {"VELKOR_WS_EXTRA", "12px", [](const SnesSwitches& s) { return s.ws_extra == -1; }},
      {"VELKOR_MSU1", "auto", [](const SnesSwitches& s) { return s.msu1 == "auto"; }},
      {"VELKOR_MSU1", "/packs/game", [](const SnesSwitches& s) { return s.msu1 == "/packs/game"; }},
      {"VELKOR_CX4_ROM", "cx4.bin", [](const SnesSwitches& s) { return s.cx4_rom == "cx4.bin"; }},
      {"VELKOR_DSP1_ROM", "dsp.bin", [](const SnesSwitches& s) { return s.dsp1_rom == "dsp.bin"; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.check(read({{c.name, c.value}}))) << c.name << "=\"" << c.value << "\"";
}

// The machine takes the environment each time it is set up, so a variable
// set after an earlier set-up (the mod runtime's MSU-1 pack) reaches it.
TEST(SnesSwitchesEnvironment, TakingTheEnvironmentReplacesTheRecord) {
  g_snes_switches = SnesSwitches{};
  // A leftover that the environment does not back; it must be gone afterwards, which shows the
  // record is replaced and not merged.
  g_snes_switches.reg_trace = true;
  // This test uses the real process environment, not the fake map; the final 1 overwrites a value
  // already there.
  setenv("VELKOR_MSU1", "/packs/later", 1);
  unsetenv("VELKOR_REG_TRACE");
  snes_switches_take_environment();
  // Removed before the checks, so the path must survive in the record without the variable.
  unsetenv("VELKOR_MSU1");
  EXPECT_EQ(snes_switches().msu1, "/packs/later");
  EXPECT_FALSE(snes_switches().reg_trace);
  // The record is global to the process, so later tests get the defaults back.
  g_snes_switches = SnesSwitches{};
}

}  // namespace
