// DSP-1 command emulation: the firmware's command protocol on the host
// registers, its busy times, and the commands computed in the firmware's
// 16-bit fixed point (normalisation and truncation steps included).
//
// Index
//   [SECTION] Fixed-point helpers
//   [SECTION] Commands
//   [SECTION] Protocol
#include <cmath>
#include <cstdio>
#include <cstring>

#include "snes/dsp1.h"

//-----------------------------------------------------------------------------
// [SECTION] Fixed-point helpers
//-----------------------------------------------------------------------------

namespace {

// 32768 sin(v pi / 32768), truncated toward zero and limited to 16 bits;
// `at_limit` tells whether the upper limit was reached.
int32_t table_sin(int32_t v, bool* at_limit = nullptr) {
  const double s = sin(double(v) * 9.587379924285257e-05) * 32768.0;
  if (at_limit) *at_limit = s >= 32767.0;
  if (s >= 32767.0) return 0x7FFF;
  if (s <= -32768.0) return -32768;
  return int32_t(s);
}

// A value split so that its leading bit sits just below the sign; the original is about the
// mantissa shifted right by `shift`.
struct Norm {
  int16_t mantissa;
  int shift;
};

// Counts the bits below the sign that equal the sign.
int sign_run(uint16_t t) {
  for (int n = 0; n < 15; n++)
    if (t & (0x4000 >> n)) return n;
  // No differing bit was found, which happens for 0 and for the complement of -1, so both
  // normalise with a shift of 15.
  return 15;
}

Norm normalise(int16_t v) {
  // Negative values are complemented for the search only; the shift applies to the original. For
  // 0x0100 the first set bit is found at n = 6, giving mantissa 0x4000 and shift 6.
  const int n = sign_run(uint16_t(v >= 0 ? v : ~v));
  return {int16_t(uint16_t(v) << n), n};
}

// A 32-bit product: normalises (p >> 15), the sign taken from bit `sign_bit`.
Norm normalise_product(int32_t p, int sign_bit = 30) {
  const int16_t v = int16_t(p >> 15);
  // For products of two 16-bit values, bits 30 and 31 differ only at -32768 times -32768, which is
  // 0x40000000. Bit 30 treats that as negative and keeps mantissa -32768; bit 31 treats it as
  // positive and ends with mantissa 0.
  const bool negative = (uint32_t(p) >> sign_bit) & 1;
  const int n = sign_run(uint16_t(negative ? ~v : v));
  return {int16_t(uint16_t(v) << n), n};
}

// Applies a binary exponent to a mantissa: 0x4000 with e = -2 becomes 0x1000. A positive exponent
// does not shift but saturates to plus or minus 0x7FFF, and zero stays zero. Below -15 the result
// is 0 even for negative input, where -15 itself would still give -1.
int16_t truncate(int32_t m, int e) {
  if (e > 0) return m > 0 ? 0x7FFF : m == 0 ? 0 : -0x7FFF;
  if (e == 0) return int16_t(m);
  if (e >= -15) return int16_t(m >> -e);
  return 0;
}

struct Wide {
  int16_t mantissa;
  int i;        // the shift found
  bool found;
};

// Wide normalisation of a 32-bit value; `first` is the form whose search
// starts at shift 1.
Wide wide_normalise(int32_t w, bool first) {
  // Complements negative values so that the search below looks for a set bit with either sign.
  const uint32_t t = uint32_t(w ^ (w >> 31));
  for (int i = first ? 1 : 0; i <= 29; i++) {
    if (t >> (29 - i) & 1) {
      // Puts the leading bit at bit 14 of the mantissa. For w = 0x1000 the search stops at i = 17,
      // and 0x1000 << 17 >> 15 is 0x4000.
      int32_t m = int32_t(uint32_t(w) << i) >> 15;
      // At this one shift the low four mantissa bits are cleared, leaving just the bits that w >>
      // 15 holds.
      if (i == 4) m -= (w >> 11) & 0xF;
      return {int16_t(m), i, true};
    }
  }
  return {int16_t((w & 1) ? -32768 : 0), 0, false};
}

struct Mant {
  int16_t mantissa;
  int16_t exponent;
};

// Returns the reciprocal of a, read as a fraction of 32768, times 2 to the e, again as mantissa
// and exponent. For 0x6000 (0.75) with e = 0 it gives 0x5556 and exponent 1: about 0.6667 times 2,
// or 1.333. Zero has no reciprocal and yields the largest mantissa with the fixed exponent 47.
Mant inverse(int16_t a, int16_t e) {
  if (a == 0) return {0x7FFF, 47};
  if (a == -32768) return {int16_t(0xC000), int16_t(1 - e)};
  if (a == 0x4000) return {0x7FFF, int16_t(1 - e)};
  if (a == -0x4000) return {int16_t(0xC000), int16_t(1 - (e - 1))};
  int32_t m = a < 0 ? -a : a;
  const int sign = a < 0 ? -1 : 1;
  int32_t exp = e;
  // Brings the magnitude up to at least 0x4000, lowering the exponent to match. Zero was returned
  // above; here it would loop forever.
  while (m < 0x4000) {
    m <<= 1;
    exp--;
  }
  if (m == 0x4000) return sign > 0 ? Mant{0x7FFF, int16_t(1 - exp)} : Mant{int16_t(0xC000), int16_t(1 - (exp - 1))};
  const uint32_t d = uint32_t(m) & ~0x7Fu;
  // First estimate of half the reciprocal, taken from m without its low seven bits. The divisor is
  // at least 0x4000, so the quotient reaches at most 0x8000, which the next line cuts to fit 16
  // bits.
  int32_t q = int32_t((0x20000000u + d / 2) / d);
  if (q == 0x8000) q = 0x7FFF;
  for (int step = 0; step < 2; step++) {
    // One Newton step, q = 2q(1 - mq), on the half-sized reciprocal, where mq is close to one
    // half. The sign goes in only after the second step, since both steps need positive values.
    int32_t t = q + ((0 - q * ((m * q) >> 15)) >> 15);
    if (step == 1) t *= sign;
    q = int16_t(t * 2);
  }
  return {int16_t(q), int16_t(1 - exp)};
}

// Product of two fractions of 32768. The shift rounds down, so mul15(-1, 1) is -1 and not 0, and
// multiplying 0x4000 by 0x7FFF gives 0x3FFF; the order of products therefore shows in the last
// bits.
int32_t mul15(int32_t a, int32_t b) { return (a * b) >> 15; }

}  // namespace

int16_t dsp1_sin(int16_t a) {
  // The magnitude of -32768 does not fit 16 bits, so the half turn is answered directly.
  if (a == -32768) return 0;
  const int sign = a >= 0 ? 1 : -1;
  const int32_t x = a >= 0 ? a : -a;
  const int32_t coarse = table_sin(x & 0xFF00);
  // A quarter turn is 0x4000, so this is the cosine of the coarse angle, which serves as the
  // slope. Narrowing to 16 bits may turn the angle negative, but that is the same point on the
  // circle.
  const int32_t slope = table_sin(int16_t((x + 0x4000) & 0xFF00));
  // Adds the low byte of the angle as a straight-line correction. 102944 is pi times 32768, so a
  // low byte of 0x80 becomes 402, the step in radians on the 32768 scale, before the slope scales
  // it.
  int32_t r = coarse + ((((x & 0xFF) * 102944) >> 15) * slope >> 15);
  if (r > 0x7FFF) r = 0x7FFF;
  return int16_t(sign * r);
}

int16_t dsp1_cos(int16_t a) {
  if (a == -32768) return -32768;
  const int32_t x = a < 0 ? -a : a;
  const int32_t sine = table_sin(x & 0xFF00);
  bool at_limit = false;
  const int32_t cosine = table_sin(int16_t((x + 0x4000) & 0xFF00), &at_limit);
  // The cosine falls by the sine times the small angle, so this correction is subtracted where
  // dsp1_sin adds its own.
  const int32_t d = (((x & 0xFF) * 102944) >> 15) * sine >> 15;
  if (at_limit) return int16_t(0x7FFF - d);
  const int32_t r = cosine - d;
  return r < -32768 ? int16_t(-32767) : int16_t(r);
}

//-----------------------------------------------------------------------------
// [SECTION] Commands
//-----------------------------------------------------------------------------

namespace {

// Inputs and outputs count 16-bit words, not bytes; busy is in DSP cycles.
struct Shape {
  uint8_t command, inputs, outputs;
  uint16_t busy;  // 0: by input values
};
constexpr Shape kShapes[] = {
    {0x00, 2, 1, 4}, {0x02, 7, 4, 0},  {0x04, 2, 2, 4},   {0x06, 3, 3, 0},  {0x08, 3, 2, 6},  {0x0A, 1, 4, 130},
    {0x0C, 3, 2, 4}, {0x10, 2, 2, 40}, {0x18, 4, 1, 6},   {0x20, 2, 1, 4},  {0x28, 3, 1, 65}, {0x80, 0, 0, 0},
};

// A null result means that the command is not emulated, which makes the protocol stop.
const Shape* find_shape(uint8_t command) {
  for (const Shape& s : kShapes)
    if (s.command == command) return &s;
  return nullptr;
}

bool projection_setup(Dsp1Projection* st, const int16_t* in, int16_t* out) {
  int16_t* w = st->word;
  // Cleared before any check, so a refused setup cannot leave an earlier projection in force for
  // $06 and $0A.
  st->valid = 0;
  // With 0x4000 as a quarter turn, 0x3800 is 78.75 degrees. A steeper angle is refused, and
  // through dsp1_hle_run_command that stops the emulation.
  if (in[6] < -0x3800 || in[6] > 0x3800) return false;
  const int16_t sin_az = dsp1_sin(in[5]), cos_az = dsp1_cos(in[5]);
  const int16_t sin_zen = dsp1_sin(in[6]), cos_zen = dsp1_cos(in[6]);
  w[kDsp1ProjSinAz] = sin_az;
  w[kDsp1ProjCosAz] = cos_az;
  w[kDsp1ProjSinZen] = sin_zen;
  w[kDsp1ProjCosZen] = cos_zen;
  const int16_t normal[3] = {int16_t(mul15(sin_zen, 0 - sin_az)), int16_t(mul15(cos_az, sin_zen)),
                             int16_t(mul15(cos_zen, 0x7FFF))};
  int16_t centre[3];
  for (int axis = 0; axis < 3; axis++) {
    w[kDsp1ProjNormalX + axis] = normal[axis];
    // The centre lies in[3] along the normal from the given point, and the screen point lies in[4]
    // back from there. $06 later measures its points from the screen point.
    centre[axis] = int16_t(in[axis] + mul15(in[3], normal[axis]));
    w[kDsp1ProjScreenX + axis] = int16_t(centre[axis] - mul15(in[4], normal[axis]));
  }
  const Norm dist = normalise(in[4]);
  w[kDsp1ProjDistMant] = dist.mantissa;
  w[kDsp1ProjDistExp] = int16_t(-dist.shift);
  w[kDsp1ProjDist] = in[4];
  const Norm cz = normalise(centre[2]);
  w[kDsp1ProjCentreZMant] = cz.mantissa;
  w[kDsp1ProjCentreZExp] = int16_t(-cz.shift);
  const Mant sec = inverse(cos_zen, 0);
  const Norm c = normalise_product(int32_t(cz.mantissa) * sec.mantissa);
  // Scales the centre height by the secant. The mantissas were multiplied separately, so the
  // exponents are summed here: the secant's own, less the shifts of the height and of the product.
  const int16_t k = truncate(c.mantissa, sec.exponent - cz.shift - c.shift);
  const int16_t voffset = int16_t(mul15(cos_zen, in[4]));
  w[kDsp1ProjVOffset] = voffset;
  const Mant csc = inverse(sin_zen, 0);
  const int32_t d = mul15(sin_zen, k);
  out[2] = int16_t(centre[0] + mul15(sin_az, d));
  out[3] = int16_t(centre[1] - mul15(cos_az, d));
  const Norm v = normalise(voffset);
  const Norm u = normalise_product(int32_t(csc.mantissa) * v.mantissa);
  // With a level view sin_zen is 0 and csc carries exponent 47, so a non-zero mantissa saturates
  // here. A positive offset then gives -0x7FFF.
  out[1] = truncate(int16_t(0 - u.mantissa), csc.exponent - v.shift - u.shift);
  out[0] = 0;
  w[kDsp1ProjSecZenMant] = sec.mantissa;
  w[kDsp1ProjSecZenExp] = sec.exponent;
  st->valid = 1;
  return true;
}

// Works with a separate mantissa and exponent for each value, because offsets, depth and ratio
// differ widely in size. Without a valid setup it refuses, which stops the emulation.
bool point_projection(const Dsp1Projection* st, const int16_t* in, int16_t* out) {
  if (!st->valid) return false;
  const int16_t* w = st->word;
  int16_t mant[3];
  int exp[3];
  for (int axis = 0; axis < 3; axis++) {
    const Wide n = wide_normalise(int32_t(in[axis]) - w[kDsp1ProjScreenX + axis], true);
    mant[axis] = n.mantissa;
    exp[axis] = n.found ? n.i - 1 : 29;
  }
  // The smallest exponent belongs to the widest offset. All three are brought to it so that they
  // can be added.
  int r = exp[0];
  if (exp[1] < r) r = exp[1];
  if (exp[2] < r) r = exp[2];
  for (int axis = 0; axis < 3; axis++) {
    const int g = exp[axis] - r;
    const int32_t half = mant[axis] >> 1;
    // Each mantissa is halved first, which leaves headroom for the sums that follow. An axis two
    // shifts smaller than the widest gets its half shifted down by 2; from 16 on nothing is left.
    mant[axis] = int16_t(g >= 16 ? 0 : g > 0 ? half >> g : mul15(half, 0x7FFF));
  }
  const int16_t px = mant[0], py = mant[1], pz = mant[2];
  const int16_t s16 = int16_t(0 - mul15(pz, w[kDsp1ProjNormalX + 2]) - mul15(px, w[kDsp1ProjNormalX]) -
                              mul15(py, w[kDsp1ProjNormalX + 1]));
  int64_t s = s16;
  // Undoes the common scale, in 64 bits so that the left shift keeps the sign and the high bits.
  s = 16 - r >= 0 ? int64_t(uint64_t(s) << (16 - r)) : s >> (r - 16);
  const uint32_t dist = uint16_t(w[kDsp1ProjDist]);
  // Shifting -1 right would give -1 again and lower the sum by one, so that value counts as no
  // depth at all.
  const int32_t sum = s == -1 ? int32_t(dist) : int32_t(dist + uint32_t(s >> 1));
  const Wide a = wide_normalise(sum, false);
  const int ea = a.found ? a.i - 15 : 15;
  const Mant am = inverse(a.mantissa, 0);
  // The ratio of screen distance to depth, which scales both screen coordinates below. Its
  // exponent is kept apart in dist_exp and ea.
  const int32_t c2 = mul15(w[kDsp1ProjDistMant], am.mantissa);
  const int16_t sin_az = w[kDsp1ProjSinAz], cos_az = w[kDsp1ProjCosAz];
  const int16_t sin_zen = w[kDsp1ProjSinZen], cos_zen = w[kDsp1ProjCosZen];
  const int dist_exp = w[kDsp1ProjDistExp];
  const int32_t ha = mul15(py, mul15(sin_az, 0x7FFF)), hb = mul15(px, mul15(cos_az, 0x7FFF));
  const int16_t h = int16_t(ha + hb);
  const Norm hm = normalise_product(int32_t(h) * int16_t(c2), 31);
  out[0] = truncate(hm.mantissa, (16 - r) + dist_exp + ea - hm.shift);
  const int32_t va = mul15(py, mul15(cos_zen, cos_az));
  const int32_t vb = mul15(px, mul15(cos_zen, 0 - sin_az));
  const int32_t vc = mul15(pz, mul15(0 - sin_zen, 0x7FFF));
  const int16_t v = int16_t(va + vb + vc);
  const Norm vm = normalise_product(int32_t(v) * int16_t(c2));
  out[1] = truncate(vm.mantissa, (16 - r) + dist_exp + ea - vm.shift);
  const Norm cm = normalise(int16_t(c2));
  out[2] = truncate(cm.mantissa, ea + dist_exp + am.exponent - cm.shift - 7);
  return true;
}

// Divides the centre height by a term that grows with the line number in[0], then turns the scale
// into steps along both axes. out[0] and out[2] follow the azimuth directly; out[1] and out[3]
// also carry the secant.
bool raster_line(const Dsp1Projection* st, const int16_t* in, int16_t* out) {
  if (!st->valid) return false;
  const int16_t* w = st->word;
  const int16_t sin_az = w[kDsp1ProjSinAz], cos_az = w[kDsp1ProjCosAz];
  const Mant c = inverse(int16_t(w[kDsp1ProjVOffset] + mul15(w[kDsp1ProjSinZen], in[0])), 7);
  const int32_t p = int32_t(w[kDsp1ProjCentreZMant]) * c.mantissa;
  const Norm o = normalise_product(p);
  const int g = c.exponent + w[kDsp1ProjCentreZExp];
  const int16_t scale = truncate(o.mantissa, g - o.shift);
  out[0] = int16_t(mul15(scale, cos_az));
  out[2] = int16_t(mul15(scale, sin_az));
  // Starts from the product before normalisation, so only this product's own shift is taken off in
  // the next step; o.shift does not belong here.
  const int32_t q = int32_t(int16_t(p >> 15)) * w[kDsp1ProjSecZenMant];
  const Norm b = normalise_product(q);
  const int16_t bt = truncate(b.mantissa, g + w[kDsp1ProjSecZenExp] - b.shift);
  out[1] = int16_t(mul15(bt, 0 - sin_az));
  out[3] = int16_t(mul15(bt, cos_az));
  return true;
}

// The floating-point root is only a first guess. The two loops move it to the exact whole number
// below the root, so isqrt(15) is 3 and isqrt(16) is 4.
int64_t isqrt(int64_t v) {
  int64_t r = int64_t(std::sqrt(double(v)));
  while (r * r > v) r--;
  while ((r + 1) * (r + 1) <= v) r++;
  return r;
}

bool distance(const int16_t* in, int16_t* out) {
  const int32_t w = int32_t(uint32_t(in[0] * in[0]) + uint32_t(in[1] * in[1]) + uint32_t(in[2] * in[2]));
  if (w == 0) {
    out[0] = 0;
    return true;
  }
  const Wide n = wide_normalise(w, false);
  int32_t q = n.mantissa;
  int i = n.i;
  if (!n.found) {
    i = 30;
  } else if (i & 1) {
    // The root halves the exponent, so an odd shift gives up one bit of mantissa first. For 3, 4,
    // 0 the sum 25 has shift 25 and mantissa 25600, halved to 12800.
    q >>= 1;
  }
  const int32_t k = q >> 9;
  // A mantissa with its leading bit in place gives k from 32 to 63, or 16 to 31 after halving.
  // Other values have no segment to interpolate in, and the command fails.
  if (k < 16 || k > 63) return false;
  const int64_t s0 = isqrt(int64_t(k) * 0x3FFF0005 / 64), s1 = isqrt(int64_t(k + 1) * 0x3FFF0005 / 64);
  const int64_t d = s1 - s0;
  // Linear between the roots of k and k + 1. (Taking d off again for odd k
  // would put every odd k a whole step low, 1-3 % short of the distance.)
  const int64_t r = s0 + (((q & 0x1FF) * d) >> 9);
  // Half the shift undoes the normalisation, rounding down. In the 3, 4, 0 case k is 25 and r is
  // 20479, and 20479 >> 12 gives 4.
  out[0] = int16_t(r >> (i >> 1));
  return true;
}

}  // namespace

bool dsp1_hle_command_shape(uint8_t command, int* inputs, int* outputs) {
  const Shape* s = find_shape(command);
  if (!s) return false;
  if (inputs) *inputs = s->inputs;
  if (outputs) *outputs = s->outputs;
  return true;
}

void dsp1_hle_state_reset(Dsp1Projection* state) {
  if (state) memset(state, 0, sizeof *state);
}

bool dsp1_hle_execute_state(Dsp1Projection* state, uint8_t command, const int16_t* in, int input_count, int16_t* out,
                            int output_capacity, int* output_count) {
  // Zeroed before the checks, so a refused command reports no output words.
  if (output_count) *output_count = 0;
  const Shape* shape = find_shape(command);
  // The input count must match exactly, while the output buffer may be larger. Both pointers are
  // required even for $80, which uses neither.
  if (!shape || input_count != shape->inputs || output_capacity < shape->outputs || !in || !out) return false;
  bool ok = true;
  switch (command) {
    case 0x00: out[0] = int16_t(mul15(in[0], in[1])); break;
    case 0x20: out[0] = int16_t(mul15(in[0], in[1]) | 1); break;
    case 0x04: {
      const int16_t s = dsp1_sin(in[0]), c = dsp1_cos(in[0]);
      out[0] = int16_t(mul15(in[1], s));
      out[1] = int16_t(mul15(in[1], c));
      break;
    }
    case 0x08: {
      // Twice the sum of squares as 32 bits, sent low word first: inputs 1, 2, 3 give 28 and then
      // 0.
      const uint32_t v = (uint32_t(in[0] * in[0]) + uint32_t(in[1] * in[1]) + uint32_t(in[2] * in[2])) * 2;
      out[0] = int16_t(v);
      out[1] = int16_t(v >> 16);
      break;
    }
    case 0x0C: {
      const int16_t s = dsp1_sin(in[0]), c = dsp1_cos(in[0]);
      out[0] = int16_t(mul15(c, in[1]) + mul15(s, in[2]));
      out[1] = int16_t(mul15(c, in[2]) - mul15(s, in[1]));
      break;
    }
    case 0x10: {
      const Mant r = inverse(in[0], in[1]);
      out[0] = r.mantissa;
      out[1] = r.exponent;
      break;
    }
    case 0x18: {
      const int64_t v = int64_t(in[0]) * in[0] + int64_t(in[1]) * in[1] + int64_t(in[2]) * in[2] -
                        int64_t(in[3]) * in[3];
      out[0] = int16_t(v >> 15);
      break;
    }
    case 0x28: ok = distance(in, out); break;
    // The three projection commands need a state record, so dsp1_hle_execute, which passes null,
    // always gets false for them.
    case 0x02: ok = state && projection_setup(state, in, out); break;
    case 0x06: ok = state && point_projection(state, in, out); break;
    case 0x0A: ok = state && raster_line(state, in, out); break;
    default: break;  // $80: nothing
  }
  if (!ok) return false;
  if (output_count) *output_count = shape->outputs;
  return true;
}

bool dsp1_hle_execute(uint8_t command, const int16_t* in, int input_count, int16_t* out, int output_capacity,
                      int* output_count) {
  return dsp1_hle_execute_state(nullptr, command, in, input_count, out, output_capacity, output_count);
}

//-----------------------------------------------------------------------------
// [SECTION] Protocol
//-----------------------------------------------------------------------------

namespace {

// The time is looked up from particular input words and not computed; other values take 503
// cycles.
uint32_t setup_busy(const Dsp1Hle& h) {
  switch (uint16_t(h.input[0])) {
    case 0x0880: return 529;
    case 0x0800: return 483;
    case 0x0EE0: return h.input[5] == int16_t(0x8000) ? 505 : h.input[5] == 0x00C0 ? 517 : 521;
    default: return 503;
  }
}

uint32_t projection_busy(const Dsp1Hle& h) {
  // The time of $06 also depends on the last $02, which is why dsp1_hle_run_command keeps a copy
  // of those inputs. A setup word of 0x0EE0 with x 0x0100 and s 0x8000 takes 339 cycles.
  const uint16_t setup = uint16_t(h.setup_input[0]);
  const uint16_t x = uint16_t(h.input[0]), y = uint16_t(h.input[1]), s = uint16_t(h.setup_input[5]);
  if (setup == 0x0800) return y > 0x0B0F ? 334 : 336;
  if (setup != 0x0EE0) return 338;
  if (x < 0x0431) return s == 0x00C0 ? 327 : s == 0x8000 ? 339 : 334;
  if (x == 0x0E60) return s == 0x00C0 ? ((y & 0x80) ? 351 : 353) : s == 0x8000 ? 353 : 356;
  if (x == 0x0EE0) {
    if (s == 0x00C0) return (y == 0x0B10 || y == 0x0BD0) ? 346 : y == 0x0A50 ? 342 : 344;
    if (s == 0x8000) return 321;
    return y == 0x0BD0 ? 298 : 338;
  }
  return 338;
}

uint32_t command_busy(const Dsp1Hle& h) {
  if (h.command == 0x02) return setup_busy(h);
  if (h.command == 0x06) return projection_busy(h);
  const Shape* s = find_shape(h.command);
  return s ? s->busy : 0;
}

void note_access(Dsp1* d, uint8_t value, bool write) {
  // ring_count keeps growing and only the slot wraps, so the newest 32 accesses remain. Writes are
  // noted before they take effect, reads afterwards, so the recorded phase and byte counters
  // differ in meaning between the two.
  Dsp1HostAccess& e = d->ring[d->ring_count % kDsp1HostRing];
  e.master_clock = d->last_master_clock;
  e.value = value;
  e.write = write;
  e.status = uint8_t(d->drc << 2 | d->drs << 4 | d->rqm << 7);
  e.phase = d->hle.phase;
  e.command = d->hle.command;
  e.input_byte = d->hle.input_byte;
  e.output_byte = d->hle.output_byte;
  d->ring_count++;
}

// Enters a phase in which writes are ignored, reads return 0 and RQM stays low, so a program
// polling for it waits on. A reset or a loaded snapshot leaves this phase.
void dsp1_hle_fail(Dsp1* d, uint8_t command) {
  Dsp1Hle& h = d->hle;
  h.phase = kDsp1Stopped;
  h.failed_command = command;
  h.busy = 0;  // a countdown left running would raise RQM again
  d->drc = 1;
  d->drs = 0;
  d->rqm = 0;
  const uint64_t shown = d->ring_count < kDsp1HostRing ? d->ring_count : kDsp1HostRing;
  // Prints oldest first: after 40 accesses it covers numbers 8 to 39.
  for (uint64_t i = d->ring_count - shown; i < d->ring_count; i++) {
    const Dsp1HostAccess& e = d->ring[i % kDsp1HostRing];
    fprintf(stderr, "[dsp1-host] master=%llu %c=%02x sr=%02x phase=%u command=%02x input_byte=%u output_byte=%u\n",
            static_cast<unsigned long long>(e.master_clock), e.write ? 'W' : 'R', e.value, e.status, e.phase,
            e.command, e.input_byte, e.output_byte);
  }
  fprintf(stderr, "[dsp1] HLE stopped on unsupported or invalid command %02x; provide DSP-1 firmware to continue\n",
          command);
}

// Back to idle, ready for a command byte.
void end_command(Dsp1* d) {
  Dsp1Hle& h = d->hle;
  h.phase = kDsp1Idle;
  h.command = h.input_count = h.output_count = 0;
  h.input_byte = h.output_byte = h.host_wrote = 0;
  d->drc = 1;
  d->drs = 0;
}

bool dsp1_hle_run_command(Dsp1* d) {
  Dsp1Hle& h = d->hle;
  // Copied before execution, so that projection_busy can look at this setup for each later $06.
  if (h.command == 0x02) memcpy(h.setup_input, h.input, sizeof h.input);
  int produced = 0;
  if (!dsp1_hle_execute_state(&h.projection, h.command, h.input, h.input_count, h.output, 4, &produced)) {
    dsp1_hle_fail(d, h.command);
    return false;
  }
  h.output_byte = 0;
  h.host_wrote = 0;
  if (h.output_count) {
    h.phase = kDsp1Sending;
    d->drc = 0;
  } else {
    end_command(d);
  }
  d->drs = 0;
  // Raised only for the moment: callers follow a success with set_busy, which lowers RQM again
  // until the cycles have passed.
  d->rqm = 1;
  return true;
}

// The count must not be 0. RQM rises only when a running countdown ends, so a zero here would keep
// it low for good.
void set_busy(Dsp1* d, uint32_t cycles) {
  d->hle.busy = cycles;
  d->rqm = 0;
}

// Two data accesses without time between them: the firmware's own loop
// time passes for each.
void access_step(Dsp1* d) {
  Dsp1Hle& h = d->hle;
  if (h.access_clock_valid && h.access_clock == d->last_master_clock) {
    // With 8 cycles left, a second access at the same clock leaves 2; with 4 left it ends the wait
    // and raises RQM at once.
    if (h.busy > 6) {
      h.busy -= 6;
    } else if (h.busy) {
      h.busy = 0;
      d->rqm = 1;
    }
  }
  h.access_clock = d->last_master_clock;
  h.access_clock_valid = 1;
}

}  // namespace

// Also forgets the projection, so $06 and $0A need a new $02. RQM is high from the start, which
// lets the host send its first command without waiting.
void dsp1_hle_reset(Dsp1* d) {
  memset(&d->hle, 0, sizeof d->hle);
  dsp1_hle_state_reset(&d->hle.projection);
  d->drc = 1;
  d->drs = 0;
  d->rqm = 1;
}

void dsp1_hle_advance(Dsp1* d, uint64_t cycles) {
  Dsp1Hle& h = d->hle;
  if (!h.busy) return;
  // Tested before subtracting, so busy cannot wrap below zero and the cycle count fits 32 bits in
  // the other branch.
  if (cycles >= h.busy) {
    h.busy = 0;
    d->rqm = 1;
  } else {
    h.busy -= uint32_t(cycles);
  }
}

bool dsp1_hle_failed(const Dsp1* d) { return d && d->hle.phase == kDsp1Stopped; }
uint8_t dsp1_hle_failed_command(const Dsp1* d) { return d ? d->hle.failed_command : 0; }

// Bytes are taken whether or not RQM is up; the phase alone decides what a byte means.
void dsp1_hle_write_data(Dsp1* d, uint8_t value) {
  Dsp1Hle& h = d->hle;
  access_step(d);
  note_access(d, value, true);
  switch (h.phase) {
    case kDsp1Idle: {
      d->command_counts[value]++;
      h.command = value;
      const Shape* s = find_shape(value);
      if (!s) {
        dsp1_hle_fail(d, value);
        return;
      }
      h.input_count = s->inputs;
      h.output_count = s->outputs;
      h.input_byte = h.output_byte = h.host_wrote = 0;
      memset(h.input, 0, sizeof h.input);
      if (s->inputs) {
        h.phase = kDsp1Receiving;
        d->drc = 0;
        // A command without inputs runs at once; the others switch to 16-bit transfers and wait
        // for their words.
        d->drs = 0;
      } else if (!dsp1_hle_run_command(d)) {
        return;
      }
      set_busy(d, 2);
      return;
    }
    case kDsp1Receiving: {
      if (h.input_byte >= 14) return;
      uint16_t& word = reinterpret_cast<uint16_t&>(h.input[h.input_byte / 2]);
      word = (h.input_byte & 1) ? uint16_t((word & 0x00FF) | value << 8) : uint16_t((word & 0xFF00) | value);
      h.input_byte++;
      d->drs = h.input_byte & 1;
      // The last byte runs the command and starts its computing time. Between words the wait is 2
      // cycles, and between the two bytes of a word RQM stays up.
      if (h.input_byte == h.input_count * 2) {
        if (!dsp1_hle_run_command(d)) return;
        set_busy(d, command_busy(h));
      } else if (!(h.input_byte & 1)) {
        set_busy(d, 2);
      }
      return;
    }
    case kDsp1Sending:
      // A write during output discards its value but steps past one output byte, as a read would.
      // It also marks the command so that $0A does not go on to another line.
      h.host_wrote = 1;
      h.output_byte++;
      d->drs = h.output_byte & 1;
      if (h.output_byte & 1) return;
      if (h.output_byte >= h.output_count * 2) {
        end_command(d);
        set_busy(d, 3);
      } else {
        set_busy(d, 2);
      }
      return;
    default: return;
  }
}

uint8_t dsp1_hle_read_data(Dsp1* d) {
  Dsp1Hle& h = d->hle;
  access_step(d);
  uint8_t value = 0;
  // Outside the sending phase, or while busy, the read returns 0 and consumes nothing, so an early
  // read does not lose an output byte.
  if (h.phase == kDsp1Sending && d->rqm) {
    const uint16_t word = uint16_t(h.output[(h.output_byte / 2) & 3]);
    value = (h.output_byte & 1) ? uint8_t(word >> 8) : uint8_t(word);
    h.output_byte++;
    d->drs = h.output_byte & 1;
    if (!(h.output_byte & 1)) {
      if (h.output_byte < h.output_count * 2) {
        set_busy(d, 2);
      } else if (h.command == 0x0A && !h.host_wrote) {
        h.input[0] = int16_t(h.input[0] + 1);
        if (dsp1_hle_run_command(d)) set_busy(d, 121);
      } else {
        end_command(d);
        set_busy(d, 3);
      }
    }
  }
  note_access(d, value, false);
  return value;
}
