// ROM images from a small description: the cartridge loader scores the
// header places, detects the board and mirrors the image, then every bank is
// read through the machine's bus. The input: one byte for the size (32 KiB
// to 4 MiB, plus odd sizes), one for a copier header, then bytes laid at the
// LoROM, HiROM and ExHiROM header places and repeated over the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "host/rom_image_verify.h"
#include "snes/snes.h"
#include "tools/rom_session.h"

namespace {

FuzzScratchDir g_scratch("rom");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const size_t rom = (size_t(32) << 10 << (data[0] % 8)) + size_t(data[0] / 8 % 4) * 1024 * 3;
  const bool copier = data[1] & 1;
  std::vector<uint8_t> file((copier ? 512 : 0) + rom, 0);
  const uint8_t* body = data + 2;
  const size_t body_size = size - 2;
  uint8_t* image = file.data() + (copier ? 512 : 0);
  if (body_size) {
    for (size_t i = 0; i < rom; i++) image[i] = body[i % body_size];
    for (size_t place : {size_t(0x7FB0), size_t(0xFFB0), size_t(0x40FFB0)})
      for (size_t i = 0; i < 80 && i < body_size && place + i < rom; i++) image[place + i] = body[i];
  }
  FILE* f = fopen("rom.sfc", "wb");
  if (!f) abort();
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);

  RomImage loaded;
  if (!rom_image_load("rom.sfc", &loaded)) return 0;
  static RomSession session;
  std::string error;
  const std::vector<uint8_t> view(loaded.view, loaded.view + loaded.view_size);
  rom_image_free(&loaded);
  if (!session.load_image(view, &error)) return 0;
  Snes* snes = session.machine();
  volatile uint8_t sum = 0;
  for (uint32_t bank = 0; bank < 256; bank++)
    for (uint32_t offset : {0x0000u, 0x6000u, 0x7FFFu, 0x8000u, 0xC123u, 0xFFFFu}) {
      if (offset < 0x8000 && (bank < 0x40 || (bank >= 0x80 && bank < 0xC0))) continue;  // registers and RAM
      sum = uint8_t(sum + snes_read(snes, bank << 16 | offset));
    }
  return 0;
}
