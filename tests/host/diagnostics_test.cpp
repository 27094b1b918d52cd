// The host's diagnostics on the real runtime (the runtime tests' synthetic
// ROM, tests/runtime/frame_fixture.h): frame dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/host_services.h"
#include "host/framedump.h"
#include "host/snes_runahead.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

class FrameDumps : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char* name : {"VELKOR_FRAMEDUMP_START", "VELKOR_FRAMEDUMP_END", "VELKOR_FRAMEDUMP_PIXELS",
                             "VELKOR_FRAMEDUMP_VIDEO"})
      unsetenv(name);
    dump_ = temp_path("dump");
  }
  void TearDown() override {
    g_framedump_callback = nullptr;
    FrameTest::TearDown();
  }
  std::string File(uint32_t frame, const char* suffix) const {
    char name[64];
    snprintf(name, sizeof name, "/frame_%06u%s", frame, suffix);
    return dump_ + name;
  }
  std::vector<uint32_t> FramesWith(const char* suffix) const {
    std::vector<uint32_t> frames;
    for (const auto& e : fs::directory_iterator(dump_)) {
      const std::string n = e.path().filename().string();
      if (n.size() == 12 + strlen(suffix) && n.compare(12, std::string::npos, suffix) == 0)
        frames.push_back(uint32_t(std::stoul(n.substr(6, 6))));
    }
    std::sort(frames.begin(), frames.end());
    return frames;
  }
  std::string dump_;
};

TEST_F(FrameDumps, RangeRecordsAndTheirChecksums) {
  setenv("VELKOR_FRAMEDUMP_START", "0x10", 1);
  setenv("VELKOR_FRAMEDUMP_END", "20", 1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "framedump: writing to '" + dump_ + "' frames 16..20\n");
  EXPECT_EQ(g_framedump_callback, framedump_callback);
  std::vector<uint8_t> zero(kWorkRamSize, 0);
  framedump_callback(16, zero.data());
  EXPECT_EQ(Read(File(16, ".json")),
            "{\n  \"frame\": 16,\n  \"wram_size\": 131072,\n  \"crc32_wram\": \"0x7EE8CDCD\"\n}\n");
  EXPECT_EQ(Read(File(16, "_wram.bin")).size(), 131072u);
  // The runtime's callback during real frames: frames 16 to 20 only, and
  // every record's CRC is its work-RAM file's.
  run_frames(30);
  EXPECT_EQ(FramesWith(".json"), (std::vector<uint32_t>{16, 17, 18, 19, 20}));
  EXPECT_EQ(FramesWith("_wram.bin"), (std::vector<uint32_t>{16, 17, 18, 19, 20}));
  for (uint32_t f = 16; f <= 20; f++) {
    const std::string wram = Read(File(f, "_wram.bin"));
    char crc[32];
    snprintf(crc, sizeof crc, "0x%08X", crc32_compute(wram.data(), wram.size()));
    EXPECT_NE(Read(File(f, ".json")).find(crc), std::string::npos) << f;
  }
  EXPECT_TRUE(FramesWith(".bmp").empty());  // no pixels asked for
}

TEST_F(FrameDumps, PicturesAndVideoMemory) {
  setenv("VELKOR_FRAMEDUMP_PIXELS", "1", 1);
  setenv("VELKOR_FRAMEDUMP_VIDEO", "yes", 1);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str()));
  testing::internal::GetCapturedStderr();
  std::vector<uint32_t> pic(300 * 224);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = 0x80000000u | uint32_t(i);
  FrameDump_Present(3, pic.data(), 300 * 4, 256, 224);  // a pitch wider than the picture
  FrameDump_Ppu(3, g_ppu);
  const std::string bmp = Read(File(3, ".bmp"));
  ASSERT_EQ(bmp.size(), 229430u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), 229430u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 18), 256u);
  EXPECT_EQ(int32_t(Le32(bmp, 22)), -224);
  EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 32u);
  EXPECT_EQ(Le32(bmp, 54), pic[0]);
  EXPECT_EQ(Le32(bmp, 54 + 4 * 256), pic[300]);  // second row, top to bottom
  EXPECT_FALSE(fs::exists(File(3, "_vram.bin"))) << "VIDEO must be exactly 1";
  // Refused pictures.
  FrameDump_Present(4, pic.data(), 256 * 4 - 1, 256, 224);
  FrameDump_Present(5, pic.data(), 0, 0, 224);
  FrameDump_Present(6, nullptr, 1024, 256, 224);
  EXPECT_EQ(FramesWith(".bmp"), (std::vector<uint32_t>{3}));

  setenv("VELKOR_FRAMEDUMP_VIDEO", "1", 1);
  g_ppu->vram[1] = 0xBEEF;
  g_ppu->cgram[255] = 0x7FFF;
  g_ppu->bgmode = 7;
  g_ppu->bg12nba = 0x21;
  g_ppu->bg34nba = 0x43;
  g_ppu->wobjsel = 0x05;
  FrameDump_Ppu(3, g_ppu);
  const std::string vram = Read(File(3, "_vram.bin")), cgram = Read(File(3, "_cgram.bin"));
  ASSERT_EQ(vram.size(), 65536u);
  EXPECT_EQ(uint8_t(vram[2]), 0xEF);
  EXPECT_EQ(uint8_t(vram[3]), 0xBE);
  ASSERT_EQ(cgram.size(), 512u);
  EXPECT_EQ(uint8_t(cgram[511]), 0x7F);
  const std::string ppu = Read(File(3, "_ppu.json"));
  EXPECT_EQ(ppu.rfind("{\"frame\":3,\"bgmode\":7,\"bg_tile_address\":17185,", 0), 0u) << ppu;
  EXPECT_NE(ppu.find("\"windowsel\":327680,"), std::string::npos) << ppu;
  EXPECT_EQ(ppu.back(), '\n');
}

TEST_F(FrameDumps, RunAheadLeavesNoFramesThatNeverRan) {
  HostServiceHandlers handlers{};
  handlers.runahead_active = snes_runahead_is_active;
  host_services_install(handlers);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str()));
  snes_runahead_set_capture([](void*, int) {}, nullptr);
  snes_runahead_set_frames(2);
  for (int i = 0; i < 12; i++)
    if (!snes_runahead_run_frame(input_for(i))) RtlRunFrame(input_for(i));
  snes_runahead_set_frames(0);
  snes_runahead_shutdown();
  testing::internal::GetCapturedStderr();
  host_services_install(HostServiceHandlers{});
  std::vector<uint32_t> expected;
  for (uint32_t f = 0; f < 12; f++) expected.push_back(f);
  EXPECT_EQ(FramesWith(".json"), expected);
}

TEST_F(FrameDumps, RefusedDirectoriesAndUnwritableFilesAreReported) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FrameDump_Init(std::string(512, 'd').c_str()));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: directory refused, longer than 511 characters"), std::string::npos) << err;
  std::ofstream(temp_path("plain")) << "x";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FrameDump_Init((temp_path("plain") + "/sub").c_str()));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: cannot make the directory"), std::string::npos) << err;
  EXPECT_EQ(err.find("writing to"), std::string::npos);

  // A frame whose file cannot be made: said once, the other frames written.
  fs::create_directories(File(1, ".json"));
  fs::create_directories(File(2, ".json"));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str()));
  run_frames(4);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: cannot write '" + File(1, ".json") + "'"), std::string::npos) << err;
  EXPECT_EQ(err.find(File(2, ".json")), std::string::npos) << "reported once";
  EXPECT_EQ(FramesWith("_wram.bin"), (std::vector<uint32_t>{0, 1, 2, 3}));
}

}  // namespace
