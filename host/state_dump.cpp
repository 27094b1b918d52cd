// The machine state dump (host/state_dump.h).
//
// [SECTION] Names and files
// [SECTION] Raw data
// [SECTION] Registers, logs and summary
#include "host/state_dump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/audio_trace.h"
#include "base/ppu_dma_trace.h"
#include "base/util.h"
#include "host/dump_bytes.h"
#include "runtime/cpu_state.h"
#include "snes/cart.h"
#include "snes/dma.h"
#include "snes/ppu.h"
#include "snes/snes.h"
#include "snes/superfx.h"

// ===========================================================================
// [SECTION] Names and files
// ===========================================================================

namespace {

constexpr int kPathMax = 1024;

// The name is pasted between directory and suffix, so separators and ".." are refused to keep the
// files in the given directory. The test for ".." looks anywhere in the name, so "a..b" is refused
// as well.
bool PlainName(const char* name) {
  if (!name || !*name || strstr(name, "..")) return false;
  for (const char* p = name; *p; p++)
    if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  return true;
}

struct Dump {
  const char* dir;
  const char* name;
  bool failed;  // a raw data file was not written whole

  // False when the path was cut at `kPathMax`; `out` is terminated even then and can be printed. A
  // null or empty directory adds no slash, which makes the path relative to the current directory.
  bool Path(const char* suffix, char* out) const {
    const bool d = dir && *dir;
    return snprintf(out, kPathMax, "%s%s%s%s", d ? dir : "", d ? "/" : "", name, suffix) < kPathMax;
  }
  // `raw` decides whether a failed open counts: raw data files mark the dump as failed, text files
  // only print the message.
  FILE* Open(const char* suffix, bool raw) {
    char path[kPathMax];
    FILE* f = Path(suffix, path) ? OpenFileForWriting(path, "wb") : nullptr;
    if (!f) {
      fprintf(stderr, "state_dump: cannot open '%s'\n", path);
      if (raw) failed = true;
    }
    return f;
  }
  // A raw data file in one go.
  void Raw(const char* suffix, const void* data, size_t size) {
    FILE* f = Open(suffix, true);
    if (!f) return;
    const bool ok = fwrite(data, 1, size, f) == size;
    // fclose comes first in the test so that the file is closed after a short write too. Its
    // result matters because buffered bytes may only reach the disk here.
    if (fclose(f) != 0 || !ok) failed = true;
  }
};

// Stores each word low byte first, whatever the host's order, then appends `tail` unchanged. For
// OAM that means 512 bytes of words followed by the high table.
void Words(Dump& d, const char* suffix, const uint16_t* words, size_t count, const uint8_t* tail = nullptr,
           size_t tail_size = 0) {
  std::vector<uint8_t> bytes(count * 2 + tail_size);
  for (size_t i = 0; i < count; i++) PutLe(bytes.data() + 2 * i, words[i], 2);
  if (tail_size) memcpy(bytes.data() + count * 2, tail, tail_size);
  d.Raw(suffix, bytes.data(), bytes.size());
}

}  // namespace

// ===========================================================================
// [SECTION] Raw data
// ===========================================================================

namespace {

// `pitch` is in bytes but `first_column` in pixels, and each source row must hold at least
// `first_column` + 256 pixels. A missing picture is no failure: both image files are simply left
// out.
void Pictures(Dump& d, const uint32_t* pixels, int pitch, int first_column, int height) {
  if (!pixels || height <= 0) return;
  std::vector<uint32_t> pic;
  // Running out of memory here marks the dump as failed but lets the remaining files be written.
  try {
    pic.resize(size_t(256) * size_t(height));
  } catch (...) {
    d.failed = true;
    return;
  }
  for (int y = 0; y < height; y++)
    memcpy(pic.data() + size_t(y) * 256,
           reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch) + size_t(first_column) * 4, 256 * 4);
  d.Raw(".fb.bgrx", pic.data(), pic.size() * 4);

  FILE* f = d.Open(".fb.bmp", true);
  if (!f) return;
  // 256 pixels of 3 bytes make 768 bytes a row, already a multiple of 4, so the rows need none of
  // the padding BMP otherwise requires.
  const uint32_t image = uint32_t(height) * 768;
  uint8_t header[54];
  BmpHeader(header, 256, height, 24, image);
  fwrite(header, 1, sizeof header, f);
  uint8_t row[768];
  // BMP stores the bottom row first when its height is positive.
  for (int y = height - 1; y >= 0; y--) {
    for (int x = 0; x < 256; x++) {
      const uint32_t p = pic[size_t(y) * 256 + size_t(x)];
      // The low byte of a pixel is blue, which is also the order BMP wants; the top byte is
      // dropped.
      row[3 * x] = uint8_t(p);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p >> 16);
    }
    fwrite(row, 1, sizeof row, f);
  }
  fclose(f);
}

}  // namespace

// ===========================================================================
// [SECTION] Registers, logs and summary
// ===========================================================================

namespace {

void Registers(Dump& d, const Ppu* ppu, uint32_t frame) {
  FILE* f = d.Open(".regs.json", false);
  // Without a PPU the file still exists, but empty.
  if (!f || !ppu) {
    if (f) fclose(f);
    return;
  }
  fprintf(f, "{\n  \"frame\": %u,\n", frame);
  fprintf(f, "  \"inidisp\": %u, \"obsel\": %u, \"bgmode\": %u, \"mosaic\": %u,\n", ppu->inidisp, ppu->obsel,
          ppu->bgmode, ppu->mosaic);
  // The two tile address registers are packed into one number, BG1/2 in the low byte: 0x21 and
  // 0x43 print as 17185 (0x4321).
  fprintf(f, "  \"bgsc\": [%u, %u, %u, %u], \"bg_tile_adr\": %u,\n", ppu->bgsc[0], ppu->bgsc[1], ppu->bgsc[2],
          ppu->bgsc[3], unsigned(ppu->bg12nba | ppu->bg34nba << 8));
  fprintf(f, "  \"hscroll\": [%u, %u, %u, %u], \"vscroll\": [%u, %u, %u, %u],\n", ppu->bg_hofs[0], ppu->bg_hofs[1],
          ppu->bg_hofs[2], ppu->bg_hofs[3], ppu->bg_vofs[0], ppu->bg_vofs[1], ppu->bg_vofs[2], ppu->bg_vofs[3]);
  // The last four entries of the matrix are the centre and the scroll offsets, read as signed
  // 16-bit values: 0xFFF0 prints as -16.
  fprintf(f, "  \"m7sel\": %u, \"setini\": %u, \"m7matrix\": [%d, %d, %d, %d, %d, %d, %d, %d],\n", ppu->m7sel,
          ppu->setini, ppu->m7_matrix[0], ppu->m7_matrix[1], ppu->m7_matrix[2], ppu->m7_matrix[3], int16_t(ppu->m7x),
          int16_t(ppu->m7y), int16_t(ppu->m7hofs), int16_t(ppu->m7vofs));
  fprintf(f, "  \"fixed_color\": %u, \"windowsel\": %u, \"wbgobjlog\": %u,\n", ppu->fixed_color,
          unsigned(ppu->w12sel | ppu->w34sel << 8 | ppu->wobjsel << 16), unsigned(ppu->wbglog | ppu->wobjlog << 8));
  fprintf(f, "  \"window\": [%u, %u, %u, %u],\n", ppu->wh[0], ppu->wh[1], ppu->wh[2], ppu->wh[3]);
  fprintf(f, "  \"tm\": %u, \"ts\": %u, \"tmw\": %u, \"tsw\": %u,\n", ppu->tm, ppu->ts, ppu->tmw, ppu->tsw);
  fprintf(f, "  \"cgwsel\": %u, \"cgadsub\": %u,\n", ppu->cgwsel, ppu->cgadsub);
  fprintf(f, "  \"hdmaen_last\": %u,\n  \"dma\": [\n", g_velkor_last_hdmaen);
  const Dma* dma = g_snes ? g_snes->dma : nullptr;
  // With no machine or DMA the loop is skipped and "dma" becomes an empty array, so the JSON stays
  // well formed.
  for (int ch = 0; dma && ch < 8; ch++) {
    const DmaChannel& c = dma->channels[ch];
    fprintf(f,
            "    {\"ch\": %d, \"mode\": %u, \"indirect\": %d, \"fromB\": %d, \"bAdr\": %u, \"aBank\": %u, \"aAdr\": %u, "
            "\"indBank\": %u, \"size\": %u, \"hdmaActive\": %d}%s\n",
            ch, c.mode, c.indirect, c.from_b, c.b_addr, c.a_bank, c.a_addr, c.ind_bank, c.size, c.hdma_active,
            ch < 7 ? "," : "");
  }
  fprintf(f, "  ]\n}\n");
  fclose(f);
}

void WriteLog(Dump& d, uint32_t frame) {
  std::vector<RegisterWriteLogEntry> items(65536);
  bool evicted = false;
  // Collects at most 65536 writes of this frame. `evicted` reports that the ring had already lost
  // some, and the header line then says so, because the list is incomplete.
  const size_t n = ppu_wlog_collect(frame, items.data(), items.size(), &evicted);
  FILE* f = d.Open(".ppuw.tsv", false);
  if (!f) return;
  fprintf(f, "# frame\tline\taddr\tvalue\tsource%s\n", evicted ? "\t(ring evicted part of this frame)" : "");
  for (size_t i = 0; i < n; i++)
    fprintf(f, "%u\t%d\t%04X\t%02X\t%s\n", items[i].frame, items[i].line, items[i].address, items[i].value,
            ppu_wlog_source_name(items[i].source));
  fclose(f);
}

void DmaLog(Dump& d, uint32_t frame) {
  std::vector<PpuDmaEvent> items(4096);
  int evicted = 0;
  const int n = ppudma_dma_collect(int(frame), items.data(), int(items.size()), &evicted);
  FILE* f = d.Open(".dma.tsv", false);
  if (!f) return;
  fprintf(f, "# frame\tline\tphase\tchannel\tdir\tsource\tbreg\tdest\tsize%s\n",
          evicted ? "\t(ring evicted part of this frame)" : "");
  for (int i = 0; i < n; i++) {
    const PpuDmaEvent& e = items[size_t(i)];
    // The B-bus register is given as its full address in the 21xx page, so 0x18 appears as 2118.
    fprintf(f, "%d\t%d\t%s\t%u\t%s\t%02X:%04X\t21%02X\t%04X\t%u\n", e.frame, e.scanline, e.phase ? "raster" : "cpu",
            e.channel, e.direction ? "B2A" : "A2B", e.source_bank, e.source, e.b_register, e.destination, e.size);
  }
  fclose(f);
}

}  // namespace

int snes_state_dump(const char* directory, const char* name, const uint32_t* pixels, int pitch, int first_column,
                    int height, uint32_t frame) {
  if (!PlainName(name)) {
    fprintf(stderr, "state_dump: refused the dump name '%s' (a plain file name is needed)\n", name ? name : "");
    return 1;
  }
  Dump d{directory, name, false};
  // ".info.json" is as long as any suffix used here, so if this path fits, all the others do.
  // Testing it first refuses a path that is too long before anything is written.
  char probe[kPathMax];
  if (!d.Path(".info.json", probe)) {
    fprintf(stderr, "state_dump: the path for '%s' in '%s' is too long\n", name, directory ? directory : "");
    return 1;
  }
  const Ppu* ppu = g_ppu;
  const Cart* cart = g_snes ? g_snes->cart : nullptr;
  Pictures(d, pixels, pitch, first_column < 0 ? 0 : first_column, height);
  d.Raw(".wram.bin", g_ram, kWorkRamSize);
  if (ppu) {
    Words(d, ".vram.bin", ppu->vram, 0x8000);
    Words(d, ".cgram.bin", ppu->cgram, 256);
    Words(d, ".oam.bin", ppu->oam, 256, ppu->oam_high, sizeof ppu->oam_high);
  }
  if (cart && cart->sram && cart->sram_size) d.Raw(".sram.bin", cart->sram, cart->sram_size);
  Registers(d, ppu, frame);
  WriteLog(d, frame);
  DmaLog(d, frame);
  if (cart && cart->kind == kCartSuperFx) {
    // The Super FX job log, oldest first; clocks -1 while a job runs.
    if (FILE* f = d.Open(".gsu.tsv", false)) {
      fprintf(f, "# start_master\tstop_master\tclocks\tpc24\n");
      std::vector<SuperFxJob> jobs(kSuperFxJobLog);
      const int n = superfx_job_log(jobs.data(), kSuperFxJobLog);
      for (int i = 0; i < n; i++) {
        const SuperFxJob& j = jobs[size_t(i)];
        // A stop time of 0 marks a job that has not finished, for which a difference would be
        // meaningless.
        const long long clocks = j.stop ? (long long)(j.stop - j.start) : -1;
        fprintf(f, "%llu\t%llu\t%lld\t%06X\n", (unsigned long long)j.start, (unsigned long long)j.stop, clocks,
                unsigned(j.address));
      }
      fclose(f);
    }
  }
  if (FILE* f = d.Open(".apu.tsv", false)) {
    // The audio trace's port-event ring, oldest first.
    fprintf(f, "# frame\tscanline\thclock\tevent\tport\tvalue\tsample\n");
    // Held on the heap because 65536 events are too many for the stack; `n` is how many were
    // actually copied.
    std::vector<AudioPortEvent> events(65536);
    uint64_t first = 0, total = 0;
    const uint32_t n = audio_trace_copy_port_events(0, uint32_t(events.size()), events.data(), &first, &total);
    for (uint32_t i = 0; i < n; i++) {
      const AudioPortEvent& e = events[i];
      fprintf(f, "%u\t%u\t%u\t%s\t%u\t%02X\t%llu\n", e.frame, e.scanline, e.hpos, audio_trace_port_kind_name(e.kind),
              e.port, e.value, (unsigned long long)e.sample);
    }
    fclose(f);
  }
  if (FILE* f = d.Open(".info.json", false)) {
    // A height of 0 tells the reader that no picture came with the dump.
    fprintf(f,
            "{\"frame\": %u, \"fb_width\": 256, \"fb_height\": %d, \"pixel_format\": \"BGRX8888\", \"source\": "
            "\"velkor\", \"layer_mask\": %u, \"sram_size\": %u, \"master_clock\": %llu, \"vpos\": %u, \"hpos\": %u}\n",
            frame, pixels && height > 0 ? height : 0, g_snes_ppu_dbg_layer_mask, cart ? cart->sram_size : 0u,
            (unsigned long long)g_cpu.master_cycles, g_snes ? g_snes->v_pos : 0u, g_snes ? g_snes->h_pos : 0u);
    fclose(f);
  }
  // Only raw data decides the result: a text file that could not be opened leaves it at 0.
  return d.failed ? 1 : 0;
}
