/*
 * Builds cartridge images in memory from settings and byte runs that the setters and put calls
 * collect. Guest addresses are turned into file offsets and checked as each run is placed, while
 * the image itself is only assembled in build(). There the fill comes first, then the header and
 * vectors, then the placed runs in call order, so that later data overrides earlier data. The
 * checksum follows, taken over a mirrored copy of the result, and the optional copier header goes
 * in front at the very end.
 */
#include "tests/support/rom_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

std::string hex24(uint32_t address) {
  char text[16];
  snprintf(text, sizeof(text), "$%02X:%04X", unsigned(address >> 16) & 0xFF, unsigned(address) & 0xFFFF);
  return text;
}

}  // namespace

// Fills out[base, base + target) from the `size` data bytes at its start: the
// part above the largest power of two that fits is itself mirrored to a
// power of two, then repeated up to twice that power; the whole then repeats.
static void MirrorInPlace(std::vector<uint8_t>& out, size_t base, size_t size, size_t target) {
  // An empty part has no highest bit to find, and the last loop would never advance with a step of
  // 0.
  if (size == 0) return;
  // The highest set bit of size. For 3 MB, top is 2 MB and rest 1 MB; the 1 MB is copied once more
  // at 3 MB, and the whole counts as 4 MB from then on.
  size_t top = size_t(1) << (63 - __builtin_clzll(size));
  if (top != size) {
    size_t rest = size - top;
    size_t rest_pow = 1;
    while (rest_pow < rest) rest_pow <<= 1;
    // Has to come before the copies below, which take the full rest_pow bytes and not just the
    // `rest` bytes of data.
    MirrorInPlace(out, base + top, rest, rest_pow);
    for (size_t at = base + top + rest_pow; at < base + 2 * top; at += rest_pow)
      std::copy_n(out.begin() + base + top, rest_pow, out.begin() + at);
    size = 2 * top;
  }
  for (size_t at = base + size; at < base + target; at += size) std::copy_n(out.begin() + base, size, out.begin() + at);
}

std::vector<uint8_t> MirrorToPowerOfTwo(std::span<const uint8_t> image) {
  size_t padded = 0x8000;
  while (padded < image.size()) padded <<= 1;
  std::vector<uint8_t> out(padded, 0);
  std::copy(image.begin(), image.end(), out.begin());
  // An image that already is a power of two of at least 32 KB comes back unchanged; an empty one
  // gives 32 KB of zeros.
  MirrorInPlace(out, 0, image.size(), padded);
  return out;
}

RomBuilder::RomBuilder(Layout layout, size_t size) : layout_(layout), size_(size) {
  // The header ends at file offset $FFFF on HiROM and $7FFF on LoROM, so a smaller image could not
  // hold it.
  if (size < 0x10000 && layout == HiROM) throw std::out_of_range("a HiROM image needs at least 64 KB");
  if (size < 0x8000) throw std::out_of_range("a LoROM image needs at least 32 KB");
  std::fill(std::begin(vectors_), std::end(vectors_), uint16_t(0x8000));
}

RomBuilder& RomBuilder::title(std::string_view text) {
  title_ = std::string(text.substr(0, 21));
  return *this;
}
RomBuilder& RomBuilder::map_mode(uint8_t value) { map_mode_ = value; return *this; }
RomBuilder& RomBuilder::chipset(uint8_t value) { chipset_ = value; return *this; }
RomBuilder& RomBuilder::rom_size_byte(uint8_t value) { rom_size_byte_ = value; return *this; }
RomBuilder& RomBuilder::sram_kb(uint32_t kilobytes) {
  // Rounds up to the next power of two: 5 KB gives n = 3, the same as 8 KB.
  uint8_t n = 0;
  while (kilobytes && (1u << n) < kilobytes) n++;
  sram_byte_ = kilobytes ? n : 0;
  return *this;
}
RomBuilder& RomBuilder::sram_size_byte(uint8_t value) { sram_byte_ = value; return *this; }
RomBuilder& RomBuilder::region(uint8_t value) { region_ = value; return *this; }
RomBuilder& RomBuilder::maker(uint8_t value) { maker_ = value; return *this; }
RomBuilder& RomBuilder::version(uint8_t value) { version_ = value; return *this; }
RomBuilder& RomBuilder::extended(std::string_view maker_code, std::string_view game_code, uint8_t expansion_ram_byte,
                                 uint8_t special_version, uint8_t subtype) {
  extended_ = true;
  // A later maker() call replaces this value.
  maker_ = 0x33;
  maker_code_ = std::string(maker_code.substr(0, 2));
  game_code_ = std::string(game_code.substr(0, 4));
  expansion_ram_byte_ = expansion_ram_byte;
  special_version_ = special_version;
  // Replaces an earlier chipset_subtype(), even with the default 0, so call that one after
  // extended().
  subtype_ = subtype;
  return *this;
}
RomBuilder& RomBuilder::chipset_subtype(uint8_t value) { subtype_ = value; return *this; }
RomBuilder& RomBuilder::bad_checksum() { bad_checksum_ = true; return *this; }
RomBuilder& RomBuilder::copier_header(bool on) { copier_ = on; return *this; }
RomBuilder& RomBuilder::fill(uint8_t value) { fill_ = value; return *this; }

RomBuilder& RomBuilder::vector(uint16_t slot, uint16_t address) {
  if (slot < 0xFFE0 || (slot & 1)) throw std::out_of_range("vector slots are the even addresses $FFE0-$FFFE");
  // Slot $FFFC becomes entry (0xFFFC - 0xFFE0) / 2 = 14.
  vectors_[(slot - 0xFFE0) / 2] = address;
  return *this;
}
RomBuilder& RomBuilder::vector_reset(uint16_t address) { return vector(0xFFFC, address); }
RomBuilder& RomBuilder::vector_nmi(uint16_t address) { return vector(0xFFEA, address); }
RomBuilder& RomBuilder::vector_irq(uint16_t address) { return vector(0xFFEE, address); }
RomBuilder& RomBuilder::vector_emulation_nmi(uint16_t address) { return vector(0xFFFA, address); }
RomBuilder& RomBuilder::vector_emulation_irq(uint16_t address) { return vector(0xFFFE, address); }

size_t RomBuilder::file_offset(uint32_t address24) const {
  uint8_t bank = uint8_t(address24 >> 16);
  uint16_t offset = uint16_t(address24);
  if (bank == 0x7E || bank == 0x7F) throw std::out_of_range(hex24(address24) + " is work RAM, not ROM");
  size_t at;
  if (layout_ == LoROM) {
    if (offset < 0x8000 && !(bank & 0x40)) throw std::out_of_range(hex24(address24) + " is not ROM on a LoROM board");
    // Drops bank bit 7, so $80:8000 and $00:8000 both give offset 0, and $01:8000 gives $8000. In
    // banks from $40 on, the lower half of the bank is accepted and maps to the same bytes as the
    // upper half.
    at = size_t(bank & 0x7F) << 15 | (offset & 0x7FFF);
  } else {
    if (offset < 0x8000 && !(bank & 0x40)) throw std::out_of_range(hex24(address24) + " is not ROM on a HiROM board");
    // Banks repeat every 64: $C1:2345 gives $12345, and $00:8000 and $C0:8000 both give $8000.
    at = size_t(bank & 0x3F) << 16 | offset;
  }
  if (at >= size_) throw std::out_of_range(hex24(address24) + " lies beyond the image");
  return at;
}

RomBuilder& RomBuilder::put(uint32_t address24, std::span<const uint8_t> bytes) {
  // Returns before the address is looked at, so an empty run never throws.
  if (bytes.empty()) return *this;
  size_t at = file_offset(address24);
  // The run stays contiguous in the file; it must not leave the image.
  if (at + bytes.size() > size_) throw std::out_of_range(hex24(address24) + ": bytes run past the image");
  // Copies the bytes, since the span may refer to a temporary list that ends with the caller's
  // statement. Runs are kept in call order, and where two overlap the later one wins.
  placed_.push_back({at, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  return *this;
}
RomBuilder& RomBuilder::put(uint32_t address24, std::initializer_list<uint8_t> bytes) {
  return put(address24, std::span<const uint8_t>(bytes.begin(), bytes.size()));
}
RomBuilder& RomBuilder::put(uint32_t address24, std::string_view text) {
  return put(address24, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
RomBuilder& RomBuilder::put8(uint32_t address24, uint8_t value) { return put(address24, {value}); }
RomBuilder& RomBuilder::put16(uint32_t address24, uint16_t value) {
  return put(address24, {uint8_t(value), uint8_t(value >> 8)});
}
RomBuilder& RomBuilder::put24(uint32_t address24, uint32_t value) {
  return put(address24, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)});
}

std::vector<uint8_t> RomBuilder::build() const {
  std::vector<uint8_t> image(size_, fill_);
  // Points into the image, so it must not be used once the copier header has been inserted. The
  // extended fields lie at negative offsets from it.
  uint8_t* h = image.data() + header_offset();
  // Title, blank-padded.
  for (int i = 0; i < 21; i++) h[i] = i < int(title_.size()) ? uint8_t(title_[i]) : uint8_t(' ');
  h[0x15] = map_mode_.value_or(layout_ == LoROM ? 0x20 : 0x21);
  // Looks at the final save-RAM byte, so the order of sram_kb() and the other setters does not
  // matter.
  h[0x16] = chipset_.value_or(sram_byte_ ? 0x02 : 0x00);
  // The smallest n with 1 KB << n covering the image: 2 MB gives 11, 3 MB rounds up to 12.
  uint8_t size_byte = 0;
  while ((size_t(1024) << size_byte) < size_) size_byte++;
  h[0x17] = rom_size_byte_.value_or(size_byte);
  h[0x18] = sram_byte_;
  h[0x19] = region_;
  h[0x1A] = maker_;
  h[0x1B] = version_;
  if (extended_) {
    for (int i = 0; i < 2; i++) h[-0x10 + i] = i < int(maker_code_.size()) ? uint8_t(maker_code_[i]) : uint8_t(' ');
    for (int i = 0; i < 4; i++) h[-0x0E + i] = i < int(game_code_.size()) ? uint8_t(game_code_[i]) : uint8_t(' ');
    for (int i = -0x0A; i < -0x04; i++) h[i] = 0;
    h[-0x04] = 0;
    h[-0x03] = expansion_ram_byte_;
    h[-0x02] = special_version_;
  }
  // Written without extended() as well, when chipset_subtype() was called.
  if (subtype_) h[-0x01] = *subtype_;
  for (int i = 0; i < 16; i++) {
    h[0x20 + 2 * i] = uint8_t(vectors_[i]);
    h[0x21 + 2 * i] = uint8_t(vectors_[i] >> 8);
  }
  // Runs after the header, so a test can overwrite header bytes or vectors with put(); the four
  // checksum bytes are the exception, as they are set below.
  for (const Placed& p : placed_) std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + p.offset);

  // Checksum over the mirrored image with the fields as $0000 / $FFFF.
  h[0x1C] = 0xFF;
  h[0x1D] = 0xFF;
  h[0x1E] = 0x00;
  h[0x1F] = 0x00;
  // The placeholder bytes add up to $1FE, and so do any checksum and its complement, so storing
  // the real values leaves the sum as computed.
  uint32_t sum = 0;
  for (uint8_t b : MirrorToPowerOfTwo(image)) sum += b;
  uint16_t checksum = uint16_t(sum);
  // For a bad checksum both fields hold the same value; their sum is then even and can never be
  // $FFFF.
  uint16_t complement = bad_checksum_ ? checksum : uint16_t(~checksum);
  h[0x1C] = uint8_t(complement);
  h[0x1D] = uint8_t(complement >> 8);
  h[0x1E] = uint8_t(checksum);
  h[0x1F] = uint8_t(checksum >> 8);

  // Inserted last so that neither the checksum nor file_offset() counts these 512 bytes.
  if (copier_) image.insert(image.begin(), 512, uint8_t(0));
  return image;
}
