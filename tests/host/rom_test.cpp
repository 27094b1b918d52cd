// ROM identity checks (copier header, CRC-32, SHA-256, digest lists) and ROM
// resolution (command line, default file, rom.cfg, file chooser).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/rom_image_verify.h"
#include "host/rom_resolve.h"
#include "base/crc32.h"
#include "base/sha256.h"
#include "tests/host/host_test_util.h"
#include "tests/support/fifo_guard.h"

namespace {

using namespace hosttest;

// A synthetic image: a counting pattern seeded so that images differ.
std::string Image(size_t size, uint8_t seed) {
  std::string s(size, '\0');
  // The i * 7 term alone repeats every 256 bytes; adding i >> 10 shifts the pattern by one in each
  // 1 KiB block, so hashing from a wrong 1 KiB offset gives another digest. Two different seeds
  // differ at every byte.
  for (size_t i = 0; i < size; i++) s[i] = char(uint8_t(i * 7 + seed + (i >> 10)));
  return s;
}

std::vector<uint8_t> Sha(const std::string& bytes) {
  std::vector<uint8_t> d(32);
  sha256_compute(bytes.data(), bytes.size(), d.data());
  return d;
}

// Files are written and opened by relative name, so these tests rely on the base fixture making
// the scratch directory the working directory.
class RomCheckTest : public ScratchDirTest {};

TEST_F(RomCheckTest, CopierHeaderIsSkippedOnlyAtSizeMod1024Of512) {
  // The body is 1 MiB, a multiple of 1024. With 512 bytes in front the remainder is 512 and they
  // are skipped; with 1024 in front the remainder is 0, so the whole file is hashed, prefix
  // included.
  const std::string body = Image(1 << 20, 1);
  WriteFile("headered.smc", std::string(512, '\x55') + body);
  WriteFile("plain.sfc", body);
  WriteFile("k1024.sfc", std::string(1024, '\x55') + body);
  EXPECT_TRUE(velkor_rom_verify_sha256("headered.smc", Sha(body).data()));
  EXPECT_TRUE(velkor_rom_verify_sha256("plain.sfc", Sha(body).data()));
  EXPECT_TRUE(velkor_rom_verify_sha256("k1024.sfc", Sha(std::string(1024, '\x55') + body).data()));
  EXPECT_TRUE(velkor_rom_verify_crc32("headered.smc", crc32_compute(body.data(), body.size())));
  RomImage image;
  ASSERT_TRUE(rom_image_load("headered.smc", &image));
  // The size counts the whole file, while the view leaves out the header and points into the same
  // buffer. The view is therefore not freed on its own and must not be used after rom_image_free.
  EXPECT_EQ(image.size, body.size() + 512);
  EXPECT_EQ(image.view_size, body.size());
  EXPECT_EQ(image.view, image.data + 512);
  rom_image_free(&image);
  EXPECT_EQ(image.data, nullptr);
}

TEST_F(RomCheckTest, MismatchMessages) {
  const std::string rom = Image(4096, 2);
  WriteFile("rom.sfc", rom);
  uint32_t crc = crc32_compute(rom.data(), rom.size());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velkor_rom_verify_crc32("rom.sfc", 0x1234ABCD));
  char want[256];
  snprintf(want, sizeof(want),
           "[Launcher] ROM CRC32 mismatch.\n\nExpected: 1234ABCD\nGot:      %08X\n\nPlease select the correct ROM "
           "file.\n",
           crc);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), want);

  std::vector<uint8_t> other = Sha("other");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velkor_rom_verify_sha256("rom.sfc", other.data()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Launcher] ROM SHA-256 mismatch.\n\nExpected:\n" + sha256_hex(other.data()) + "\n\nGot:\n" +
                sha256_hex(Sha(rom).data()) + "\n\nPlease select the correct ROM file.\n");
}

TEST_F(RomCheckTest, EmptyMissingAndUncheckedFiles) {
  WriteFile("empty.sfc", "");
  std::vector<uint8_t> any = Sha("x");
  // An empty file is refused without a message, unlike the missing file below, which is reported
  // by name.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velkor_rom_verify_sha256("empty.sfc", any.data()));
  EXPECT_FALSE(velkor_rom_verify_crc32("empty.sfc", 5));
  // The cast presents a single 32-byte digest as a list with one entry; -1 means no match.
  EXPECT_EQ(velkor_rom_match_sha256("empty.sfc", reinterpret_cast<const uint8_t(*)[32]>(any.data()), 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velkor_rom_verify_sha256("missing.sfc", any.data()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Launcher] Cannot open 'missing.sfc'\n");
  EXPECT_FALSE(velkor_rom_is_readable("missing.sfc"));
  // Without an expected digest nothing is opened, and the build says once that
  // no digest is configured.
  ChildResult r = RunInChild([] {
    // A null digest and a CRC of 0 both mean that nothing is expected, so even a missing file is
    // accepted. The notice appears once per process, hence the child: a test that ran earlier
    // cannot have used it up, and two calls must still print it only once.
    if (!velkor_rom_verify_sha256("missing.sfc", nullptr) || !velkor_rom_verify_crc32("missing.sfc", 0)) exit(10);
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "[Launcher] No expected ROM digest is configured in this build; the ROM is accepted unchecked.\n");
}

TEST_F(RomCheckTest, DigestLists) {
  const std::string rom = Image(2048, 3);
  WriteFile("rom.sfc", rom);
  uint8_t list[3][32];
  memcpy(list[0], Sha("a").data(), 32);
  memcpy(list[1], Sha(rom).data(), 32);
  memcpy(list[2], Sha(rom).data(), 32);
  // Entries 1 and 2 both match, and the lowest index is returned.
  EXPECT_EQ(velkor_rom_match_sha256("rom.sfc", list, 3), 1);
  testing::internal::CaptureStderr();
  // With a count of 1 only the first entry is compared, so the matching ones behind it are not
  // seen.
  EXPECT_EQ(velkor_rom_match_sha256("rom.sfc", list, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[Launcher] ROM SHA-256 " + sha256_hex(Sha(rom).data()) + " matches no known hash.\n");
}

TEST(RomIdentity, BuildTimeDigestsAreDecodedOnlyWhenWellFormed) {
  uint8_t sha[32] = {};
  // The start value 7 serves as a marker: a refused parse must leave the CRC output alone.
  uint32_t crc = 7;
  // 64 digits in mixed case make 32 bytes; the first half rises from 00 to FF and the second half
  // falls back, so byte 16 is FF.
  std::string hex = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";
  EXPECT_TRUE(velkor_rom_identity_parse(hex.c_str(), "DeadBeef", sha, &crc));
  EXPECT_EQ(sha[0], 0x00);
  EXPECT_EQ(sha[5], 0x55);
  EXPECT_EQ(sha[16], 0xFF);
  EXPECT_EQ(crc, 0xDEADBEEFu);
  crc = 7;
  // The refused inputs are a digest of 63 digits, one with a non-hex letter, a CRC of 7 digits,
  // and two empty strings. In the first two the CRC text is valid, yet the output stays at 7, so a
  // bad digest blocks both results.
  EXPECT_FALSE(velkor_rom_identity_parse(hex.substr(1).c_str(), "DEADBEEF", sha, &crc));
  EXPECT_FALSE(velkor_rom_identity_parse(("g" + hex.substr(1)).c_str(), "DEADBEEF", sha, &crc));
  EXPECT_FALSE(velkor_rom_identity_parse(hex.c_str(), "DEADBEE", sha, &crc));
  EXPECT_FALSE(velkor_rom_identity_parse("", "", sha, &crc));
  EXPECT_EQ(crc, 7u);
  // This build configures no digest unless CMake was told one.
  const char* built = velkor_build_rom_sha256_hex();
  EXPECT_TRUE(built[0] == 0 || strlen(built) == 64);
}

// ------------------------------------------------------------------ resolution

class ResolveTest : public ScratchDirTest {
 protected:
  // The base fixture goes first because dir_ is needed for everything else. APPIMAGE places the
  // program in app, which is where rom.cfg is then looked for. PATH holds only bin, so a file
  // chooser installed on the machine cannot open; the fake scripts must therefore manage with
  // shell built-ins.
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories("app");
    fs::create_directories("bin");
    appimage_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "app/prog").string());
    path_ = std::make_unique<ScopedEnv>("PATH", (dir_ / "bin").string());
    // The good and bad images have equal size and differ only by seed, so only the digest can tell
    // them apart.
    good_ = Image(8192, 9);
    WriteFile("good.sfc", good_);
    WriteFile("bad.sfc", Image(8192, 10));
    expected_ = Sha(good_);
  }
  void TearDown() override {
    // The environment overrides end before the scratch directory they point into is torn down.
    path_.reset();
    appimage_.reset();
    ScratchDirTest::TearDown();
  }
  // A fake picker on PATH: logs its arguments, prints `output`, exits `status`.
  void Picker(const std::string& name, const std::string& output, int status) {
    fs::path p = dir_ / "bin" / name;
    // The log is appended to, one argument per line, so repeated runs can be counted, and its mere
    // existence proves that the picker ran. The output sits in single quotes in the script and
    // must not contain one itself.
    WriteFile(p, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + (dir_ / (name + ".log")).string() +
                     "\"\n" + (output.empty() ? "" : "printf '%s\\n' '" + output + "'\n") + "exit " +
                     std::to_string(status) + "\n");
    // Without the execute bit the script could not be started from PATH.
    chmod(p.c_str(), 0755);
  }
  std::string Abs(const char* name) { return (dir_ / name).string(); }

  struct Result {
    bool ok;
    std::string path, out, err;
  };
  // The words are taken by value because argv needs writable pointers, and those must stay valid
  // during the call. Standard output and standard error are captured separately, since the chosen
  // path goes to one and the warnings to the other.
  Result Resolve(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // This size sets the longest path allowed: 1023 bytes plus the terminator. The buffer is read
    // back after a refusal too, so resolution has to leave a terminated string in it either way.
    char out[1024];
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool ok = velkor_launcher_resolve_rom_sha256(int(argv.size()), argv.data(), out, sizeof(out), expected_.data());
    Result r{ok, out, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return r;
  }
  std::string RomCfg() { return ReadFile(dir_ / "app/rom.cfg"); }

  std::string good_;
  std::vector<uint8_t> expected_;
  std::unique_ptr<ScopedEnv> appimage_, path_;
};

TEST_F(ResolveTest, CommandLineRomIsUsedEvenWhenItDoesNotMatch) {
  // A ROM named by the user is taken despite a wrong digest. The relative name comes back absolute
  // and is stored that way in rom.cfg, so it still works from another working directory.
  Result r = Resolve({"prog", "bad.sfc"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.path, Abs("bad.sfc"));
  EXPECT_NE(r.err.find("[Launcher] ROM SHA-256 mismatch."), std::string::npos);
  EXPECT_NE(r.err.find("[Launcher] Warning: SHA-256 mismatch for '" + Abs("bad.sfc") + "' - continuing anyway\n"),
            std::string::npos);
  EXPECT_EQ(r.out, "[Launcher] ROM: " + Abs("bad.sfc") + "\n");
  EXPECT_EQ(RomCfg(), Abs("bad.sfc") + "\n");

  // Even a file that cannot be opened is passed on and remembered. The whole error text is
  // compared: there is no "Expected/Got" block, because no digest could be computed.
  r = Resolve({"prog", "nothere.sfc"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.err, "[Launcher] Cannot open '" + Abs("nothere.sfc") +
                       "'\n[Launcher] Warning: SHA-256 mismatch for '" + Abs("nothere.sfc") +
                       "' - continuing anyway\n");
  EXPECT_EQ(RomCfg(), Abs("nothere.sfc") + "\n");

  r = Resolve({"prog", "good.sfc"});
  EXPECT_EQ(r.err, "");
}

TEST_F(ResolveTest, OrderCommandLineThenDefaultFileThenRomCfgThenPicker) {
  WriteFile("Cyclovane (USA).sfc", good_);
  WriteFile("app/rom.cfg", Abs("good.sfc") + "\n");
  Picker("zenity", Abs("good.sfc"), 0);
  // The start-up hands resolution the command-line ROM, else the default file.
  char def[1024];
  // A default file found in the working directory is returned by its bare name; one next to the
  // executable is returned as an absolute path.
  ASSERT_TRUE(velkor_default_rom_path("Cyclovane (USA).sfc", def, sizeof(def)));
  EXPECT_STREQ(def, "Cyclovane (USA).sfc");  // found in the working directory
  WriteFile("app/Cyclovane (USA).sfc", good_);
  ASSERT_TRUE(velkor_default_rom_path("Cyclovane (USA).sfc", def, sizeof(def)));
  EXPECT_EQ(std::string(def), Abs("app/Cyclovane (USA).sfc"));  // next to the executable wins
  EXPECT_FALSE(velkor_default_rom_path("Other.sfc", def, sizeof(def)));

  EXPECT_EQ(Resolve({"prog", "bad.sfc"}).path, Abs("bad.sfc"));
  // Resolution does not look for the default file itself: it receives the path in the place of a
  // command-line argument.
  EXPECT_EQ(Resolve({"prog", def}).path, def);
  // The calls above stored their own ROM in rom.cfg, so it has to be written again here. The CRLF
  // ending checks that the carriage return does not become part of the path.
  WriteFile("app/rom.cfg", Abs("good.sfc") + "\r\n");
  Result r = Resolve({"prog", "--flag-only"});  // options do not count as a ROM
  EXPECT_EQ(r.path, Abs("good.sfc"));
  EXPECT_FALSE(fs::exists(dir_ / "zenity.log"));  // rom.cfg sufficed
  // A blank line counts as nothing remembered, so this is the first call to reach the picker, and
  // its choice is written back to rom.cfg.
  WriteFile("app/rom.cfg", "\n");
  r = Resolve({"prog"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.path, Abs("good.sfc"));
  EXPECT_TRUE(fs::exists(dir_ / "zenity.log"));
  EXPECT_EQ(RomCfg(), Abs("good.sfc") + "\n");
}

TEST_F(ResolveTest, RememberedRomMustMatchAndCancellingEndsResolution) {
  // A remembered ROM is held to a stricter rule than one on the command line: on a mismatch it is
  // dropped and the picker is asked.
  WriteFile("app/rom.cfg", Abs("bad.sfc") + "\n");
  Picker("zenity", "", 1);  // cancelled
  Result r = Resolve({"prog"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.path, "");
  EXPECT_NE(r.err.find("[Launcher] ROM SHA-256 mismatch."), std::string::npos);
  // A cancelled picker ends in the same message as a missing one, so the log file below is what
  // proves that zenity did run.
  EXPECT_NE(r.err.find("[Launcher] No ROM specified and no graphical file chooser found (install zenity or "
                       "kdialog), and no cached rom.cfg.\nPass the ROM path as the first argument.\n"
                       "[Launcher] No ROM selected - exiting.\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "zenity.log"));
  EXPECT_EQ(RomCfg(), Abs("bad.sfc") + "\n");  // unchanged
}

// A FIFO at rom.cfg or at the ROM is refused without being read (nothing
// blocks), and a file larger than any cartridge image is refused by its size
// before it is read.
TEST_F(ResolveTest, FifosAndOversizedFilesAreRefusedUnread) {
  ASSERT_EQ(mkfifo("app/rom.cfg", 0644), 0);
  ASSERT_EQ(mkfifo("pipe.sfc", 0644), 0);
  WriteFile("huge.sfc", "");
  // Growing an empty file gives it a size of 1 GiB, 1073741824 bytes, without writing any data.
  fs::resize_file("huge.sfc", uintmax_t(1) << 30);
  Picker("zenity", Abs("good.sfc"), 0);
  Result remembered, piped, huge;
  // Opening a FIFO for reading normally blocks until a writer appears, so the calls run under a
  // guard that is told both FIFO paths. The results live outside the lambda and are examined only
  // once it has finished.
  ASSERT_TRUE(FinishesWithoutAWriter({Abs("app/rom.cfg"), Abs("pipe.sfc")}, [&] {
    // This call comes first because it is the one that depends on the FIFO at rom.cfg; an accepted
    // ROM is stored under that name and would take its place.
    remembered = Resolve({"prog"});
    piped = Resolve({"prog", "pipe.sfc"});
    huge = Resolve({"prog", "huge.sfc"});
  }));
  EXPECT_TRUE(remembered.ok);
  EXPECT_EQ(remembered.path, Abs("good.sfc")) << "the picker was asked instead";
  EXPECT_NE(remembered.err.find(Abs("app/rom.cfg") + " is not a regular file"), std::string::npos) << remembered.err;
  EXPECT_NE(piped.err.find(Abs("pipe.sfc") + " is not a regular file"), std::string::npos) << piped.err;
  EXPECT_NE(huge.err.find("cannot load ROM '" + Abs("huge.sfc") +
                          "': too large (1073741824 bytes; a cartridge image is at most 16 MiB plus a 512-byte "
                          "header)"),
            std::string::npos)
      << huge.err;
}

TEST_F(ResolveTest, PickersAreTriedInTurnAndOfferedAgainUntilOneMatches) {
  Picker("zenity", Abs("good.sfc"), 3);  // prints a path but fails: nothing
  // kdialog first offers the wrong ROM, then the right one.
  fs::path k = dir_ / "bin/kdialog";
  // The script keeps its state in the file "second": the first run creates it and offers the bad
  // ROM, and a later run finds it and offers the good one.
  WriteFile(k, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + Abs("kdialog.log") +
                   "\"\nif [ -e \"" + Abs("second") + "\" ]; then echo '" + Abs("good.sfc") + "'; else : > \"" +
                   Abs("second") + "\"; echo '" + Abs("bad.sfc") + "'; fi\n");
  chmod(k.c_str(), 0755);
  // The home directory is handed to kdialog as its start folder. If a shell built the command
  // line, the $(...) part would be expanded, and the logged argument would differ from this text.
  ScopedEnv home("HOME", "/home/$(touch pwned)");
  Result r = Resolve({"prog"});
  EXPECT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.path, Abs("good.sfc"));
  EXPECT_EQ(r.out, "[Launcher] ROM: " + Abs("good.sfc") + "\n");
  // Arguments reach the picker as they are: nothing is interpreted by a shell.
  EXPECT_EQ(ReadFile(dir_ / "kdialog.log"),
            "--getopenfilename\n/home/$(touch pwned)\n*.sfc *.smc *.SFC *.SMC|SNES ROMs\n"
            "--getopenfilename\n/home/$(touch pwned)\n*.sfc *.smc *.SFC *.SMC|SNES ROMs\n");
  // Zenity is logged twice because each new round starts again with the first picker, even though
  // it failed in the round before.
  EXPECT_EQ(ReadFile(dir_ / "zenity.log"),
            "--file-selection\n--title=Select SNES ROM\n--file-filter=SNES ROMs (.sfc .smc) | *.sfc *.smc *.SFC "
            "*.SMC\n--file-filter=All files | *\n"
            "--file-selection\n--title=Select SNES ROM\n--file-filter=SNES ROMs (.sfc .smc) | *.sfc *.smc *.SFC "
            "*.SMC\n--file-filter=All files | *\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ResolveTest, PickerOutputRules) {
  char out[1024];
  // The script prints the path followed by CR and LF, and neither may end up in the result.
  Picker("qarma", Abs("good.sfc") + "\r", 0);
  EXPECT_TRUE(velkor_pick_rom_file(out, sizeof(out)));
  EXPECT_EQ(std::string(out), Abs("good.sfc"));
  testing::internal::CaptureStderr();
  // Eight bytes hold a path of at most 7. The longer answer is dropped rather than cut, and the
  // call ends as if no chooser had been found.
  EXPECT_FALSE(velkor_pick_rom_file(out, 8));  // longer than the buffer: nothing
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no graphical file chooser found"), std::string::npos);
  // The command is a null-terminated argument list; a program that cannot be found counts as no
  // selection.
  const char* const missing[] = {"no-such-picker", nullptr};
  EXPECT_FALSE(run_picker_cmd(missing, out, sizeof(out)));
}

TEST_F(ResolveTest, CrcAndListVariants) {
  char out[1024];
  std::string bad = "bad.sfc";
  char* argv[] = {const_cast<char*>("prog"), bad.data()};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The CRC variant follows the same rule as the SHA-256 one: a mismatch on the command line warns
  // and goes on.
  EXPECT_TRUE(velkor_launcher_resolve_rom(2, argv, out, sizeof(out), 0x01020304));
  std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(err.find("[Launcher] Warning: CRC mismatch for '" + Abs("bad.sfc") + "' - continuing anyway\n"),
            std::string::npos);

  uint8_t list[1][32];
  memcpy(list[0], expected_.data(), 32);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The list variant accepts an unknown ROM as well, but with a warning of its own.
  EXPECT_TRUE(velkor_launcher_resolve_rom_sha256_multi(2, argv, out, sizeof(out), list, 1));
  err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(err.find("[Launcher] Warning: '" + Abs("bad.sfc") +
                     "' is not a recognized ROM for this build - loading anyway; the game may misbehave.\n"),
            std::string::npos);

  // The calls above remembered bad.sfc, so rom.cfg is replaced with a path that does not exist.
  WriteFile("app/rom.cfg", Abs("gone.sfc") + "\n");
  Picker("zenity", Abs("good.sfc"), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // An argument count of 1 hides the ROM that is still in argv[1], which sends resolution to
  // rom.cfg and from there to the picker. The unreadable entry costs one message, and the good
  // choice adds none.
  EXPECT_TRUE(velkor_launcher_resolve_rom_sha256_multi(1, argv, out, sizeof(out), list, 1));
  err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, "[Launcher] '" + Abs("gone.sfc") + "' is not readable - pick again.\n");
  EXPECT_EQ(std::string(out), Abs("good.sfc"));
}

// A path longer than the buffer it must go into is refused with the limit
// named, never cut to the name of some other file: on the command line and
// in rom.cfg alike.
TEST_F(ResolveTest, PathsLongerThanTheBufferAreRefusedNeverCut) {
  // 1 + 1100 + 4 gives 1105 bytes, against the 1023 that fit the 1024-byte buffer in Resolve.
  const std::string long_path = "/" + std::string(1100, 'r') + ".sfc";
  const std::string refused = "ROM path refused: it is 1105 bytes long, and a path may have at most 1023 bytes: ";
  WriteFile("app/rom.cfg", Abs("good.sfc") + "\n");
  // A path that is too long on the command line ends resolution at once. The valid ROM in rom.cfg
  // is not used instead, so the user does not get a different game from the one asked for.
  Result r = Resolve({"prog", long_path});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.path, "");
  EXPECT_EQ(r.err, refused + long_path + "\n");
  EXPECT_EQ(RomCfg(), Abs("good.sfc") + "\n") << "nothing remembered";

  WriteFile("app/rom.cfg", long_path + "\n");
  Picker("zenity", "", 1);  // cancelled
  // The same path in rom.cfg is only skipped: its message comes first, and then the picker gets
  // its turn.
  r = Resolve({"prog"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.err.rfind(refused + long_path + "\n", 0), 0u) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "zenity.log")) << "the remembered path is passed over";

  // One byte short on purpose: "/x/y.sfc" has 8 characters and needs a ninth for the terminator. A
  // refused read leaves an empty string.
  char out[8];
  WriteFile("app/rom.cfg", "/x/y.sfc\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(velkor_rom_cache_read(out, sizeof(out)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ROM path refused: it is 8 bytes long, and a path may have at most 7 bytes: /x/y.sfc\n");
  EXPECT_STREQ(out, "");
}

TEST_F(ResolveTest, RomCfgFallsBackToTheWorkingDirectory) {
  // This replaces the APPIMAGE value from SetUp with one that names no directory, so rom.cfg is
  // written to and read from the working directory.
  ScopedEnv relative("APPIMAGE", "prog");
  EXPECT_TRUE(velkor_rom_cache_write("/x/y.sfc"));
  EXPECT_EQ(ReadFile("rom.cfg"), "/x/y.sfc\n");
  char out[16];
  EXPECT_TRUE(velkor_rom_cache_read(out, sizeof(out)));
  EXPECT_STREQ(out, "/x/y.sfc");
  // An empty or null path is refused, so it cannot wipe out what is remembered.
  EXPECT_FALSE(velkor_rom_cache_write(""));
  EXPECT_FALSE(velkor_rom_cache_write(nullptr));

  // A write that cannot finish keeps the remembered ROM.
  fs::create_directory("rom.cfg.tmp");
  // The directory created above occupies the name of the temporary file, so the new content cannot
  // be written there. Because rom.cfg is replaced only after that step succeeds, the old entry
  // survives the failure.
  EXPECT_FALSE(velkor_rom_cache_write("/other.sfc"));
  EXPECT_EQ(ReadFile("rom.cfg"), "/x/y.sfc\n");
}

}  // namespace
