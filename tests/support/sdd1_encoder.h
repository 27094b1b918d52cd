// An S-DD1 compressor for tests and benchmarks: the decompressor's inverse,
// written from the format.
//
// It follows the decoder's model bit by bit (bitplane
// walk, context from the plane's earlier bits, probability states) and
// emits each run's code word where the decoder will read it: a run starts
// when its decoder has nothing left, so the word's place in the stream is
// known then, its contents only when the run ends (after 2^k MPS bits:
// "0"; at an LPS after n MPS bits: "1" and the k bits whose table entry is
// n). Runs still open at the end are closed with "0".
//
//   Sdd1Encoder enc;
//   std::vector<uint8_t> stream = enc.encode(tiles, 0x40, 0x20);  // 8bpp, context mode $20
#pragma once
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Tile-like data: long stretches of one value, occasional noise, so that
// both short and long runs (and the high probability states) occur.
inline std::vector<uint8_t> Sdd1TileLikeData(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> data(n);
  uint8_t value = 0;
  for (size_t i = 0; i < n; i++) {
    const uint32_t r = rng() % 100;
    if (r < 8) value = uint8_t(rng());
    data[i] = r < 15 ? uint8_t(value ^ (1u << (rng() % 8))) : value;
  }
  return data;
}

class Sdd1Encoder {
 public:
  std::vector<uint8_t> encode(const std::vector<uint8_t>& data, uint8_t type, uint8_t context) {
    type_ = type & 0xC0;
    context_ = context & 0x30;
    words_.clear();
    for (int k = 0; k < 8; k++) open_[k] = -1;
    for (int i = 0; i < 32; i++) status_[i] = mps_[i] = 0;
    for (auto& p : prev_) p = 0;
    bit_number_ = 0;
    plane_ = (type_ == 0x00) ? 1 : (type_ == 0x40) ? 7 : (type_ == 0x80) ? 3 : 0;

    if (type_ == 0xC0) {
      for (uint8_t v : data)
        for (int b = 0; b < 8; b++) code_bit((v >> b) & 1);
    } else {
      for (size_t i = 0; i < data.size(); i += 2) {
        const uint8_t first = data[i], second = i + 1 < data.size() ? data[i + 1] : 0;
        for (int b = 7; b >= 0; b--) {
          code_bit((first >> b) & 1);
          code_bit((second >> b) & 1);
        }
      }
    }
    for (int k = 0; k < 8; k++)
      if (open_[k] >= 0) words_[size_t(open_[k])] = {false};

    std::vector<bool> bits;
    for (int b = 7; b >= 4; b--) bits.push_back(((type_ | context_) >> b) & 1);
    for (const auto& w : words_) bits.insert(bits.end(), w.begin(), w.end());
    std::vector<uint8_t> out((bits.size() + 7) / 8 + 2, 0);
    for (size_t i = 0; i < bits.size(); i++)
      if (bits[i]) out[i / 8] |= uint8_t(0x80 >> (i % 8));
    return out;
  }

 private:
  static constexpr uint8_t kCode[33] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                        4, 4, 5, 5, 6, 6, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7};
  static constexpr uint8_t kNextMps[33] = {25, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                           18, 19, 20, 21, 22, 23, 24, 24, 26, 27, 28, 29, 30, 31, 32, 24};
  static constexpr uint8_t kNextLps[33] = {25, 1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 19, 20, 21, 22, 23, 1,  2,  4,  8,  12, 16, 18, 22};

  // The k code bits after the leading 1 that make a run of n MPS bits.
  static std::vector<bool> short_run_word(int k, int n) {
    for (int v = 0; v < (1 << k); v++) {
      // Inverted low k bits read in reverse order.
      int run = 0;
      for (int b = 0; b < k; b++)
        if (!((v >> b) & 1)) run |= 1 << (k - 1 - b);
      if (run == n) {
        std::vector<bool> w{true};
        for (int b = k - 1; b >= 0; b--) w.push_back((v >> b) & 1);
        return w;
      }
    }
    return {};  // unreachable: every n below 2^k has a word
  }

  void code_bit(int bit) {
    if (type_ == 0x00) {
      plane_ ^= 1;
    } else if (type_ == 0x40) {
      plane_ ^= 1;
      if ((bit_number_ & 0x7F) == 0) plane_ = (plane_ + 2) & 7;
    } else if (type_ == 0x80) {
      plane_ ^= 1;
      if ((bit_number_ & 0x7F) == 0) plane_ ^= 2;
    } else {
      plane_ = bit_number_ & 7;
    }
    const unsigned p = prev_[plane_];
    auto bit_of = [p](int n) { return (p >> n) & 1; };
    int ctx = (plane_ & 1) << 4;
    switch (context_) {
      case 0x00: ctx |= bit_of(0) | bit_of(6) << 1 | bit_of(7) << 2 | bit_of(8) << 3; break;
      case 0x10: ctx |= bit_of(0) | bit_of(7) << 2 | bit_of(8) << 3; break;
      case 0x20: ctx |= bit_of(0) | bit_of(6) << 1 | bit_of(7) << 2; break;
      default: ctx |= bit_of(0) | bit_of(1) << 1 | bit_of(7) << 2 | bit_of(8) << 3; break;
    }
    const int status = status_[ctx];
    const int k = kCode[status];
    if (open_[k] < 0) {
      open_[k] = int(words_.size());
      words_.emplace_back();
      count_[k] = 0;
    }
    if (bit == mps_[ctx]) {
      if (++count_[k] == (1 << k)) {
        words_[size_t(open_[k])] = {false};
        open_[k] = -1;
        status_[ctx] = kNextMps[status];
      }
    } else {
      words_[size_t(open_[k])] = short_run_word(k, count_[k]);
      open_[k] = -1;
      if (status <= 1) mps_[ctx] ^= 1;
      status_[ctx] = kNextLps[status];
    }
    prev_[plane_] = uint16_t(prev_[plane_] << 1 | bit);
    bit_number_++;
  }

  uint8_t type_ = 0, context_ = 0;
  int plane_ = 0;
  uint16_t bit_number_ = 0;
  uint16_t prev_[8];
  int status_[32], mps_[32];
  int open_[8], count_[8];
  std::vector<std::vector<bool>> words_;
};

