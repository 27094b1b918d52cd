// IPS and BPS patch writers for tests: a patch is built record by record
// (BPS actions in order, then `Finish` adds the three checksums).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/crc32.h"

namespace patchtest {

using Bytes = std::vector<uint8_t>;

struct Ips {
  Bytes bytes{'P', 'A', 'T', 'C', 'H'};
  // The size field has 16 bits and a size of 0 marks a run, so data must hold 1 to 65535 bytes.
  Ips& Data(uint32_t offset, const Bytes& data) {
    Header(offset, uint16_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  Ips& Run(uint32_t offset, uint16_t count, uint8_t fill) {
    Header(offset, 0);
    bytes.insert(bytes.end(), {uint8_t(count >> 8), uint8_t(count), fill});
    return *this;
  }
  Ips& Eof() {
    bytes.insert(bytes.end(), {'E', 'O', 'F'});
    return *this;
  }
  Ips& Raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  // Big-endian, with a 24-bit offset: 0x012345 becomes 01 23 45, and higher bits are dropped.
  void Header(uint32_t offset, uint16_t size) {
    bytes.insert(bytes.end(),
                 {uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset), uint8_t(size >> 8), uint8_t(size)});
  }
};

struct Bps {
  Bytes body{'B', 'P', 'S', '1'};
  // Writes seven bits at a time, lowest first, with bit 7 set on the last byte. The decrement
  // gives each value a single encoding: 127 is FF and 128 is 00 80.
  void Number(uint64_t data) {
    for (;;) {
      uint8_t x = data & 0x7F;
      data >>= 7;
      if (!data) {
        body.push_back(0x80 | x);
        return;
      }
      body.push_back(x);
      data--;
    }
  }
  Bps(uint64_t source_size, uint64_t target_size, const std::string& meta = "") {
    Number(source_size);
    Number(target_size);
    Number(meta.size());
    body.insert(body.end(), meta.begin(), meta.end());
  }
  // The low two bits hold the action and the rest n - 1, so n must be at least 1.
  Bps& SourceRead(uint64_t n) { return Number((n - 1) << 2 | 0), *this; }
  Bps& TargetRead(const Bytes& b) {
    Number((b.size() - 1) << 2 | 1);
    body.insert(body.end(), b.begin(), b.end());
    return *this;
  }
  // Kind 2 copies from the source, 3 from the target. The distance's sign goes in bit 0: -3
  // becomes 7.
  Bps& Copy(int kind, uint64_t n, int64_t distance) {
    Number((n - 1) << 2 | uint64_t(kind));
    Number(uint64_t(distance < 0 ? -distance : distance) << 1 | (distance < 0 ? 1 : 0));
    return *this;
  }
  Bytes Finish(const Bytes& source, const Bytes& target) const {
    Bytes p = body;
    auto put = [&](uint32_t v) {
      for (int i = 0; i < 4; i++) p.push_back(uint8_t(v >> (8 * i)));
    };
    put(crc32_compute(source.data(), source.size()));
    put(crc32_compute(target.data(), target.size()));
    // Must come last, since it also covers the two checksums just added.
    put(crc32_compute(p.data(), p.size()));
    return p;
  }
};

}  // namespace patchtest
