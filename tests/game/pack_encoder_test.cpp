// The image's packed-stream encoder, checked by the game's own
// decompressors: every packed resource unpacks, natively and in the
// interpreter alike, to the bytes it was made from, into work RAM and into
// VRAM, with the decoder tables the image lays.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/memory_map.h"
#include "game/resources/decompress.h"
#include "game/resources/decompress_listing.h"
#include "game/resources/decompress_vram.h"
#include "game/resources/decompress_vram_listing.h"
#include "game/rom_tables.h"
#include "tests/support/game_fixture.h"
#include "tools/game_image/image.h"
#include "tools/game_image/pack_encoder.h"

namespace {

// SetUp lays both decoders and their tables in the cartridge, place() writes a packed stream at
// kSource, and a prepare function builds the call's stack and machine state. The test then runs
// the decoder and reads the result back through ram_out or vram_out. The stream must be placed
// before the run, and each output is compared only over the length of its source data.
class PackEncoderTest : public GameTest {
 protected:
  static constexpr uint32_t kSource = 0x10F000;  // the streams cross into bank $11
  static constexpr uint32_t kDest = 0x7F0000;

  void SetUp() override {
    GameTest::SetUp();
    code(listing::resources_decompress::kListing);
    code(listing::resources_decompress_vram::kListing);
    const auto masks = game_image::pack_masks();
    const auto bases = game_image::pack_value_bases();
    // The bound is inclusive: 17 mask words, the last at byte offset 32, against 16 value bases
    // ending at offset 30. Each decoder has its own copy of both tables, so the two must be filled
    // alike.
    for (int n = 0; n <= 16; n++) {
      rom().put16(DecompMasks + 2 * n, masks[size_t(n)]);
      rom().put16(DecompVramMasks + 2 * n, masks[size_t(n)]);
    }
    for (int k = 0; k < 16; k++) {
      rom().put16(DecompValueBases + 2 * k, bases[size_t(k)]);
      rom().put16(DecompVramValueBases + 2 * k, bases[size_t(k)]);
    }
  }
  void place(const std::vector<uint8_t>& packed) {
    for (size_t i = 0; i < packed.size(); i++)
      rom().put8(game_image::Image::advance(kSource, uint32_t(i)), packed[i]);
  }
  // The caller's side of JSL Decomp_ToRam: four words on the stack.
  void prepare_ram() {
    widths(false, false);
    // S points at the next free byte, so the four words fill $01F8-$01FF and the long call pushes
    // its return address just below them. From the lowest address up they are $007F, $0000, $0010
    // and $F000: destination bank and address, then source bank and address.
    cpu().S = 0x01F7;
    const uint16_t args[4] = {uint16_t(kDest >> 16), uint16_t(kDest), uint16_t(kSource >> 16), uint16_t(kSource)};
    for (int i = 0; i < 4; i++) {
      wram(0x01F8 + 2 * i) = uint8_t(args[i]);
      wram(0x01F9 + 2 * i) = uint8_t(args[i] >> 8);
    }
    cpu().DB = 0x80;
  }
  // Decomp_ToVram: two words; forced blank, VRAM from word $1000 on.
  void prepare_vram() {
    widths(false, false);
    cpu().S = 0x01FB;
    const uint16_t args[2] = {uint16_t(kSource >> 16), uint16_t(kSource)};
    for (int i = 0; i < 2; i++) {
      wram(0x01FC + 2 * i) = uint8_t(args[i]);
      wram(0x01FD + 2 * i) = uint8_t(args[i] >> 8);
    }
    cpu_write8(&cpu(), 0, INIDISP, 0x80);
    // VMAIN $80 moves the address on by one word after each high-byte write, so a low and high
    // byte pair fills one word.
    cpu_write8(&cpu(), 0, VMAIN, 0x80);
    cpu_write8(&cpu(), 0, VMADDL, 0x00);
    cpu_write8(&cpu(), 0, VMADDH, 0x10);
    cpu().DB = 0x80;
  }
  std::vector<uint8_t> ram_out(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = wram((kDest - 0x7E0000) + uint32_t(i));
    return v;
  }
  std::vector<uint8_t> vram_out(size_t n) {
    std::vector<uint8_t> v(n);
    // Even bytes are the low halves of the VRAM words: i = 3 reads the high byte of word $1001.
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(vram(uint16_t(0x1000 + i / 2)) >> (8 * (i & 1)));
    return v;
  }
};

struct Case {
  std::string name;
  std::vector<uint8_t> data;
  game_image::PackOptions options = {};
};

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"one byte", {0x5A}});
  c.push_back({"a byte repeated", std::vector<uint8_t>(3000, 0x11)});
  std::vector<uint8_t> stripes;
  // Groups of eight bytes alternate between i % 7 and $FF, so the whole pattern repeats only every
  // 112 bytes.
  for (int i = 0; i < 4096; i++) stripes.push_back(uint8_t((i / 8) % 2 ? 0xFF : i % 7));
  c.push_back({"stripes", stripes});
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(2500);
  for (uint8_t& b : noise) b = uint8_t(rng());
  c.push_back({"noise (raw runs only)", noise});
  std::vector<uint8_t> text;
  for (int i = 0; i < 200; i++)
    for (char ch : std::string("SHORT TEXTS, STRIPES AND SHAPES "))
      text.push_back(uint8_t(ch + (i % 3)));
  c.push_back({"text", text});
  c.push_back({"no matches", stripes, {.matches = false}});
  c.push_back({"several blocks", stripes, {.max_sequences = 9}});
  return c;
}

TEST_F(PackEncoderTest, EveryResourceUnpacksToItsBytesInWorkRamNativeAndInterpreted) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    place(game_image::pack(k.data, k.options));
    EXPECT_TRUE(differential(row_call(kDecomp_ToRam, 3), [&] { prepare_ram(); }));
    // Two runs that agree could still both be wrong, so the output is also held against the source
    // bytes.
    EXPECT_EQ(ram_out(k.data.size()), k.data);
  }
}

TEST_F(PackEncoderTest, EveryResourceUnpacksToItsBytesInVram) {
  for (const Case& k : cases()) {
    // $8000 bytes from word $1000 end at word $4FFF, well inside VRAM.
    if (k.data.size() > 0x8000) continue;
    SCOPED_TRACE(k.name);
    place(game_image::pack(k.data, k.options));
    boot();
    prepare_vram();
    run(row_call(kDecomp_ToVram, 3));
    std::vector<uint8_t> want = k.data;
    if (want.size() % 2) want.push_back(vram_out(want.size() + 1).back());  // the odd byte's partner untouched
    EXPECT_EQ(vram_out(want.size()), want);
  }
}

TEST(PackEncoder, RefusesWhatTheFormatCannotHold) {
  // Empty input must throw rather than give a stream; the one-byte case above is the shortest that
  // has to pack.
  EXPECT_THROW(game_image::pack({}), std::invalid_argument);
}

}  // namespace
