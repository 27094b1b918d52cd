// Snapshot images and rollback blobs: a good image of a small running
// machine, changed by the input (a list of byte edits and a cut), is loaded;
// a load either succeeds or fails leaving the machine exactly as it was.
// The fast path: one small machine serves every input, the state each input
// starts from is taken once, and only a load that went through is undone.
// The input: two bytes of cut length (in 1/65536ths of the image, 0 = keep
// whole), then 5-byte edits: a 32-bit offset into the image and a byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/snapshot.h"
#include "tools/rom_session.h"

namespace {

// A 32 KiB LoROM whose reset code counts in work RAM and writes the PPU.
std::vector<uint8_t> TinyRom() {
  std::vector<uint8_t> rom(0x8000, 0);
  const uint8_t code[] = {
      0x78, 0x18, 0xFB,              // SEI, CLC, XCE
      0xC2, 0x30,                    // REP #$30
      0xEE, 0x00, 0x10,              // loop: INC $1000
      0xAD, 0x00, 0x10,              // LDA $1000
      0x8D, 0x22, 0x21,              // STA $2122
      0x8D, 0x40, 0x21,              // STA $2140
      0x80, 0xF2,                    // BRA loop
  };
  memcpy(rom.data(), code, sizeof(code));
  const char title[] = "FUZZ SNAPSHOT        ";
  memcpy(rom.data() + 0x7FC0, title, 21);
  rom[0x7FD5] = 0x20;  // LoROM
  rom[0x7FD7] = 0x08;  // 256 KiB class
  rom[0x7FDC] = 0xFF, rom[0x7FDD] = 0xFF, rom[0x7FDE] = 0x00, rom[0x7FDF] = 0x00;
  rom[0x7FFC] = 0x00, rom[0x7FFD] = 0x80;  // reset vector
  return rom;
}

// The machine's state now, into a buffer kept from call to call (fresh
// pages for every copy would cost more than the load under test).
const std::vector<uint8_t>& Current(std::vector<uint8_t>& into) {
  into.resize(RtlSaveSnapshotToMemory(nullptr, 0));
  RtlSaveSnapshotToMemory(into.data(), into.size());
  return into;
}

// One small machine (a 32 KiB cartridge without save RAM) for every input:
// its good image and rollback blob, and its state as every input finds it
// (the good image loaded), taken once rather than per input.
struct Machine {
  RomSession session;
  std::vector<uint8_t> image, blob, state;
  Machine() {
    std::string error;
    if (!session.load_image(TinyRom(), &error)) abort();
    for (int i = 0; i < 20; i++) session.run_frame(0);
    image.resize(RtlSaveSnapshotToMemory(nullptr, 0));
    if (image.empty() || RtlSaveSnapshotToMemory(image.data(), image.size()) != image.size()) abort();
    blob.resize(RtlRollbackSnapshotBound());
    blob.resize(RtlRollbackSaveToMemory(blob.data(), blob.size()));
    if (blob.empty()) abort();
    if (!RtlLoadSnapshotFromMemory(image.data(), image.size())) abort();
    Current(state);
    // Loading the good image is repeatable: the state every input starts from.
    std::vector<uint8_t> again;
    if (!RtlLoadSnapshotFromMemory(image.data(), image.size()) || Current(again) != state) abort();
  }
};

void Edit(std::vector<uint8_t>& bytes, const uint8_t* data, size_t size) {
  if (size >= 2) {
    const uint32_t cut = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    if (cut) bytes.resize(size_t(uint64_t(bytes.size()) * cut / 65536));
  }
  for (size_t i = 2; i + 5 <= size; i += 5) {
    uint32_t offset;
    memcpy(&offset, data + i, 4);
    if (!bytes.empty()) bytes[offset % bytes.size()] = data[i + 4];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 + 5 * 64) return 0;
  static Machine m;
  static std::vector<uint8_t> bytes, after;
  for (int kind = 0; kind < 2; kind++) {
    bytes = kind ? m.blob : m.image;
    Edit(bytes, data, size);
    const bool ok = kind ? RtlRollbackLoadFromMemory(bytes.data(), bytes.size())
                         : RtlLoadSnapshotFromMemory(bytes.data(), bytes.size());
    if (!ok && Current(after) != m.state) abort();  // a failed load changed the machine
    // Back to the good state for the next input (only a load that went
    // through changed it).
    if (ok && !RtlLoadSnapshotFromMemory(m.image.data(), m.image.size())) abort();
  }
  return 0;
}
