// The runtime's diagnostic switches: one record taken from the environment
// at the first look and again after it is marked unread; docs/SWITCHES.md lists
// every switch, and no runtime file but the two readers asks the
// environment itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/runtime_switches.h"

namespace {

std::map<std::string, std::string> g_env;

const char* fake_lookup(const char* name) {
  const auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RuntimeSwitchesTest, TheRecordHoldsTheTextsAsTakenUntilMarkedUnread) {
  g_env = {{"VELKOR_PHASE_MS", ""},
           {"VELKOR_INTERP_STEP_CAP", "5000"},
           {"SNES_MULTITAP", "both"},
           {"MULTITAP", "off"},
           {"VELKOR_SNES_MULTITAP", "off"}};
  runtime_switches_read(fake_lookup);
  // Set but empty stays distinguishable from unset; the value is the text.
  ASSERT_NE(runtime_switch(RuntimeSwitch::kPhaseMs), nullptr);
  EXPECT_STREQ(runtime_switch(RuntimeSwitch::kPhaseMs), "");
  EXPECT_STREQ(runtime_switch(RuntimeSwitch::kInterpStepCap), "5000");
  EXPECT_STREQ(runtime_switch(RuntimeSwitch::kMultitap), "both");  // its own name, no VELKOR_
  EXPECT_EQ(runtime_switch(RuntimeSwitch::kFps), nullptr);

  // The environment is not asked again until the record is marked unread.
  setenv("VELKOR_FPS", "1", 1);
  EXPECT_EQ(runtime_switch(RuntimeSwitch::kFps), nullptr);
  runtime_switches_mark_unread();
  EXPECT_STREQ(runtime_switch(RuntimeSwitch::kFps), "1");
  EXPECT_EQ(runtime_switch(RuntimeSwitch::kPhaseMs), nullptr);
  unsetenv("VELKOR_FPS");
  runtime_switches_mark_unread();
  EXPECT_EQ(runtime_switch(RuntimeSwitch::kFps), nullptr);
}

TEST(RuntimeSwitchesTest, EveryNameIsOneVariable) {
  std::map<std::string, int> seen;
  for (int i = 0; i < kRuntimeSwitchCount; i++) {
    const std::string variable = runtime_switch_variable(RuntimeSwitch(i));
    EXPECT_EQ(variable.rfind(std::strncmp(kRuntimeSwitchList[i].name, "SNES_", 5) ? "VELKOR_" : "SNES_", 0), 0u)
        << variable;
    EXPECT_EQ(seen[variable]++, 0) << variable << " twice";
    EXPECT_GT(std::strlen(kRuntimeSwitchList[i].effect), 0u) << variable;
  }
  EXPECT_STREQ(runtime_switch_variable(RuntimeSwitch::kLleInterpTargetFile), "VELKOR_LLE_INTERP_TARGET_FILE");
}

// The table of runtime switches in docs/SWITCHES.md names every switch of
// the record.
TEST(RuntimeSwitchesTest, TheSwitchesDocumentListsEverySwitch) {
  const std::string readme = read_file(std::string(CYCLOVANE_SOURCE_DIR) + "/docs/SWITCHES.md");
  ASSERT_FALSE(readme.empty()) << "docs/SWITCHES.md";
  const size_t section = readme.find("## Runtime switches");
  ASSERT_NE(section, std::string::npos);
  const size_t end = readme.find("\n## ", section + 1);
  const std::string table = readme.substr(section, end == std::string::npos ? std::string::npos : end - section);
  for (int i = 0; i < kRuntimeSwitchCount; i++) {
    const std::string variable = runtime_switch_variable(RuntimeSwitch(i));
    EXPECT_NE(table.find("`" + variable + "`"), std::string::npos) << variable;
  }
}

// A switch read where it acts would bypass the record: only the machine's
// switch reader and the record itself may ask the environment.
TEST(RuntimeSwitchesTest, NoRuntimeFileButTheReadersAsksTheEnvironment) {
  const std::filesystem::path dir = std::filesystem::path(CYCLOVANE_SOURCE_DIR) / "runtime";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "snes_switches_env.cpp" || name == "runtime_switches.cpp") continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    files++;
    const std::string text = read_file(entry.path());
    EXPECT_EQ(text.find("getenv("), std::string::npos) << name;
  }
  EXPECT_GT(files, 20);
}

}  // namespace
