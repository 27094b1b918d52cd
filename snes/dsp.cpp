// The S-DSP: voices, envelopes, echo and the output ring.
//
// [SECTION] Tables
// [SECTION] Lifecycle and the ring probe
// [SECTION] Registers
// [SECTION] BRR decoding and interpolation
// [SECTION] Envelopes
// [SECTION] One sample
// [SECTION] Output ring
// [SECTION] Snapshots
#include "snes/dsp.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/audio_lock.h"
#include "base/audio_trace.h"
#include "snes/dsp_shadow.h"

// ---------------------------------------------------------------- [SECTION] Tables
const uint16_t rateValues[32] = {0,   2048, 1536, 1280, 1024, 768, 640, 512, 384, 320, 256,
                                 192, 160,  128,  96,   80,   64,  48,  40,  32,  24,  20,
                                 16,  12,   10,   8,    6,    5,   4,   3,   2,   1};

// Generated from snes/data/sdsp_gauss_table.txt (a test keeps the two in step).
const int16_t gaussValues[512] = {
       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  // 0
       1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    2,    2,    2,    2,    2,  // 16
       2,    2,    3,    3,    3,    3,    3,    4,    4,    4,    4,    4,    5,    5,    5,    5,  // 32
       6,    6,    6,    6,    7,    7,    7,    8,    8,    8,    9,    9,    9,   10,   10,   10,  // 48
      11,   11,   11,   12,   12,   13,   13,   14,   14,   15,   15,   15,   16,   16,   17,   17,  // 64
      18,   19,   19,   20,   20,   21,   21,   22,   23,   23,   24,   24,   25,   26,   27,   27,  // 80
      28,   29,   29,   30,   31,   32,   32,   33,   34,   35,   36,   36,   37,   38,   39,   40,  // 96
      41,   42,   43,   44,   45,   46,   47,   48,   49,   50,   51,   52,   53,   54,   55,   56,  // 112
      58,   59,   60,   61,   62,   64,   65,   66,   67,   69,   70,   71,   73,   74,   76,   77,  // 128
      78,   80,   81,   83,   84,   86,   87,   89,   90,   92,   94,   95,   97,   99,  100,  102,  // 144
     104,  106,  107,  109,  111,  113,  115,  117,  118,  120,  122,  124,  126,  128,  130,  132,  // 160
     134,  137,  139,  141,  143,  145,  147,  150,  152,  154,  156,  159,  161,  163,  166,  168,  // 176
     171,  173,  175,  178,  180,  183,  186,  188,  191,  193,  196,  199,  201,  204,  207,  210,  // 192
     212,  215,  218,  221,  224,  227,  230,  233,  236,  239,  242,  245,  248,  251,  254,  257,  // 208
     260,  263,  267,  270,  273,  276,  280,  283,  286,  290,  293,  297,  300,  304,  307,  311,  // 224
     314,  318,  321,  325,  328,  332,  336,  339,  343,  347,  351,  354,  358,  362,  366,  370,  // 240
     374,  378,  381,  385,  389,  393,  397,  401,  405,  410,  414,  418,  422,  426,  430,  434,  // 256
     439,  443,  447,  451,  456,  460,  464,  469,  473,  477,  482,  486,  491,  495,  499,  504,  // 272
     508,  513,  517,  522,  527,  531,  536,  540,  545,  550,  554,  559,  563,  568,  573,  577,  // 288
     582,  587,  592,  596,  601,  606,  611,  615,  620,  625,  630,  635,  640,  644,  649,  654,  // 304
     659,  664,  669,  674,  678,  683,  688,  693,  698,  703,  708,  713,  718,  723,  728,  732,  // 320
     737,  742,  747,  752,  757,  762,  767,  772,  777,  782,  787,  792,  797,  802,  806,  811,  // 336
     816,  821,  826,  831,  836,  841,  846,  851,  855,  860,  865,  870,  875,  880,  884,  889,  // 352
     894,  899,  904,  908,  913,  918,  923,  927,  932,  937,  941,  946,  951,  955,  960,  965,  // 368
     969,  974,  978,  983,  988,  992,  997, 1001, 1005, 1010, 1014, 1019, 1023, 1027, 1032, 1036,  // 384
    1040, 1045, 1049, 1053, 1057, 1061, 1066, 1070, 1074, 1078, 1082, 1086, 1090, 1094, 1098, 1102,  // 400
    1106, 1109, 1113, 1117, 1121, 1125, 1128, 1132, 1136, 1139, 1143, 1146, 1150, 1153, 1157, 1160,  // 416
    1164, 1167, 1170, 1174, 1177, 1180, 1183, 1186, 1190, 1193, 1196, 1199, 1202, 1205, 1207, 1210,  // 432
    1213, 1216, 1219, 1221, 1224, 1227, 1229, 1232, 1234, 1237, 1239, 1241, 1244, 1246, 1248, 1251,  // 448
    1253, 1255, 1257, 1259, 1261, 1263, 1265, 1267, 1269, 1270, 1272, 1274, 1275, 1277, 1279, 1280,  // 464
    1282, 1283, 1284, 1286, 1287, 1288, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1297, 1298,  // 480
    1299, 1300, 1300, 1301, 1302, 1302, 1303, 1303, 1303, 1304, 1304, 1304, 1304, 1304, 1305, 1305,  // 496
};

namespace {

// Branch-free: the mixes clamp several times a voice.
inline int clamp16(int v) { return std::min(std::max(v, -32768), 32767); }

// ---------------------------------------------------------------- [SECTION] Lifecycle and the ring probe
// The audio lock holds the emulation thread back while the ring is well
// filled; it asks the S-DSP that owns the ring (one machine per process).
std::atomic<Dsp*> s_ring_owner{nullptr};

uint32_t ring_probe() {
  Dsp* dsp = s_ring_owner.load(std::memory_order_relaxed);
  return dsp ? dsp_available(dsp) : 0;
}

}  // namespace

Dsp* dsp_init(uint8_t* aram) {
  Dsp* dsp = static_cast<Dsp*>(calloc(1, sizeof(Dsp)));
  if (!dsp) return nullptr;
  dsp->aram = aram;
  dsp->shadow = dsp_shadow_create();
  s_ring_owner.store(dsp);
  audio_lock_set_ring_probe(ring_probe);
  return dsp;
}

void dsp_free(Dsp* dsp) {
  if (!dsp) return;
  Dsp* owner = dsp;
  if (s_ring_owner.compare_exchange_strong(owner, nullptr)) audio_lock_set_ring_probe(nullptr);
  dsp_shadow_free(dsp->shadow);
  free(dsp);
}

void dsp_reset(Dsp* dsp) {
  memset(dsp->regs, 0, sizeof(dsp->regs));
  dsp->regs[0x7C] = 0xFF;
  memset(dsp->voices, 0, sizeof(dsp->voices));
  dsp->keys_waiting = 0;
  dsp->dir_page = 0;
  dsp->even_cycle = 0;
  dsp->mute = 1;
  dsp->reset = 1;
  dsp->master_vol_l = dsp->master_vol_r = 0;
  dsp->noise_sample = -16384;  // the 15-bit value $4000
  dsp->noise_rate = dsp->noise_counter = 0;
  dsp->echo_writes = 0;
  dsp->echo_vol_l = dsp->echo_vol_r = 0;
  dsp->echo_feedback = 0;
  dsp->echo_base = 0;
  dsp->echo_length = 1;
  dsp->echo_remain = 1;
  dsp->echo_index = 0;
  dsp->fir_index = 0;
  memset(dsp->fir_coeff, 0, sizeof(dsp->fir_coeff));
  memset(dsp->fir_turned, 0, sizeof(dsp->fir_turned));
  memset(dsp->fir_hist_l, 0, sizeof(dsp->fir_hist_l));
  memset(dsp->fir_hist_r, 0, sizeof(dsp->fir_hist_r));
  memset(dsp->ring, 0, sizeof(dsp->ring));
  dsp->ring_write = dsp->ring_read = 0;
}

// ---------------------------------------------------------------- [SECTION] Registers
namespace {

// The voice's derived fields (DspVoice::env_direct onwards) from its
// registers' fields: the envelope's, then the mix volumes.
void refresh_envelope(DspVoice& vc) {
  vc.env_direct = uint8_t(vc.use_gain && vc.direct_gain);
  if (vc.use_gain) {
    vc.env_period[0] = vc.env_period[1] = vc.env_period[2] = vc.gain_rate;
  } else {
    vc.env_period[kEnvAttack] = vc.attack_rate;
    vc.env_period[kEnvDecay] = vc.decay_rate;
    vc.env_period[kEnvSustain] = vc.sustain_rate;
  }
}

void refresh_mix(DspVoice& vc) {
  vc.mix_vol[0] = vc.vol_l;
  vc.mix_vol[1] = vc.vol_r;
  vc.mix_vol[2] = vc.echo_enable ? vc.vol_l : 0;
  vc.mix_vol[3] = vc.echo_enable ? vc.vol_r : 0;
}

void refresh_fir(Dsp* dsp) {
  for (int f = 0; f < 8; f++)
    for (int k = 0; k < 8; k++) dsp->fir_turned[f][(f + 1 + k) & 7] = dsp->fir_coeff[k];
}

void refresh_keys(Dsp* dsp) {
  uint8_t waiting = 0;
  for (const DspVoice& vc : dsp->voices) waiting |= vc.key_on | vc.key_off;
  dsp->keys_waiting = waiting;
}

void refresh_voice(DspVoice& vc) {
  refresh_envelope(vc);
  refresh_mix(vc);
}

}  // namespace

void dsp_write(Dsp* dsp, uint8_t addr, uint8_t value) {
  addr &= 0x7F;
  audio_trace_on_reg_write(addr, value);
  DspVoice& vc = dsp->voices[addr >> 4];
  switch (addr & 0x0F) {
    case 0x0: vc.vol_l = int8_t(value); break;
    case 0x1: vc.vol_r = int8_t(value); break;
    case 0x2: vc.pitch = uint16_t((vc.pitch & 0x3F00) | value); break;
    case 0x3: vc.pitch = uint16_t((vc.pitch & 0x00FF) | (value & 0x3F) << 8); break;
    case 0x4: vc.srcn = value; break;
    case 0x5:
      vc.attack_rate = rateValues[(value & 15) * 2 + 1];
      vc.decay_rate = rateValues[((value >> 4) & 7) * 2 + 16];
      vc.use_gain = !(value & 0x80);
      break;
    case 0x6:
      vc.sustain_rate = rateValues[value & 31];
      vc.sustain_level = uint16_t(((value >> 5) + 1) * 256);
      break;
    case 0x7:
      vc.direct_gain = !(value & 0x80);
      if (value & 0x80) {
        vc.gain_mode = (value >> 5) & 3;
        vc.gain_rate = rateValues[value & 31];
      } else {
        vc.gain_value = uint16_t(value * 16);
      }
      break;
    case 0xF: dsp->fir_coeff[addr >> 4] = int8_t(value); break;
    case 0xC:
      switch (addr) {
        case 0x0C: dsp->master_vol_l = int8_t(value); break;
        case 0x1C: dsp->master_vol_r = int8_t(value); break;
        case 0x2C: dsp->echo_vol_l = int8_t(value); break;
        case 0x3C: dsp->echo_vol_r = int8_t(value); break;
        case 0x4C:
          for (int v = 0; v < 8; v++) dsp->voices[v].key_on = (value >> v) & 1;
          refresh_keys(dsp);
          break;
        case 0x5C:
          for (int v = 0; v < 8; v++) dsp->voices[v].key_off = (value >> v) & 1;
          refresh_keys(dsp);
          break;
        case 0x6C:
          dsp->mute = (value >> 6) & 1;
          dsp->reset = value >> 7;
          dsp->echo_writes = !(value & 0x20);
          dsp->noise_rate = rateValues[value & 31];
          break;
        case 0x7C: value = 0; break;  // ENDX: any write clears every end bit
      }
      break;
    case 0xD:
      switch (addr) {
        case 0x0D: dsp->echo_feedback = int8_t(value); break;
        case 0x2D: for (int v = 0; v < 8; v++) dsp->voices[v].pitch_mod = (value >> v) & 1; break;
        case 0x3D: for (int v = 0; v < 8; v++) dsp->voices[v].use_noise = (value >> v) & 1; break;
        case 0x4D: for (int v = 0; v < 8; v++) dsp->voices[v].echo_enable = (value >> v) & 1; break;
        case 0x5D: dsp->dir_page = uint16_t(value << 8); break;
        case 0x6D: dsp->echo_base = uint16_t(value << 8); break;
        case 0x7D: dsp->echo_length = (value & 15) ? uint16_t((value & 15) * 512) : 1; break;
      }
      break;
    default: break;  // ENVX, OUTX and the unused slots are only stored
  }
  if ((addr & 0x0F) <= 0x1) {
    refresh_mix(vc);
  } else if ((addr & 0x0F) >= 0x5 && (addr & 0x0F) <= 0x7) {
    refresh_envelope(vc);
  } else if (addr == 0x4D) {
    for (DspVoice& each : dsp->voices) refresh_mix(each);
  } else if ((addr & 0x0F) == 0xF) {
    refresh_fir(dsp);
  }
  dsp->regs[addr] = value;
}

// ---------------------------------------------------------------- [SECTION] BRR decoding and interpolation
namespace {

inline uint16_t read16(const uint8_t* ram, uint16_t addr) {
  return uint16_t(ram[addr] | ram[uint16_t(addr + 1)] << 8);
}

// One BRR sample of a block with filter F from its nibble already shifted
// (`s`) and the two before it; the result keeps 15 bits, bit 14 the sign.
template <int F>
inline int brr_sample(int s, int p1, int p2) {
  if constexpr (F == 1) s += p1 + ((-p1) >> 4);
  if constexpr (F == 2) s += 2 * p1 + ((-3 * p1) >> 5) - p2 + (p2 >> 4);
  if constexpr (F == 3) s += 2 * p1 + ((-13 * p1) >> 6) - p2 + ((3 * p2) >> 4);
  // Within 15 bits neither the clamp nor the wrap changes the sum. Tested
  // apart: the sample after it waits on this one, and the clamp's selects
  // would lie on that chain.
  if (uint32_t(s + 16384) < 32768u) [[likely]] return s;
  s = clamp16(s);
  return int16_t(uint16_t(s << 1)) >> 1;
}

// The nibble as a signed value, shifted by the block's range (13-15 give
// -2048 for a negative nibble and 0 otherwise).
[[maybe_unused]] inline int brr_nibble(int nibble, int shift) {
  const int s = int(uint32_t(nibble) << 28) >> 28;
  return shift <= 12 ? (s << shift) >> 1 : (s < 0 ? -2048 : 0);
}

// The block's 16 nibbles from its 8 data bytes (high nibble first), each
// shifted by the range as brr_nibble does.
inline void brr_nibbles(int16_t* out, const uint8_t* bytes, int shift) {
#if defined(__SSE2__)
  const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i w = _mm_unpacklo_epi8(raw, raw);  // each byte in both halves of a lane
  const __m128i hi = _mm_srai_epi16(w, 12), lo = _mm_srai_epi16(_mm_slli_epi16(w, 12), 12);
  __m128i first = _mm_unpacklo_epi16(hi, lo), second = _mm_unpackhi_epi16(hi, lo);
  if (shift <= 12) {
    const __m128i count = _mm_cvtsi32_si128(shift);
    first = _mm_srai_epi16(_mm_sll_epi16(first, count), 1);
    second = _mm_srai_epi16(_mm_sll_epi16(second, count), 1);
  } else {  // the sign alone: -2048 or 0
    const __m128i mask = _mm_set1_epi16(-2048);
    first = _mm_and_si128(_mm_srai_epi16(first, 3), mask);
    second = _mm_and_si128(_mm_srai_epi16(second, 3), mask);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), second);
#else
  for (int k = 0; k < 8; k++) {
    out[2 * k] = int16_t(brr_nibble(bytes[k] >> 4, shift));
    out[2 * k + 1] = int16_t(brr_nibble(bytes[k] & 15, shift));
  }
#endif
}

// The block's 16 samples into out[0..15] from its shifted nibbles, the
// filter chosen once per block. Filter 0 takes the nibbles as they are
// (15 bits already; the clamp and the wrap change nothing).
template <int F>
void brr_block(int16_t* __restrict out, const int16_t* __restrict nib, int& p1, int& p2) {
  if constexpr (F == 0) {
    memcpy(out, nib, 16 * sizeof(int16_t));
    p1 = nib[15];
    p2 = nib[14];
    return;
  }
  int a = p1, b = p2;
  for (int k = 0; k < 16; k++) {
    const int s = brr_sample<F>(nib[k], a, b);
    out[k] = int16_t(s);
    b = a;
    a = s;
  }
  p1 = a;
  p2 = b;
}

// Out of line: a voice needs it once every 16 source samples, and the
// sample loop keeps its state in registers around the call.
__attribute__((noinline)) void decode_block(Dsp* dsp, int v) {
  DspVoice& vc = dsp->voices[v];
  const uint8_t* ram = dsp->aram;
  vc.decode_buf[0] = vc.decode_buf[16];
  vc.decode_buf[1] = vc.decode_buf[17];
  vc.decode_buf[2] = vc.decode_buf[18];
  if (vc.block_flags & 1) {
    vc.brr_addr = read16(ram, uint16_t(dsp->dir_page + vc.srcn * 4 + 2));
    if (vc.block_flags == 1) {
      vc.env_state = kEnvRelease;
      vc.gain = 0;
    }
    dsp->regs[0x7C] |= uint8_t(1 << v);
  }
  const uint8_t header = ram[vc.brr_addr++];
  vc.block_flags = header & 3;
  // The data bytes, wrapping at the end of audio RAM.
  uint8_t bytes[8];
  if (vc.brr_addr <= 0x10000 - 8) {
    memcpy(bytes, ram + vc.brr_addr, 8);
  } else {
    for (int k = 0; k < 8; k++) bytes[k] = ram[uint16_t(vc.brr_addr + k)];
  }
  vc.brr_addr = uint16_t(vc.brr_addr + 8);
  int16_t nib[16];
  brr_nibbles(nib, bytes, header >> 4);
  int p1 = vc.prev1, p2 = vc.prev2;
  int16_t* out = vc.decode_buf + 3;
  switch ((header >> 2) & 3) {
    case 0: brr_block<0>(out, nib, p1, p2); break;
    case 1: brr_block<1>(out, nib, p1, p2); break;
    case 2: brr_block<2>(out, nib, p1, p2); break;
    default: brr_block<3>(out, nib, p1, p2); break;
  }
  vc.prev1 = int16_t(p1);
  vc.prev2 = int16_t(p2);
}

// The four Gaussian weights of each interpolation index side by side, in
// the order of the four samples they weigh.
struct GaussRows {
  int16_t w[256][4] = {};
  constexpr GaussRows() {
    for (int i = 0; i < 256; i++) {
      w[i][0] = gaussValues[255 - i];
      w[i][1] = gaussValues[511 - i];
      w[i][2] = gaussValues[256 + i];
      w[i][3] = gaussValues[i];
    }
  }
};
constexpr GaussRows kGaussRows;

inline int gauss(const int16_t* b, int pos, int i) {
  const int16_t* g = kGaussRows.w[i];
#if defined(__SSE2__)
  // The four products (sample * weight) >> 10 side by side.
  const __m128i gv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g));
  const __m128i bv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + pos));
  const __m128i p =
      _mm_srai_epi32(_mm_unpacklo_epi16(_mm_mullo_epi16(gv, bv), _mm_mulhi_epi16(gv, bv)), 10);
  // Lane 0: the first three wrapped at 16 bits, plus the fourth, clamped.
  __m128i r = _mm_add_epi32(p, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 2, 0, 1)));
  r = _mm_add_epi32(r, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 2, 1, 2)));
  r = _mm_srai_epi32(_mm_slli_epi32(r, 16), 16);
  r = _mm_add_epi32(r, _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 2, 1, 3)));
  return int16_t(_mm_cvtsi128_si32(_mm_srai_epi16(_mm_packs_epi32(r, r), 1)));
#else
  int r = ((g[0] * b[pos]) >> 10) + ((g[1] * b[pos + 1]) >> 10) + ((g[2] * b[pos + 2]) >> 10);
  r = int16_t(r);
  r += (g[3] * b[pos + 3]) >> 10;
  return clamp16(r) >> 1;
#endif
}

}  // namespace

int16_t dsp_getSample(Dsp* dsp, int voice, int pos, int idx) {
  return int16_t(gauss(dsp->voices[voice & 7].decode_buf, pos & 15, idx & 0xFF));
}

// ---------------------------------------------------------------- [SECTION] Envelopes
namespace {

inline void release_step(DspVoice& vc) { vc.gain = vc.gain >= 8 ? uint16_t(vc.gain - 8) : 0; }

inline uint16_t exp_down(int gain) { return uint16_t(gain - 1 - ((gain - 1) >> 8)); }

// The level's step when the rate counter has run out (attack, decay or
// sustain; release goes by release_step).
__attribute__((noinline)) void envelope_fire(DspVoice& vc) {
  vc.rate_counter = 0;
  int g = vc.gain;
  if (!vc.use_gain) {
    if (vc.env_state == kEnvAttack) {
      g += vc.attack_rate == 1 ? 1024 : 32;
      if (g > 0x7FF) g = 0x7FF;
      if (g > 0x7DF) vc.env_state = kEnvDecay;
    } else {
      g = exp_down(g);
      if (vc.env_state == kEnvDecay && g < vc.sustain_level) vc.env_state = kEnvSustain;
    }
    vc.gain = uint16_t(g);
    return;
  }
  switch (vc.gain_mode) {
    case 0: g = g >= 32 ? g - 32 : 0; break;
    case 1: g = exp_down(g); break;
    case 2: g = g + 32 > 0x7FF ? 0x7FF : g + 32; break;
    default: g += g < 0x600 ? 32 : 8; if (g > 0x7FF) g = 0x7FF; break;
  }
  vc.gain = uint16_t(g);
  if (vc.env_state == kEnvAttack) {
    if (g > 0x7DF) vc.env_state = kEnvDecay;
  } else if (vc.env_state == kEnvDecay) {
    if (g < vc.sustain_level) vc.env_state = kEnvSustain;
  }
}

// One sample of a voice's envelope outside release: direct GAIN sets the
// level, otherwise the rate counter of the state's period counts (a period
// of 0 never steps).
inline void envelope_step(DspVoice& vc) {
  if (vc.env_direct) {
    vc.gain = vc.gain_value;
    return;
  }
  const uint16_t period = *(vc.env_period + vc.env_state);
  if (period == 0) return;
  if (++vc.rate_counter < period) return;
  envelope_fire(vc);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] One sample
namespace {

// Four 16-bit sums side by side, each clamped after every term: a term is
// (volume * sample) >> 6 with the volume a signed byte. A voice's output
// keeps 15 bits (at most 16376 either way), so a term never leaves 16 bits
// and the clamp is a saturating add.
#if defined(__SSE2__)
struct Mix4 {
  __m128i acc = _mm_setzero_si128();  // four 16-bit lanes
  inline void add(const int16_t* vol, int o) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vol));
    const __m128i s = _mm_set1_epi16(int16_t(o));
    const __m128i lo = _mm_mullo_epi16(v, s), hi = _mm_mulhi_epi16(v, s);
    const __m128i term = _mm_or_si128(_mm_srli_epi16(lo, 6), _mm_slli_epi16(hi, 10));
    acc = _mm_adds_epi16(acc, term);
  }
};
#else
struct Mix4 {
  int acc[4] = {0, 0, 0, 0};
  inline void add(const int16_t* vol, int o) {
    for (int k = 0; k < 4; k++) acc[k] = clamp16(acc[k] + ((vol[k] * o) >> 6));
  }
  inline void get(int& a, int& b, int& c, int& d) const {
    a = acc[0];
    b = acc[1];
    c = acc[2];
    d = acc[3];
  }
};
#endif

inline int source_sample(int noise, const DspVoice& vc) {
  return vc.use_noise ? noise : gauss(vc.decode_buf, vc.pitch_counter >> 12, (vc.pitch_counter >> 4) & 0xFF);
}

// Steps a voice's pitch counter by its pitch (modulated by the previous
// voice's output where PMON says so, never for voice 0) and decodes the next
// BRR block when the counter passes into it.
inline void pitch_step(Dsp* dsp, DspVoice& vc, int v, int prev_out) {
  int step = vc.pitch;
  if (v >= 1 && vc.pitch_mod) {
    step = (((prev_out >> 4) + 0x400) * vc.pitch) >> 10;
    if (step > 0x3FFF) step = 0x3FFF;
  }
  const int t = vc.pitch_counter + step;
  if (t > 0xFFFF) decode_block(dsp, v);
  vc.pitch_counter = uint16_t(t);
}

// In line in each of its two callers (a sample and a silent sample).
[[gnu::always_inline]] inline void finish_sample(Dsp* dsp, const Mix4& mix, int& out_l, int& out_r);

// Steps 8 to 14 of a sample from its voice mixes: the main volume, the
// echo read into the FIR history, the FIR, the echo write-back and the final
// pair (out_l, out_r). The echo slot's four bytes lie side by side (its
// address is a multiple of 4). Left and right go side by side as the two
// low lanes, each clamp a pack.
#if defined(__SSE2__)
// (a * b) >> kShift of the four low 16-bit lanes, as 32-bit lanes.
template <int kShift>
inline __m128i mul_shift(__m128i a, __m128i b) {
  return _mm_srai_epi32(_mm_unpacklo_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epi16(a, b)), kShift);
}

// A volume pair (left, then right: two signed bytes side by side in the
// record) as the two low 16-bit lanes.
inline __m128i volume_pair(const int8_t* left) {
  uint16_t both;
  memcpy(&both, left, 2);
  const __m128i b = _mm_cvtsi32_si128(both);
  return _mm_srai_epi16(_mm_unpacklo_epi8(b, b), 8);
}
static_assert(offsetof(Dsp, master_vol_r) == offsetof(Dsp, master_vol_l) + 1);
static_assert(offsetof(Dsp, echo_vol_r) == offsetof(Dsp, echo_vol_l) + 1);

// The 16-bit lanes' pairs sign-extended to 32-bit lanes.
inline __m128i widen(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }

// The FIR's two sums (left, right) as the two low 32-bit lanes.
inline __m128i fir_pair(const int16_t* hl, const int16_t* hr, const int16_t* c) {
  const __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hl));
  const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hr));
  const __m128i llo = _mm_mullo_epi16(l, cv), lhi = _mm_mulhi_epi16(l, cv);
  const __m128i rlo = _mm_mullo_epi16(r, cv), rhi = _mm_mulhi_epi16(r, cv);
  const __m128i ls = _mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(llo, lhi), 6),
                                   _mm_srai_epi32(_mm_unpackhi_epi16(llo, lhi), 6));
  const __m128i rs = _mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(rlo, rhi), 6),
                                   _mm_srai_epi32(_mm_unpackhi_epi16(rlo, rhi), 6));
  // [l0 l1 r0 r1] + [l2 l3 r2 r3], then the neighbouring lanes: [L L R R].
  __m128i t = _mm_add_epi32(_mm_unpacklo_epi64(ls, rs), _mm_unpackhi_epi64(ls, rs));
  t = _mm_add_epi32(t, _mm_shuffle_epi32(t, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_shuffle_epi32(t, _MM_SHUFFLE(3, 2, 2, 0));
}

void finish_sample(Dsp* dsp, const Mix4& mix, int& out_l, int& out_r) {
  uint8_t* const ram = dsp->aram;
  // 8: main volume (the shadow mixer may stand in for it). The product
  // never falls below -32768, so the clamp is the pack's.
  const __m128i sums = widen(mix.acc);  // dry left, dry right, echo in left, right
  __m128i m = widen(_mm_packs_epi32(mul_shift<7>(mix.acc, volume_pair(&dsp->master_vol_l)), sums));
  if (dsp->shadow) [[unlikely]] {
    int ml = _mm_cvtsi128_si32(m), mr = _mm_cvtsi128_si32(_mm_shuffle_epi32(m, _MM_SHUFFLE(1, 1, 1, 1)));
    dsp_shadow_process(dsp->shadow, dsp, ml, mr, &ml, &mr);
    m = _mm_unpacklo_epi32(_mm_cvtsi32_si128(ml), _mm_cvtsi32_si128(mr));
  }

  // 9: echo read into the FIR history. The buffer's length is taken from
  // EDL as its first sample comes round, so a new length counts from there
  // (EDL 0 to 1: the sample at ESA, then the next four bytes on).
  if (dsp->echo_index == 0) dsp->echo_remain = dsp->echo_length;
  const uint16_t ea = uint16_t(dsp->echo_base + dsp->echo_index * 4);
  const uint8_t fi = dsp->fir_index & 7;
  uint32_t slot;
  memcpy(&slot, ram + ea, 4);
  const int hl = int16_t(slot) >> 1, hr = int16_t(slot >> 16) >> 1;
  dsp->fir_hist_l[fi] = int16_t(hl);
  dsp->fir_hist_r[fi] = int16_t(hr);

  // 10: FIR, oldest sample with C0. Its output is heard only through the
  // feedback of the echo writes or the echo volume of an unmuted output;
  // where neither takes it, it stays 0 (the history above is kept anyway).
  // e: the FIR's pair clamped, bit 0 cleared, as 16-bit lanes.
  __m128i e = _mm_setzero_si128();
  if ((dsp->echo_writes && dsp->echo_feedback) || (!dsp->mute && (dsp->echo_vol_l || dsp->echo_vol_r))) {
    // The seven older taps summed, wrapped at 16 bits, then the newest.
    const __m128i n = _mm_unpacklo_epi32(_mm_cvtsi32_si128((hl * dsp->fir_coeff[7]) >> 6),
                                         _mm_cvtsi32_si128((hr * dsp->fir_coeff[7]) >> 6));
    __m128i f = _mm_sub_epi32(fir_pair(dsp->fir_hist_l, dsp->fir_hist_r, dsp->fir_turned[fi]), n);
    f = _mm_add_epi32(_mm_srai_epi32(_mm_slli_epi32(f, 16), 16), n);
    e = _mm_and_si128(_mm_packs_epi32(f, f), _mm_set1_epi16(~1));
  }

  // 11-12: echo input and write-back with feedback.
  if (dsp->echo_writes) {
    const __m128i in = _mm_shuffle_epi32(sums, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128i w = _mm_add_epi32(in, mul_shift<7>(e, _mm_set1_epi16(dsp->echo_feedback)));
    const uint32_t both = uint32_t(_mm_cvtsi128_si32(_mm_packs_epi32(w, w))) & 0xFFFEFFFEu;
    memcpy(ram + ea, &both, 4);
    if (WrittenPages* w = dsp->aram_written) {
      written_mark(w, ea, 8);
      written_mark(w, ea + 3u, 8);
    }
  }

  // 13: advance the echo position.
  dsp->echo_index++;
  dsp->fir_index = (fi + 1) & 7;
  if (--dsp->echo_remain == 0) dsp->echo_index = 0;

  // 14: final mix.
  uint32_t pair = 0;
  if (!dsp->mute) {
    const __m128i o = _mm_add_epi32(m, mul_shift<7>(e, volume_pair(&dsp->echo_vol_l)));
    pair = uint32_t(_mm_cvtsi128_si32(_mm_packs_epi32(o, o)));
  }
  out_l = int16_t(pair);
  out_r = int16_t(pair >> 16);
}
#else
// Sums over the eight history slots of (sample * coefficient) >> 6, left
// and right.
inline void fir_sums(const int16_t* hl, const int16_t* hr, const int16_t* c, int& sl, int& sr) {
  sl = sr = 0;
  for (int k = 0; k < 8; k++) {
    sl += (hl[k] * c[k]) >> 6;
    sr += (hr[k] * c[k]) >> 6;
  }
}

void finish_sample(Dsp* dsp, const Mix4& mix, int& out_l, int& out_r) {
  int sum_l, sum_r, il, ir;
  mix.get(sum_l, sum_r, il, ir);

  // 8: main volume (the shadow mixer may stand in for it).
  int ml = (dsp->master_vol_l * sum_l) >> 7;
  int mr = (dsp->master_vol_r * sum_r) >> 7;
  if (ml > 32767) ml = 32767;
  if (mr > 32767) mr = 32767;
  if (dsp->shadow) dsp_shadow_process(dsp->shadow, dsp, ml, mr, &ml, &mr);

  // 9: echo read into the FIR history (the length taken at the buffer's
  // first sample, as above).
  if (dsp->echo_index == 0) dsp->echo_remain = dsp->echo_length;
  const uint8_t* ram = dsp->aram;
  const uint16_t ea = uint16_t(dsp->echo_base + dsp->echo_index * 4);
  const uint8_t fi = dsp->fir_index & 7;
  dsp->fir_hist_l[fi] = int16_t(int16_t(read16(ram, ea)) >> 1);
  dsp->fir_hist_r[fi] = int16_t(int16_t(read16(ram, uint16_t(ea + 2))) >> 1);

  // 10: FIR, oldest sample with C0. Its output is heard only through the
  // feedback of the echo writes or the echo volume of an unmuted output;
  // where neither takes it, it stays 0 (the history above is kept anyway).
  int el = 0, er = 0;
  if ((dsp->echo_writes && dsp->echo_feedback) || (!dsp->mute && (dsp->echo_vol_l || dsp->echo_vol_r))) {
    // The seven older taps summed, wrapped at 16 bits, then the newest.
    const int nl = (dsp->fir_hist_l[fi] * dsp->fir_coeff[7]) >> 6;
    const int nr = (dsp->fir_hist_r[fi] * dsp->fir_coeff[7]) >> 6;
    fir_sums(dsp->fir_hist_l, dsp->fir_hist_r, dsp->fir_turned[fi], el, er);
    el = int16_t(el - nl) + nl;
    er = int16_t(er - nr) + nr;
    el = clamp16(el);
    er = clamp16(er);
  }

  // 11-12: echo input and write-back with feedback.
  if (dsp->echo_writes) {
    const int wl = clamp16(il + (((el & ~1) * dsp->echo_feedback) >> 7));
    const int wr = clamp16(ir + (((er & ~1) * dsp->echo_feedback) >> 7));
    uint8_t* wram = dsp->aram;
    wram[ea] = uint8_t(wl & 0xFE);
    wram[uint16_t(ea + 1)] = uint8_t(wl >> 8);
    wram[uint16_t(ea + 2)] = uint8_t(wr & 0xFE);
    wram[uint16_t(ea + 3)] = uint8_t(wr >> 8);
    if (WrittenPages* w = dsp->aram_written) {
      written_mark(w, ea, 8);
      written_mark(w, uint16_t(ea + 3), 8);
    }
  }

  // 13: advance the echo position.
  dsp->echo_index++;
  dsp->fir_index = (fi + 1) & 7;
  if (--dsp->echo_remain == 0) dsp->echo_index = 0;

  // 14: final mix.
  out_l = out_r = 0;
  if (!dsp->mute) {
    out_l = clamp16(ml + ((dsp->echo_vol_l * (el & ~1)) >> 7));
    out_r = clamp16(mr + ((dsp->echo_vol_r * (er & ~1)) >> 7));
  }

}
#endif

}  // namespace

// 15: the noise generator.
static inline void noise_step(Dsp* dsp) {
  if (dsp->noise_rate && ++dsp->noise_counter >= dsp->noise_rate) {
    dsp->noise_counter = 0;
    const int n = dsp->noise_sample;
    const int t = n >> 1;
    const int fresh = (((n ^ t) & 1) << 14) | (t & 0x3FFF);
    dsp->noise_sample = int16_t(uint16_t(fresh << 1)) >> 1;
  }
}

// Steps 15 to 17 of a sample with a place in the ring, its audio trace
// left to the caller.
static inline void end_sample_untraced(Dsp* dsp, int out_l, int out_r) {
  noise_step(dsp);
  dsp->ring[dsp->ring_write & kDspRingMask] = DspFrame{int16_t(out_l), int16_t(out_r)};
  dsp->ring_write++;
  dsp->even_cycle ^= 1;
}

// Steps 15 to 17 of a sample: the noise, the ring, the turn of the even flag.
static inline void end_sample(Dsp* dsp, int out_l, int out_r) {
  noise_step(dsp);

  // 16: the ring (a full ring drops the newest frame).
  const uint32_t queued = dsp->ring_write - dsp->ring_read;
  const bool dropped = queued >= kDspRingFrames;
  if (!dropped) {
    dsp->ring[dsp->ring_write & kDspRingMask] = DspFrame{int16_t(out_l), int16_t(out_r)};
    dsp->ring_write++;
  }
  audio_trace_on_sample(int16_t(out_l), int16_t(out_r), dropped, dsp->ring_write - dsp->ring_read);

  dsp->even_cycle ^= 1;
}

// 6-7 of one voice: ENVX and OUTX from its gain and output o, the output
// kept for the next voice's pitch modulation, and the dry mix and echo
// input (a silent voice leaves the sums as they are: they never leave the
// 16-bit range; so does a voice's echo pair while its echo is off).
[[gnu::always_inline]] static inline void voice_out(DspVoice& vc, int gain, int o, uint16_t& envx_outx, int& prev_out,
                                                    Mix4& mix) {
  envx_outx = uint16_t((gain >> 4) | (o >> 7 & 0xFF) << 8);
  vc.sample_out = int16_t(o);
  prev_out = o;
  if (o) mix.add(vc.mix_vol, o);
}

// The voices keep their state in the record, but what every voice reads of
// the whole unit is taken into locals first, and the ENVX and OUTX bytes
// are gathered and stored at the end: a byte store into the register file
// could alias any field, and the loop would read them all again after it.
void dsp_cycle(Dsp* dsp) {
  const uint8_t* ram = dsp->aram;
  const bool even = dsp->even_cycle != 0;
  const bool reset = dsp->reset != 0;
  const int noise = dsp->noise_sample;
  uint16_t envx_outx[8];  // ENVX in the low byte, OUTX in the high
  Mix4 mix;  // dry mix left and right, echo input left and right
  int prev_out = 0;  // the previous voice's output, for pitch modulation
  // Key events are taken every second sample; without them and without the
  // reset flag every voice takes the short way.
  if (!reset && !(even && dsp->keys_waiting)) {
    for (int v = 0; v < 8; v++) {
      DspVoice& vc = dsp->voices[v];
      pitch_step(dsp, vc, v, prev_out);
      if (vc.env_state == kEnvRelease) {
        if (!vc.gain) {  // silent: outputs 0, nothing added to the mixes
          voice_out(vc, 0, 0, envx_outx[v], prev_out, mix);
          continue;
        }
        release_step(vc);
      } else {
        envelope_step(vc);
      }
      const int gain = vc.gain;
      voice_out(vc, gain, gain ? int16_t((source_sample(noise, vc) * gain) >> 11) : 0, envx_outx[v], prev_out, mix);
    }
  } else {
    for (int v = 0; v < 8; v++) {
      DspVoice& vc = dsp->voices[v];
      pitch_step(dsp, vc, v, prev_out);
      // A released voice at gain 0 with no key-on to take stays silent this
      // sample: its outputs are 0 and it adds nothing to the mixes.
      const bool keys = even && (vc.key_on | vc.key_off);
      if (!vc.gain && vc.env_state == kEnvRelease && !(keys && vc.key_on && !vc.key_off)) {
        voice_out(vc, 0, 0, envx_outx[v], prev_out, mix);
        continue;
      }
      // 3: source sample, taken only where it is heard: by a voice with a
      // gain after its envelope step (a key-on takes it before clearing the
      // history it comes from).
      int x = 0;
      bool have_x = false;
      // 4: keys, every second sample.
      if (keys) {
        if (vc.key_off) {
          vc.env_state = kEnvRelease;
        } else {
          x = source_sample(noise, vc);
          have_x = true;
          vc.key_on = 0;
          vc.block_flags = 0;
          vc.brr_addr = read16(ram, uint16_t(dsp->dir_page + vc.srcn * 4));
          memset(vc.decode_buf, 0, sizeof(vc.decode_buf));
          vc.env_state = kEnvAttack;
          vc.gain = 0;
        }
      }
      // 5: envelope (reset silences every voice).
      if (reset) {
        vc.env_state = kEnvRelease;
        vc.gain = 0;
      } else if (vc.env_state == kEnvRelease) {
        release_step(vc);
      } else {
        envelope_step(vc);
      }
      // 6-7: output, dry mix and echo input.
      const int gain = vc.gain;
      if (gain && !have_x) x = source_sample(noise, vc);
      voice_out(vc, gain, int16_t((x * gain) >> 11), envx_outx[v], prev_out, mix);
    }
    if (even && dsp->keys_waiting) refresh_keys(dsp);
  }
  for (int v = 0; v < 8; v++) {
    dsp->regs[v << 4 | 8] = uint8_t(envx_outx[v]);
    dsp->regs[v << 4 | 9] = uint8_t(envx_outx[v] >> 8);
  }
  int out_l, out_r;
  finish_sample(dsp, mix, out_l, out_r);
  end_sample(dsp, out_l, out_r);
}

// Samples in which every voice is silent and stays so (`voices_silent`):
// each voice only steps its pitch (no voice sounds, so none modulates the
// next) and decodes the blocks it passes into, which may end a sample but
// never wake a voice; ENVX, OUTX and the outputs are 0 throughout and the
// mixes empty, so the voice pass is left out and the rest of each sample
// (echo, noise, the ring) runs on an empty mix. Nothing writes a register
// between these samples, so whether a voice moves is decided once.
[[gnu::noinline]] static void silent_samples(Dsp* dsp, uint32_t n) {
  uint8_t moving = 0;
  for (int v = 0; v < 8; v++) {
    DspVoice& vc = dsp->voices[v];
    vc.sample_out = 0;
    dsp->regs[v << 4 | 8] = 0;
    dsp->regs[v << 4 | 9] = 0;
    if (vc.pitch) moving |= uint8_t(1 << v);
  }
  const Mix4 silence;
  // Where the ring has room for them all, the frames go to the audio trace
  // together, in the runs the ring holds side by side.
  const bool room = n <= kDspRingFrames - (dsp->ring_write - dsp->ring_read);
  uint32_t traced = dsp->ring_write;
  constexpr uint32_t kDroppedBatch = 64;
  int16_t dropped[2 * kDroppedBatch];
  uint32_t held = 0;
  for (; n; n--) {
    for (uint8_t m = moving; m; m &= uint8_t(m - 1)) {
      const int v = __builtin_ctz(m);
      DspVoice& vc = dsp->voices[v];
      const int t = vc.pitch_counter + vc.pitch;
      if (t > 0xFFFF) decode_block(dsp, v);
      vc.pitch_counter = uint16_t(t);
    }
    int out_l, out_r;
    finish_sample(dsp, silence, out_l, out_r);
    if (!room) {
      if (dsp->ring_write - dsp->ring_read < kDspRingFrames) {
        end_sample(dsp, out_l, out_r);
        continue;
      }
      // The ring is full and stays so to the last of these samples: each is
      // dropped, and they go to the audio trace a batch at a time.
      noise_step(dsp);
      dropped[2 * held] = int16_t(out_l);
      dropped[2 * held + 1] = int16_t(out_r);
      dsp->even_cycle ^= 1;
      if (++held == kDroppedBatch || n == 1) {
        audio_trace_on_dropped_samples(dropped, held, dsp->ring_write - dsp->ring_read);
        held = 0;
      }
      continue;
    }
    end_sample_untraced(dsp, out_l, out_r);
    if ((dsp->ring_write & kDspRingMask) == 0 || n == 1) {
      const uint32_t run = dsp->ring_write - traced;
      audio_trace_on_samples(reinterpret_cast<const int16_t*>(&dsp->ring[traced & kDspRingMask]), run,
                             dsp->ring_write - dsp->ring_read);
      traced = dsp->ring_write;
    }
  }
}

// Every voice released at gain 0 with no key-on to take (a key-off holds a
// voice in release whatever KON says), so no sample can make one sound.
static bool voices_silent(const Dsp* dsp) {
  for (const DspVoice& vc : dsp->voices)
    if (vc.gain | (vc.env_state ^ kEnvRelease) | (vc.key_on & ~vc.key_off & 1)) return false;
  return true;
}

void dsp_run(Dsp* dsp, uint32_t n) {
  for (; n; n--) {
    if (voices_silent(dsp)) {
      silent_samples(dsp, n);
      return;
    }
    dsp_cycle(dsp);
  }
}

// ---------------------------------------------------------------- [SECTION] Output ring
uint32_t dsp_available(const Dsp* dsp) { return dsp->ring_write - dsp->ring_read; }

void dsp_peek(const Dsp* dsp, uint32_t offset, int16_t* left, int16_t* right) {
  const DspFrame& f = dsp->ring[(dsp->ring_read + offset) & kDspRingMask];
  *left = f.left;
  *right = f.right;
}

void dsp_advance(Dsp* dsp, uint32_t n) {
  const uint32_t avail = dsp_available(dsp);
  const uint32_t k = n < avail ? n : avail;
  if (k == 0) return;
  const uint32_t old = dsp->ring_read;
  dsp->ring_read += k;
  audio_trace_on_consume(old, k, avail - k);
}

int dsp_getSamples(Dsp* dsp, int16_t* buffer, int n) {
  if (n <= 0) return 0;
  const uint32_t avail = dsp_available(dsp);
  const uint32_t k = uint32_t(n) < avail ? uint32_t(n) : avail;
  for (uint32_t i = 0; i < k; i++) dsp_peek(dsp, i, &buffer[2 * i], &buffer[2 * i + 1]);
  dsp_advance(dsp, k);
  return int(k);
}

uint32_t dsp_trimSamples(Dsp* dsp, uint32_t keep) {
  const uint32_t avail = dsp_available(dsp);
  if (avail <= keep) return 0;
  dsp->ring_read += avail - keep;
  return avail - keep;
}

uint32_t dsp_output_ring_write(const Dsp* dsp) { return dsp ? dsp->ring_write : 0; }

void dsp_output_ring_set_write(Dsp* dsp, uint32_t w) {
  if (!dsp) return;
  dsp->ring_write = int32_t(w - dsp->ring_read) < 0 ? dsp->ring_read : w;
}

void dsp_output_ring_save(const Dsp* dsp, uint8_t* buffer) {
  if (!dsp || !buffer) return;
  memcpy(buffer, dsp->ring, sizeof(dsp->ring));
  memcpy(buffer + sizeof(dsp->ring), &dsp->ring_write, 4);
  memcpy(buffer + sizeof(dsp->ring) + 4, &dsp->ring_read, 4);
}

void dsp_output_ring_restore(Dsp* dsp, const uint8_t* buffer) {
  if (!dsp || !buffer) return;
  memcpy(dsp->ring, buffer, sizeof(dsp->ring));
  memcpy(&dsp->ring_write, buffer + sizeof(dsp->ring), 4);
  memcpy(&dsp->ring_read, buffer + sizeof(dsp->ring) + 4, 4);
}

// ---------------------------------------------------------------- [SECTION] Snapshots
static_assert(sizeof(DspFrame) == 4 && sizeof(Dsp::ring) == 32768);
static_assert(sizeof(Dsp::ring) + 8 == kDspRingSaveBytes);

namespace {

void voice_saveload(DspVoice& vc, StateStream* ss) {
  ss_u16(ss, vc.pitch);
  ss_u16(ss, vc.pitch_counter);
  ss_u8(ss, vc.pitch_mod);
  ss_pad(ss, 1);
  ss_bytes(ss, vc.decode_buf, sizeof(vc.decode_buf));
  ss_u8(ss, vc.srcn);
  ss_pad(ss, 1);
  ss_u16(ss, vc.brr_addr);
  ss_u8(ss, vc.block_flags);
  ss_pad(ss, 1);
  ss_value(ss, vc.prev1);
  ss_value(ss, vc.prev2);
  ss_u8(ss, vc.use_noise);
  ss_pad(ss, 1);
  ss_u16(ss, vc.attack_rate);
  ss_u16(ss, vc.decay_rate);
  ss_u16(ss, vc.sustain_rate);
  ss_u16(ss, vc.gain_rate);
  ss_u16(ss, vc.rate_counter);
  ss_u8(ss, vc.env_state);
  ss_pad(ss, 1);
  ss_u16(ss, vc.sustain_level);
  ss_u8(ss, vc.use_gain);
  ss_u8(ss, vc.gain_mode);
  ss_u8(ss, vc.direct_gain);
  ss_pad(ss, 1);
  ss_u16(ss, vc.gain_value);
  ss_u16(ss, vc.gain);
  ss_u8(ss, vc.key_on);
  ss_u8(ss, vc.key_off);
  ss_value(ss, vc.sample_out);
  ss_value(ss, vc.vol_l);
  ss_value(ss, vc.vol_r);
  ss_u8(ss, vc.echo_enable);
  ss_pad(ss, 1);
  if (ss_loading(ss)) {
    // Whatever the file held, keep every field inside the range the
    // sample loop relies on.
    vc.pitch &= 0x3FFF;
    vc.pitch_mod &= 1;
    vc.block_flags &= 3;
    vc.use_noise &= 1;
    if (vc.env_state != kEnvAttack && vc.env_state != kEnvDecay && vc.env_state != kEnvSustain)
      vc.env_state = kEnvRelease;
    vc.use_gain &= 1;
    vc.gain_mode &= 3;
    vc.direct_gain &= 1;
    if (vc.gain_value > 0x7F0) vc.gain_value = 0x7F0;
    if (vc.gain > 0x7FF) vc.gain = 0x7FF;
    vc.key_on &= 1;
    vc.key_off &= 1;
    vc.echo_enable &= 1;
    refresh_voice(vc);
  }
}

}  // namespace

void dsp_saveload(Dsp* dsp, StateStream* ss) {
  ss_bytes(ss, dsp->regs, sizeof(dsp->regs));
  for (DspVoice& vc : dsp->voices) voice_saveload(vc, ss);
  ss_u16(ss, dsp->dir_page);
  ss_u8(ss, dsp->even_cycle);
  ss_u8(ss, dsp->mute);
  ss_u8(ss, dsp->reset);
  ss_value(ss, dsp->master_vol_l);
  ss_value(ss, dsp->master_vol_r);
  ss_pad(ss, 1);
  ss_value(ss, dsp->noise_sample);
  ss_u16(ss, dsp->noise_rate);
  ss_u16(ss, dsp->noise_counter);
  ss_u8(ss, dsp->echo_writes);
  ss_value(ss, dsp->echo_vol_l);
  ss_value(ss, dsp->echo_vol_r);
  ss_value(ss, dsp->echo_feedback);
  ss_u16(ss, dsp->echo_base);
  ss_u16(ss, dsp->echo_length);
  ss_u16(ss, dsp->echo_remain);
  ss_u16(ss, dsp->echo_index);
  ss_u8(ss, dsp->fir_index);
  ss_bytes(ss, dsp->fir_coeff, sizeof(dsp->fir_coeff));
  ss_pad(ss, 1);
  ss_bytes(ss, dsp->fir_hist_l, sizeof(dsp->fir_hist_l));
  ss_bytes(ss, dsp->fir_hist_r, sizeof(dsp->fir_hist_r));
  if (!ss->rollback) {  // a rollback keeps the ring as it stands
    ss_bytes(ss, dsp->ring, sizeof(dsp->ring));
    ss_u32(ss, dsp->ring_write);
    ss_u32(ss, dsp->ring_read);
  }
  ss_pad(ss, 4);
  if (ss_loading(ss)) {
    dsp->even_cycle &= 1;
    dsp->mute &= 1;
    dsp->reset &= 1;
    dsp->noise_sample = int16_t(uint16_t(dsp->noise_sample << 1)) >> 1;
    dsp->echo_writes &= 1;
    if (dsp->echo_length == 0) dsp->echo_length = 1;
    if (dsp->echo_remain == 0) dsp->echo_index = 0;  // out of samples: the buffer starts over
    dsp->fir_index &= 7;
    refresh_fir(dsp);
    refresh_keys(dsp);
    if (dsp->ring_write - dsp->ring_read > kDspRingFrames) dsp->ring_read = dsp->ring_write - kDspRingFrames;
  }
}
