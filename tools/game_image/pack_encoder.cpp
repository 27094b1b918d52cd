// The encoder of the game's packed resource format (see pack_encoder.h).
#include "tools/game_image/pack_encoder.h"

#include <algorithm>
#include <queue>
#include <stdexcept>

namespace game_image {

std::array<uint16_t, 16> pack_value_bases() {
  std::array<uint16_t, 16> b{};
  b[0] = 1;  // symbol 1 takes no extra bits: its value is 1 whatever the entry holds
  for (int k = 1; k < 16; k++) b[size_t(k)] = uint16_t(1u << k);
  return b;
}

std::array<uint16_t, 17> pack_masks() {
  std::array<uint16_t, 17> m{};
  for (int n = 0; n <= 16; n++) m[size_t(n)] = uint16_t((1u << n) - 1);
  return m;
}

namespace {

constexpr uint32_t kMaxValue = 0x7FFF;

struct Value {
  uint8_t symbol;
  uint8_t extra_bits;
  uint16_t extra;
};

Value code_value(uint32_t v) {
  if (v > kMaxValue) throw std::invalid_argument("a packed value past $7FFF");
  if (v < 2) return {uint8_t(v), 0, 0};
  uint8_t s = 1;
  while ((v >> s) != 0) s++;  // v in [2^(s-1), 2^s - 1]
  return {s, uint8_t(s - 1), uint16_t(v - (1u << (s - 1)))};
}

// Code lengths (at most 15) of a Huffman code over 16 symbols by their
// counts; a table whose symbols are all unused gets symbol 0 of length 1
// (the format wants one length at least).
std::array<uint8_t, 16> code_lengths(const std::array<uint32_t, 16>& counts) {
  std::array<uint8_t, 16> len{};
  struct Node {
    uint64_t weight;
    int id;
  };
  std::vector<int> parent;
  auto cmp = [](const Node& a, const Node& b) { return a.weight != b.weight ? a.weight > b.weight : a.id > b.id; };
  std::priority_queue<Node, std::vector<Node>, decltype(cmp)> q(cmp);
  std::vector<int> leaves;
  for (int s = 0; s < 16; s++)
    if (counts[size_t(s)]) {
      q.push({counts[size_t(s)], int(parent.size())});
      leaves.push_back(s);
      parent.push_back(-1);
    }
  if (leaves.empty()) {
    len[0] = 1;
    return len;
  }
  if (leaves.size() == 1) {
    len[size_t(leaves[0])] = 1;
    return len;
  }
  while (q.size() > 1) {
    const Node a = q.top();
    q.pop();
    const Node b = q.top();
    q.pop();
    const int id = int(parent.size());
    parent.push_back(-1);
    parent[size_t(a.id)] = id;
    parent[size_t(b.id)] = id;
    q.push({a.weight + b.weight, id});
  }
  for (size_t i = 0; i < leaves.size(); i++) {
    int depth = 0;
    for (int n = int(i); parent[size_t(n)] >= 0; n = parent[size_t(n)]) depth++;
    len[size_t(leaves[i])] = uint8_t(depth);  // at most 15 with 16 leaves
  }
  return len;
}

// Canonical codes from lengths, as the decompressors assign them.
std::array<uint16_t, 16> canonical_codes(const std::array<uint8_t, 16>& len) {
  std::array<uint16_t, 16> code{};
  uint32_t c = 0;
  for (int l = 1; l <= 16; l++)
    for (int s = 0; s < 16; s++)
      if (len[size_t(s)] == l) {
        code[size_t(s)] = uint16_t(c >> (16 - l));
        c += 1u << (16 - l);
      }
  return code;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void bit(uint32_t b) {
    if (used_ == 16) {
      word_at_ = out_.size();
      out_.push_back(0);
      out_.push_back(0);
      used_ = 0;
    }
    if (b) out_[word_at_ + used_ / 8] |= uint8_t(1u << (used_ % 8));
    used_++;
  }
  // An n-bit field, its bit 0 first.
  void field(uint32_t v, int n) {
    for (int i = 0; i < n; i++) bit(v >> i & 1);
  }
  // A Huffman code, its top bit first.
  void code(uint32_t c, int n) {
    for (int i = n - 1; i >= 0; i--) bit(c >> i & 1);
  }
  void raw(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

 private:
  std::vector<uint8_t>& out_;
  size_t word_at_ = 0;
  int used_ = 16;  // no word begun yet
};

struct Sequence {
  uint32_t raw_start, raw_count;
  uint32_t distance, length;  // length 0: the block's last sequence
};

// Greedy LZ77 over the data: hash chains of three-byte prefixes.
std::vector<Sequence> parse(std::span<const uint8_t> data, const PackOptions& o) {
  std::vector<Sequence> seqs;
  const uint32_t n = uint32_t(data.size());
  std::vector<int32_t> head(1 << 15, -1), prev(n, -1);
  auto hash = [&](uint32_t i) { return (uint32_t(data[i]) << 7 ^ uint32_t(data[i + 1]) << 4 ^ data[i + 2]) & 0x7FFF; };
  uint32_t raw_start = 0, i = 0;
  auto insert = [&](uint32_t at) {
    if (at + 2 >= n) return;
    const uint32_t h = hash(at);
    prev[at] = head[h];
    head[h] = int32_t(at);
  };
  while (i < n) {
    uint32_t best_len = 0, best_dist = 0;
    if (o.matches && i + 2 < n && i - raw_start < kMaxValue) {
      int tries = 64;
      for (int32_t c = head[hash(i)]; c >= 0 && tries-- > 0; c = prev[size_t(c)]) {
        const uint32_t dist = i - uint32_t(c);
        if (dist > o.max_distance) break;
        uint32_t len = 0;
        const uint32_t most = std::min<uint32_t>(n - i, kMaxValue + 2);
        while (len < most && data[uint32_t(c) + len] == data[i + len]) len++;
        if (len > best_len) {
          best_len = len;
          best_dist = dist;
        }
      }
      // A run of one byte repeated: distance 1 (the match may overlap),
      // taken over another match no longer than it.
      if (i > 0) {
        uint32_t len = 0;
        const uint32_t most = std::min<uint32_t>(n - i, kMaxValue + 2);
        while (len < most && data[i + len] == data[i - 1]) len++;
        if (len >= best_len && len >= 3) {
          best_len = len;
          best_dist = 1;
        }
      }
    }
    if (best_len >= 3) {
      seqs.push_back({raw_start, i - raw_start, best_dist, best_len});
      for (uint32_t k = 0; k < best_len; k++) insert(i + k);
      i += best_len;
      raw_start = i;
      continue;
    }
    insert(i);
    i++;
    if (i - raw_start == kMaxValue) {
      // A raw run as long as a value goes ends its block.
      seqs.push_back({raw_start, i - raw_start, 0, 0});
      raw_start = i;
    }
  }
  if (raw_start < n || seqs.empty() || seqs.back().length != 0) seqs.push_back({raw_start, n - raw_start, 0, 0});
  return seqs;
}

void write_table(BitWriter& w, const std::array<uint8_t, 16>& len) {
  int n = 16;
  while (n > 1 && len[size_t(n - 1)] == 0) n--;
  w.field(uint32_t(n), 5);
  for (int s = 0; s < n; s++) w.field(len[size_t(s)], 4);
}

}  // namespace

std::vector<uint8_t> pack(std::span<const uint8_t> data, const PackOptions& options) {
  if (data.empty()) throw std::invalid_argument("nothing to pack");
  const std::vector<Sequence> all = parse(data, options);
  // Blocks: a block ends with a raw run alone, so every sequence without a
  // match ends one; a long run of sequences is cut by the sequence count.
  std::vector<std::vector<Sequence>> blocks(1);
  for (const Sequence& s : all) {
    if (blocks.back().size() + 1 == options.max_sequences && s.length != 0) {
      // the block's last sequence must be a raw run: split this one
      blocks.back().push_back({s.raw_start, s.raw_count, 0, 0});
      blocks.push_back({});
      blocks.back().push_back({s.raw_start + s.raw_count, 0, s.distance, s.length});
      continue;
    }
    blocks.back().push_back(s);
    if (s.length == 0) blocks.push_back({});
  }
  if (blocks.back().empty()) blocks.pop_back();
  if (blocks.size() > 255) throw std::invalid_argument("more than 255 blocks");

  std::vector<uint8_t> out(17, 0x00);
  out.push_back(uint8_t(blocks.size()));
  BitWriter w(out);
  w.field(0, 2);  // the two bits read before the first block
  for (const std::vector<Sequence>& block : blocks) {
    std::array<uint32_t, 16> counts[3] = {};
    for (size_t k = 0; k < block.size(); k++) {
      counts[0][code_value(block[k].raw_count).symbol]++;
      if (k + 1 < block.size()) {
        counts[1][code_value(block[k].distance - 1).symbol]++;
        counts[2][code_value(block[k].length - 2).symbol]++;
      }
    }
    std::array<uint8_t, 16> len[3];
    std::array<uint16_t, 16> codes[3];
    for (int t = 0; t < 3; t++) {
      len[t] = code_lengths(counts[t]);
      codes[t] = canonical_codes(len[t]);
      write_table(w, len[t]);
    }
    w.field(uint32_t(block.size()), 16);
    auto put = [&](int t, uint32_t v) {
      const Value c = code_value(v);
      w.code(codes[t][c.symbol], len[t][c.symbol]);
      w.field(c.extra, c.extra_bits);
    };
    for (size_t k = 0; k < block.size(); k++) {
      const Sequence& s = block[k];
      put(0, s.raw_count);
      w.raw(data.subspan(s.raw_start, s.raw_count));
      if (k + 1 < block.size()) {
        put(1, s.distance - 1);
        put(2, s.length - 2);
      }
    }
  }
  return out;
}

}  // namespace game_image
