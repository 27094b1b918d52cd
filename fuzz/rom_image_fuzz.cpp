// ROM images from a small description: the image file is read as the
// program reads a ROM, the cartridge loader scores the header places,
// detects the board and mirrors the image, then every bank is read through
// the machine's bus. The input: one byte for the size (32 KiB to 256 KiB,
// plus odd sizes), one for a copier header, then bytes laid at the LoROM and
// HiROM header places and repeated over the rest.
//
// The fast path: images stay small (every header place and mirroring case
// fits in 256 KiB), the file lives in the memory-backed scratch folder, and
// one machine, set up once, takes each new cartridge through the loader
// itself (`snes_loadRom`) instead of being built again around it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "host/rom_image_verify.h"
#include "snes/snes.h"
#include "snes/snes_other.h"
#include "tools/rom_session.h"

namespace {

FuzzScratchDir g_scratch("rom");

// The machine every input's cartridge goes into, set up once from a plain
// 32 KiB LoROM.
Snes* Machine() {
  static RomSession session;
  static Snes* snes = [] {
    std::vector<uint8_t> rom(0x8000, 0);
    rom[0x7FD5] = 0x20;
    rom[0x7FFC] = 0x00, rom[0x7FFD] = 0x80;
    std::string error;
    if (!session.load_image(rom, &error)) abort();
    return session.machine();
  }();
  return snes;
}

// `size` bytes of `body` repeated, by doubling copies.
void Repeat(uint8_t* out, size_t size, const uint8_t* body, size_t body_size) {
  size_t done = body_size < size ? body_size : size;
  memcpy(out, body, done);
  while (done < size) {
    const size_t n = done < size - done ? done : size - done;
    memcpy(out + done, out, n);
    done += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const size_t rom = (size_t(32) << 10 << (data[0] % 2)) + size_t(data[0] / 2 % 4) * 1024 * 3;
  const bool copier = data[1] & 1;
  static std::vector<uint8_t> file;
  file.assign((copier ? 512 : 0) + rom, 0);
  const uint8_t* body = data + 2;
  const size_t body_size = size - 2;
  uint8_t* image = file.data() + (copier ? 512 : 0);
  if (body_size) {
    Repeat(image, rom, body, body_size);
    for (size_t place : {size_t(0x7FB0), size_t(0xFFB0)})
      for (size_t i = 0; i < 80 && i < body_size && place + i < rom; i++) image[place + i] = body[i];
  }
  static const std::string path = g_scratch.file("rom.sfc");
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);

  RomImage loaded;
  if (!rom_image_load(path.c_str(), &loaded)) return 0;
  Snes* snes = Machine();
  const bool accepted = snes_loadRom(snes, loaded.view, loaded.view_size);
  rom_image_free(&loaded);
  if (!accepted) return 0;
  volatile uint8_t sum = 0;
  for (uint32_t bank = 0; bank < 256; bank++)
    for (uint32_t offset : {0x0000u, 0x6000u, 0x7FFFu, 0x8000u, 0xC123u, 0xFFFFu}) {
      if (offset < 0x8000 && (bank < 0x40 || (bank >= 0x80 && bank < 0xC0))) continue;  // registers and RAM
      sum = uint8_t(sum + snes_read(snes, bank << 16 | offset));
    }
  return 0;
}
