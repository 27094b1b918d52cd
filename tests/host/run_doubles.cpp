/*
 * Replaces the emulated machine with static fakes, so the host's loop runs for real while its
 * calls are counted. SnesInit points the machine globals at those fakes, RtlRunFrame logs the
 * input word and calls the registered game's hook, and PpuBeginDrawing keeps the target that
 * TestDraw paints later. Tests read the outcome from g_record, either directly or through the text
 * WriteRecord produces. This state is process-wide and outlives a run, so Reset belongs before the
 * next one. The record's generation goes up on resets and successful state loads, which tells them
 * apart from rollbacks.
 */
#include "tests/host/run_doubles.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "runtime/save_ram.h"
#include "runtime/save_ram_keeper.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "runtime/audio_output.h"
#include "runtime/widescreen.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/msu1.h"
#include "snes/snes_other.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/superfx.h"

// ---------------------------------------------------------------- process-wide records of the runtime
CpuState g_cpu;
uint8_t g_ram[kWorkRamSize];
uint32_t snes_frame_counter;
uint64_t g_main_cpu_cycles_estimate;
KitState g_kit;
int32_t g_recomp_stack_top;
const char* g_last_recomp_func;
const GameInfo* g_rtl_game_info;
Snes* g_snes;
Ppu* g_ppu;

namespace {
Ppu s_fake_ppu;  // zeroed: the state dump reads its memories
Snes s_fake_snes;
Apu s_fake_apu;
// Raw bytes handed out as a Dsp* by cast. dsp_available answers from the record and never looks at
// them, so just the address matters here.
alignas(16) uint8_t s_fake_dsp[64];
uint8_t s_sram[8192];
}  // namespace

namespace rundouble {

Record g_record;
std::string g_load_failure;

// The registered game, the machine and save RAM pointers, the audio cursor and the speculative
// flag keep their values from the previous run; a test that depends on them has to set them.
void Reset() {
  g_record = Record{};
  g_load_failure.clear();
  memset(g_ram, 0, sizeof(g_ram));
  snes_frame_counter = 0;
  g_cpu = CpuState{};
  g_recomp_stack_top = 0;
  g_last_recomp_func = nullptr;
  memset(s_sram, 0, sizeof(s_sram));
}

// The byte wraps at 256: 300 frames after Reset it reads 44.
void TestRunOneFrame() { g_ram[kCounterAddress]++; }

void TestDraw() {
  auto* px = static_cast<uint8_t*>(g_record.bound_pixels);
  // Until PpuBeginDrawing has bound a target there is nowhere to draw, and the call does nothing.
  if (!px) return;
  const uint32_t frame = snes_frame_counter;
  for (int y = 0; y < 224; y++) {
    // The pitch is in bytes and may exceed 256 * 4, so the row address is computed on the byte
    // pointer before the cast.
    auto* row = reinterpret_cast<uint32_t*>(px + size_t(y) * g_record.bound_pitch);
    // Each pixel encodes its own position and frame: x = 16, y = 32 in frame 258 gives 0x00102002,
    // since 258 & 0xFF is 2.
    for (int x = 0; x < 256; x++) row[x] = (uint32_t(x) << 16) | (uint32_t(y) << 8) | (frame & 0xFF);
  }
}

// Static storage matters: TestDescriptor hands out this object's address, which must stay valid
// for as long as the host uses the descriptor.
GameInfo g_test_game_info = [] {
  GameInfo info;
  info.id = "hosttest";
  info.run_one_frame = TestRunOneFrame;
  info.draw_ppu_frame = TestDraw;
  info.save_stem = "save";
  return info;
}();

GameDescriptor TestDescriptor() {
  GameDescriptor d;
  d.display_name = "Host Test";
  d.window_title = "Host Test";
  d.default_rom_name = "Host Test (USA).sfc";
  d.slug = "";
  d.version = "9.9.9";
  d.game_info = &g_test_game_info;
  d.max_players = 2;
  d.ingame_launcher = 1;
  return d;
}

// A file that cannot be opened is skipped silently. Slot calls and inputs each keep their own
// order, but how they interleaved is lost.
void WriteRecord(const char* path) {
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "frames=%zu\nresets=%d\nsram_reads=%d\nsram_writes=%d\nrom_size=%zu\naudio_rate=%g\n",
          g_record.inputs.size(), g_record.resets, g_record.sram_reads, g_record.sram_writes, g_record.rom_size,
          g_record.audio_rate);
  for (const std::string& s : g_record.slot_calls) fprintf(f, "slot=%s\n", s.c_str());
  for (uint32_t w : g_record.inputs) fprintf(f, "input=%08x\n", w);
  fclose(f);
}

int RunHost(const GameDescriptor& game, std::vector<std::string> args) {
  // Must come before the pointers are taken, because an insertion moves the strings and would
  // leave argv dangling. args is a by-value copy, so the pointers hold for the whole call.
  args.insert(args.begin(), "host_test");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends in a null pointer, as C programs expect; argc is taken from args and does not count
  // it.
  argv.push_back(nullptr);
  return velkor_desktop_main(&game, int(args.size()), argv.data());
}

}  // namespace rundouble

using rundouble::g_record;

// ---------------------------------------------------------------- frame API
int RtlRunFrame(uint32_t input) {
  g_record.inputs.push_back(input);
  if (g_rtl_game_info && g_rtl_game_info->run_one_frame) g_rtl_game_info->run_one_frame();
  // Counted after the hook, so the first frame's hook sees 0 and a picture drawn after that frame
  // carries 1.
  snes_frame_counter++;
  return 0;
}
void RtlReset(int) {
  g_record.resets++;
  g_record.generation++;
  snes_frame_counter = 0;
}
uint64_t RtlStateGeneration() { return g_record.generation; }
void RtlEnableExtendedFrameTiming() {}
double RtlLastFramePeriods() { return 1.0; }
void RtlRegisterGame(const GameInfo* info) { g_rtl_game_info = info; }

// ---------------------------------------------------------------- machine
Snes* SnesInit(const uint8_t* data, size_t size) {
  // Recorded ahead of the refusal below, so a refused size is still visible to the test.
  g_record.snes_init_called = true;
  g_record.rom_size = size;
  if (size > 0 && size < 4) return nullptr;  // a "ROM" the cartridge refuses
  (void)data;
  // This assignment wipes the apu pointer, so the wiring has to follow it. The save RAM bytes are
  // not cleared here.
  s_fake_snes = Snes{};
  s_fake_apu.dsp = reinterpret_cast<Dsp*>(s_fake_dsp);
  s_fake_snes.apu = &s_fake_apu;
  g_snes = &s_fake_snes;
  g_ppu = &s_fake_ppu;
  set_save_ram(s_sram, sizeof(s_sram));
  return g_snes;
}
const char* SnesInitRefusal() { return "rom to small (a test double)"; }
const std::vector<std::string>& snes_program_module_guard_lines() {
  static const std::vector<std::string> lines{"[guard] 0 routines checked, 0 withdrawn, 0 bytes compared in 0.00 ms"};
  return lines;
}
void msu1_set_rom_path(const char*) {}
void PpuBeginDrawing(Ppu*, void* pixels, uint32_t pitch, uint32_t) {
  g_record.bound_pixels = pixels;
  g_record.bound_pitch = pitch;
}
uint32_t dsp_available(const Dsp*) { return g_record.ring_frames; }
// The LoROM header's save RAM size alone (the machine's own rule is the
// snes tests' matter).
int64_t snes_rom_save_ram_size(const uint8_t* image, size_t size) {
  if (!image || size < 0x8000) return -1;
  // A header byte of 3 gives 1024 << 3 = 8192 bytes, and 0 means no save RAM. The mask caps the
  // shift at 31, which fits the 64-bit result.
  return image[0x7FD8] ? int64_t(1024) << (image[0x7FD8] & 0x1F) : 0;
}
namespace rundouble {
Snes* FakeMachine() {
  s_fake_apu.dsp = reinterpret_cast<Dsp*>(s_fake_dsp);
  s_fake_snes.apu = &s_fake_apu;
  return &s_fake_snes;
}
}  // namespace rundouble
uint8_t* g_sram;
uint32_t g_sram_size;
void set_save_ram(uint8_t* sram, uint32_t size) {  // no native code runs here: no pages to forget
  g_sram = sram;
  g_sram_size = size;
}

// ---------------------------------------------------------------- save RAM, slots, snapshots
void RtlReadSram() {
  g_record.sram_reads++;
  FILE* f = fopen("saves/save.srm", "rb");
  // A missing file leaves save RAM as it was; a short one replaces just the leading bytes.
  if (!f) return;
  size_t n = fread(s_sram, 1, sizeof(s_sram), f);
  (void)n;
  fclose(f);
}
bool RtlWriteSram() {
  g_record.sram_writes++;
  FILE* f = fopen("saves/save.srm.tmp", "wb");
  if (!f) return false;
  bool ok = fwrite(s_sram, 1, sizeof(s_sram), f) == sizeof(s_sram);
  // fclose stands first so that the file is closed even after a short write; the rename then
  // happens only if both succeeded.
  ok = fclose(f) == 0 && ok;
  return ok && rename("saves/save.srm.tmp", "saves/save.srm") == 0;
}
int RtlSramFilePath(char* buffer, size_t size) { return snprintf(buffer, size, "saves/save.srm"); }
// The save RAM keeper writes nothing here: the exit write always happens.
void RtlSramKeeperStart() {}
void RtlSramKeeperFrame() {}
void RtlSramKeeperStateSaved() {}
bool RtlSramKeeperStop() { return false; }
int RtlSaveSlotPath(int slot, char* buffer, size_t size) { return snprintf(buffer, size, "saves/save%d.sav", slot); }
bool RtlSaveLoad(int save, int slot) {
  char text[32];
  snprintf(text, sizeof(text), "%s %d", save == 1 ? "save" : "load", slot);
  // Logged before the outcome is decided, so failed loads appear in the record too.
  g_record.slot_calls.push_back(text);
  printf("*** %s slot %d: saves/save%d.sav\n", save == 1 ? "Saving" : "Loading", slot, slot);
  if (save != 1 && !rundouble::g_load_failure.empty()) return false;
  if (save != 1) g_record.generation++;
  return true;
}
const char* RtlSnapshotLoadError() { return rundouble::g_load_failure.c_str(); }
bool RtlSnapshotFileCheck(const char*, char* why, size_t size) {
  if (size) why[0] = 0;
  return true;
}
bool RtlSaveSnapshot(const char* path) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  fputs("SLTR", f);
  return fclose(f) == 0;
}
bool RtlLoadSnapshot(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  // The fifth byte stays zero and terminates the string for strcmp.
  char magic[5] = {};
  const bool ok = fread(magic, 1, 4, f) == 4 && !strcmp(magic, "SLTR");
  fclose(f);
  if (ok) g_record.generation++;
  return ok;
}

// ---------------------------------------------------------------- audio and picture
void RtlRenderAudio(int16_t* out, int frames, int channels) {
  g_record.render_calls++;
  // The ramp restarts at 0 on every call and wraps: sample 4681 is 32767, the next one -32762.
  for (int i = 0; i < frames * channels; i++) out[i] = int16_t(i * 7);
}
void RtlSetAudioOutputRate(double rate) { g_record.audio_rate = rate; }
void RtlWidescreenPresent(void* dst, int dst_pitch, const uint32_t* src, int width, int height) {
  for (int y = 0; y < height; y++)
    memcpy(static_cast<uint8_t*>(dst) + size_t(y) * dst_pitch, src + size_t(y) * width, size_t(width) * 4);
}

// ---------------------------------------------------------------- in-memory snapshots and rollback
// An image is "SLTR", the frame counter and the counter byte of work RAM;
// a snapshot load counts as a new state, a rollback does not.
namespace {
constexpr uint64_t kDoubleImageBytes = 9;
uint64_t WriteImage(uint8_t* buffer, uint64_t size) {
  // A null buffer asks for the size: 4 marker bytes, 4 of frame counter and 1 of work RAM make 9.
  // A buffer that is too small gets 0 and stays untouched.
  if (!buffer) return kDoubleImageBytes;
  if (size < kDoubleImageBytes) return 0;
  memcpy(buffer, "SLTR", 4);
  memcpy(buffer + 4, &snes_frame_counter, 4);
  buffer[8] = g_ram[rundouble::kCounterAddress];
  return kDoubleImageBytes;
}
bool ReadImage(const uint8_t* buffer, uint64_t size) {
  // Everything is checked before the first write, so a rejected image leaves the counter and work
  // RAM unchanged.
  if (!buffer || size < kDoubleImageBytes || memcmp(buffer, "SLTR", 4) != 0) return false;
  memcpy(&snes_frame_counter, buffer + 4, 4);
  g_ram[rundouble::kCounterAddress] = buffer[8];
  return true;
}
uint32_t s_audio_cursor;
int s_speculative;
}  // namespace
uint64_t RtlSaveSnapshotToMemory(uint8_t* buffer, uint64_t size) { return WriteImage(buffer, size); }
uint64_t RtlSaveSnapshotToColdMemory(uint8_t* buffer, uint64_t size) { return WriteImage(buffer, size); }
bool RtlLoadSnapshotFromMemory(const uint8_t* buffer, uint64_t size) {
  if (!ReadImage(buffer, size)) return false;
  g_record.generation++;
  return true;
}
uint64_t RtlRollbackSnapshotBound() { return 64; }
uint64_t RtlRollbackSaveToMemory(uint8_t* buffer, uint64_t size) { return WriteImage(buffer, size); }
bool RtlRollbackLoadFromMemory(const uint8_t* buffer, uint64_t size) { return ReadImage(buffer, size); }
// Rendering audio does not advance this cursor; it moves only when the host rewinds it.
uint32_t RtlAudioProducerCursor() { return s_audio_cursor; }
void RtlAudioRewindProducer(uint32_t cursor) { s_audio_cursor = cursor; }
void RtlSetSpeculativeFrame(int flag) { s_speculative = flag; }
int RtlEnsureSaveDir() { return mkdir("saves", 0755); }
int RtlSpeculativeFrame() { return s_speculative; }

// ---------------------------------------------------------------- what the state dump reads
uint8_t g_velkor_last_hdmaen;
uint8_t g_snes_ppu_dbg_layer_mask = 0xFF;
size_t ppu_wlog_collect(uint32_t, RegisterWriteLogEntry*, size_t, bool* evicted) {
  if (evicted) *evicted = false;
  return 0;
}
const char* ppu_wlog_source_name(uint8_t) { return "?"; }

// The Super FX job log the state dump prints (no Super FX in these runs).
int superfx_job_log(SuperFxJob*, int) { return 0; }
