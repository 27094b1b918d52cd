// The S-DD1 chip (snes/sdd1.h).
//
// Index
//   [SECTION] Record and tables
//   [SECTION] Diagnostics
//   [SECTION] Decompressor
//   [SECTION] ROM mapping
//   [SECTION] Life cycle and registers
//   [SECTION] DMA and CPU channels
//   [SECTION] Standalone decompression
//   [SECTION] Snapshot
#include "snes/sdd1.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/state_stream.h"
#include "snes/cart.h"
#include "snes/snes_switches.h"

//-----------------------------------------------------------------------------
// [SECTION] Record and tables
//-----------------------------------------------------------------------------

namespace {

// A transfer the DMA side pulls byte by byte. `remaining` counts the decompressed bytes still to
// hand out, while `src_pos` is a compressed address. `buf` is owned by the channel and holds the
// whole decoded transfer once `decompressed` is set.
struct Sdd1DmaChannel {
  uint8_t active;
  uint32_t src_start;
  uint32_t src_pos;
  uint32_t remaining;
  uint8_t decompressed;
  uint8_t* buf;
  uint32_t buf_len;
  uint32_t buf_pos;
};

// The source and size last stored to a DMA channel's registers, kept so that plain CPU reads of
// that source address can be answered with decompressed bytes. `size` 0 stands for 65536, and
// `buf` is owned and filled at the first matching read.
struct Sdd1CpuChannel {
  uint32_t src;
  uint16_t size;
  uint8_t armed;
  uint8_t* buf;
  uint32_t buf_len;
  uint32_t buf_pos;
};

// Per state: the run decoder to use, the next state after a run ending in
// MPS and after one ending in LPS.
struct Evolution {
  uint8_t code, mps_next, lps_next;
};
// States 25 to 32 are a quick climb from the start: state 0 goes to 25 after its first run and, as
// long as runs end in MPS, reaches 32 and then 24, where it stays. An LPS on the way drops into
// the slower states 1 to 24.
constexpr Evolution evolution_table[33] = {
    {0, 25, 25}, {0, 2, 1},   {0, 3, 1},   {0, 4, 2},   {0, 5, 3},   {1, 6, 4},   {1, 7, 5},   {1, 8, 6},   {1, 9, 7},
    {2, 10, 8},  {2, 11, 9},  {2, 12, 10}, {2, 13, 11}, {3, 14, 12}, {3, 15, 13}, {3, 16, 14}, {3, 17, 15}, {4, 18, 16},
    {4, 19, 17}, {5, 20, 18}, {5, 21, 19}, {6, 22, 20}, {6, 23, 21}, {7, 24, 22}, {7, 24, 23}, {0, 26, 1},  {1, 27, 2},
    {2, 28, 4},  {3, 29, 8},  {4, 30, 12}, {5, 31, 16}, {6, 32, 18}, {7, 24, 22}};

// Entry i (highest set bit k): the low k bits of i inverted, read in reverse
// bit order: the MPS count of a short run.
struct RunCountTable {
  uint8_t v[256];
  constexpr RunCountTable() : v{} {
    for (int i = 1; i < 256; i++) {
      int k = 7;
      while (!(i >> k)) k--;
      // Take i = 5, binary 101: k is 2, the low bits 01 invert to 10 and reverse to 01, so the
      // entry is 1, one MPS before the LPS.
      const int inverted = ~i & ((1 << k) - 1);
      int reversed = 0;
      for (int b = 0; b < k; b++)
        if (inverted & (1 << b)) reversed |= 1 << (k - 1 - b);
      v[i] = uint8_t(reversed);
    }
  }
};
constexpr RunCountTable run_count_table;
static_assert(run_count_table.v[1] == 0 && run_count_table.v[4] == 3 && run_count_table.v[7] == 0 &&
              run_count_table.v[128] == 127 && run_count_table.v[255] == 0);

}  // namespace

// A channel is enabled only when its bit is set in both `r4800` and `r4801`. The ROM is borrowed,
// the channel buffers are owned.
struct Sdd1 {
  uint8_t r4800;
  uint8_t r4801;
  uint8_t bank_regs[4];
  uint8_t* rom;
  uint32_t rom_size;
  Sdd1DmaChannel dma_ch[8];
  Sdd1CpuChannel cpu_ch[8];
};

//-----------------------------------------------------------------------------
// [SECTION] Diagnostics
//-----------------------------------------------------------------------------

namespace {

bool debug_on() { return snes_switches().sdd1_debug; }

bool mmc_map_on() { return snes_switches().mmc_map; }

// Counts of the lines already printed per message, so that each kind stops at its limit. They are
// shared by every chip record and not cleared by a reset.
struct DebugCounts {
  int mmc_read, write, ch_write, cpu_read, decomp, cpu_decomp, test_decomp;
};
DebugCounts s_dbg;

void print_first16(const uint8_t* out, uint32_t n) {
  for (uint32_t i = 0; i < n && i < 16; i++) fprintf(stderr, "%02X ", out[i]);
  fputc('\n', stderr);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Decompressor
//-----------------------------------------------------------------------------

namespace {

using ReadByteFn = uint8_t (*)(const void* reader, uint32_t at);

// Decoding goes from `start` to `run`, which calls `next_bit` for each output bit; that picks a
// plane, forms a context from the plane's earlier bits, and takes the bit from a run. Runs belong
// to a run length code k, not to a context, so contexts whose states share a code draw on the same
// run in turn.
struct Decompressor {
  ReadByteFn read_byte;
  const void* reader;
  uint32_t byte_ptr;
  uint8_t bit_count;
  uint8_t mps_count[8];
  uint8_t lps_pending[8];
  uint8_t ctx_status[32];
  uint8_t ctx_mps[32];
  uint8_t bitplane_type;
  uint8_t context_info;
  uint8_t cur_bitplane;
  uint16_t prev_bits[8];
  uint16_t bit_number;
  uint16_t out_len;
  bool debug;  // VELKOR_SDD1_DEBUG: a line per stage of every bit

  uint8_t byte(uint32_t at) const { return read_byte(reader, at); }

  // The whole record is cleared first, so every context begins in state 0 with MPS 0 and no run is
  // open. The debug switch is sampled here once for the whole stream.
  void start(ReadByteFn fn, const void* from, uint32_t at) {
    memset(this, 0, sizeof(*this));
    read_byte = fn;
    reader = from;
    debug = debug_on();
    byte_ptr = at;
    // The header takes the upper four bits of the first byte, so the coded runs begin at its bit
    // 3.
    bit_count = 4;
    const uint8_t header = byte(byte_ptr);
    bitplane_type = header & 0xC0;
    context_info = header & 0x30;
    // `next_bit` moves the plane before using it, so these are the planes before the first one.
    // Type 0x40 starts at 7, which toggles to 6 and then adds 2 modulo 8, giving plane 0; types
    // 0x00 and 0x80 reach plane 0 as well.
    static constexpr uint8_t kFirstPlane[4] = {1, 7, 3, 0};
    cur_bitplane = kFirstPlane[bitplane_type >> 6];
  }

  // Reads one code word for runs of length up to 2^k. A 0 bit means 2^k MPS and no LPS; a 1 bit is
  // followed by k bits that tell how many MPS come before one LPS.
  void new_run(int k) {
    const uint8_t old = bit_count;
    uint8_t w = uint8_t(byte(byte_ptr) << old);
    bit_count++;
    if (w & 0x80) {
      // A code word takes at most eight bits but may begin anywhere in a byte, so its tail can lie
      // in the next one. The flag bit tested above always comes from the current byte because
      // `bit_count` is at most 7 here.
      w = uint8_t(w | (old ? byte(byte_ptr + 1) >> (8 - old) : 0));
      bit_count = uint8_t(bit_count + k);
      lps_pending[k] = 1;
      // The shift leaves the flag bit and the k count bits, and the flag serves as the table's
      // highest set bit. With k = 2 and a code word of 100, the index is 4 and the count 3: three
      // MPS, then the LPS.
      mps_count[k] = run_count_table.v[w >> (7 - k)];
    } else {
      mps_count[k] = uint8_t(1 << k);
      lps_pending[k] = 0;
    }
    // At most 7 + 1 + 7 = 15 bits are counted here, so one byte step is enough. From bit 6 with k
    // = 3 a long code word ends at 10, which becomes bit 2 of the next byte.
    if (bit_count >= 8) {
      bit_count &= 7;
      byte_ptr++;
    }
  }

  uint8_t next_bit() {
    if (debug) fprintf(stderr, "[SDD1_BG_PRE] bit=%u plane=%u\n", bit_number, cur_bitplane);
    switch (bitplane_type) {
      case 0x00: cur_bitplane ^= 1; break;
      case 0x40:
        cur_bitplane ^= 1;
        // 128 bits are 16 bytes, eight rows of a plane pair, after which the next pair begins:
        // planes 0/1, 2/3, 4/5, 6/7 and round again. `bit_number` may wrap at 65536, since that is
        // a multiple of both 128 and 8.
        if ((bit_number & 0x7F) == 0) cur_bitplane = (cur_bitplane + 2) & 7;
        break;
      case 0x80:
        cur_bitplane ^= 1;
        if ((bit_number & 0x7F) == 0) cur_bitplane ^= 2;
        break;
      default: cur_bitplane = bit_number & 7; break;
    }
    // Bit 0 is the plane's latest bit, the pixel to the left. With eight pixels to a row, bit 7 is
    // the pixel straight above, bit 8 the one above and to the left, and bit 6 the one above and
    // to the right.
    const uint16_t p = prev_bits[cur_bitplane];
    uint8_t ctx = uint8_t((cur_bitplane & 1) << 4);
    // The mode picks which neighbours count; bit 4 of the context keeps even and odd planes apart.
    // For p = 0x181 on an odd plane, mode 0x00 gives 0x10 | 1 | 0x0C = 0x1D.
    switch (context_info) {
      case 0x00: ctx |= (p & 1) | ((p >> 5) & 0x0E); break;
      case 0x10: ctx |= (p & 1) | ((p >> 5) & 0x0C); break;
      case 0x20: ctx |= (p & 1) | ((p >> 5) & 0x06); break;
      default: ctx |= (p & 3) | ((p >> 5) & 0x0C); break;
    }
    const uint8_t status = ctx_status[ctx];
    const uint8_t mps = ctx_mps[ctx];
    const int k = evolution_table[status].code;
    if (debug) {
      fprintf(stderr, "[SDD1_CM] plane=%u prev=%04X ctx=%u\n", cur_bitplane, p, ctx);
      fprintf(stderr, "[SDD1_PEM] ctx=%u status=%u mps=%u k=%d\n", ctx, status, mps, k);
      fprintf(stderr, "[SDD1_GCR_DEBUG] k=%d mps_count=%u lps=%u byte_ptr=%06X bit_count=%u\n", k, mps_count[k],
              lps_pending[k], byte_ptr, bit_count);
    }
    // An LPS still pending keeps the run open even when its MPS are used up, so the code word is
    // read only after both are gone.
    const bool new_run_needed = !mps_count[k] && !lps_pending[k];
    if (new_run_needed) new_run(k);
    if (debug) {
      fprintf(stderr, "[SDD1_GCR] k=%d new=%d\n", k, new_run_needed ? 1 : 0);
      fprintf(stderr, "[SDD1_GRC] mps_count=%u lps=%u\n", mps_count[k], lps_pending[k]);
    }
    bool is_mps;
    if (mps_count[k]) {
      mps_count[k]--;
      is_mps = true;
    } else {
      lps_pending[k] = 0;
      is_mps = false;
    }
    // The state moves on only when a run ends, and only for the context that took its last bit;
    // other contexts that shared the run keep theirs.
    if (!mps_count[k] && !lps_pending[k]) {
      if (is_mps) {
        ctx_status[ctx] = evolution_table[status].mps_next;
      } else {
        // In the two least certain states an LPS also swaps which value counts as the more
        // probable one. The bit returned below still uses `mps` as it was before the swap.
        if (status <= 1) ctx_mps[ctx] ^= 1;
        ctx_status[ctx] = evolution_table[status].lps_next;
      }
    }
    const uint8_t bit = is_mps ? mps : uint8_t(mps ^ 1);
    if (debug) {
      fprintf(stderr, "[SDD1_BG_MID] %s\n", is_mps ? "mps" : "lps");
      fprintf(stderr, "[SDD1_BG_POST] ctx=%u status=%u mps=%u\n", ctx, ctx_status[ctx], ctx_mps[ctx]);
    }
    prev_bits[cur_bitplane] = uint16_t(prev_bits[cur_bitplane] << 1 | bit);
    bit_number++;
    if (debug) fprintf(stderr, "[SDD1_BG] plane=%u bit=%u\n", cur_bitplane, bit);
    return bit;
  }

  // `n` bytes (0 means 65536) into out.
  void run(uint8_t* out, uint32_t n) {
    if (!n) n = 65536;
    out_len = uint16_t(n);
    if (bitplane_type == 0xC0) {
      // In this type the plane is the bit number modulo 8, so each byte is complete after eight
      // bits, lowest bit first.
      for (uint32_t i = 0; i < n; i++) {
        uint8_t v = 0;
        for (int b = 0; b < 8; b++) v = uint8_t(v | next_bit() << b);
        out[i] = v;
      }
      return;
    }
    // The plane toggles on each bit, so two bytes, one per plane of the pair, fill side by side
    // from bit 7 down. An odd `n` still decodes the full last pair and drops its second byte,
    // which keeps the store inside the buffer.
    for (uint32_t i = 0; i < n; i += 2) {
      uint8_t first = 0, second = 0;
      for (int b = 7; b >= 0; b--) {
        first = uint8_t(first | next_bit() << b);
        second = uint8_t(second | next_bit() << b);
      }
      out[i] = first;
      if (i + 1 < n) out[i + 1] = second;
    }
  }
};

struct MemorySource {
  const uint8_t* data;
  size_t size;
};
// Reads beyond the end give 0, because the decoder does not know the compressed length and may
// look one byte ahead.
uint8_t read_memory(const void* reader, uint32_t at) {
  const MemorySource* m = static_cast<const MemorySource*>(reader);
  return at < m->size ? m->data[at] : 0;
}

// Each compressed byte goes through the mapping anew, so a stream that runs from $CFFFFF into
// $D00000 goes on in the megabyte selected by the next bank register. The mask is needed as
// `byte_ptr` itself does not wrap at 24 bits.
uint8_t read_mapped(const void* reader, uint32_t at) {
  return sdd1_mmc_read(const_cast<Sdd1*>(static_cast<const Sdd1*>(reader)), at & 0xFFFFFF);
}

// `n` bytes (0 means 65536) decompressed through the ROM mapping from
// `address24` into a new buffer; null when it cannot be had. `end` gets the
// address of the compressed byte where decoding stopped.
uint8_t* decompress_mapped(Sdd1* sdd1, uint32_t address24, uint32_t n, uint32_t* end) {
  if (!n) n = 65536;
  uint8_t* buf = static_cast<uint8_t*>(malloc(n));
  if (!buf) return nullptr;
  Decompressor d;
  d.start(read_mapped, sdd1, address24);
  d.run(buf, n);
  if (end) *end = d.byte_ptr & 0xFFFFFF;
  return buf;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] ROM mapping
//-----------------------------------------------------------------------------

int32_t sdd1_mmc_offset(Sdd1* sdd1, uint32_t address24) {
  if (!sdd1 || !sdd1->rom) return -1;
  const int page = (address24 >> 20) & 3;
  // Address bits 20-21 choose the register and its low four bits choose the megabyte; the mask
  // drops the register's bit 7. With `bank_regs[1]` = 5, $D12345 gives offset 0x512345.
  const uint32_t offset = ((uint32_t(sdd1->bank_regs[page]) << 20) & 0xFFFFFF) | (address24 & 0xFFFFF);
  if (mmc_map_on()) {
    const uint32_t a = address24 & 0xFFFFFF;
    if ((a & 0xFFF000) == 0xC20000 || (a & 0xFFF000) == 0xC2D000 || (a & 0xFFF000) == 0xCA6000)
      fprintf(stderr, "[MMC_MAP] addr24=%06X off=%06X p4=%02X p5=%02X p6=%02X p7=%02X\n", a, offset,
              sdd1->bank_regs[0], sdd1->bank_regs[1], sdd1->bank_regs[2], sdd1->bank_regs[3]);
  }
  return offset < sdd1->rom_size ? int32_t(offset) : -1;
}

// An address that maps outside the ROM reads as 0.
uint8_t sdd1_mmc_read(Sdd1* sdd1, uint32_t address24) {
  const int32_t at = sdd1_mmc_offset(sdd1, address24);
  const uint8_t v = at >= 0 ? sdd1->rom[at] : 0;
  if (debug_on() && s_dbg.mmc_read < 50) {
    s_dbg.mmc_read++;
    fprintf(stderr, "[SDD1_MMC_READ] addr24=%06X off=%d val=%02X\n", address24 & 0xFFFFFF, int(at), v);
  }
  return v;
}

// The offset for the 32 KiB windows in the upper half of banks $00-$3F and $80-$BF, or -1
// elsewhere. The bank number is used directly, without the megabyte registers, so at most the
// first 2 MiB can be reached.
int32_t sdd1_lorom_window_offset(Sdd1* sdd1, uint8_t bank, uint16_t offset) {
  if (!sdd1 || !sdd1->rom || (bank & 0x40) || offset < 0x8000) return -1;
  uint32_t b = bank & 0x7F;
  if (bank & 0x20) {
    const uint8_t reg = (bank & 0x80) ? sdd1->bank_regs[3] : sdd1->bank_regs[1];
    // Bit 7 of the register makes banks $20-$3F, or $A0-$BF, repeat the 32 banks below them. Bank
    // $25 at $8000 is then offset 0x28000 instead of 0x128000.
    if (reg & 0x80) b = bank & 0x1F;
  }
  const uint32_t at = b * 32768 + (offset & 0x7FFF);
  return at < sdd1->rom_size ? int32_t(at) : -1;
}

//-----------------------------------------------------------------------------
// [SECTION] Life cycle and registers
//-----------------------------------------------------------------------------

namespace {

void release_dma_buffer(Sdd1DmaChannel& ch) {
  free(ch.buf);
  ch.buf = nullptr;
  ch.buf_len = ch.buf_pos = 0;
}

void release_cpu_buffer(Sdd1CpuChannel& ch) {
  free(ch.buf);
  ch.buf = nullptr;
  ch.buf_len = ch.buf_pos = 0;
}

}  // namespace

// The record starts as all zeros, so until `sdd1_reset` all four megabyte windows show the first
// megabyte. `rom` must outlive the record; `sdd1_destroy` does not free it.
Sdd1* sdd1_create(uint8_t* rom, uint32_t rom_size) {
  Sdd1* sdd1 = static_cast<Sdd1*>(calloc(1, sizeof(Sdd1)));
  if (!sdd1) return nullptr;
  sdd1->rom = rom;
  sdd1->rom_size = rom ? rom_size : 0;
  return sdd1;
}

void sdd1_destroy(Sdd1* sdd1) {
  if (!sdd1) return;
  for (int c = 0; c < 8; c++) {
    release_dma_buffer(sdd1->dma_ch[c]);
    release_cpu_buffer(sdd1->cpu_ch[c]);
  }
  free(sdd1);
}

void sdd1_reset(Sdd1* sdd1) {
  if (!sdd1) return;
  sdd1->r4800 = sdd1->r4801 = 0;
  for (int i = 0; i < 4; i++) sdd1->bank_regs[i] = uint8_t(i);
  for (int c = 0; c < 8; c++) {
    // The buffer has to go before the channel is overwritten, or its only pointer would be lost.
    release_dma_buffer(sdd1->dma_ch[c]);
    sdd1->dma_ch[c] = Sdd1DmaChannel{};
    release_cpu_buffer(sdd1->cpu_ch[c]);
    sdd1->cpu_ch[c] = Sdd1CpuChannel{};
  }
}

void sdd1_sync(Sdd1*) {}

uint8_t sdd1_read(Sdd1* sdd1, uint16_t address) {
  if (!sdd1) return 0;
  const int r = address & 0xF;
  if (r == 0) return sdd1->r4800;
  if (r == 1) return sdd1->r4801;
  if (r >= 4 && r <= 7) return sdd1->bank_regs[r - 4];
  return 0;
}

void sdd1_write(Sdd1* sdd1, uint16_t address, uint8_t value) {
  if (!sdd1) return;
  const int r = address & 0xF;
  if ((r == 0 || r == 1) && debug_on() && s_dbg.write < 30) {
    s_dbg.write++;
    fprintf(stderr, "[SDD1_WRITE] $480%d=$%02X (raw=$%04X)\n", r, value, address);
  }
  if (r == 0) {
    sdd1->r4800 = value;
  } else if (r == 1) {
    sdd1->r4801 = value;
    // Only this register's write updates the `armed` marks, from both enables as they stand now.
    const uint8_t en = sdd1->r4800 & sdd1->r4801;
    for (int c = 0; c < 8; c++) {
      Sdd1CpuChannel& ch = sdd1->cpu_ch[c];
      if (en & (1 << c)) {
        ch.armed = 1;
      } else if (ch.armed) {
        // Switching an armed channel off drops its partly read buffer, so the next use decodes
        // from the start of the stream.
        ch.armed = 0;
        release_cpu_buffer(ch);
      }
    }
  } else if (r >= 4 && r <= 7) {
    // Bits 0-3 select the megabyte and bit 7 the bank repeat in `sdd1_lorom_window_offset`; the
    // others are not kept and read back as 0.
    sdd1->bank_regs[r - 4] = value & 0x8F;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] DMA and CPU channels
//-----------------------------------------------------------------------------

void sdd1_dma_channel_write(Sdd1* sdd1, uint16_t address, uint8_t value) {
  if (!sdd1) return;
  // The channel is in address bits 4-6. Registers 2-4 are the three source bytes, low first, and
  // 5-6 the size; other registers are ignored.
  const int c = (address >> 4) & 7;
  const int r = address & 0xF;
  Sdd1CpuChannel& ch = sdd1->cpu_ch[c];
  switch (r) {
    case 2: ch.src = (ch.src & 0xFFFF00) | value; break;
    case 3: ch.src = (ch.src & 0xFF00FF) | uint32_t(value) << 8; break;
    case 4: ch.src = (ch.src & 0x00FFFF) | uint32_t(value) << 16; break;
    case 5: ch.size = uint16_t((ch.size & 0xFF00) | value); break;
    case 6: ch.size = uint16_t((ch.size & 0x00FF) | value << 8); break;
    default: return;
  }
  if (debug_on() && s_dbg.ch_write < 30) {
    s_dbg.ch_write++;
    fprintf(stderr, "[SDD1_CH_WRITE] ch%d $%04X=$%02X\n", c, address, value);
  }
}

// Prepares a transfer but decodes nothing; that waits for the first `sdd1_dma_get_byte`. Without
// both enable bits the call leaves the channel as it was.
void sdd1_dma_init(Sdd1* sdd1, int channel, uint32_t source, uint16_t size) {
  if (!sdd1 || channel < 0 || channel > 7 || !sdd1->rom) return;
  if (!((sdd1->r4800 & sdd1->r4801) >> channel & 1)) return;
  Sdd1DmaChannel& ch = sdd1->dma_ch[channel];
  release_dma_buffer(ch);
  ch.active = 1;
  ch.decompressed = 0;
  ch.remaining = size ? size : 65536;
  ch.src_start = ch.src_pos = source & 0xFFFFFF;
}

bool sdd1_dma_active(Sdd1* sdd1, int channel) {
  if (!sdd1 || channel < 0 || channel > 7) return false;
  return sdd1->dma_ch[channel].active && sdd1->dma_ch[channel].remaining;
}

// The address given to `sdd1_dma_init`, still the same after decoding has moved `src_pos` on.
uint32_t sdd1_dma_src_addr(Sdd1* sdd1, int channel) {
  if (!sdd1 || channel < 0 || channel > 7) return 0;
  return sdd1->dma_ch[channel].src_start;
}

// The first call decodes the whole transfer and later ones walk through the buffer, so a bank
// register changed midway has no effect on the bytes. Returns 0 when the channel is not active.
uint8_t sdd1_dma_get_byte(Sdd1* sdd1, int channel) {
  if (!sdd1_dma_active(sdd1, channel)) return 0;
  Sdd1DmaChannel& ch = sdd1->dma_ch[channel];
  const uint8_t bit = uint8_t(1 << channel);
  if (!ch.decompressed) {
    const uint32_t n = ch.remaining < 65536 ? ch.remaining : 65536;
    uint32_t end = ch.src_pos;
    ch.buf = decompress_mapped(sdd1, ch.src_pos, n, &end);
    if (!ch.buf) {
      // Without memory for the buffer the transfer is cancelled and the channel's enable bit
      // cleared, just as at a normal end.
      ch.active = 0;
      sdd1->r4801 &= uint8_t(~bit);
      return 0;
    }
    ch.src_pos = end;
    ch.decompressed = 1;
    ch.buf_len = n;
    ch.buf_pos = 0;
    if (debug_on() && s_dbg.decomp < 10) {
      s_dbg.decomp++;
      fprintf(stderr, "[SDD1_DECOMP] ch%d src=%06X size=%u decomp=%u first16: ", channel, ch.src_start,
              ch.remaining, n);
      print_first16(ch.buf, n);
    }
  }
  const uint8_t v = ch.buf && ch.buf_pos < ch.buf_len ? ch.buf[ch.buf_pos++] : 0;
  if (--ch.remaining == 0) {
    // The last byte ends the transfer and clears the channel's bit in `r4801`, so another transfer
    // needs that register written again. The buffer stays until the next init, reset, load or
    // destroy.
    ch.active = 0;
    sdd1->r4801 &= uint8_t(~bit);
  }
  return v;
}

// Serves a CPU read from a decompressed stream; false means no byte was stored in `out`.
bool sdd1_cpu_read(Sdd1* sdd1, uint32_t address24, uint8_t* out) {
  if (!sdd1 || !out) return false;
  const uint8_t en = sdd1->r4800 & sdd1->r4801;
  if (debug_on() && s_dbg.cpu_read < 20) {
    s_dbg.cpu_read++;
    fprintf(stderr, "[SDD1_CPU_READ] addr=%06X en=$%02X r4800=$%02X r4801=$%02X\n", address24, en, sdd1->r4800,
            sdd1->r4801);
  }
  if (!en) return false;
  address24 &= 0xFFFFFF;
  for (int c = 0; c < 8; c++) {
    if (!(en >> c & 1)) continue;
    Sdd1CpuChannel& ch = sdd1->cpu_ch[c];
    // The address must equal the channel's source exactly, and the source does not advance:
    // repeated reads of that one address deliver the successive bytes. If several channels match,
    // the lowest is tried first.
    if (ch.src != address24) continue;
    if (!ch.buf) {
      const uint32_t n = ch.size ? ch.size : 65536;
      ch.buf = decompress_mapped(sdd1, address24, n, nullptr);
      if (!ch.buf) return false;
      ch.buf_len = n;
      ch.buf_pos = 0;
      if (debug_on() && s_dbg.cpu_decomp < 10) {
        s_dbg.cpu_decomp++;
        fprintf(stderr, "[SDD1_CPU_DECOMP] ch%d addr=%06X size=%u first16: ", c, address24, n);
        print_first16(ch.buf, n);
      }
    }
    if (ch.buf_pos >= ch.buf_len) continue;
    *out = ch.buf[ch.buf_pos++];
    if (ch.buf_pos >= ch.buf_len) {
      // Once the last byte is out, the channel switches itself off, and the same address no longer
      // matches until it is enabled again.
      release_cpu_buffer(ch);
      sdd1->r4801 &= uint8_t(~(1 << c));
      ch.armed = 0;
    }
    return true;
  }
  return false;
}

//-----------------------------------------------------------------------------
// [SECTION] Standalone decompression
//-----------------------------------------------------------------------------

void sdd1_decompress(uint8_t* out, const uint8_t* src, size_t src_len, uint32_t len) {
  // A `len` of 0 decodes 65536 bytes, so `out` must have room for them.
  if (!out || !src) return;
  MemorySource m{src, src_len};
  Decompressor d;
  d.start(read_memory, &m, 0);
  d.run(out, len);
}

uint32_t sdd1_decompress_to_buf(Sdd1* sdd1, uint32_t address24, uint32_t max, uint8_t* out, uint32_t out_len) {
  if (!sdd1 || !sdd1->rom || !out) return 0;
  uint32_t n = out_len < max ? out_len : max;
  if (n > 65535) n = 65535;
  // `run` takes 0 as 65536, which would overrun an empty `out`.
  if (!n) return 0;
  Decompressor d;
  d.start(read_mapped, sdd1, address24 & 0xFFFFFF);
  d.run(out, n);
  return n;
}

uint32_t sdd1_test_decompress(Sdd1* sdd1, uint32_t address24, uint32_t max, uint8_t* out, uint32_t out_len) {
  if (!sdd1 || !sdd1->rom || !out) return 0;
  const int32_t at = sdd1_mmc_offset(sdd1, address24);
  if (at < 0) return 0;
  const uint32_t n = out_len < max ? out_len : max;
  // The copy is taken from consecutive ROM bytes, so unlike `sdd1_decompress_to_buf` the bank
  // registers matter only for the first one. Whatever lies past the ROM's end stays 0.
  std::vector<uint8_t> copy(size_t(n) + 256, 0);
  for (size_t i = 0; i < copy.size() && uint32_t(at) + i < sdd1->rom_size; i++) copy[i] = sdd1->rom[at + i];
  const uint32_t produce = n < 65535 ? n : 65535;
  if (produce) {
    MemorySource m{copy.data(), copy.size()};
    Decompressor d;
    d.start(read_memory, &m, 0);
    d.run(out, produce);
  }
  if (debug_on() && s_dbg.test_decomp < 10) {
    s_dbg.test_decomp++;
    fprintf(stderr, "[SDD1_DECOMP_TEST] len=%d first16: ", int(produce));
    print_first16(out, produce);
  }
  return n;
}

//-----------------------------------------------------------------------------
// [SECTION] Snapshot
//-----------------------------------------------------------------------------

void sdd1_saveload(Sdd1* sdd1, StateStream* ss) {
  if (!sdd1 || !ss) return;
  // The order and widths of these fields are the snapshot layout, for saving and loading alike.
  // The CPU channels are not part of it.
  ss_u8(ss, sdd1->r4800);
  ss_u8(ss, sdd1->r4801);
  ss_bytes(ss, sdd1->bank_regs, 4);
  for (Sdd1DmaChannel& ch : sdd1->dma_ch) {
    ss_u8(ss, ch.active);
    ss_u32(ss, ch.src_start);
    ss_u32(ss, ch.src_pos);
    ss_u32(ss, ch.remaining);
    ss_u8(ss, ch.decompressed);
  }
  // Saving ends here, so a transfer under way keeps its buffer and goes on undisturbed.
  if (!ss_loading(ss)) return;
  // Buffers are not part of the snapshot: a restored channel must not serve
  // the bytes of whatever transfer ran before the load.
  for (int c = 0; c < 8; c++) {
    Sdd1DmaChannel& ch = sdd1->dma_ch[c];
    release_dma_buffer(ch);
    ch.active = ch.active != 0;
    ch.decompressed = ch.decompressed != 0;
    ch.src_start &= 0xFFFFFF;
    ch.src_pos &= 0xFFFFFF;
    // Loaded values are brought back into the ranges the code above keeps; 65536 is the longest
    // transfer `sdd1_dma_init` can set up.
    if (ch.remaining > 65536) ch.remaining = 65536;
    release_cpu_buffer(sdd1->cpu_ch[c]);
  }
  for (uint8_t& r : sdd1->bank_regs) r &= 0x8F;
}
