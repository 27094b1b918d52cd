// Snapshots: the image layout, save/load round trips in memory and files,
// exact resumption (same process and a fresh machine), version gates, the
// guard envelope, failed loads that leave the machine as it was, and
// rollback blobs with their residue.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/snapshot.h"
#include "base/state_stream.h"
#include "snes/apu.h"
#include "snes/cpu.h"
#include "snes/dsp.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tests/runtime/frame_fixture.h"

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The machine stream alone at a given version, behind an SLTR header.
std::vector<uint8_t> image_at_version(uint32_t version) {
  StateStream measure = StateStreamMemory(nullptr, 0, true);
  snes_saveload_set_version(version);
  snes_saveload(g_snes, &measure);
  std::vector<uint8_t> image(8 + measure.pos);
  std::memcpy(image.data(), "SLTR", 4);
  std::memcpy(image.data() + 4, &version, 4);
  StateStream ss = StateStreamMemory(image.data() + 8, measure.pos, true);
  snes_saveload(g_snes, &ss);
  snes_saveload_set_version(0);
  EXPECT_FALSE(ss.error);
  return image;
}

class Snapshots : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    run_frames(30);  // the guest is well under way
  }
};

// ---------------------------------------------------------------- image

TEST_F(Snapshots, ImageStartsWithHeaderAndCpuRecord) {
  const std::vector<uint8_t> image = snapshot();
  ASSERT_GT(image.size(), 8u + 24u);
  // Version 10; the top bit says the game's execution block follows.
  const uint8_t header[8] = {'S', 'L', 'T', 'R', 0x0A, 0, 0, 0x80};
  EXPECT_EQ(std::memcmp(image.data(), header, 8), 0);
  EXPECT_EQ(std::memcmp(image.data() + 8, g_snes->cpu, 24), 0);
  EXPECT_EQ(image.size(), RtlSaveSnapshotToMemory(nullptr, 0));

  uint8_t tiny[7];
  EXPECT_EQ(RtlSaveSnapshotToMemory(tiny, sizeof tiny), 0u);
  std::vector<uint8_t> short_buffer(image.size() - 1);
  EXPECT_EQ(RtlSaveSnapshotToMemory(short_buffer.data(), short_buffer.size()), 0u);

  uint32_t version = 0;
  const uint64_t guest = RtlSnapshotGuestSize(&version);
  EXPECT_EQ(version, 10u);
  register_game(false);  // no extension: the image is header and machine stream
  const std::vector<uint8_t> plain = snapshot();
  EXPECT_EQ(plain.size(), guest);
  EXPECT_EQ(plain[7], 0) << "no execution block announced";
  EXPECT_LE(image.size() + 4 + sizeof(RollbackResidue), kRollbackSnapshotBound);
}

TEST_F(Snapshots, SaveLoadSaveGivesTheSameBytes) {
  const std::vector<uint8_t> first = snapshot();
  run_frames(5);
  const uint64_t generation = RtlStateGeneration();
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(first.data(), first.size()));
  EXPECT_EQ(RtlStateGeneration(), generation + 1);
  EXPECT_EQ(snapshot(), first);
  // A rewind slot's image, written around the cache: the same bytes, from
  // any alignment of the slot.
  for (size_t at : {size_t(0), size_t(5)}) {
    std::vector<uint8_t> cold(at + first.size());
    ASSERT_EQ(RtlSaveSnapshotToColdMemory(cold.data() + at, first.size()), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), cold.begin() + std::ptrdiff_t(at))) << at;
  }

  const std::string path = temp_path("save1.sav");
  ASSERT_TRUE(RtlSaveSnapshot(path.c_str()));
  EXPECT_EQ(read_file(path), first);
  run_frames(5);
  ASSERT_TRUE(RtlLoadSnapshot(path.c_str()));
  EXPECT_EQ(snapshot(), first);
}

// ---------------------------------------------------------------- exact resumption

TEST_F(Snapshots, TwoRunsFromOneSnapshotStayIdentical) {
  const std::vector<uint8_t> image = snapshot();
  const std::vector<uint32_t> first = run_frames(600, 30);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  EXPECT_EQ(run_frames(600, 30), first);
}

TEST_F(Snapshots, SlotLoadedInAFreshMachineResumesWhereItWasSaved) {
  const std::string path = temp_path("slot.sav");
  ASSERT_TRUE(RtlSaveSnapshot(path.c_str()));
  const std::vector<uint32_t> first = run_frames(600, 30);

  boot_machine();  // as a new process would start
  ASSERT_TRUE(RtlLoadSnapshot(path.c_str()));
  EXPECT_NE(frame_driver_double::resume_pc(), 0u);
  EXPECT_EQ(run_frames(600, 30), first);
}

TEST_F(Snapshots, WithoutTheExtensionAFreshMachineStartsOver) {
  // The fault the execution extension mends: the machine alone does not say
  // where the guest was.
  register_game(false);
  const std::vector<uint8_t> image = snapshot();
  const std::vector<uint32_t> first = run_frames(60, 30);
  boot_machine();
  register_game(false);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  EXPECT_EQ(frame_driver_double::resume_pc(), 0u);
  EXPECT_NE(run_frames(60, 30), first);
}

TEST_F(Snapshots, ImagesWithoutTheExtensionStillLoad) {
  register_game(false);
  const std::vector<uint8_t> plain = snapshot();
  register_game(true);
  run_frames(3);
  const uint64_t master = g_cpu.master_cycles;
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(plain.data(), plain.size()));
  EXPECT_EQ(g_cpu.master_cycles, master);  // the runtime state stays where it was
  EXPECT_EQ(g_snes->master_clock, master);
}

// An image whose header announces the execution block but that ends where
// it should begin (a file cut at that point) is refused, in memory and from
// a file, and the machine stays as it was.
TEST_F(Snapshots, AnImageCutBeforeItsExecutionBlockIsRefused) {
  const std::vector<uint8_t> image = snapshot();
  const std::vector<uint8_t> cut(image.begin(), image.begin() + std::ptrdiff_t(RtlSnapshotGuestSize(nullptr)));
  ASSERT_LT(cut.size(), image.size());
  run_frames(3);
  const std::vector<uint8_t> before = snapshot();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(cut.data(), cut.size()));
  const std::string path = temp_path("cut.sav");
  write_file(path, cut);
  EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Save image ends before its execution-state block; not loaded"), std::string::npos) << out;
  EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------- versions

TEST_F(Snapshots, OlderVersionsLoadAndOthersAreRefused) {
  for (uint32_t version = 6; version <= 10; version++) {
    SCOPED_TRACE(version);
    g_snes->nmi_flag = 1;
    g_snes->joy_latch[0] = 0x1234;
    const std::vector<uint8_t> image = image_at_version(version);
    EXPECT_TRUE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
    EXPECT_EQ(g_snes->nmi_flag, version >= 10 ? 1 : 0);
    EXPECT_EQ(g_snes->joy_latch[0], version >= 7 ? 0x1234 : 0);
    EXPECT_EQ(snes_saveload_get_version(), version);
  }
  const std::vector<uint8_t> before = snapshot();
  for (uint32_t version : {5u, 11u, 0u}) {
    std::vector<uint8_t> image = image_at_version(10);
    std::memcpy(image.data() + 4, &version, 4);
    EXPECT_FALSE(RtlLoadSnapshotFromMemory(image.data(), image.size())) << version;
  }
  std::vector<uint8_t> image = before;
  image[0] = 'X';
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  EXPECT_EQ(snapshot(), before);

  game_.min_snapshot_version = 9;
  const std::vector<uint8_t> v8 = image_at_version(8);
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(v8.data(), v8.size()));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Snapshots, BadFileHeaderIsReported) {
  const std::string path = temp_path("old.sav");
  write_file(path, {'S', 'T', 'R', 'C', 1, 0, 0, 0, 9, 9});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save file " + path + ": not a save state\n");
  EXPECT_FALSE(RtlLoadSnapshot(temp_path("missing.sav").c_str()));
  EXPECT_STREQ(RtlSnapshotLoadError(), "nothing saved there");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(RtlSaveSnapshot(temp_path("no/such/dir.sav").c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed fopen for save: " + temp_path("no/such/dir.sav") + "\n");
}

// Each kind of damaged file is named for what it is, the same before a load
// (as the save-state browser asks) and after one; the machine and the file
// stay as they were.
TEST_F(Snapshots, DamagedFilesSayWhatIsWrongWithThem) {
  const std::vector<uint8_t> good = snapshot();
  const uint64_t guest = RtlSnapshotGuestSize(nullptr);
  ASSERT_GT(good.size(), guest) << "this game's images carry the execution extension";
  std::vector<uint8_t> noise(4096);
  for (size_t i = 0; i < noise.size(); i++) noise[i] = uint8_t(i * 131 + 7);
  std::vector<uint8_t> other_format = good;
  other_format[4] = 99;
  std::vector<uint8_t> bad_extension = good;
  bad_extension[guest] = 'Z';
  const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  const std::string cut_at_guest = "cut short at byte " + std::to_string(guest);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
    bool seen_without_loading;
  } cases[] = {
      {"random bytes", noise, "not a save state", true},
      {"empty", {}, "empty", true},
      {"three bytes", cut(3), "cut short at byte 3", true},
      {"cut in the machine", cut(300000), "cut short at byte 300000", true},
      {"cut before the extension", cut(guest), cut_at_guest.c_str(), true},
      {"another format", other_format, "saved by another version of the program (format 99)", true},
      {"damaged extension", bad_extension, "damaged: its contents do not load", false},
  };
  run_frames(5);
  const std::vector<uint8_t> before = snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_path("damaged.sav");
    write_file(path, c.bytes);
    char why[96];
    EXPECT_EQ(RtlSnapshotFileCheck(path.c_str(), why, sizeof why), !c.seen_without_loading);
    EXPECT_STREQ(why, c.seen_without_loading ? c.why : "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save file " + path + ": " + c.why + "\n");
    EXPECT_STREQ(RtlSnapshotLoadError(), c.why);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(read_file(path), c.bytes) << "the file is left as it was";
  }
  const std::string path = temp_path("good.sav");
  write_file(path, good);
  char why[96];
  EXPECT_TRUE(RtlSnapshotFileCheck(path.c_str(), why, sizeof why));
  EXPECT_TRUE(RtlLoadSnapshot(path.c_str()));
  EXPECT_STREQ(RtlSnapshotLoadError(), "");
}

// A slot file, or its temporary name, that is a symlink or a second name of
// a file elsewhere: the snapshot replaces the name and never writes through
// it, so the other file stays as it was and the slot is a regular file.
TEST_F(Snapshots, LinksAtTheSlotOrItsTemporaryNameAreNeverWrittenThrough) {
  const std::vector<uint8_t> image = snapshot();
  const std::string outside = temp_path("outside.txt"), path = temp_path("linked.sav");
  for (const bool hard : {false, true}) {
    for (const std::string& planted : {path, path + ".tmp"}) {
      SCOPED_TRACE(std::string(hard ? "hard link at " : "symlink at ") + planted);
      std::remove(path.c_str());
      std::remove((path + ".tmp").c_str());
      write_file(outside, {'o', 'u', 't'});
      ASSERT_EQ(hard ? link(outside.c_str(), planted.c_str()) : symlink(outside.c_str(), planted.c_str()), 0);
      ASSERT_TRUE(RtlSaveSnapshot(path.c_str()));
      EXPECT_EQ(read_file(outside), (std::vector<uint8_t>{'o', 'u', 't'}));
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_EQ(read_file(path), image);
      EXPECT_NE(lstat((path + ".tmp").c_str(), &st), 0);
    }
  }
}

// ---------------------------------------------------------------- the game's say

const char* identity() { return "cyclovane"; }
bool s_allow = true;
bool can_snapshot(const GameInfo*) { return s_allow; }
int s_validated;
bool validate(const uint8_t* image, size_t size) {
  s_validated++;
  return size >= 8 && image[0] == 'S';
}

TEST_F(Snapshots, GuardEnvelopeBindsImagesToTheGameAndCatchesDamage) {
  const std::vector<uint8_t> plain = snapshot();
  game_.snapshot_identity = identity;
  const std::vector<uint8_t> guarded = snapshot();
  ASSERT_EQ(guarded.size(), plain.size() + 52);
  EXPECT_EQ(std::memcmp(guarded.data(), "RSGUARD\x01", 8), 0);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), guarded.begin() + 48));

  EXPECT_FALSE(RtlLoadSnapshotFromMemory(plain.data(), plain.size()));  // unwrapped
  for (size_t at : {size_t(3), size_t(20), size_t(48), size_t(48 + 8 + 24 + 70000), guarded.size() - 1}) {
    std::vector<uint8_t> damaged = guarded;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(RtlLoadSnapshotFromMemory(damaged.data(), damaged.size())) << at;
  }
  run_frames(3);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(guarded.data(), guarded.size()));
  EXPECT_EQ(snapshot(), guarded);

  const std::string path = temp_path("guarded.sav");
  ASSERT_TRUE(RtlSaveSnapshot(path.c_str()));
  EXPECT_EQ(read_file(path), guarded);
  ASSERT_TRUE(RtlLoadSnapshot(path.c_str()));

  // A game without an identity refuses envelopes, in files too.
  game_.snapshot_identity = nullptr;
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(guarded.data(), guarded.size()));
  EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
}

TEST_F(Snapshots, TheGameCanRefuseSnapshots) {
  const std::vector<uint8_t> image = snapshot();
  const std::string path = temp_path("refused.sav");
  write_file(path, image);
  s_allow = false;
  game_.can_snapshot = can_snapshot;
  EXPECT_EQ(RtlSaveSnapshotToMemory(nullptr, 0), 0u);
  EXPECT_FALSE(RtlSaveSnapshot(path.c_str()));
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
  s_allow = true;

  game_.snapshot_validate = validate;
  s_validated = 0;
  EXPECT_TRUE(RtlLoadSnapshot(path.c_str()));  // read whole, then validated
  EXPECT_EQ(s_validated, 1);
}

// ---------------------------------------------------------------- failed loads

TEST_F(Snapshots, FailedLoadsLeaveTheMachineAsItWas) {
  const std::vector<uint8_t> older = snapshot();
  run_frames(20, 30);
  const std::vector<uint8_t> before = snapshot();
  const uint32_t resume = frame_driver_double::resume_pc();
  const uint64_t generation = RtlStateGeneration();

  // Cut inside work RAM, inside the extension, one byte short of the end.
  for (size_t keep : {size_t(100000), older.size() - 200, older.size() - 1}) {
    SCOPED_TRACE(keep);
    std::vector<uint8_t> cut(older.begin(), older.begin() + long(keep));
    EXPECT_FALSE(RtlLoadSnapshotFromMemory(cut.data(), cut.size()));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(frame_driver_double::resume_pc(), resume);
    EXPECT_EQ(RtlStateGeneration(), generation);
  }

  const std::string path = temp_path("cut.sav");
  write_file(path, std::vector<uint8_t>(older.begin(), older.begin() + 300000));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(RtlLoadSnapshot(path.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Save file " + path + ": cut short at byte 300000\n");
  EXPECT_EQ(snapshot(), before);

  // A damaged execution extension fails the load as well.
  std::vector<uint8_t> bad_extension = older;
  const size_t ext = RtlSnapshotGuestSize(nullptr);
  bad_extension[ext] = 'Z';
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(bad_extension.data(), bad_extension.size()));
  EXPECT_EQ(snapshot(), before);

  // The run goes on from where it stood.
  const std::vector<uint32_t> after = run_frames(30, 50);
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(before.data(), before.size()));
  EXPECT_EQ(run_frames(30, 50), after);
}

bool s_refuse_driver_block;
void picky_driver_state(StateStream* ss) {
  frame_driver_double::saveload(ss);
  if (ss_loading(ss) && s_refuse_driver_block) RtlStateStreamFail(ss);
}

TEST_F(Snapshots, DriverBlockThatIsRefusedFailsTheLoad) {
  RtlSetFrameDriverStateHook(picky_driver_state);
  const std::vector<uint8_t> older = snapshot();
  run_frames(7, 30);
  const std::vector<uint8_t> before = snapshot();
  s_refuse_driver_block = true;
  EXPECT_FALSE(RtlLoadSnapshotFromMemory(older.data(), older.size()));
  s_refuse_driver_block = false;
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(RtlLoadSnapshotFromMemory(older.data(), older.size()));
  EXPECT_EQ(snapshot(), older);
}

// ---------------------------------------------------------------- execution state

TEST_F(Snapshots, ExecutionStateRoundTripsThroughAStream) {
  std::vector<uint8_t> block(4 + sizeof(RollbackResidue) + 64);
  StateStream out = StateStreamMemory(block.data(), block.size(), true);
  ASSERT_TRUE(RtlSaveExecutionState(&out));
  EXPECT_EQ(out.pos, 4 + sizeof(RollbackResidue));  // no Cx4 on this board
  const CpuState saved = g_cpu;
  run_frames(4);
  StateStream in = StateStreamMemory(block.data(), out.pos, false);
  ASSERT_TRUE(RtlLoadExecutionState(&in));
  EXPECT_NE(g_cpu.master_cycles, saved.master_cycles);  // pending until applied
  RtlApplyExecutionState();
  EXPECT_EQ(g_cpu.master_cycles, saved.master_cycles);
  EXPECT_EQ(g_cpu.S, saved.S);
  EXPECT_EQ(std::memcmp(&g_cpu, &saved, sizeof saved), 0);

  block[0] ^= 1;  // the length word must be 18536
  StateStream wrong = StateStreamMemory(block.data(), out.pos, false);
  EXPECT_FALSE(RtlLoadExecutionState(&wrong));
}

TEST_F(Snapshots, ValuesOutOfRangeInAFileAreBroughtBackInRange) {
  ASSERT_EQ(g_ppu->vram_inc, 32);  // as the guest set it
  std::vector<uint8_t> image = snapshot();
  // The execution extension: magic, format, the residue's length word and
  // the residue, the frame clock, the PPU latch block's length word.
  const size_t ext = RtlSnapshotGuestSize(nullptr);
  const size_t residue = ext + 4 + 4 + 4;
  const size_t latches = residue + sizeof(RollbackResidue) + 32 + 4;
  image[residue + offsetof(RollbackResidue, m)] = 0x40;
  image[residue + offsetof(RollbackResidue, flag_c)] = 0x80;
  image[latches + 2] = 0xFF;  // VMAIN: increment on the high byte
  image[latches + 3] = 0xFF;  //        remapping
  image[latches + 4] = 7;     //        step
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(image.data(), image.size()));
  EXPECT_EQ(g_cpu.m, 1);
  EXPECT_EQ(g_cpu.flag_c, 1);
  EXPECT_EQ(g_ppu->vram_inc_on_high, 1);
  EXPECT_EQ(g_ppu->vram_remap, 3);
  EXPECT_EQ(g_ppu->vram_inc, 1);
}

// ---------------------------------------------------------------- rollback

size_t extra_bound() { return 16; }
uint8_t s_game_byte;
size_t rollback_save(uint8_t* buffer, size_t size) {
  if (size < 3) return 0;
  buffer[0] = 'G', buffer[1] = 'B', buffer[2] = s_game_byte;
  return 3;
}
bool s_refuse_rollback;
bool rollback_load(const uint8_t* buffer, size_t size) {
  if (s_refuse_rollback || size != 3 || buffer[0] != 'G') return false;
  s_game_byte = buffer[2];
  return true;
}

TEST_F(Snapshots, RollbackBlobRestoresEverythingButTheStateGeneration) {
  EXPECT_EQ(RtlRollbackSnapshotBound(), kRollbackSnapshotBound);
  std::vector<uint8_t> blob(RtlRollbackSnapshotBound());
  const uint64_t n = RtlRollbackSaveToMemory(blob.data(), blob.size());
  ASSERT_GT(n, 0u);
  blob.resize(n);
  EXPECT_EQ(std::memcmp(blob.data() + n - sizeof(RollbackResidue), "RBRS\x06\0\0\0", 8), 0);
  const uint32_t at_save = state_hash(false);

  const std::vector<uint32_t> first = run_frames(40, 30, false);
  const Dsp* dsp = g_snes->apu->dsp;
  const uint32_t ring_write = dsp->ring_write;
  const uint64_t generation = RtlStateGeneration();
  ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  EXPECT_EQ(RtlStateGeneration(), generation);
  EXPECT_EQ(dsp->ring_write, ring_write);  // the audio already made stays
  EXPECT_EQ(state_hash(false), at_save);
  EXPECT_EQ(run_frames(40, 30, false), first);

  blob[n - sizeof(RollbackResidue)] = 'X';  // damaged tag: refused before anything changes
  const std::vector<uint8_t> before = snapshot();
  EXPECT_FALSE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(RtlRollbackLoadFromMemory(blob.data(), 18540));
  EXPECT_FALSE(RtlRollbackLoadFromMemory(nullptr, blob.size()));
  uint8_t small[16];
  EXPECT_EQ(RtlRollbackSaveToMemory(small, sizeof small), 0u);
  EXPECT_EQ(RtlRollbackSaveToMemory(nullptr, 0), 0u);
}

// A rollback blob leaves the S-DSP's output ring out (a rollback keeps the
// sound made since), so it is smaller than the snapshot by the ring; its own
// last blob, and a copy of it, put back the same state; a copy damaged
// inside its image is refused with the machine as it was.
TEST_F(Snapshots, RollbackBlobsLeaveTheOutputRingOutAndCopiesLoadAsTheOriginal) {
  std::vector<uint8_t> blob(RtlRollbackSnapshotBound());
  const uint64_t n = RtlRollbackSaveToMemory(blob.data(), blob.size());
  ASSERT_GT(n, 0u);
  blob.resize(n);
  EXPECT_EQ(n, RtlSaveSnapshotToMemory(nullptr, 0) - kDspRingSaveBytes + 8 + 4 + sizeof(RollbackResidue));
  const uint32_t at_save = state_hash(false);
  const std::vector<uint32_t> first = run_frames(20, 30, false);

  std::vector<uint8_t> copy = blob;  // another buffer: loaded the careful way
  ASSERT_TRUE(RtlRollbackLoadFromMemory(copy.data(), copy.size()));
  EXPECT_EQ(state_hash(false), at_save);
  EXPECT_EQ(run_frames(20, 30, false), first);
  ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  EXPECT_EQ(state_hash(false), at_save);
  EXPECT_EQ(run_frames(20, 30, false), first);

  // A snapshot loaded in between: the last blob is loaded the careful way too.
  const std::vector<uint8_t> other = snapshot();
  ASSERT_TRUE(RtlLoadSnapshotFromMemory(other.data(), other.size()));
  ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  EXPECT_EQ(state_hash(false), at_save);

  run_frames(5, 30, false);
  const std::vector<uint8_t> before = snapshot();
  const uint8_t ppu0[] = {'P', 'P', 'U', '0'};
  auto tag = std::search(copy.begin(), copy.end(), std::begin(ppu0), std::end(ppu0));
  ASSERT_NE(tag, copy.end());
  *tag = 'X';  // the PPU section's tag: the machine loads part way, then the stream fails
  EXPECT_FALSE(RtlRollbackLoadFromMemory(copy.data(), copy.size()));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(Snapshots, RollbackWithGameBytesAndAFailedLoad) {
  game_.rollback_extra_bound = extra_bound;
  game_.rollback_save = rollback_save;
  game_.rollback_load = rollback_load;
  EXPECT_EQ(RtlRollbackSnapshotBound(), kRollbackSnapshotBound + 16);
  s_game_byte = 7;
  std::vector<uint8_t> blob(RtlRollbackSnapshotBound());
  const uint64_t n = RtlRollbackSaveToMemory(blob.data(), blob.size());
  ASSERT_GT(n, 0u);
  blob.resize(n);
  uint32_t extra;
  std::memcpy(&extra, blob.data() + n - sizeof(RollbackResidue) - 4, 4);
  EXPECT_EQ(extra, 3u);
  const uint32_t at_save = state_hash(false);

  run_frames(10, 30);
  s_game_byte = 9;
  const std::vector<uint8_t> before = snapshot();
  const uint32_t resume = frame_driver_double::resume_pc();

  s_refuse_rollback = true;  // the machine loads, then the game says no
  EXPECT_FALSE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  s_refuse_rollback = false;
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(frame_driver_double::resume_pc(), resume);
  EXPECT_EQ(s_game_byte, 9);

  std::vector<uint8_t> cut = blob;  // the image part cut short
  cut.erase(cut.begin() + 200000, cut.begin() + 200100);
  EXPECT_FALSE(RtlRollbackLoadFromMemory(cut.data(), cut.size()));
  EXPECT_EQ(snapshot(), before);

  ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), blob.size()));
  EXPECT_EQ(s_game_byte, 7);
  EXPECT_EQ(state_hash(false), at_save);
}

}  // namespace
