// The launcher model's game file: selection and identity, the PLAY gate, the
// commit and the remembered ROM. The executable's directory is set through
// APPIMAGE (host/host_paths.h); the working directory is a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/rom_image_verify.h"
#include "launcher/formats/digest.h"
#include "launcher/model/files.h"
#include "mods/mod_runtime_model.h"
#include "tests/launcher/model_fixture.h"
#include "tests/mods/mod_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Keeps the working directory (work) and the executable's directory (bin) apart, so a test can
// tell which of the two a file was written to or read from. ROMs go into the folder above both,
// where a bare file name does not find them.
class GameFile : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    fs::create_directory(temp_ / "work");
    fs::create_directory(temp_ / "bin");
    ASSERT_EQ(chdir((temp_ / "work").c_str()), 0);
    // Names a program that does not exist; its folder is what counts.
    setenv("APPIMAGE", (temp_ / "bin/prog").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("APPIMAGE");
    // Leaves the scratch folder before temp_ is destroyed.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  }
  // Returns the full path. A second call with the same name replaces the file, which the
  // table-driven tests use.
  std::string Rom(const char* name, const std::string& bytes) {
    const std::string path = temp_ / name;
    WriteFileText(path, bytes);
    return path;
  }
  TempDir temp_;
  std::string old_cwd_;
  std::unique_ptr<LauncherModel> m = MakeModel();
};

// The expected checksum covers the body alone, so crc_ok can be true only if the header was left
// out of the hash. The first file has 1048576 + 512 bytes, which is 512 modulo 1024, so the first
// 512 bytes are dropped.
TEST_F(GameFile, HeadersAreSkippedBeforeHashing) {
  const std::string body(1 << 20, 'r');
  m->check_crc32 = 1;
  m->expected_crc32 = holvek_crc32_compute(body.data(), body.size());
  launcher_model_set_rom(m.get(), Rom("copier.smc", std::string(512, 'h') + body).c_str());
  EXPECT_TRUE(m->crc_ok);
  EXPECT_STREQ(m->rom_name, "copier.smc");
  EXPECT_TRUE(launcher_model_rom_verified(m.get()));
  EXPECT_TRUE(launcher_model_can_launch(m.get()));

  // 512 bytes modulo 1024 and an iNES header: 16 bytes are skipped.
  const std::string nes_body(1024 + 512 - 16, 'n');
  m->expected_crc32 = holvek_crc32_compute(nes_body.data(), nes_body.size());
  launcher_model_set_rom(m.get(), Rom("game.nes", std::string("NES\x1A", 4) + std::string(12, 0) + nes_body).c_str());
  EXPECT_TRUE(m->crc_ok);
}

// A copier header as the host, the launcher and the mod runtime each see
// it: the host and the launcher drop 512 bytes when the size modulo 1024 is
// 512, the mod runtime when the size modulo 32768 is 512. For whole 32 KiB
// banks the three agree; at an odd size with a header the mods hash the
// header too.
TEST_F(GameFile, CopierHeaderVerdictsOfHostLauncherAndMods) {
  // The odd image has 262144 + 1024 = 263168 bytes. With its header it has 263680, which is 512
  // modulo 1024 but 1536 modulo 32768, so the host and the launcher drop the header and the mod
  // runtime does not.
  const std::string banks(8 * 32768, 'b'), odd(8 * 32768 + 1024, 'o'), header(512, 'h');
  const struct Case {
    const char* name;
    // A reference to banks or odd above, which live until the test ends, so the large strings are
    // not copied into the table.
    const std::string& body;  // the image the game's identity names
    bool with_header;
    bool mods_hash_body;  // the mod digest is the image's (else the whole file's)
  } cases[] = {
      {"whole banks", banks, false, true},
      {"whole banks with a header", banks, true, true},
      {"odd size", odd, false, true},
      {"odd size with a header", odd, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (c.with_header ? header : std::string()) + c.body;
    const std::string path = Rom("game.sfc", file);
    uint8_t expected[32];
    // The digest is taken from the image without the header, as a game's identity would state it.
    holvek_sha256_compute(c.body.data(), c.body.size(), expected);
    EXPECT_TRUE(velkor_rom_verify_sha256(path.c_str(), expected)) << "host";
    // Points at an array local to this round of the loop, so it must be set again in each round.
    m->expected_sha256 = &expected;
    m->expected_sha256_count = 1;
    launcher_model_set_rom(m.get(), path.c_str());
    EXPECT_TRUE(m->sha256_ok) << "launcher";
    std::string digest, why;
    ASSERT_TRUE(Velkor::sha256_file(path, digest, &why)) << why;
    EXPECT_EQ(digest, modtest::sha256_hex(c.mods_hash_body ? c.body : file)) << "mods";
  }
  // The model belongs to the fixture and outlives the loop, so the pointer to the loop's array is
  // dropped here.
  m->expected_sha256 = nullptr;
  m->expected_sha256_count = 0;
}

TEST_F(GameFile, SizeTextAndEmptySelection) {
  launcher_model_set_rom(m.get(), Rom("two.sfc", std::string(2 << 20, 'x')).c_str());
  // 2 << 20 is 2097152 bytes, shown as 2.00 MB, and times eight gives 16 Mbit.
  EXPECT_STREQ(m->rom_size_text, "2.00 MB (16 Mbit)");
  // No identity configured: not verified, but any readable file may launch.
  EXPECT_FALSE(launcher_model_rom_verified(m.get()));
  EXPECT_TRUE(launcher_model_can_launch(m.get()));
  launcher_model_set_rom(m.get(), "");
  EXPECT_STREQ(m->rom_name, "(none)");
  EXPECT_STREQ(m->rom_size_text, "--");
  EXPECT_FALSE(m->rom_selected);
  EXPECT_FALSE(launcher_model_can_launch(m.get()));
  // A missing file and a folder have no size and cannot launch.
  for (const std::string& path : {std::string(temp_ / "missing.sfc"), std::string(temp_ / "bin")}) {
    launcher_model_set_rom(m.get(), path.c_str());
    // Selected means that a path was given, not that it can be read. The "--" size text is what
    // tells the two apart here.
    EXPECT_TRUE(m->rom_selected) << path;
    EXPECT_STREQ(m->rom_size_text, "--") << path;
    EXPECT_FALSE(launcher_model_can_launch(m.get())) << path;
  }
}

// Entries of the SHA-1 list are compared without regard to letter case, a null entry is passed
// over, and an entry must match in full length. One match in the list is enough.
TEST_F(GameFile, Sha1ListsAndSbiFiles) {
  const std::string body = "abc";
  const char* const upper[] = {"A9993E364706816ABA3E25717850C26C9CD0D89D"};
  // The second entry starts with the right 40 digits and has one character more, so a comparison
  // of the first 40 alone would wrongly accept it.
  const char* const longer[] = {nullptr, "a9993e364706816aba3e25717850c26c9cd0d89dX"};
  m->expected_sha1 = upper;
  m->expected_sha1_count = 1;
  const std::string path = Rom("abc.sfc", body);
  launcher_model_set_rom(m.get(), path.c_str());
  EXPECT_TRUE(m->sha1_ok);
  EXPECT_STREQ(m->rom_sha1, "a9993e364706816aba3e25717850c26c9cd0d89d");
  m->expected_sha1 = longer;
  m->expected_sha1_count = 2;
  launcher_model_set_rom(m.get(), path.c_str());
  EXPECT_FALSE(m->sha1_ok);
  // Once an identity is configured, a file that does not match cannot launch, unlike the case
  // without an identity in SizeTextAndEmptySelection.
  EXPECT_FALSE(launcher_model_can_launch(m.get()));

  auto fresh = MakeModel();
  // The file does not exist; the .SBI ending alone turns the request away before anything is
  // selected.
  launcher_model_set_rom(fresh.get(), "/x/DISC.SBI");
  EXPECT_FALSE(fresh->rom_selected);
  EXPECT_STREQ(fresh->setup_error_text, "Select a supported disc first, then select its matching SBI file.");
}

// The BIOS gate around PLAY on a disc profile whose chosen disc, BIOS path
// and BIOS verdict are in order; each row changes one thing.
TEST(BiosGate, WhenTheBiosHoldsPlayBack) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(LauncherModel*);
    bool applies, missing, blocks;
  };
  const Case cases[] = {
      {"all in order", [](LauncherModel*) {}, true, false, false},
      {"no BIOS used", [](LauncherModel* m) { m->uses_bios = 0; }, false, false, false},
      {"BIOS not usable", [](LauncherModel* m) { m->bios_ok = 0; }, true, true, true},
      {"needs a rebuild", [](LauncherModel* m) { m->bios_needs_rebuild = 1; }, true, false, true},
      {"reported built in", [](LauncherModel* m) { m->bios_builtin = 1, m->bios_ok = 0; }, false, false, true},
      {"built-in BIOS named", [](LauncherModel* m) { m->bios_name = "SCPH-1001", m->bios_ok = 0; }, true, true,
       false},
      {"named, needs a rebuild", [](LauncherModel* m) { m->bios_name = "SCPH-1001", m->bios_needs_rebuild = 1; },
       true, false, true},
      // The game-file gate already refuses these; PLAY stays disabled.
      {"setup job running", [](LauncherModel* m) { m->setup_job_running = 1, m->bios_ok = 0; }, true, true, false},
      {"no disc chosen", [](LauncherModel* m) { m->rom_selected = 0, m->bios_ok = 0; }, true, true, false},
      {"disc unreadable", [](LauncherModel* m) { strcpy(m->rom_size_text, "--"), m->bios_ok = 0; }, true, true,
       false},
      {"disc unknown", [](LauncherModel* m) { m->disc_verdict = 0, m->bios_ok = 0; }, true, true, false},
      {"disc rejected", [](LauncherModel* m) { m->disc_verdict = 3, m->bios_needs_rebuild = 1; }, true, false,
       false},
      // The open replacement BIOS never blocks.
      {"empty BIOS path", [](LauncherModel* m) { m->settings.bios_path[0] = '\0', m->bios_ok = 0; }, true, true,
       false},
  };
  // A new model for each row, since the changes would otherwise add up.
  for (const Case& c : cases) {
    auto m = MakeModel("psx");
    m->uses_bios = 1;
    m->bios_ok = 1;
    m->rom_selected = 1;
    // The gate reads this text to learn whether the disc can be read: any size will do here, while
    // "--" in the unreadable row stops the BIOS gate from blocking.
    strcpy(m->rom_size_text, "700 MB");
    m->disc_verdict = 1;
    strcpy(m->settings.bios_path, "/bios/scph.bin");
    // Applied after the complete starting state, so a row overrides just what it names.
    c.change(m.get());
    EXPECT_EQ(launcher_model_bios_applies(m.get()), c.applies) << c.what;
    EXPECT_EQ(launcher_model_bios_missing(m.get()), c.missing) << c.what;
    EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), c.blocks) << c.what;
  }

  // A cartridge profile has no disc verdict to wait for.
  auto cart = MakeModel("snes");
  cart->uses_bios = 1;
  cart->rom_selected = 1;
  strcpy(cart->rom_size_text, "1 MB");
  strcpy(cart->settings.bios_path, "/bios/boot.rom");
  // disc_verdict was not set here. On the disc profile above, a verdict of 0 gives false; here the
  // BIOS holds PLAY back without one.
  EXPECT_TRUE(launcher_model_bios_blocks_play(cart.get()));

  EXPECT_FALSE(launcher_model_bios_applies(nullptr));
  EXPECT_FALSE(launcher_model_bios_missing(nullptr));
  EXPECT_FALSE(launcher_model_bios_blocks_play(nullptr));
  // Does nothing without a model; with one, the prompt opens.
  launcher_model_bios_play_prompt(nullptr);
  launcher_model_bios_play_prompt(cart.get());
  EXPECT_TRUE(cart->bios_play_prompt_open);
}

// A commit does two things: it copies the model's settings to the caller and, for a verified game
// file, writes its path to the sidecar. With a plain sidecar name that means one copy in the
// working directory and one beside the executable.
TEST_F(GameFile, CommitRemembersOnlyAVerifiedRom) {
  const std::string good = Rom("good.sfc", "good rom");
  const std::string bad = Rom("bad.sfc", "bad rom");
  m->check_crc32 = 1;
  m->expected_crc32 = holvek_crc32_compute("good rom", 8);
  m->settings.Volume = 42;
  launcher_model_set_rom(m.get(), good.c_str());
  auto settings = std::make_unique<LauncherSettings>();
  launcher_model_commit(m.get(), settings.get());
  EXPECT_EQ(settings->Volume, 42);
  // The sidecar holds the resolved path, so the comparison needs the same form; the scratch folder
  // may be reached through a symbolic link.
  const std::string absolute = fs::canonical(good).string();
  EXPECT_EQ(ReadFileText("rom.cfg"), absolute + "\n");
  EXPECT_EQ(ReadFileText(temp_ / "bin/rom.cfg"), absolute + "\n");

  launcher_model_set_rom(m.get(), bad.c_str());
  // The caller's settings may be null. The ROM has the wrong checksum, so the path remembered
  // before must survive.
  launcher_model_commit(m.get(), nullptr);
  EXPECT_EQ(ReadFileText("rom.cfg"), absolute + "\n");  // left alone

  // A sidecar name with a folder is one file, relative to the working folder.
  fs::create_directory("saves");
  m->rom_sidecar = "saves/game.cfg";
  // Chosen again because the bad ROM is still selected, and an unverified one would not be
  // written.
  launcher_model_set_rom(m.get(), good.c_str());
  launcher_model_commit(m.get(), nullptr);
  EXPECT_EQ(ReadFileText("saves/game.cfg"), absolute + "\n");
  EXPECT_FALSE(fs::exists(temp_ / "bin/saves"));
}

// The sources are tried in order, and the first path that opens wins: the given path, the
// configured sidecar, then disc.cfg. The folders searched are the working directory and the one of
// the executable.
TEST_F(GameFile, RestoringTheGameFile) {
  const std::string rom = Rom("remembered.sfc", "rom");
  char out[1024];
  // The given path wins when it opens.
  EXPECT_STREQ(launcher_model_restore_rom_path(m.get(), rom.c_str(), out, sizeof out), rom.c_str());
  // Otherwise rom.cfg (CRLF ends removed), here or beside the executable.
  WriteFileText(temp_ / "bin/rom.cfg", rom + "\r\n");
  EXPECT_STREQ(launcher_model_restore_rom_path(m.get(), "missing.sfc", out, sizeof out), rom.c_str());
  // A configured ROM.CFG counts as rom.cfg: disc.cfg comes next.
  fs::remove(temp_ / "bin/rom.cfg");
  WriteFileText("disc.cfg", rom + "\n");
  // The comparison ignores letter case, so this name must not be taken for an additional sidecar.
  m->rom_sidecar = "ROM.CFG";
  EXPECT_STREQ(launcher_model_restore_rom_path(m.get(), nullptr, out, sizeof out), rom.c_str());
  fs::remove("disc.cfg");
  // With no sidecar left, the given name comes back unchanged although it does not open, so the
  // caller still has something to show.
  EXPECT_STREQ(launcher_model_restore_rom_path(m.get(), "gone.sfc", out, sizeof out), "gone.sfc");
}

}  // namespace

namespace {

// A separate suite name for tests of launcher_model_init; the folders and the model are those of
// GameFile.
class ModelInit : public GameFile {};

TEST_F(ModelInit, NullConfigurationAndSettings) {
  // Configuration, settings and ROM path may all be null, and the model must still end up with a
  // profile, labels and default settings.
  launcher_model_init(m.get(), nullptr, nullptr, nullptr);
  EXPECT_STREQ(m->title, "Unknown Game");
  EXPECT_STREQ(m->profile->id, "snes");
  EXPECT_EQ(m->player_count, 2);
  EXPECT_STREQ(m->media_noun, "ROM");
  // -1 stands for no assist slot.
  EXPECT_EQ(m->assist_pad_slot, -1);
  EXPECT_STREQ(m->rom_name, "(none)");
  EXPECT_STREQ(m->key_labels[0][11], "RShift");
  EXPECT_STREQ(m->pad_labels[1][0], "(unbound)");
  EXPECT_EQ(m->settings.RewindInterval, 15);
  // A null model is accepted and nothing happens.
  launcher_model_init(nullptr, nullptr, nullptr, nullptr);
}

// Counts and modes above their range are cut to the largest allowed value and not refused: 12
// players become 2, assist slot 2 becomes 1, 9 ports become 4 and pad mode 7 becomes 2. The
// platform name is matched without regard to letter case.
TEST_F(ModelInit, ProfilesAndClamps) {
  LauncherConfig config{};
  config.platform_name = "super nintendo";
  config.player_count = 12;
  config.assist_binding_count = 3;
  config.assist_pad_slot = 2;
  config.tpak_ports = 9;
  config.fixed_pad_mode = 7;
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  EXPECT_STREQ(m->profile->id, "snes");
  EXPECT_EQ(m->player_count, 2);  // the profile's maximum
  EXPECT_EQ(m->assist_pad_slot, 1);
  EXPECT_EQ(m->tpak_ports, 4);
  EXPECT_EQ(m->fixed_pad_mode, 2);
  EXPECT_STREQ(m->rom_sidecar, "rom.cfg");

  config.platform_name = "SNES";
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  EXPECT_STREQ(m->profile->id, "snes");
  // With the name "SNES" this flag is enough to move the choice to the disc profile. It stays set
  // for the last step, where the name "Game Boy" wins over it.
  config.offers_renderer_choice = 1;  // a disc-system flag
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  EXPECT_STREQ(m->profile->id, "psx");
  // The same 12 as before, now cut to the larger limit of the psx profile.
  EXPECT_EQ(m->player_count, 8);
  config.platform_name = "Game Boy";
  launcher_model_init(m.get(), nullptr, &config, nullptr);
  EXPECT_STREQ(m->profile->id, "gb");
}

// Numbers too high are cut to the limit: depth 120 becomes 50, run-ahead 9 becomes 4 and VSync 7
// becomes 1. The rewind interval is treated differently: 30 is kept, but 7 is replaced by the
// default 15.
TEST_F(ModelInit, SettingsAreNormalised) {
  LauncherConfig config{};
  config.platform_name = "SUPER NINTENDO";
  config.offers_run_ahead = 1;
  config.offers_vsync = 1;
  config.offers_mouse = 1;
  auto settings = std::make_unique<LauncherSettings>();
  // Fields not set below are zero, as in settings that were never filled in; the mouse values
  // checked further down come from that state.
  memset(settings.get(), 0, sizeof(LauncherSettings));
  settings->RewindDepth = 120;
  settings->RewindInterval = 30;
  settings->RunAhead = 9;
  settings->VSync = 7;
  // For a memory card, zero means not stated and becomes inserted (1). -1 is the explicit "not
  // inserted" and becomes 0.
  settings->memcard_inserted[0] = -1;
  settings->memcard_inserted[1] = 0;
  settings->rom_patch_enabled = 1;
  launcher_model_init(m.get(), settings.get(), &config, nullptr);
  EXPECT_EQ(m->settings.RewindDepth, 50);
  EXPECT_EQ(m->settings.RewindInterval, 30);
  EXPECT_EQ(m->settings.RunAhead, 4);
  EXPECT_EQ(m->settings.VSync, 1);
  EXPECT_EQ(m->settings.memcard_inserted[0], 0);
  EXPECT_EQ(m->settings.memcard_inserted[1], 1);
  EXPECT_EQ(m->settings.rom_patch_enabled, 0);  // patches not offered
  EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.06f);  // mouse defaults installed
  EXPECT_EQ(m->settings.mouse_invert_y, 1);
  settings->RewindInterval = 7;
  launcher_model_init(m.get(), settings.get(), &config, nullptr);
  EXPECT_EQ(m->settings.RewindInterval, 15);
}

// A ROM given on the command line has priority over rom.cfg, but only if it opens. Otherwise a
// mistyped name would hide the remembered game.
TEST_F(ModelInit, ACommandLineRomThatDoesNotOpenFallsBackToRomCfg) {
  const std::string rom = Rom("remembered.sfc", "rom bytes");
  WriteFileText("rom.cfg", rom + "\n");
  LauncherConfig config{};
  config.platform_name = "SUPER NINTENDO";
  launcher_model_init(m.get(), nullptr, &config, "missing.sfc");
  EXPECT_STREQ(m->rom_path, rom.c_str());
  EXPECT_STREQ(m->rom_name, "remembered.sfc");
  const std::string given = Rom("given.sfc", "other");
  // rom.cfg is still there and still names the other ROM, so this shows that the given path comes
  // first.
  launcher_model_init(m.get(), nullptr, &config, given.c_str());
  EXPECT_STREQ(m->rom_path, given.c_str());
}

}  // namespace

namespace {

class RomPatch : public GameFile {
 protected:
  // A verified source ROM and an IPS patch that changes its first byte.
  void Verified(const char* name) {
    rom_ = Rom(name, "source rom");
    // Offer and identity are set before launcher_model_set_rom, which does the checking.
    m->rom_patch_offered = 1;
    m->check_crc32 = 1;
    m->expected_crc32 = holvek_crc32_compute("source rom", 10);
    launcher_model_set_rom(m.get(), rom_.c_str());
    // Replaced after set_rom has filled in the real digest. The value goes into the name of the
    // cached file, so a fixed one lets the test state how that name begins.
    strcpy(m->rom_sha1, "00112233445566778899aabbccddeeff00112233");
    // An IPS patch: the mark "PATCH", a three-byte offset 0, a two-byte length 1, the new byte S
    // and the mark "EOF". The length 11 has to be given because the text contains zero bytes.
    // Applied to "source rom" it gives "Source rom".
    patch_ = Rom("fix.ips", std::string("PATCH\0\0\0\0\1S", 11) + "EOF");
  }
  std::string rom_, patch_;
};

// Each block repairs the failure of the block before and so uncovers the next check. The order is
// therefore part of what is tested: patch chosen, ROM verified, cache folder named, files
// readable, patch valid, result as expected, path short enough, cache writable.
TEST_F(RomPatch, StatusTextsInTheOrderOfTheSteps) {
  m->rom_patch_offered = 1;
  launcher_model_toggle_rom_patch(m.get());
  EXPECT_STREQ(m->rom_patch_status, "Select a patch file first.");
  EXPECT_EQ(m->settings.rom_patch_enabled, 0);
  // True means PLAY may go on, not that a patch was applied.
  EXPECT_TRUE(launcher_model_prepare_rom_patch(m.get()));  // off: nothing to do
  const std::string unverified = Rom("plain.sfc", "source rom");
  launcher_model_set_rom(m.get(), unverified.c_str());
  // Setting a path also switches the patch on, which is why the next call no longer returns early.
  // Whether the file exists is not checked yet.
  EXPECT_TRUE(launcher_model_set_rom_patch(m.get(), "fix.ips"));
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "The source ROM must verify before applying a patch.");

  Verified("game.sfc");
  launcher_model_set_rom_patch(m.get(), patch_.c_str());
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "Patch file or cache directory is unavailable.");
  const std::string cache = temp_ / "cache";
  // Just named at this point; the folder is made further down, so that the failed write can be
  // seen first.
  m->rom_patch_cache_dir = cache.c_str();
  launcher_model_set_rom_patch(m.get(), (temp_ / "none.ips").c_str());
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "Could not read the source ROM or patch file.");
  // The mark is right but the record after it is cut short, so the file can be read and is refused
  // while it is applied.
  launcher_model_set_rom_patch(m.get(), Rom("bad.ips", "PATCH\x01").c_str());
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "Patch rejected: wrong source, invalid data, or checksum failure.");
  launcher_model_set_rom_patch(m.get(), patch_.c_str());
  m->rom_patch_expected_sha1 = "0000000000000000000000000000000000000000";
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "This executable was built for a different patch release.");
  // Null means that no particular result is required, and the run gets as far as writing the
  // cache.
  m->rom_patch_expected_sha1 = nullptr;
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));  // the cache folder is missing
  EXPECT_STREQ(m->rom_patch_status, "Could not write the patched-ROM cache.");
  fs::create_directory(cache);
  // This folder does not exist either, yet the message is about the length, so the length is
  // checked before the write.
  std::string long_dir = cache + "/" + std::string(480, 'd');
  m->rom_patch_cache_dir = long_dir.c_str();
  EXPECT_FALSE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "The patched-ROM cache path is too long.");
  // A cache folder ending in a slash must not lead to a second one; the prefix compared below has
  // exactly one.
  const std::string slash = cache + "/";
  m->rom_patch_cache_dir = slash.c_str();
  ASSERT_TRUE(launcher_model_prepare_rom_patch(m.get()));
  EXPECT_STREQ(m->rom_patch_status, "Patch prepared and checksum-verified.");
  // The name is built from the source digest, a dash, a further part and the extension of the
  // source ROM, so different sources do not share a cached file.
  const std::string prepared = m->rom_patch_prepared_path;
  EXPECT_EQ(prepared.find(cache + "/00112233445566778899aabbccddeeff00112233-"), 0u);
  EXPECT_EQ(prepared.substr(prepared.size() - 4), ".sfc");
  EXPECT_EQ(ReadFileText(prepared), "Source rom");
  // This is the path to run: the patched copy while the patch is prepared, and the source again
  // after the patch is cleared. The source file is not changed.
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), prepared.c_str());
  EXPECT_EQ(strlen(m->settings.rom_patch_crc32), 8u);
  launcher_model_clear_rom_patch(m.get());
  EXPECT_STREQ(m->settings.rom_patch_path, "");
  EXPECT_STREQ(launcher_model_effective_rom_path(m.get()), rom_.c_str());
}

// An extension as long as ".extensionlong" is not carried over into the cache name; ".rom" takes
// its place.
TEST_F(RomPatch, LongExtensionsAreCachedAsRom) {
  Verified("game.extensionlong");
  const std::string cache = temp_ / "c";
  fs::create_directory(cache);
  m->rom_patch_cache_dir = cache.c_str();
  launcher_model_set_rom_patch(m.get(), patch_.c_str());
  ASSERT_TRUE(launcher_model_prepare_rom_patch(m.get()));
  const std::string prepared = m->rom_patch_prepared_path;
  EXPECT_EQ(prepared.substr(prepared.size() - 4), ".rom");
  EXPECT_EQ(prepared.find(cache + "/"), 0u);
  // Counterpart to the trailing slash in the test above: here the folder has none, and one must be
  // added.
  EXPECT_EQ(prepared.find("//"), std::string::npos);
}

// The new name puts ".msu1" before the extension, or at the end when there is none: game.sfc gives
// game.msu1.sfc and noext gives noext.msu1. The model then switches to the new file.
TEST_F(RomPatch, Msu1PatchIsWrittenBesideTheRom) {
  for (const char* name : {"game.sfc", "noext"}) {
    // A new model for each name, because applying the patch marks it as handled.
    auto model = MakeModel();
    const std::string rom = Rom(name, "source rom");
    const std::string patch = Rom("msu1.ips", std::string("PATCH\0\0\0\0\1M", 11) + "EOF");
    model->msu1_offered = 1;
    model->msu1_ips_patch = patch.c_str();
    model->check_crc32 = 1;
    model->expected_crc32 = holvek_crc32_compute("source rom", 10);
    launcher_model_set_rom(model.get(), rom.c_str());
    // The offer comes from launcher_model_set_rom, which is why patch path and checksum are set
    // before that call.
    ASSERT_TRUE(model->msu1_patch_offer);
    // Keeps messages of the patch step out of the test output; the captured text is not checked.
    testing::internal::CaptureStderr();
    launcher_model_apply_msu1_patch(model.get());
    testing::internal::GetCapturedStderr();
    const std::string expected = std::string(name) == "game.sfc" ? temp_ / "game.msu1.sfc" : temp_ / "noext.msu1";
    EXPECT_STREQ(model->rom_path, expected.c_str());
    EXPECT_EQ(ReadFileText(expected), "Mource rom");
    EXPECT_EQ(model->msu1_patch_handled, 1);
    EXPECT_FALSE(model->msu1_patch_offer);
  }
  auto skipped = MakeModel();
  skipped->msu1_patch_offer = 1;
  launcher_model_skip_msu1_patch(skipped.get());
  EXPECT_EQ(skipped->msu1_patch_offer, 0);
  // Skipping also counts as handled, so that the question is settled either way.
  EXPECT_EQ(skipped->msu1_patch_handled, 1);
}

}  // namespace

namespace {

class SetupFiles : public GameFile {
 protected:
  // Static, so that it fits a plain function pointer; the user pointer leads back to told_. assign
  // replaces the text, so told_ shows the last call alone.
  static void Single(void* user, const char* rom_line, const char* bios_line) {
    static_cast<std::string*>(user)->assign(std::string("single|") + rom_line + "|" + bios_line);
  }
  // Ends each path with a semicolon, so an empty or missing entry would be visible in the text.
  static void DiscSet(void* user, const char* const* paths, int count, const char* bios_line) {
    std::string text = "set|";
    for (int i = 0; i < count; ++i) text += std::string(paths[i]) + ";";
    static_cast<std::string*>(user)->assign(text + "|" + bios_line);
  }
  std::string told_;
};

TEST_F(SetupFiles, FileUtilities) {
  char line[1024];
  WriteFileText("crlf.txt", "first\r\n\r\nsecond\n");
  EXPECT_TRUE(lm_read_first_line("crlf.txt", line));
  EXPECT_STREQ(line, "first");
  WriteFileText("blank.txt", "\r\nsecond\n");
  // Only the first line counts: an empty one is a failure, even though a filled line follows.
  EXPECT_FALSE(lm_read_first_line("blank.txt", line));
  EXPECT_FALSE(lm_read_first_line("absent.txt", line));

  uint8_t* data = nullptr;
  // A value that cannot be right, to prove that the size is written for an empty file too. An
  // empty file is a success, an absent one is not.
  size_t size = 99;
  WriteFileText("empty.bin", "");
  ASSERT_TRUE(lm_read_whole_file("empty.bin", &data, &size));
  EXPECT_EQ(size, 0u);
  // The caller owns the buffer and releases it with free.
  free(data);
  EXPECT_FALSE(lm_read_whole_file("absent.bin", &data, &size));

  const std::string big(20000, 'q');
  WriteFileText("source.bin", big);
  lm_copy_file("source.bin", "copy.bin");
  EXPECT_EQ(ReadFileText("copy.bin"), big);
  // A missing source must not leave an empty target behind.
  lm_copy_file("absent.bin", "nothing.bin");
  EXPECT_FALSE(fs::exists("nothing.bin"));

  char small[4];
  // Four bytes hold three characters and the terminator, so "abcdef" is cut to "abc". A null
  // source gives an empty text.
  safe_copy(small, sizeof small, "abcdef");
  EXPECT_STREQ(small, "abc");
  safe_copy(small, sizeof small, nullptr);
  EXPECT_STREQ(small, "");

  struct Stem {
    const char* path;
    const char* stem;
  };
  // A stem is the last path component in lower case without its last extension. Both kinds of
  // slash separate components, a dot at the very start does not begin an extension, and a path
  // that ends in a slash has an empty stem.
  const Stem stems[] = {{"/a/b/Game.Disc1.CUE", "game.disc1"}, {"C:\\x\\ROM.SFC", "rom"}, {".hidden", ".hidden"},
                        {"dir.d/noext", "noext"},            {"", ""},                      {"/a/", ""}};
  for (const Stem& s : stems) {
    char stem[128];
    EXPECT_EQ(lm_path_stem(s.path, stem), int(strlen(s.stem))) << s.path;
    EXPECT_STREQ(stem, s.stem) << s.path;
  }
  char stem[128];
  // The result is the length actually stored: 200 characters are cut to 127 in a buffer of 128.
  EXPECT_EQ(lm_path_stem((std::string(200, 'A') + ".bin").c_str(), stem), 127);

  EXPECT_TRUE(lps_streq_ci("SNES", "snes"));
  EXPECT_FALSE(lps_streq_ci("snes", "snes2"));
  // Only the names are compared, without folders and letter case; the extension does count.
  EXPECT_TRUE(lm_same_cache_name("/one/Game.SFC", "C:\\two\\game.sfc"));
  EXPECT_FALSE(lm_same_cache_name("/one/game.sfc", "/one/game.smc"));

  char path[16];
  EXPECT_TRUE(lm_cache_candidate_path("/d", "rom.cfg", path, sizeof path));
  EXPECT_STREQ(path, "/d/rom.cfg");
  // A name with a folder of its own is used as it is, and the directory is ignored.
  EXPECT_TRUE(lm_cache_candidate_path("/d", "s/rom.cfg", path, sizeof path));
  EXPECT_STREQ(path, "s/rom.cfg");
  EXPECT_TRUE(lm_cache_candidate_path("", "rom.cfg", path, sizeof path));
  EXPECT_STREQ(path, "rom.cfg");
  EXPECT_FALSE(lm_cache_candidate_path("/d", "", path, sizeof path));
  // "/long/directory/rom.cfg" has 23 characters and the buffer holds 15 and a terminator. The
  // function reports failure instead of giving a cut path, which could name another file.
  EXPECT_FALSE(lm_cache_candidate_path("/long/directory", "rom.cfg", path, sizeof path));
}

// An empty text removes the sidecar instead of writing an empty one. A null directory means the
// working directory, and a trailing slash is accepted.
TEST_F(SetupFiles, OneSidecarInADirectory) {
  fs::create_directory("dir");
  lm_write_sidecar_in_dir("dir/", "bios.cfg", "/bios.bin");
  EXPECT_EQ(ReadFileText("dir/bios.cfg"), "/bios.bin\n");
  lm_write_sidecar_in_dir("dir", "bios.cfg", "");
  EXPECT_FALSE(fs::exists("dir/bios.cfg"));
  lm_write_sidecar_in_dir(nullptr, "here.cfg", "x");
  EXPECT_EQ(ReadFileText("here.cfg"), "x\n");
  lm_write_sidecar_in_dir(std::string(1100, 'd').c_str(), "far.cfg", "x");  // too long: nothing
  lm_write_sidecar_in_dir("dir", "", "x");
  // Counts the entries left in the folder: the removed sidecar is gone and the call with an empty
  // name made no file.
  EXPECT_EQ(std::distance(fs::directory_iterator("dir"), fs::directory_iterator()), 0);
}

// One call brings all sidecars into line with the model and then tells the host the same values.
// It covers three folders: the working directory, the executable's and that of the program to be
// relaunched.
TEST_F(SetupFiles, SetupFlowWritesRemovesAndTellsTheHost) {
  const std::string rom = Rom("game.cue", "disc");
  fs::create_directory(temp_ / "built");
  m->setup_user = &told_;
  m->setup_single_fn = Single;
  m->setup_disc_set_fn = DiscSet;
  // Copied directly, so that the test depends on the writing alone and not on selection or
  // identity checks.
  safe_copy(m->rom_path, sizeof m->rom_path, rom.c_str());
  m->uses_bios = 1;
  safe_copy(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/scph.bin");
  safe_copy(m->relaunch_exe, sizeof m->relaunch_exe, (temp_ / "built/game2").c_str());

  // Two slots whose files are both missing: disc.cfg holds the game file.
  const LauncherDiscEntry discs[2] = {{1, "Disc 1", nullptr}, {2, "Disc 2", "/defaults/disc2.cue"}};
  m->discs = discs;
  m->disc_count = 2;
  safe_copy(m->disc_paths[0], sizeof m->disc_paths[0], "/nowhere/disc1.cue");
  lm_persist_setup_sidecars(m.get());
  for (const std::string& dir : {std::string("."), temp_ / "bin", temp_ / "built"}) {
    EXPECT_EQ(ReadFileText(dir + "/rom.cfg"), rom + "\n") << dir;
    EXPECT_EQ(ReadFileText(dir + "/disc.cfg"), rom + "\n") << dir;
    EXPECT_EQ(ReadFileText(dir + "/bios.cfg"), "/bios/scph.bin\n") << dir;
  }
  // The host gets each slot's path even if nothing exists there: the chosen path for slot 0 and
  // the default from the table for slot 1.
  EXPECT_EQ(told_, "set|/nowhere/disc1.cue;/defaults/disc2.cue;|/bios/scph.bin");

  // One slot's file opens: the joined list, the default filling the gap.
  safe_copy(m->disc_paths[0], sizeof m->disc_paths[0], rom.c_str());
  lm_persist_setup_sidecars(m.get());
  // One readable slot is enough to switch disc.cfg from the single game file to one line per slot.
  // The second line is written although that file is missing.
  EXPECT_EQ(ReadFileText("disc.cfg"), rom + "\n/defaults/disc2.cue\n");

  // Clearing the BIOS path removes bios.cfg everywhere.
  m->settings.bios_path[0] = '\0';
  // Without slots the host is told through the single callback, although the one for disc sets is
  // still registered.
  m->disc_count = 0;
  lm_persist_setup_sidecars(m.get());
  EXPECT_FALSE(fs::exists("bios.cfg"));
  EXPECT_FALSE(fs::exists(temp_ / "bin/bios.cfg"));
  EXPECT_FALSE(fs::exists(temp_ / "built/bios.cfg"));
  EXPECT_EQ(told_, "single|" + rom + "|");

  // A host that keeps the setup itself is only told.
  fs::remove("rom.cfg");
  m->host_keeps_setup = 1;
  // Emptied because the expected text equals the one from the previous call, which would otherwise
  // pass unnoticed.
  told_.clear();
  lm_persist_setup_sidecars(m.get());
  EXPECT_FALSE(fs::exists("rom.cfg"));
  EXPECT_EQ(told_, "single|" + rom + "|");
}

}  // namespace
