// gilyon's 65C816 and SPC-700 instruction test ROMs, run whole through the
// runtime (every instruction interpreted, the real machine around it) until
// they show their verdict. The verdict is read from the screen text: BG1's
// tilemap holds one tile per character, tile number = ASCII code. Row 1
// shows "Running tests..." and then "Success" or "Failed", row 3 the number
// of the test running or failed (hexadecimal, as in the ROM's test list).
//
// cputest stops at a failure until A is pressed and then goes on with the
// next test; the harness presses A, notes the test and carries on to the
// end. Every noted test must be a known gap: a test that hits one of the
// interpreter's deliberate departures from the data sheet (they are shared
// with the native routines, which must agree with the interpreter
// instruction for instruction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "snes/ppu.h"
#include "snes/snes.h"
#include "tools/rom_session.h"

namespace {

const std::string kDir = CYCLOVANE_SHARED_DIR "/testdata/roms/gilyon/";

// ---------------------------------------------------------------- the known gaps of cputest

const char* const kDirectPage =
    "emulation-mode direct-page wrapping is absent: dp,X / dp,Y with DL = 0 and the (dp,X) pointer do not wrap "
    "inside their page";
const char* const kStackPage1 =
    "the 65816-only stack instructions (PEA PEI PER PHD PLD PLB JSL RTL JSR (a,X)) keep the stack in page 1 in "
    "emulation mode";
const char* const kCopNative = "COP pushes the native frame (with the bank) and takes the native vector in emulation mode";
const char* const kRtiBank = "RTI pulls the program bank in emulation mode too";
const char* const kWholeStack =
    "TXS/TCS keep all 16 bits in emulation mode (the instruction is replaced by NOP in the ROM image: the 16-bit "
    "stack pointer would derail the ROM's own next call)";

const std::map<int, const char*>& cputest_known_gaps() {
  static const std::map<int, const char*> gaps = [] {
    std::map<int, const char*> m;
    for (int n : {0x0024, 0x0025, 0x0027, 0x003F, 0x0071, 0x0072, 0x0074, 0x008C, 0x00B0, 0x00BC, 0x00D7, 0x00E2,
                  0x015C, 0x015D, 0x015F, 0x0177, 0x0192, 0x0194, 0x01AC, 0x01DD, 0x01EB, 0x0213, 0x0214, 0x0216,
                  0x022E, 0x0256, 0x0264, 0x02C9, 0x02CA, 0x02CC, 0x02E4, 0x02F8, 0x0302, 0x035A, 0x0366, 0x0394,
                  0x0395, 0x0397, 0x03AF, 0x040D, 0x0419, 0x0433, 0x043F, 0x046C, 0x046D, 0x046F, 0x0487, 0x04DD,
                  0x04DE, 0x04E0, 0x04F8, 0x050B, 0x0512, 0x0516, 0x0518, 0x0530, 0x0543, 0x054A, 0x055C, 0x05CF,
                  0x05D0, 0x05D2, 0x05EA, 0x061E, 0x061F, 0x0621, 0x0639})
      m[n] = kDirectPage;
    for (int n : {0x0274, 0x0277, 0x03C2, 0x03C4, 0x03C7, 0x03D9, 0x03DC, 0x03ED, 0x0446}) m[n] = kStackPage1;
    m[0x0103] = kCopNative;
    m[0x0448] = kRtiBank;  // listed as "rts"; the instruction it runs is the RTI at $7E:8000
    m[0x059C] = kWholeStack;
    m[0x059E] = kWholeStack;
    return m;
  }();
  return gaps;
}

// The tests whose instruction is replaced by NOP before the run: each test
// starts with LDX #number : JSL $008132 (its number onto the screen), and
// the instruction under test follows at a fixed distance.
struct NopPatch {
  int number;
  size_t offset;   // from the LDX
  uint8_t opcode;  // what must be there
};
constexpr NopPatch kNopPatches[] = {{0x059C, 24, 0x9A}, {0x059E, 24, 0x1B}};

bool apply_nop_patches(std::vector<uint8_t>& image, std::string* error) {
  for (const NopPatch& p : kNopPatches) {
    const uint8_t head[] = {0xA2, uint8_t(p.number), uint8_t(p.number >> 8), 0x22, 0x32, 0x81, 0x00};
    size_t found = std::string::npos;
    for (size_t i = 0; i + sizeof head + p.offset < image.size() && found == std::string::npos; i++)
      if (std::equal(head, head + sizeof head, image.begin() + long(i))) found = i;
    char what[96];
    if (found == std::string::npos || image[found + p.offset] != p.opcode) {
      std::snprintf(what, sizeof what, "test %04X: its code is not where this harness expects it", p.number);
      *error = what;
      return false;
    }
    image[found + p.offset] = 0xEA;
  }
  return true;
}

// ---------------------------------------------------------------- reading the screen

std::string bg1_row(const Ppu* ppu, int row) {
  const uint16_t base = uint16_t((ppu->bgsc[0] & 0xFC) << 8);
  std::string text;
  for (int col = 0; col < 32; col++) {
    const int tile = ppu->vram[(base + row * 32 + col) & 0x7FFF] & 0x3FF;
    text += tile >= 0x20 && tile < 0x7F ? char(tile) : ' ';
  }
  return text;
}

// The hexadecimal number after "Test number:" on row 3; -1 when none.
int shown_test_number(const Ppu* ppu) {
  const std::string row = bg1_row(ppu, 3);
  const size_t at = row.find("Test number:");
  if (at == std::string::npos) return -1;
  unsigned n = 0;
  return std::sscanf(row.c_str() + at + 12, "%x", &n) == 1 ? int(n) : -1;
}

struct Verdict {
  bool success = false;      // the ROM showed "Success"
  bool finished = false;     // it showed "Success" or a last "Failed"
  int last_number = -1;      // the last test number shown
  std::vector<int> failed;   // every test it reported failed, in order
  std::vector<std::string> failure_screens;
  uint32_t frames = 0;
};

// Runs the loaded ROM until its verdict; with `press_a_on_failure` the run
// goes on after each failure.
Verdict run_to_verdict(RomSession& session, bool press_a_on_failure, uint32_t max_frames) {
  Verdict v;
  const Ppu* ppu = session.machine()->ppu;
  constexpr uint32_t kButtonA = 1u << 8;
  int hold = 0, release = 0;  // frames left of the A press and of its release
  while (session.frames_run() < max_frames) {
    uint32_t input = 0;
    if (hold > 0) {
      input = kButtonA;
      hold--;
    } else if (release > 0) {
      release--;
    }
    session.run_frame(input);
    if (hold || release) continue;
    const std::string status = bg1_row(ppu, 1);
    if (int n = shown_test_number(ppu); n >= 0) v.last_number = n;
    if (status.find("Success") != std::string::npos) {
      v.success = v.finished = true;
      break;
    }
    if (status.find("Failed") != std::string::npos) {
      v.failed.push_back(v.last_number);
      std::string screen;
      for (int row = 5; row <= 9; row++) screen += bg1_row(ppu, row).substr(1, 9) + ";";
      v.failure_screens.push_back(screen);
      if (!press_a_on_failure) {
        v.finished = true;
        break;
      }
      hold = release = 5;
    }
  }
  v.frames = session.frames_run();
  return v;
}

// ---------------------------------------------------------------- the ROMs' test lists

// Test number -> the list's "Test nnnn: instruction" line.
std::map<int, std::string> load_list(const std::string& path) {
  std::map<int, std::string> tests;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    unsigned n = 0;
    if (line.rfind("Test ", 0) == 0 && std::sscanf(line.c_str() + 5, "%x", &n) == 1) tests[int(n)] = line;
  }
  return tests;
}

struct RomUnderTest {
  std::string rom, list;
};

bool load_or_skip(const RomUnderTest& t, std::vector<uint8_t>* image, std::map<int, std::string>* list) {
  std::ifstream f(t.rom, std::ios::binary);
  if (!f) return false;
  image->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  *list = load_list(t.list);
  return !image->empty() && !list->empty();
}

std::string describe(const std::map<int, std::string>& list, int number) {
  auto it = list.find(number);
  char buf[32];
  std::snprintf(buf, sizeof buf, "test %04X", number);
  return it == list.end() ? std::string(buf) + " (not in the list)" : it->second;
}

// ---------------------------------------------------------------- tests

TEST(GilyonRoms, CpuTestRunsToTheEndWithOnlyKnownGaps) {
  const RomUnderTest t{kDir + "cputest.sfc", kDir + "cputest-tests.txt"};
  std::vector<uint8_t> image;
  std::map<int, std::string> list;
  if (!load_or_skip(t, &image, &list)) GTEST_SKIP() << "test ROM or its list not found: " << t.rom;
  std::string error;
  ASSERT_TRUE(apply_nop_patches(image, &error)) << error;

  RomSession session;
  ASSERT_TRUE(session.load_image(image, &error)) << error;
  const Verdict v = run_to_verdict(session, true, 6000);

  ASSERT_TRUE(v.finished) << "no verdict after " << v.frames << " frames; last test shown "
                          << describe(list, v.last_number);
  EXPECT_TRUE(v.success);
  EXPECT_EQ(v.last_number, list.rbegin()->first) << "the ROM stopped before its last test";

  const auto& gaps = cputest_known_gaps();
  std::set<int> failed(v.failed.begin(), v.failed.end());
  std::map<std::string, int> per_reason;
  for (size_t i = 0; i < v.failed.size(); i++) {
    auto gap = gaps.find(v.failed[i]);
    if (gap == gaps.end()) ADD_FAILURE() << describe(list, v.failed[i]) << " failed: " << v.failure_screens[i];
    else per_reason[gap->second]++;
  }
  for (const auto& [number, why] : gaps)
    EXPECT_TRUE(failed.count(number)) << describe(list, number) << " passes now; drop it from the known gaps ("
                                      << why << ")";
  std::printf("gilyon cputest: %zu tests run in %u frames, %zu passed, %zu known gaps:\n", list.size(), v.frames,
              list.size() - failed.size(), failed.size());
  for (const auto& [why, count] : per_reason) std::printf("  %3d  %s\n", count, why.c_str());
}

TEST(GilyonRoms, SpcTestPassesEveryTest) {
  const RomUnderTest t{kDir + "spctest.sfc", kDir + "spctest-tests.txt"};
  std::vector<uint8_t> image;
  std::map<int, std::string> list;
  if (!load_or_skip(t, &image, &list)) GTEST_SKIP() << "test ROM or its list not found: " << t.rom;

  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load_image(image, &error)) << error;
  const Verdict v = run_to_verdict(session, false, 6000);

  ASSERT_TRUE(v.finished) << "no verdict after " << v.frames << " frames; last test shown "
                          << describe(list, v.last_number);
  for (size_t i = 0; i < v.failed.size(); i++)
    ADD_FAILURE() << describe(list, v.failed[i]) << " failed: " << v.failure_screens[i];
  EXPECT_TRUE(v.success);
  EXPECT_EQ(v.last_number, list.rbegin()->first) << "the ROM stopped before its last test";
  std::printf("gilyon spctest: %zu tests passed in %u frames\n", list.size(), v.frames);
}

}  // namespace
