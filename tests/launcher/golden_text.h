// Text files compared byte for byte with a golden file under
// tests/launcher/golden/. A missing golden file fails the test;
// CYCLOVANE_UPDATE_GOLDEN=1 writes it from the text, names it and fails the
// run, so a written file is always looked at before it is trusted.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/launcher/test_files.h"

inline void ExpectGoldenText(const std::string& actual, const std::string& name) {
  const std::string path = std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/" + name;
  const char* update = std::getenv("CYCLOVANE_UPDATE_GOLDEN");
  if (update && update[0] == '1') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileText(path, actual);
    ADD_FAILURE() << "wrote golden " << path << " (CYCLOVANE_UPDATE_GOLDEN=1); check it and run again without the switch";
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << "golden " << path << " is missing; CYCLOVANE_UPDATE_GOLDEN=1 writes it";
  EXPECT_EQ(actual, ReadFileText(path)) << "differs from " << path;
}
