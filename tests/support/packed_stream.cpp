// Packed asset streams for tests (see packed_stream.h).
#include "tests/support/packed_stream.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace packed {

const Bases kStandardBases = [] {
  Bases b{};
  for (int k = 0; k < 16; k++) b[k] = uint16_t(1u << k);
  return b;
}();
// Sixteen codes of four bits fill the code space exactly (16 * 1/16 = 1), so every bit pattern
// decodes to a symbol.
const Lengths kAll4(16, 4);
// The shares 1/2 + 1/4 + ... + 1/32768 + 1/32768 also add up to 1; the repeated 15 is what
// completes the code.
const Lengths kSkewed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15};

std::array<uint16_t, 17> masks() {
  std::array<uint16_t, 17> m{};
  for (int n = 0; n <= 16; n++) m[n] = uint16_t((1u << n) - 1);
  return m;
}

// Walks bank by bank: $00:FFFE advanced by 3 uses 2 bytes to reach the bank's end, goes on at
// $01:8000 and returns $01:8001. Landing exactly on the end already moves to the next bank, so
// offset $10000 is never returned. The bank wraps from $FF to $00.
uint32_t lorom_advance(uint32_t a, uint32_t k) {
  uint32_t bank = a >> 16, off = a & 0xFFFF;
  while (k > 0) {
    const uint32_t step = std::min<uint32_t>(k, 0x10000 - off);
    off += step;
    k -= step;
    if (off == 0x10000) {
      off = 0x8000;
      bank++;
    }
  }
  return (bank & 0xFF) << 16 | off;
}

namespace {

struct Code {
  uint16_t bits = 0;
  uint8_t length = 0;  // 0: no code
};
using Table = std::array<Code, 16>;

// Canonical codes: by increasing length, then symbol.
Table canonical(const Lengths& lengths) {
  // `c` holds the next free code left-aligned in 16 bits, so a code of L bits takes up 2^(16-L) of
  // it. With kSkewed, symbol 0 gets 0 and moves c to $8000; symbol 1 then gets $8000 >> 14 =
  // binary 10. Symbols of length 0 are never visited and keep the empty Code.
  Table t{};
  uint32_t c = 0;
  for (int L = 1; L <= 16; L++)
    for (size_t j = 0; j < lengths.size(); j++)
      if (lengths[j] == L) {
        t[j] = Code{uint16_t((c & 0xFFFF) >> (16 - L)), uint8_t(L)};
        c += 1u << (16 - L);
      }
  return t;
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void bits(uint32_t value, int n) {  // first bit = bit 0
    for (int i = 0; i < n; i++) bit((value >> i) & 1);
  }
  // The opposite order to bits(), because the reader builds a code by shifting each new bit in
  // from the right.
  void code(const Code& c) {  // most significant bit first
    for (int i = c.length - 1; i >= 0; i--) bit((c.bits >> i) & 1);
  }
  // Leaves word_ and used_ alone: a word that is only partly used keeps taking bits after the run,
  // although the run's bytes now lie behind it. The reader matches this by loading whole words and
  // taking raw bytes from the position after them.
  void raw(const std::vector<uint8_t>& bytes, Stats& stats) {
    if (bytes.empty()) {
      stats.empty_runs++;
      return;
    }
    if (used_ == 16) {
      stats.runs_on_word_end++;
    } else {
      stats.runs_inside_word++;
      if (last_run_word_ == word_) stats.runs_sharing_word++;
      last_run_word_ = word_;
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }

 private:
  void bit(uint32_t b) {
    if (used_ == 16) {
      // Kept as an index, not a pointer, since the vector may reallocate while the word is still
      // being filled. Both bytes are reserved now so that raw runs land after the word.
      word_ = out_.size();
      out_.push_back(0);
      out_.push_back(0);
      used_ = 0;
    }
    if (b) out_[word_ + used_ / 8] |= uint8_t(1u << (used_ % 8));
    used_++;
  }
  std::vector<uint8_t>& out_;
  size_t word_ = 0;
  size_t last_run_word_ = SIZE_MAX;
  int used_ = 16;
};

// Takes the first coded symbol that can express v. Symbols 0 and 1 stand for themselves; a symbol
// s from 2 on carries s - 1 extra bits below its base. With the standard bases, v = 5 fails at s =
// 2 (2 | 1 = 3) and fits s = 3 (4 | 1), so code 3 is followed by the two extra bits of 1.
void put_value(Writer& w, const Table& t, const Bases& bases, uint32_t v) {
  for (int s = 0; s < 16; s++) {
    if (!t[s].length) continue;
    if (s < 2) {
      if (v != uint32_t(s)) continue;
      w.code(t[s]);
      return;
    }
    const uint32_t extra_mask = (1u << (s - 1)) - 1, extra = v & extra_mask;
    if ((bases[s - 1] | extra) != v) continue;
    w.code(t[s]);
    w.bits(extra, s - 1);
    return;
  }
  throw std::invalid_argument("value " + std::to_string(v) + " has no coded symbol in the table in force");
}

}  // namespace

Packed pack(const Stream& stream, const Bases& bases) {
  if (stream.blocks.empty() || stream.blocks.size() > 255) throw std::invalid_argument("1..255 blocks");
  Packed p;
  p.bytes.assign(17, stream.lead);
  p.bytes.push_back(uint8_t(stream.blocks.size()));
  Writer w(p.bytes);
  w.bits(stream.ignored_bits, 2);
  std::array<Table, 3> tables{};
  std::array<bool, 3> have{};
  for (const Block& b : stream.blocks) {
    for (int r = 0; r < 3; r++) {
      const Lengths& l = b.tables[r];
      if (l.size() > 16) throw std::invalid_argument("at most 16 symbols");
      w.bits(uint32_t(l.size()), 5);
      if (l.empty()) {
        // Tables carry over from block to block, so an empty entry is valid only once the same
        // slot has been built.
        if (!have[r]) throw std::invalid_argument("a kept table that was never built");
        continue;
      }
      for (uint8_t len : l) w.bits(len, 4);
      tables[r] = canonical(l);
      have[r] = true;
    }
    if (b.seqs.empty() || b.seqs.size() > 0xFFFF) throw std::invalid_argument("1..65535 sequences");
    w.bits(uint32_t(b.seqs.size()), 16);
    for (size_t i = 0; i < b.seqs.size(); i++) {
      const Seq& s = b.seqs[i];
      put_value(w, tables[0], bases, uint32_t(s.raw.size()));
      w.raw(s.raw, p.stats);
      p.output.insert(p.output.end(), s.raw.begin(), s.raw.end());
      // The last sequence is a raw count and its bytes; the reader stops there too and would take
      // any further bits for the next block's tables.
      if (i + 1 == b.seqs.size()) break;
      // Tested after the raw bytes were appended, so a match may reach into its own sequence's
      // run.
      if (s.distance < 1 || s.distance > p.output.size() || s.length < 2)
        throw std::invalid_argument("a match before the output's start or shorter than 2");
      // Distances are stored less 1 and lengths less 2, their smallest values: distance 1, length
      // 3 is written as 0 and 1.
      put_value(w, tables[1], bases, s.distance - 1u);
      put_value(w, tables[2], bases, s.length - 2u);
      if (s.distance == 1) p.stats.fills++;
      // Copies byte by byte from the growing output, so a match longer than its distance repeats
      // what it has just written: 41 with distance 1, length 3 gives 41 41 41 41.
      for (int k = 0; k < s.length; k++) p.output.push_back(p.output[p.output.size() - s.distance]);
    }
  }
  return p;
}

Unpacked unpack(const std::function<uint8_t(uint32_t)>& read, uint32_t address24, const Bases& bases, size_t cap) {
  Unpacked u;
  uint32_t e = lorom_advance(address24, 17);
  const int blocks = read(e);
  e = lorom_advance(e, 1);
  uint16_t word = 0;
  int left = 0;  // unread bits of `word`
  auto bit = [&]() -> uint32_t {
    if (left == 0) {
      // Loading a word moves `e` past both bytes, so `e` always points at the next raw byte or the
      // next word, whichever is asked for first.
      word = uint16_t(read(e) | read(lorom_advance(e, 1)) << 8);
      e = lorom_advance(e, 2);
      left = 16;
    }
    const uint32_t b = word & 1;
    word >>= 1;
    left--;
    return b;
  };
  auto bits = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v |= bit() << i;
    return v;
  };
  // Tables start without codes, so a stream that keeps a table it never built ends with "no code
  // matches".
  std::array<Table, 3> tables{};
  // Lengthens the code one bit at a time and compares it with the codes of that length; the extra
  // bits are read only once a symbol is found.
  auto value = [&](const Table& t) -> std::optional<uint32_t> {
    uint32_t c = 0;
    for (int L = 1; L <= 16; L++) {
      c = c << 1 | bit();
      for (int s = 0; s < 16; s++)
        if (t[s].length == L && t[s].bits == c) {
          if (s < 2) return uint32_t(s);
          return uint32_t(bases[s - 1] | bits(s - 1));
        }
    }
    return std::nullopt;
  };
  bits(2);
  if (blocks == 0) u.error = "no blocks";
  for (int b = 0; b < blocks && u.error.empty(); b++) {
    for (int r = 0; r < 3; r++) {
      const uint32_t n = bits(5);
      if (n == 0) continue;
      if (n > 16) {
        u.error = "a table of more than 16 symbols";
        return u;
      }
      Lengths l(n);
      for (auto& x : l) x = uint8_t(bits(4));
      tables[r] = canonical(l);
    }
    const uint32_t q = bits(16);
    if (q == 0) u.error = "a block without sequences";
    for (uint32_t i = 0; i < q && u.error.empty(); i++) {
      const auto r = value(tables[0]);
      if (!r) {
        u.error = "no code matches";
        break;
      }
      for (uint32_t k = 0; k < *r; k++) {
        u.output.push_back(read(e));
        e = lorom_advance(e, 1);
      }
      if (i + 1 == q) break;
      const auto d = value(tables[1]);
      const auto m = d ? value(tables[2]) : std::nullopt;
      if (!d || !m) {
        u.error = "no code matches";
        break;
      }
      if (*d + 1 > u.output.size()) {
        u.error = "a match before the output's start";
        break;
      }
      // The index follows the growing size, which gives overlapping matches the same repetition as
      // in pack().
      for (uint32_t k = 0; k < *m + 2; k++) u.output.push_back(u.output[u.output.size() - *d - 1]);
      if (u.output.size() > cap) u.error = "output past the cap";
    }
  }
  return u;
}

// The same seed gives the same stream with the same standard library. `blocks` must be at least 1,
// as the size is divided by it.
Stream random_stream(uint32_t seed, size_t size, int blocks) {
  std::mt19937 rng(seed);
  auto uni = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
  auto random_code = [&]() {
    // A random full binary tree of 16 leaves no deeper than 15.
    std::vector<uint8_t> depth{0};
    // Splitting a leaf of depth d into two of depth d + 1 keeps the sum of 2^-depth at 1, so the
    // code stays complete; fifteen splits make the sixteen leaves.
    while (depth.size() < 16) {
      const size_t i = uni(0, uint32_t(depth.size() - 1));
      // Lengths are written in four bits, so a leaf at 15 cannot be split further.
      if (depth[i] >= 15) continue;
      const uint8_t d = uint8_t(depth[i] + 1);
      depth[i] = d;
      depth.push_back(d);
    }
    std::shuffle(depth.begin(), depth.end(), rng);
    return Lengths(depth.begin(), depth.end());
  };
  Stream s;
  s.lead = uint8_t(uni(0, 255));
  s.ignored_bits = uint8_t(uni(0, 3));
  size_t produced = 0;
  const size_t per_block = size / size_t(blocks) + 1;
  for (int b = 0; b < blocks; b++) {
    Block blk;
    // The first block always builds all three tables; later ones keep each with a chance of one in
    // four.
    for (int r = 0; r < 3; r++) blk.tables[r] = (b > 0 && uni(0, 3) == 0) ? Lengths{} : random_code();
    size_t here = 0;
    while (here < per_block || blk.seqs.empty()) {
      Seq q;
      uint32_t n = uni(0, 3) == 0 ? 0 : uni(1, 40);
      if (produced == 0 && n == 0) n = 1;  // a match needs something before it
      for (uint32_t i = 0; i < n; i++) q.raw.push_back(uint8_t(uni(0, 255)));
      here += n;
      produced += n;
      blk.seqs.push_back(q);
      if (here >= per_block) break;
      Seq& m = blk.seqs.back();
      const uint32_t reach = uint32_t(std::min<size_t>(produced, 3000));
      // One match in three has distance 1 or 2, to make fills and short overlaps common.
      m.distance = uint16_t(uni(0, 2) == 0 ? uni(1, std::min<uint32_t>(2, reach)) : uni(1, reach));
      m.length = uint16_t(uni(2, 60));
      here += m.length;
      produced += m.length;
    }
    // The loop can also end just after adding a match. That match is dropped and its bytes are
    // taken back from `produced`, or later blocks could pick distances beyond the real output.
    blk.seqs.back().distance = 0;  // the block ends with a raw run
    if (blk.seqs.back().length) {
      produced -= blk.seqs.back().length;
      blk.seqs.back().length = 0;
    }
    s.blocks.push_back(blk);
  }
  return s;
}

}  // namespace packed
