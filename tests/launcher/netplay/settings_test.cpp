// The online-play network settings file: what a read takes from it (keys,
// empty values, long lines, carriage returns), the three lines a save
// writes, and a save that cannot be put in place keeping the old file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs in a scratch working directory, where the file lives.
class NetworkSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.path());
    std::strcpy(m_->host_address, "Detecting...");
    std::strcpy(m_->host_port, "7777");
  }
  void TearDown() override { fs::current_path(old_); }
  void File(const std::string& text) {
    fs::create_directories("saves/netplay");
    WriteFileText("saves/netplay/network settings", text);
  }

  TempDir dir_;
  fs::path old_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(NetworkSettings, ReadTakesKnownKeysAndSkipsEmptyValues) {
  EXPECT_FALSE(np_read_network_settings(m_.get())) << "no file";
  EXPECT_FALSE(np_read_network_settings(nullptr));
  EXPECT_STREQ(m_->host_address, "Detecting...");

  File("# notes\nlobby_url=lobby.example.net:7000\r\npreferred_ip=\nPreferred_port=9000\nno equals sign\n"
       "preferred_port=7800\nother=1\n");
  EXPECT_TRUE(np_read_network_settings(m_.get()));
  EXPECT_STREQ(m_->lobby_address, "lobby.example.net:7000") << "cut at the carriage return";
  EXPECT_STREQ(m_->host_address, "Detecting...") << "an empty value changes nothing";
  EXPECT_STREQ(m_->preferred_address, "");
  EXPECT_STREQ(m_->host_port, "7800") << "keys are compared exactly";

  File("preferred_ip=192.168.1.20\n");
  EXPECT_TRUE(np_read_network_settings(m_.get()));
  EXPECT_STREQ(m_->host_address, "192.168.1.20");
  EXPECT_STREQ(m_->preferred_address, "192.168.1.20");
}

// A line of "lobby_url=" and 400 characters: the line is read to its 319th
// character and the address keeps 255 of them; the rest of the line is not
// read as a line of its own.
TEST_F(NetworkSettings, LongLineIsCut) {
  // The tail past the 319th character would read as a port line.
  const std::string value = std::string(309, 'a') + "preferred_port=1" + std::string(75, 'b');
  File("preferred_port=7900\nlobby_url=" + value + "\n");
  EXPECT_TRUE(np_read_network_settings(m_.get()));
  EXPECT_EQ(std::string(m_->lobby_address), value.substr(0, 255));
  EXPECT_STREQ(m_->host_port, "7900");

  File("lobby_url=" + std::string(400, 'c') + "\n");
  EXPECT_TRUE(np_read_network_settings(m_.get()));
  EXPECT_EQ(std::string(m_->lobby_address), std::string(255, 'c'));
}

TEST_F(NetworkSettings, SaveWritesThreeLines) {
  np_save_network_settings(nullptr);
  EXPECT_FALSE(fs::exists("saves"));
  std::strcpy(m_->lobby_address, "lobby.example.net:7000");
  std::strcpy(m_->host_address, "10.0.0.5");
  std::strcpy(m_->host_port, "7777");
  np_save_network_settings(m_.get());
  ExpectGoldenText(ReadFileText("saves/netplay/network settings"), "netplay/network_settings_host.txt");
  std::strcpy(m_->preferred_address, "192.168.1.20");
  np_save_network_settings(m_.get());
  ExpectGoldenText(ReadFileText("saves/netplay/network settings"), "netplay/network_settings_preferred.txt");

  // Read back, the file gives the same fields.
  auto other = MakeModel();
  EXPECT_TRUE(np_read_network_settings(other.get()));
  EXPECT_STREQ(other->lobby_address, "lobby.example.net:7000");
  EXPECT_STREQ(other->host_address, "192.168.1.20");
  EXPECT_STREQ(other->host_port, "7777");
}

// A save whose new file cannot be put in place (its temporary name is taken
// by a folder) keeps the old file whole and reports nothing.
TEST_F(NetworkSettings, FailedSaveKeepsTheOldFile) {
  const std::string before = "lobby_url=old.example.net\npreferred_ip=10.0.0.1\npreferred_port=7000\n";
  File(before);
  fs::create_directories("saves/netplay/network settings.tmp");
  std::strcpy(m_->lobby_address, "new.example.net");
  testing::internal::CaptureStderr();
  np_save_network_settings(m_.get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadFileText("saves/netplay/network settings"), before);
}

}  // namespace
