// The synthetic game image's cartridge and label lookup (see image.h).
#include "tools/game_image/image.h"

#include <cstdio>
#include <cstring>

#include "runtime/routine_kit.h"

namespace game_image {

namespace {
std::string hex24(uint32_t a) {
  char b[16];
  std::snprintf(b, sizeof b, "$%02X:%04X", unsigned(a >> 16 & 0xFF), unsigned(a & 0xFFFF));
  return b;
}
}  // namespace

// Bytes nobody lays stay zero in the finished image, apart from the header fields.
Image::Image() : bytes_(kSize, 0x00), owner_(kSize, 0) {}

size_t Image::offset(uint32_t addr24) {
  const uint32_t bank = addr24 >> 16 & 0x7F;
  const uint32_t low = addr24 & 0xFFFF;
  if (low < 0x8000 || bank > 0x7D || (addr24 >> 16 & 0xFF) > 0xFF) throw LayError("no ROM at " + hex24(addr24));
  // Masking with $7F has made a bank and its mirror one: $81:8010 gives bank 1, so 1 << 15 | $10 =
  // $8010. Bank $40 would give $200000, the first offset past the end.
  const size_t at = size_t(bank) << 15 | (low - 0x8000);
  if (at >= kSize) throw LayError("no ROM at " + hex24(addr24) + " (past the image's 2 MB)");
  return at;
}

uint32_t Image::advance(uint32_t addr24, uint32_t k) {
  uint32_t bank = addr24 >> 16 & 0xFF;
  uint32_t low = (addr24 & 0xFFFF) + k;
  while (low > 0xFFFF) {
    // Skips the lower half of the next bank, which holds no ROM here: $00:FFFF plus 1 makes low
    // $10000, which becomes $8000 in bank 1.
    low = low - 0x10000 + 0x8000;
    bank++;
  }
  return bank << 16 | low;
}

// Returns the position plus one, since 0 in owner_ marks a free byte. A new name is copied into
// owners_, so the caller's string need not outlive the call.
uint16_t Image::owner_index(std::string_view owner) {
  for (size_t i = 0; i < owners_.size(); i++)
    if (owners_[i] == owner) return uint16_t(i + 1);
  owners_.emplace_back(owner);
  return uint16_t(owners_.size());
}

// The view points into owners_, so laying bytes for a new owner may invalidate it.
std::string_view Image::owner(uint32_t addr24) const {
  const uint16_t o = owner_[offset(addr24)];
  return o ? std::string_view(owners_[o - 1u]) : std::string_view();
}

void Image::put8(uint32_t addr24, uint8_t value, std::string_view owner) {
  const size_t at = offset(addr24);
  if (owner_[at]) {
    // Equal bytes may overlap, and the first owner keeps the byte.
    if (bytes_[at] == value) return;
    throw LayError(std::string(owner) + " lays $" + std::to_string(value) + " at " + hex24(addr24) + ", where " +
                   owners_[owner_[at] - 1u] + " laid $" + std::to_string(bytes_[at]));
  }
  bytes_[at] = value;
  owner_[at] = owner_index(owner);
}

// Low byte first; a word starting at $FFFF has its high byte at $8000 of the next bank.
void Image::put16(uint32_t addr24, uint16_t value, std::string_view owner) {
  put8(addr24, uint8_t(value), owner);
  put8(advance(addr24, 1), uint8_t(value >> 8), owner);
}

void Image::put24(uint32_t addr24, uint32_t value, std::string_view owner) {
  put16(addr24, uint16_t(value), owner);
  put8(advance(addr24, 2), uint8_t(value >> 16), owner);
}

// Bytes laid before a conflict stay laid when put8 throws.
void Image::put(uint32_t addr24, std::span<const uint8_t> bytes, std::string_view owner) {
  for (size_t i = 0; i < bytes.size(); i++) put8(advance(addr24, uint32_t(i)), bytes[i], owner);
}

// Unlike the span overload, this does not run on into the next bank: past $FFFF the address wraps
// to $0000, which offset() rejects with LayError.
void Image::put(const KitListing& listing) {
  for (uint32_t s = 0; s < listing.segment_count; s++) {
    const KitListingSegment& seg = listing.segments[s];
    // A segment stays in its bank (the assembler wraps its addresses there).
    for (uint32_t b = 0; b < seg.size; b++)
      put8((seg.origin & 0xFF0000) | uint16_t(seg.origin + b), seg.bytes[b], listing.name);
  }
}

uint32_t Image::free_run(uint32_t addr24) const {
  uint32_t n = 0;
  // The range test must come before laid(), which throws for an address below $8000.
  for (uint32_t a = addr24; (a & 0xFFFF) >= 0x8000 && !laid(a); a++) {
    n++;
    if ((a & 0xFFFF) == 0xFFFF) break;
  }
  return n;
}

std::vector<uint8_t> Image::finish() const {
  std::vector<uint8_t> out = bytes_;
  // File offset $7FC0 is $00:FFC0, where a LoROM cartridge keeps its header.
  uint8_t* h = out.data() + 0x7FC0;
  // The header's fields are ours unless a listing laid them.
  const char title[] = "CYCLOVANE GAME IMAGE ";
  // Copies the title's 21 characters without the terminating zero; ownership is checked per byte,
  // so a listing may supply part of it.
  for (int i = 0; i < 21; i++)
    if (!owner_[0x7FC0 + size_t(i)]) h[i] = uint8_t(title[i]);
  const struct {
    int at;
    uint8_t value;
  } fields[] = {{0x15, 0x30},   // LoROM, FastROM
                {0x16, 0x02},   // ROM, RAM, battery
                {0x17, 0x0B},   // 2 MB
                {0x18, 0x03},   // 8 KB of save RAM
                {0x19, 0x01},   // North America
                {0x1A, 0x01},   // maker
                {0x1B, 0x00}};  // version
  for (const auto& f : fields)
    if (!owner_[0x7FC0 + size_t(f.at)]) h[f.at] = f.value;
  // Checksum over the image with the checksum bytes as $FF $FF $00 $00,
  // as a cartridge's is (the sum is then the same with the real words).
  h[0x1C] = 0xFF;
  h[0x1D] = 0xFF;
  h[0x1E] = 0x00;
  h[0x1F] = 0x00;
  uint32_t sum = 0;
  for (uint8_t b : out) sum += b;
  const uint16_t checksum = uint16_t(sum);
  // Complement first, then checksum, each low byte first: a sum of $1234 is stored as CB ED 34 12.
  h[0x1C] = uint8_t(~checksum);
  h[0x1D] = uint8_t(~checksum >> 8);
  h[0x1E] = uint8_t(checksum);
  h[0x1F] = uint8_t(checksum >> 8);
  return out;
}

bool Listings::has(std::string_view name) const {
  for (const KitListing* l : listings_)
    for (uint32_t i = 0; i < l->label_count; i++)
      if (name == l->labels[i].name) return true;
  return false;
}

std::string Listings::place(uint32_t pc24) const {
  // Clearing bit 23 makes a bank and its FastROM mirror compare equal.
  const uint32_t folded = pc24 & 0x7FFFFF;
  for (const KitListing* l : listings_)
    for (uint32_t s = 0; s < l->segment_count; s++) {
      const KitListingSegment& seg = l->segments[s];
      const uint32_t start = seg.origin & 0x7FFFFF;
      if (folded < start || folded >= start + seg.size) continue;
      const KitListingLabel* best = nullptr;
      for (uint32_t i = 0; i < l->label_count; i++) {
        const uint32_t a = l->labels[i].addr24 & 0x7FFFFF;
        // Labels before the segment's start are passed over, and of several at one address the
        // first wins. With labels at $00:8000 and $00:8010 in one segment, $80:8013 reports the
        // second plus $3.
        if (a <= folded && a >= start && (!best || a > (best->addr24 & 0x7FFFFF))) best = &l->labels[i];
      }
      char b[160];
      if (best)
        std::snprintf(b, sizeof b, "%s+$%X (%s)", best->name, unsigned(folded - (best->addr24 & 0x7FFFFF)), l->name);
      else
        std::snprintf(b, sizeof b, "%s", l->name);
      return b;
    }
  return hex24(pc24);
}

uint32_t Listings::label(std::string_view name) const {
  uint32_t found = 0;
  const char* where = nullptr;
  for (const KitListing* l : listings_)
    for (uint32_t i = 0; i < l->label_count; i++)
      if (name == l->labels[i].name) {
        // The same name at the same address in two listings is accepted. Full addresses are
        // compared, so $00:9000 and $80:9000 count as different.
        if (where && found != l->labels[i].addr24)
          throw LayError("the label " + std::string(name) + " is in " + where + " and " + l->name);
        found = l->labels[i].addr24;
        where = l->name;
      }
  if (!where) throw LayError("no listing has the label " + std::string(name));
  return found;
}

}  // namespace game_image
