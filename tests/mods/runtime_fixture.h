// The start-up, commit and provider tests: a mods directory of their own,
// manifests written from small pieces, and every process-wide piece of the
// mod runtime (record, variant registry, capture switches, VELKOR_MSU1)
// put back before and after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/snes_variant_registry.h"
#include "base/tier2_capture.h"
#include "mods/mod_plugins.h"
#include "mods/mod_runtime.h"
#include "mods/state_file.h"
#include "mod_fixture.h"

namespace modtest {

// Package keys and one target; `tables` follows (features, options, ...).
inline std::string package_text(const std::string& id, const std::string& version, const std::string& tables,
                                const std::string& rom_sha = kRomSha, const std::string& name = "Demo") {
  return "format_version = 1\nid = \"" + id + "\"\nversion = \"" + version + "\"\nname = \"" + name +
         "\"\nauthor = \"Tester\"\n\n[[target]]\ngame_id = \"cyclovane\"\nrom_sha256 = \"" + rom_sha + "\"\n\n" +
         tables;
}

inline std::string feature_table(const std::string& id, bool default_enabled = false) {
  return "[[feature]]\nid = \"" + id + "\"\nname = \"Feature " + id + "\"\ndefault_enabled = " +
         (default_enabled ? "true" : "false") + "\n\n";
}

// A resource of `feature`; required unless said otherwise.
inline std::string resource_table(const std::string& feature, const std::string& id, const std::string& extra = {}) {
  return "[[resource]]\nfeature = \"" + feature + "\"\nid = \"" + id + "\"\nlabel = \"Resource " + id + "\"\n" +
         extra + "\n";
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    Velkor::state() = Velkor::Runtime{};
    Velkor::reset_plugin_registry_for_tests();
    Velkor::set_state_rename_function(nullptr);
    snes_variant_registry_reset();
    tier2_capture_reset_switches();
    unsetenv("VELKOR_MSU1");
  }

  fs::path mods() const { return tmp_ / "mods"; }
  fs::path dir() const { return tmp_.path(); }
  fs::path add(const std::string& id, const std::string& version, const std::string& text) {
    return install(mods(), id, version, text);
  }
  bool start(const std::string& sha = kRomSha) {
    return snes_mod_runtime_initialize_c(mods().c_str(), kGame, sha.c_str()) == 1;
  }
  std::string error() const { return snes_mod_runtime_last_error_c(); }
  // A file of its own under the test folder.
  std::string file(const std::string& name, const std::string& bytes = "data") {
    write_text(tmp_ / name, bytes);
    return (tmp_ / name).string();
  }

 private:
  TempDir tmp_;
};

}  // namespace modtest
