// Trusted plugins, callbacks and the run-time hooks the emulation calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mod_hooks.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"

using namespace Velkor;

namespace {

// Each callback below appends here, so a test can check which functions ran and in what order. It
// is a global because the callbacks are plain function pointers with no context argument. Tests
// with several phases clear it between them, so each expectation covers one phase.
std::vector<std::string> g_log;
void entry_a() { g_log.push_back("a"); }
void entry_b() { g_log.push_back("b"); }
void tick() { g_log.push_back("tick"); }
void reset_cb() { g_log.push_back("reset"); }
// Numbers are logged in decimal, so address 0x2141 with value 0x42 reads "pass 8513 66". Returning
// 0 leaves the write unclaimed and lets the next filter see it.
int pass_filter(uint16_t address, uint8_t value) {
  g_log.push_back("pass " + std::to_string(address) + " " + std::to_string(value));
  return 0;
}
// Returning 1 claims the write, which ends the walk over the filters.
int claim_filter(uint16_t address, uint8_t value) {
  g_log.push_back("claim " + std::to_string(address) + " " + std::to_string(value));
  return 1;
}
// Registers from inside an activation, to show that what a plugin sets up there outlasts the
// activation's own clearing.
void plugin_sets_up() {
  g_log.push_back("plugin");
  snes_mod_register_frame_callback(tick);
  snes_mod_request_synthetic_sram_c(16384);
}

class ModPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_plugin_registry_for_tests();
    state() = Runtime{};
    g_log.clear();
  }
  void TearDown() override {
    reset_plugin_registry_for_tests();
    state() = Runtime{};
    // The hook table is global too; an empty one keeps this test's entries from reaching the next
    // test.
    mod_hooks_install(ModHooks{});
  }
  // Puts the plugins straight into the committed state, with no packages or manifests involved.
  // The initialized flag has to be set first, because activation does nothing without it.
  static void activate_with(std::vector<ResolvedPlugin> plugins) {
    state().initialized = true;
    state().committed.plugins = std::move(plugins);
    mod_runtime_activate_plugins();
  }
};

}  // namespace

TEST_F(ModPlugins, RegistrationRefusals) {
  EXPECT_EQ(snes_mod_register_activation_plugin("demo.one", entry_a), 1);
  EXPECT_EQ(snes_mod_register_activation_plugin("demo.one", entry_a), 1);
  // A name stays bound to its first function: repeating the same pair succeeds, another function
  // is refused and the entry is unchanged. The presentation call below follows the same rule.
  EXPECT_EQ(snes_mod_register_activation_plugin("demo.one", entry_b), 0);
  EXPECT_EQ(registered_plugins().at("demo.one").activation, &entry_a);
  EXPECT_EQ(snes_mod_register_presentation_plugin("demo.one", entry_b), 0);
  EXPECT_FALSE(registered_plugins().at("demo.one").presentation);
  EXPECT_EQ(snes_mod_register_presentation_plugin("demo.one", entry_a), 1);
  EXPECT_TRUE(registered_plugins().at("demo.one").presentation);
  EXPECT_EQ(snes_mod_register_activation_plugin("demo.one", entry_a), 1);
  EXPECT_TRUE(registered_plugins().at("demo.one").presentation);  // keeps its flag
  for (const char* bad : {"Demo", ".demo", "demo.", "", "a b"})
    EXPECT_EQ(snes_mod_register_activation_plugin(bad, entry_a), 0) << bad;
  EXPECT_EQ(snes_mod_register_activation_plugin(nullptr, entry_a), 0);
  EXPECT_EQ(snes_mod_register_activation_plugin("demo.two", nullptr), 0);
  EXPECT_EQ(registered_plugins().size(), 1u);
  EXPECT_EQ(snes_mod_register_frame_callback(nullptr), 0);
  EXPECT_EQ(snes_mod_register_reset_callback(nullptr), 0);
  EXPECT_EQ(snes_mod_register_apu_write_callback(nullptr), 0);
}

TEST_F(ModPlugins, SyntheticSaveRamSizes) {
  struct Case {
    uint32_t size;
    // 1536 lies between the accepted ends but is not a power of two; 512 and 262144 are powers of
    // two just outside them.
    int accepted;
  } first[] = {{1024, 1}, {131072, 1}, {1536, 0}, {262144, 0}, {512, 0}, {0, 0}};
  for (const Case& c : first) {
    // An accepted size sticks, so without this reset 131072 would be refused after 1024.
    reset_plugin_registry_for_tests();
    EXPECT_EQ(snes_mod_request_synthetic_sram_c(c.size), c.accepted) << c.size;
    EXPECT_EQ(snes_mod_runtime_synthetic_sram_size_c(), c.accepted ? c.size : 0u) << c.size;
  }
  reset_plugin_registry_for_tests();
  EXPECT_EQ(snes_mod_request_synthetic_sram_c(8192), 1);
  EXPECT_EQ(snes_mod_request_synthetic_sram_c(16384), 0);
  EXPECT_EQ(snes_mod_request_synthetic_sram_c(8192), 1);
  EXPECT_EQ(snes_mod_runtime_synthetic_sram_size_c(), 8192u);
  // Activating, even with no plugins, drops the earlier request, so a different size can be
  // accepted afterwards.
  activate_with({});
  EXPECT_EQ(snes_mod_runtime_synthetic_sram_size_c(), 0u);
  EXPECT_EQ(snes_mod_request_synthetic_sram_c(16384), 1);
}

TEST_F(ModPlugins, FiltersRunInOrderUntilOneClaims) {
  uint8_t value = 0x42;
  EXPECT_FALSE(snes_mod_runtime_filter_apu_write_c(0x2140, &value));  // nothing registered
  snes_mod_register_apu_write_callback(pass_filter);
  snes_mod_register_apu_write_callback(claim_filter);
  snes_mod_register_apu_write_callback(pass_filter);  // already listed
  EXPECT_TRUE(snes_mod_runtime_filter_apu_write_c(0x2141, &value));
  // Filters receive the byte by value, so a claimed write still leaves the caller's variable as it
  // was.
  EXPECT_EQ(value, 0x42);
  EXPECT_EQ(g_log, (std::vector<std::string>{"pass 8513 66", "claim 8513 66"}));

  reset_plugin_registry_for_tests();
  g_log.clear();
  snes_mod_register_apu_write_callback(claim_filter);
  snes_mod_register_apu_write_callback(pass_filter);
  EXPECT_TRUE(snes_mod_runtime_filter_apu_write_c(0x2140, &value));
  EXPECT_EQ(g_log, (std::vector<std::string>{"claim 8512 66"}));
  // A null value pointer returns false before any claim counts, although claim_filter is
  // registered.
  EXPECT_FALSE(snes_mod_runtime_filter_apu_write_c(0x2140, nullptr));
}

TEST_F(ModPlugins, OneCallPerDuplicateFrameCallback) {
  EXPECT_EQ(snes_mod_register_frame_callback(tick), 1);
  EXPECT_EQ(snes_mod_register_frame_callback(tick), 1);
  // Two ticks with one entry each; a second entry for the same function would log four.
  snes_mod_runtime_frame_tick_c();
  snes_mod_runtime_frame_tick_c();
  EXPECT_EQ(g_log, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(ModPlugins, ActivationResetsCallbacksThenRunsResetsAndPlugins) {
  snes_mod_register_frame_callback(tick);
  snes_mod_register_apu_write_callback(claim_filter);
  snes_mod_register_reset_callback(reset_cb);
  snes_mod_register_reset_callback(reset_cb);

  // Before initialisation nothing happens.
  state().committed.plugins = {ResolvedPlugin{"p", "pkg", "f", plugin_sets_up}};
  // SetUp left the initialized flag false, so neither the reset callback nor the committed plugin
  // runs.
  mod_runtime_activate_plugins();
  EXPECT_TRUE(g_log.empty());

  activate_with({ResolvedPlugin{"a.plugin", "pkg", "f", entry_a}, ResolvedPlugin{"null", "pkg", "f", nullptr},
                 ResolvedPlugin{"p", "pkg", "g", plugin_sets_up}});
  // The reset callback, registered twice, runs once and before the plugins, which follow in list
  // order; the null entry is skipped.
  EXPECT_EQ(g_log, (std::vector<std::string>{"reset", "a", "plugin"}));
  g_log.clear();
  uint8_t value = 1;
  EXPECT_FALSE(snes_mod_runtime_filter_apu_write_c(0x2140, &value));  // the filter went with the activation
  snes_mod_runtime_frame_tick_c();
  EXPECT_EQ(g_log, (std::vector<std::string>{"tick"}));  // re-registered by the plugin
  // Old callbacks and the old size must be cleared before the plugins run, or this request and the
  // plugin's tick would be lost.
  EXPECT_EQ(snes_mod_runtime_synthetic_sram_size_c(), 16384u);
  // The machine and the runtime reach the same answers through the hook table.
  EXPECT_EQ(g_mod_hooks.synthetic_sram_size(), 16384u);
  g_log.clear();
  g_mod_hooks.frame_tick();
  EXPECT_EQ(g_log, (std::vector<std::string>{"tick"}));
  // The reset callbacks and the plugin registry stay for the next activation.
  g_log.clear();
  activate_with({});
  EXPECT_EQ(g_log, (std::vector<std::string>{"reset"}));
}
