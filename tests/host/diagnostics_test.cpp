// The host's diagnostics on the real runtime (the runtime tests' synthetic
// ROM, tests/runtime/frame_fixture.h): frame dumps and the machine state
// dump.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/audio_trace.h"
#include "base/crc32.h"
#include "base/host_services.h"
#include "host/framedump.h"
#include "host/state_dump.h"
#include "host/snes_runahead.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the byte count exact. A file that cannot be opened reads as an empty string,
// so the size checks below fail for a missing file too.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each char goes through uint8_t first, because a signed char such as 0xEF would be sign-extended
// and spoil the higher bytes. The string must hold at least four bytes from the given position.
uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

class FrameDumps : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Just a name at this point; the tests leave it to FrameDump_Init to make the directory.
    dump_ = temp_path("dump");
  }
  void TearDown() override {
    // The callback is process-wide. Left in place, it would go on writing files for the frames of
    // later tests.
    g_framedump_callback = nullptr;
    FrameTest::TearDown();
  }
  // Frame numbers are padded to six digits: frame 16 with ".json" is /frame_000016.json.
  std::string File(uint32_t frame, const char* suffix) const {
    char name[64];
    snprintf(name, sizeof name, "/frame_%06u%s", frame, suffix);
    return dump_ + name;
  }
  // "frame_" and six digits make 12 characters, and the suffix has to be all that follows, so
  // ".json" does not pick up "_ppu.json". The directory is listed in no fixed order, hence the
  // sort.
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
  // The limits are text: "0x10" is read as hexadecimal 16 and "20" as decimal. Both ends belong to
  // the range.
  FrameDumpSwitches switches;
  switches.start = "0x10";
  switches.end = "20";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str(), switches));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "framedump: writing to '" + dump_ + "' frames 16..20\n");
  EXPECT_EQ(g_framedump_callback, framedump_callback);
  std::vector<uint8_t> zero(kWorkRamSize, 0);
  // Called by hand with known memory, so the whole record, checksum included, can be compared with
  // fixed text.
  framedump_callback(16, zero.data());
  EXPECT_EQ(Read(File(16, ".json")),
            "{\n  \"frame\": 16,\n  \"wram_size\": 131072,\n  \"crc32_wram\": \"0x7EE8CDCD\"\n}\n");
  EXPECT_EQ(Read(File(16, "_wram.bin")).size(), 131072u);
  // The runtime's callback during real frames: frames 16 to 20 only, and
  // every record's CRC is its work-RAM file's.
  run_frames(30);
  EXPECT_EQ(FramesWith(".json"), (std::vector<uint32_t>{16, 17, 18, 19, 20}));
  EXPECT_EQ(FramesWith("_wram.bin"), (std::vector<uint32_t>{16, 17, 18, 19, 20}));
  // The checksum is worked out again from the written file, which ties the two files of a frame
  // together.
  for (uint32_t f = 16; f <= 20; f++) {
    const std::string wram = Read(File(f, "_wram.bin"));
    char crc[32];
    snprintf(crc, sizeof crc, "0x%08X", crc32_compute(wram.data(), wram.size()));
    EXPECT_NE(Read(File(f, ".json")).find(crc), std::string::npos) << f;
  }
  EXPECT_TRUE(FramesWith(".bmp").empty());  // no pixels asked for
}

TEST_F(FrameDumps, PicturesAndVideoMemory) {
  FrameDumpSwitches switches;
  switches.pixels = "1";
  switches.video = "yes";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str(), switches));
  testing::internal::GetCapturedStderr();
  // Rows are 300 pixels apart but only 256 wide, so the 44 in between must not reach the file.
  std::vector<uint32_t> pic(300 * 224);
  // Each pixel has a value of its own, so a wrong row or column shows. The top bit shows that the
  // fourth byte is kept.
  for (size_t i = 0; i < pic.size(); i++) pic[i] = 0x80000000u | uint32_t(i);
  FrameDump_Present(3, pic.data(), 300 * 4, 256, 224);  // a pitch wider than the picture
  FrameDump_Ppu(3, g_ppu);
  const std::string bmp = Read(File(3, ".bmp"));
  // 54 header bytes and 256 * 224 * 4 = 229376 bytes of pixels.
  ASSERT_EQ(bmp.size(), 229430u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), 229430u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 18), 256u);
  // A negative height in a BMP means that the rows run from top to bottom.
  EXPECT_EQ(int32_t(Le32(bmp, 22)), -224);
  EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 32u);
  EXPECT_EQ(Le32(bmp, 54), pic[0]);
  EXPECT_EQ(Le32(bmp, 54 + 4 * 256), pic[300]);  // second row, top to bottom
  EXPECT_FALSE(fs::exists(File(3, "_vram.bin"))) << "VIDEO must be exactly 1";
  // Refused pictures.
  FrameDump_Present(4, pic.data(), 256 * 4 - 1, 256, 224);
  FrameDump_Present(5, pic.data(), 0, 0, 224);
  FrameDump_Present(6, nullptr, 1024, 256, 224);
  // Frame 4 had a pitch of 1023 bytes, one short of 256 pixels, frame 5 no width and frame 6 no
  // pixels. None of them left a file.
  EXPECT_EQ(FramesWith(".bmp"), (std::vector<uint32_t>{3}));

  switches.video = "1";
  // A second Init on the same directory takes over the changed switches.
  ASSERT_TRUE(FrameDump_Init(dump_.c_str(), switches));
  g_ppu->vram[1] = 0xBEEF;
  g_ppu->cgram[255] = 0x7FFF;
  g_ppu->bgmode = 7;
  g_ppu->bg12nba = 0x21;
  g_ppu->bg34nba = 0x43;
  g_ppu->wobjsel = 0x05;
  FrameDump_Ppu(3, g_ppu);
  const std::string vram = Read(File(3, "_vram.bin")), cgram = Read(File(3, "_cgram.bin"));
  ASSERT_EQ(vram.size(), 65536u);
  // Video memory is written as little-endian words: word 1 lies at bytes 2 and 3, and color 255
  // ends at byte 511.
  EXPECT_EQ(uint8_t(vram[2]), 0xEF);
  EXPECT_EQ(uint8_t(vram[3]), 0xBE);
  ASSERT_EQ(cgram.size(), 512u);
  EXPECT_EQ(uint8_t(cgram[511]), 0x7F);
  const std::string ppu = Read(File(3, "_ppu.json"));
  // 17185 is 0x4321, with bg34nba as the high byte and bg12nba as the low one.
  EXPECT_EQ(ppu.rfind("{\"frame\":3,\"bgmode\":7,\"bg_tile_address\":17185,", 0), 0u) << ppu;
  // 327680 is 0x05 shifted left by 16, the place of wobjsel in the combined value; the lower bits
  // are zero.
  EXPECT_NE(ppu.find("\"windowsel\":327680,"), std::string::npos) << ppu;
  EXPECT_EQ(ppu.back(), '\n');
}

TEST_F(FrameDumps, RunAheadLeavesNoFramesThatNeverRan) {
  HostServiceHandlers handlers{};
  // Lets code behind the host services ask whether run-ahead is on without linking to it directly.
  handlers.runahead_active = snes_runahead_is_active;
  host_services_install(handlers);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str(), {}));
  snes_runahead_set_capture([](void*, int) {}, nullptr);
  snes_runahead_set_frames(2);
  // When run-ahead does not take the frame itself, it is run the plain way, so each turn advances
  // the game by one real frame.
  for (int i = 0; i < 12; i++)
    if (!snes_runahead_run_frame(input_for(i))) RtlRunFrame(input_for(i));
  // Run-ahead and the host services are process-wide, so both are put back before the results are
  // checked.
  snes_runahead_set_frames(0);
  snes_runahead_shutdown();
  testing::internal::GetCapturedStderr();
  host_services_install(HostServiceHandlers{});
  std::vector<uint32_t> expected;
  // Twelve real frames, 0 to 11. Dumping those run in advance as well would also leave files for
  // 12 and 13.
  for (uint32_t f = 0; f < 12; f++) expected.push_back(f);
  EXPECT_EQ(FramesWith(".json"), expected);
}

TEST_F(FrameDumps, RefusedDirectoriesAndUnwritableFilesAreReported) {
  testing::internal::CaptureStderr();
  // One character over the limit of 511.
  EXPECT_FALSE(FrameDump_Init(std::string(512, 'd').c_str(), {}));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: directory refused, longer than 511 characters"), std::string::npos) << err;
  // A plain file stands where the parent directory would have to be, so "sub" cannot be made.
  std::ofstream(temp_path("plain")) << "x";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(FrameDump_Init((temp_path("plain") + "/sub").c_str(), {}));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: cannot make the directory"), std::string::npos) << err;
  EXPECT_EQ(err.find("writing to"), std::string::npos);

  // A frame whose file cannot be made: said once, the other frames written.
  fs::create_directories(File(1, ".json"));
  // A directory under the record's name makes opening that file for writing fail.
  fs::create_directories(File(2, ".json"));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FrameDump_Init(dump_.c_str(), {}));
  run_frames(4);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("framedump: cannot write '" + File(1, ".json") + "'"), std::string::npos) << err;
  EXPECT_EQ(err.find(File(2, ".json")), std::string::npos) << "reported once";
  // Frames 1 and 2 lost their records but still have their work-RAM files: one failed file stops
  // neither the rest of its frame nor later frames.
  EXPECT_EQ(FramesWith("_wram.bin"), (std::vector<uint32_t>{0, 1, 2, 3}));
}

// ---------------------------------------------------------------- machine state dump

// A strict JSON syntax check (objects, arrays, strings, numbers, literals).
struct JsonCheck {
  const std::string& t;
  size_t i = 0;
  void Ws() {
    while (i < t.size() && strchr(" \t\r\n", t[i])) i++;
  }
  // Moves the cursor only on a match, so Value can try one literal after another from the same
  // place.
  bool Lit(const char* w) {
    const size_t n = strlen(w);
    if (t.compare(i, n, w) != 0) return false;
    i += n;
    return true;
  }
  bool String() {
    if (t[i] != '"') return false;
    // A backslash also skips the character after it, so an escaped quote does not end the string.
    for (i++; i < t.size() && t[i] != '"'; i++)
      if (t[i] == '\\') i++;
    // True if the loop stopped at the closing quote and not at the end of the text; the step then
    // passes the quote.
    return i++ < t.size();
  }
  bool Number() {
    const size_t start = i;
    if (t[i] == '-') i++;
    while (i < t.size() && (isdigit(static_cast<unsigned char>(t[i])) || strchr(".eE+-", t[i]))) i++;
    return i > start;
  }
  bool Value() {
    Ws();
    if (i >= t.size()) return false;
    bool ok;
    if (t[i] == '{' || t[i] == '[') {
      const char close = t[i] == '{' ? '}' : ']';
      const bool object = t[i] == '{';
      i++;
      Ws();
      // Empty containers are settled here, because the loop below demands a member on each turn.
      if (t[i] == close) {
        i++;
        return true;
      }
      for (;;) {
        Ws();
        if (object) {
          if (!String()) return false;
          Ws();
          if (t[i++] != ':') return false;
        }
        if (!Value()) return false;
        Ws();
        // A comma leads back to the top, where another member is required. A trailing comma before
        // the closing bracket is therefore refused.
        if (t[i] == ',') {
          i++;
          continue;
        }
        if (t[i++] != close) return false;
        break;
      }
      ok = true;
    } else if (t[i] == '"') {
      ok = String();
    } else {
      ok = Lit("true") || Lit("false") || Lit("null") || Number();
    }
    Ws();
    return ok;
  }
  // Value also takes the white space after it, so anything left over is a second value or stray
  // text.
  bool Whole() { return Value() && i == t.size(); }
};
bool ValidJson(const std::string& text) { return JsonCheck{text}.Whole(); }

class StateDump : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Real frames come first, so the dump has a running machine's state to write.
    run_frames(20);
    dir_ = temp_path("dump");
    // snes_state_dump does not make its directory; the test with "missing" below relies on that.
    fs::create_directories(dir_);
  }
  std::string File(const char* name, const char* suffix) const { return dir_ + "/" + name + suffix; }
  std::string dir_;
};

TEST_F(StateDump, FilesSizesAndWidescreenColumns) {
  // A widescreen frame: 40 extra columns on the left of 336.
  const int width = 336, height = 224;
  std::vector<uint32_t> pic(size_t(width) * height);
  // Multiplying by an odd number keeps the 32-bit values distinct and spreads them over the color
  // bytes, so a shifted column shows at once.
  for (size_t i = 0; i < pic.size(); i++) pic[i] = uint32_t(i * 2654435761u);
  audio_trace_on_cpu_port_write(2, 0xAB);  // the newest port event of the audio trace
  ASSERT_EQ(snes_state_dump(dir_.c_str(), "s", pic.data(), width * 4, 40, height, 21), 0);
  struct Size {
    const char* suffix;
    size_t bytes;
  };
  // The raw picture has 256 * 224 * 4 bytes. The BMP has three bytes a pixel and 54 of header,
  // 172032 + 54 = 172086.
  for (const Size& z : {Size{".wram.bin", 131072}, Size{".vram.bin", 65536}, Size{".cgram.bin", 512},
                        Size{".oam.bin", 544}, Size{".fb.bgrx", 229376}, Size{".fb.bmp", 172086}})
    EXPECT_EQ(Read(File("s", z.suffix)).size(), z.bytes) << z.suffix;
  const Cart* cart = g_snes->cart;
  EXPECT_EQ(fs::exists(File("s", ".sram.bin")), cart->sram_size > 0);
  EXPECT_FALSE(fs::exists(File("s", ".gsu.tsv"))) << "no Super FX on this board";
  EXPECT_EQ(Read(File("s", ".dma.tsv")), "# frame\tline\tphase\tchannel\tdir\tsource\tbreg\tdest\tsize\n");
  const std::string apu = Read(File("s", ".apu.tsv"));
  EXPECT_EQ(apu.rfind("# frame\tscanline\thclock\tevent\tport\tvalue\tsample\n", 0), 0u);
  // The text ends in a newline. Searching from two before the end skips that one and finds the
  // newline ahead of the last row.
  const size_t last = apu.rfind('\n', apu.size() - 2) + 1;
  // The row's first column is the runtime's own frame counter, not the 21 passed to the dump,
  // which goes into info.json.
  EXPECT_EQ(apu.substr(0, apu.find('\t', last)).substr(last), std::to_string(snes_frame_counter));
  EXPECT_NE(apu.find("\tcpu_wr\t2\tAB\t", last), std::string::npos) << apu.substr(last);
  EXPECT_EQ(Read(File("s", ".ppuw.tsv")).rfind("# frame\tline\taddr\tvalue\tsource", 0), 0u);
  EXPECT_EQ(Read(File("s", ".wram.bin")), std::string(reinterpret_cast<const char*>(g_ram), kWorkRamSize));

  const std::string bgrx = Read(File("s", ".fb.bgrx"));
  // The 40 extra columns are cut off on the left: the row runs from 40 to 295, and the next one
  // starts at 336 + 40.
  EXPECT_EQ(Le32(bgrx, 0), pic[40]);
  EXPECT_EQ(Le32(bgrx, 4 * 255), pic[295]);
  EXPECT_EQ(Le32(bgrx, 4 * 256), pic[width + 40]);
  const std::string bmp = Read(File("s", ".fb.bmp"));
  EXPECT_EQ(Le32(bmp, 2), 172086u);
  EXPECT_EQ(Le32(bmp, 22), 224u);
  EXPECT_EQ(Le32(bmp, 28) & 0xFFFF, 24u);
  // The height is positive here, so the rows run from the bottom up and the first pixel stored is
  // that of row 223, with its lowest byte first.
  const uint32_t bottom_left = pic[size_t(223) * width + 40];
  EXPECT_EQ(uint8_t(bmp[54]), uint8_t(bottom_left));
  EXPECT_EQ(uint8_t(bmp[56]), uint8_t(bottom_left >> 16));

  for (const char* json : {".regs.json", ".info.json"}) EXPECT_TRUE(ValidJson(Read(File("s", json)))) << json;
  const std::string info = Read(File("s", ".info.json"));
  EXPECT_NE(info.find("\"frame\": 21, \"fb_width\": 256, \"fb_height\": 224,"), std::string::npos) << info;
  EXPECT_NE(Read(File("s", ".regs.json")).find("\"hdmaActive\": 0}\n  ]\n}\n"), std::string::npos);
}

TEST_F(StateDump, WorkingDirectoryNoPictureAndRefusedNames) {
  // An empty directory name means the working directory, which belongs to the whole process. It is
  // moved for this part and put back before the next.
  const fs::path old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(snes_state_dump("", "a", nullptr, 1024, 0, 224, 5), 0);
  EXPECT_TRUE(fs::exists("a.wram.bin"));
  EXPECT_TRUE(fs::exists("a.info.json"));
  EXPECT_FALSE(fs::exists("a.fb.bgrx"));
  EXPECT_FALSE(fs::exists("a.fb.bmp"));
  // Without pixels the height is recorded as 0, whatever the caller passed.
  EXPECT_NE(Read("a.info.json").find("\"fb_height\": 0,"), std::string::npos);
  fs::current_path(old);

  testing::internal::CaptureStderr();
  for (const char* name : {"", "../up", "a/b", "a\\b", "..", "tab\there"})
    EXPECT_NE(snes_state_dump(dir_.c_str(), name, nullptr, 0, 0, 0, 0), 0) << name;
  EXPECT_NE(snes_state_dump(dir_.c_str(), nullptr, nullptr, 0, 0, 0, 0), 0);
  EXPECT_NE(snes_state_dump(std::string(1000, 'd').c_str(), "x", nullptr, 0, 0, 0, 0), 0);
  // A directory that does not exist: every file is reported, the result is nonzero.
  EXPECT_NE(snes_state_dump((dir_ + "/missing").c_str(), "x", nullptr, 0, 0, 0, 0), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("state_dump: cannot open '" + dir_ + "/missing/x.wram.bin'"), std::string::npos) << err;
  // The dump directory lies directly in temp_dir(), so "../up" would have ended up here.
  EXPECT_FALSE(fs::exists(temp_dir() + "/up.wram.bin"));
  size_t files = 0;
  // Counts the files that do not belong to the accepted dump "a", which was written to this same
  // directory.
  for (const auto& e : fs::directory_iterator(dir_)) files += e.path().filename().string().rfind("a.", 0) != 0;
  EXPECT_EQ(files, 0u) << "refused names write nothing";
}

}  // namespace
