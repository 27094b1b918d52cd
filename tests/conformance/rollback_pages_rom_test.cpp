// Run-ahead over public test ROMs: a rollback blob saved into the buffer of
// the last one copies only the pages of work RAM, VRAM and sound RAM written
// since, and a load of it puts back only the pages written since the save.
// Every load must leave the machine exactly as a load of the whole blob
// does. The ROMs store through the machine's paths: the CPU's stores and
// block moves, DMA to work RAM and VRAM, HDMA, the SPC700's stores and the
// S-DSP's echo. The ROMs are read from the shared test data at run time; a
// ROM that is absent is skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "runtime/snapshot.h"
#include "snes/apu.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "tools/rom_session.h"

namespace {

const std::string kRoms = CYCLOVANE_SHARED_DIR "/testdata/roms/";

std::vector<uint8_t> image() {
  std::vector<uint8_t> out(RtlSaveSnapshotToMemory(nullptr, 0));
  out.resize(RtlSaveSnapshotToMemory(out.data(), out.size()));
  return out;
}

// The three memories as they stand.
struct Memories {
  std::vector<uint8_t> wram, vram, aram;
  explicit Memories(const Snes* snes)
      : wram(snes->wram, snes->wram + kSnesWramSize),
        vram(reinterpret_cast<const uint8_t*>(snes->ppu->vram),
             reinterpret_cast<const uint8_t*>(snes->ppu->vram) + sizeof snes->ppu->vram),
        aram(snes->apu->ram, snes->apu->ram + sizeof snes->apu->ram) {}
  bool operator==(const Memories&) const = default;
};

// The first byte where two memories differ, for the message.
std::string first_difference(const Memories& a, const Memories& b) {
  auto at = [](const char* name, const std::vector<uint8_t>& x, const std::vector<uint8_t>& y) -> std::string {
    for (size_t i = 0; i < x.size(); i++)
      if (x[i] != y[i]) return std::string(name) + " byte " + std::to_string(i);
    return "";
  };
  for (const std::string& s : {at("work RAM", a.wram, b.wram), at("VRAM", a.vram, b.vram), at("sound RAM", a.aram, b.aram)})
    if (!s.empty()) return s;
  return "nothing";
}

// Whether the memory's agreeing blob lies in `blob`.
bool agrees_with(const WrittenPages& w, const std::vector<uint8_t>& blob) {
  const uint64_t base = uint64_t(uintptr_t(blob.data()));
  return w.synced_at >= base && w.synced_at < base + blob.size();
}

bool all_clear(const WrittenPages& w) {
  for (uint8_t p : w.page)
    if (p) return false;
  return true;
}

class RollbackPages : public ::testing::TestWithParam<const char*> {};

// Each step: a real frame, a save into the blob that the machine last
// loaded (only the pages written since), two speculative frames, a load of
// it (only the pages written since the save); the memories must be those
// at the save. Then the blob is copied to the other buffer and that copy
// loaded whole: the whole machine must be as the pages-only load left it,
// and the next step saves into the copy. At the end, a byte stored without
// its mark (a path that forgot it) is shown to survive a pages-only load.
TEST_P(RollbackPages, EveryLoadLeavesWhatAWholeLoadLeaves) {
  const std::string path = kRoms + GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "ROM not found in " << kRoms << ": " << GetParam();
  RomSession session;
  std::string error;
  ASSERT_TRUE(session.load(path, &error)) << error;
  for (int i = 0; i < 2; i++) session.run_frame(0, false);
  Snes* snes = session.machine();
  ASSERT_EQ(snes->wram_written, &g_wram_written);

  std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(RtlRollbackSnapshotBound()),
                                     std::vector<uint8_t>(RtlRollbackSnapshotBound())};
  int by_pages = 0;
  for (int step = 0; step < 60; step++) {
    std::vector<uint8_t>& blob = buffers[step & 1];
    std::vector<uint8_t>& other = buffers[(step & 1) ^ 1];
    session.run_frame(0, false);
    if (agrees_with(g_wram_written, blob) && agrees_with(snes->ppu->vram_written, blob) &&
        agrees_with(snes->apu->ram_written, blob))
      by_pages++;
    const uint64_t n = RtlRollbackSaveToMemory(blob.data(), blob.size());
    ASSERT_GT(n, 0u);
    const Memories at_save(snes);
    EXPECT_TRUE(all_clear(g_wram_written) && all_clear(snes->ppu->vram_written) &&
                all_clear(snes->apu->ram_written));

    session.run_frame(0, false);
    session.run_frame(0, false);
    ASSERT_TRUE(RtlRollbackLoadFromMemory(blob.data(), n));
    const Memories loaded(snes);
    ASSERT_EQ(loaded, at_save) << "step " << step << ": " << first_difference(loaded, at_save);
    const std::vector<uint8_t> after_pages = image();

    std::memcpy(other.data(), blob.data(), n);
    ASSERT_TRUE(RtlRollbackLoadFromMemory(other.data(), n));  // another buffer: whole
    ASSERT_EQ(image(), after_pages) << "step " << step;
  }
  EXPECT_EQ(by_pages, 59);  // every save after the first went by pages

  const uint64_t n = RtlRollbackSaveToMemory(buffers[0].data(), buffers[0].size());
  ASSERT_GT(n, 0u);
  session.run_frame(0, false);
  for (uint32_t p = 0; p < kWrittenPages; p++)  // a page of work RAM not marked since the save
    if (!g_wram_written.page[p]) {
      uint8_t& byte = snes->wram[(p << kWramPageShift) + 100];  // past the spill of the page before
      const uint8_t b = byte;
      byte = uint8_t(b + 1);
      ASSERT_TRUE(RtlRollbackLoadFromMemory(buffers[0].data(), n));
      EXPECT_EQ(byte, uint8_t(b + 1));
      return;
    }
  ADD_FAILURE() << "every page of work RAM written in one frame";
}

const char* const kRomFiles[] = {
    "gilyon/cputest.sfc",
    "gilyon/spctest.sfc",
    "blargg-spc/spc_smp.sfc",
    "blargg-spc/spc_dsp6.sfc",
    "peterlemon/PPU/HDMA/RedSpaceHDMA/RedSpaceHDMA.sfc",
    "peterlemon/PPU/BGMAP/8x8/8BPP/TileFlip/8x8BGMapTileFlip.sfc",
    "ppu-edge/hdma_midframe.sfc",
    "ppu-edge/hvdma.sfc",
    "timing/dma_irq_test.sfc",
};

INSTANTIATE_TEST_SUITE_P(Roms, RollbackPages, ::testing::ValuesIn(kRomFiles), [](const auto& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

}  // namespace
