// ROM header detection and loading.
#include "snes/snes_other.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/mod_hooks.h"
#include "snes/cart.h"
#include "snes/machine_state.h"
#include "snes/snes.h"

namespace {

constexpr size_t kMinImage = 0x8000;
constexpr size_t kMaxImage = size_t(1) << 31;  // the padded size must fit the cartridge's 32-bit sizes

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Prints "Failed to load rom: <reason>" and keeps the reason for snes_load_refusal.
__attribute__((format(printf, 1, 2))) void refuse(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(g_machine.refusal, sizeof g_machine.refusal, format, ap);
  va_end(ap);
  printf("Failed to load rom: %s\n", g_machine.refusal);
}

char printable(uint8_t c) { return c >= 0x20 && c <= 0x7E ? char(c) : '.'; }

// The best-scored place: a later place wins only when it beats every earlier
// one and 0, so ties go to the earlier place and $7FC0 is the fallback.
int pick_place(const int16_t s[4]) {
  auto max3 = [](int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); };
  if (s[3] > max3(s[0], 0, s[1]) && s[3] > s[2]) return 3;
  if (s[2] > max3(s[0], 0, s[1])) return 2;
  if (s[1] > (s[0] > 0 ? s[0] : 0)) return 1;
  return 0;
}

// The save RAM a header asks for, capped at what a board can map.
uint32_t header_sram(uint32_t size) { return size > kMaxHeaderSaveRam ? kMaxHeaderSaveRam : size; }

size_t padded_size(size_t size) {
  size_t padded = kMinImage;
  while (padded < size) padded <<= 1;
  return padded;
}

// Fills [size, padded) by repeating the tail the way the address decoder
// mirrors a ROM whose size is not a power of two: while the filled length has
// more than one bit set, its lowest set bit's worth of trailing bytes is
// copied after it.
void mirror_fill(uint8_t* buffer, size_t size, size_t padded) {
  size_t filled = size;
  while (filled < padded) {
    size_t b = filled & (~filled + 1);
    if (filled + b > padded) b = padded - filled;  // cannot happen for padded = next power of two
    memcpy(buffer + filled, buffer + filled - b, b);
    filled += b;
  }
}

}  // namespace

void readHeader(const uint8_t* image, size_t size, uint32_t place, CartHeader* h) {
  memset(h, 0, sizeof(*h));
  h->score = -50;
  h->mapping = (place == 0x7FC0 || place == 0x81C0) ? 1 : 2;
  if (!image || size <= size_t(place) + 0x3F) return;
  const uint8_t* p = image + place;
  h->header_kind = p[0x1A] == 0x33 ? 3 : p[0x14] == 0 ? 2 : 1;
  for (int i = 0; i < 21; i++) h->title[i] = printable(p[i]);
  h->title[21] = 0;
  h->map_hi = p[0x15] >> 4;
  h->map_lo = p[0x15] & 0xF;
  h->coprocessor = p[0x16] >> 4;
  h->chips = p[0x16] & 0xF;
  h->rom_size = 1024u << (p[0x17] & 0x1F);
  h->sram_size = 1024u << (p[0x18] & 0x1F);
  h->region = p[0x19];
  h->maker = p[0x1A];
  h->version = p[0x1B];
  h->checksum_complement = le16(p + 0x1C);
  h->checksum = le16(p + 0x1E);
  if (h->header_kind == 3) {
    h->maker_code[0] = printable(p[-0x10]);
    h->maker_code[1] = printable(p[-0x0F]);
    for (int i = 0; i < 4; i++) h->game_code[i] = printable(p[-0x0E + i]);
    h->flash_size = 1024u << (p[-0x04] & 0x1F);
    h->exp_ram_size = 1024u << (p[-0x03] & 0x1F);
    h->special_version = p[-0x02];
    h->chipset_subtype = p[-0x01];
  } else if (h->header_kind == 2) {
    h->chipset_subtype = p[-0x01];
  }
  h->pal = (h->region >= 2 && h->region <= 12) || h->region == 17;

  int score = -31;
  if (h->map_hi == 2 || h->map_hi == 3) score += 9;
  if ((h->map_lo & 0xC) == 0 || h->map_lo == 5) score += 7;
  if (h->coprocessor >= 6 && h->coprocessor <= 13) score -= 7;
  if (h->chips <= 6 || h->chips == 9 || h->chips == 10) score += 7;
  if (h->region < 21) score += 7;
  if (uint32_t(h->checksum) + h->checksum_complement == 0xFFFF) score += 14;
  uint16_t reset = le16(p + 0x3C);
  if (reset >= 0x8000) score += 28;
  size_t opcode_at = size_t(place) - 0x7FC0 + (reset & 0x7FFF);
  if (opcode_at >= size) {
    score -= 20;
  } else {
    uint8_t op = image[opcode_at];
    if (op == 0x78 || op == 0x18) score += 6;
    else if (op == 0x4C || op == 0x5C || op == 0x9C) score += 3;
    else if (op == 0x00 || op == 0xFF || op == 0xDB) score -= 6;
  }
  h->score = int16_t(score);
}

namespace {

// What the loader makes of an image: its header, the bytes after any copier
// header, the board kind and the save RAM it gets.
struct RomPlan {
  CartHeader h;
  const uint8_t* image;
  size_t size;
  int kind;
  uint32_t sram;
  bool unmodelled_subtype;  // a custom coprocessor whose registers stay unbacked
};

// Plans the load of `image`; false (the reason kept, and printed when
// `loud`) when it would be refused.
bool plan_rom(const uint8_t* image, size_t size, bool loud, RomPlan* plan) {
  auto refused = [loud](const char* format, auto... args) {
    if (loud) {
      refuse(format, args...);
    } else {
      snprintf(g_machine.refusal, sizeof g_machine.refusal, format, args...);
    }
    return false;
  };
  if (size < kMinImage || !image) return refused("rom to small (%d bytes)", int(image ? size : 0));
  CartHeader headers[4];
  int16_t scores[4];
  for (int i = 0; i < 4; i++) {
    readHeader(image, size, kHeaderPlaces[i], &headers[i]);
    scores[i] = headers[i].score;
  }
  const int chosen = pick_place(scores);
  const CartHeader& h = headers[chosen];
  if (chosen == 1 || chosen == 3) {
    image += 512;
    size -= 512;
  }
  if (size > kMaxImage) return refused("rom too large (%zu bytes)", size);

  int hi = h.coprocessor, lo = h.chips, mh = h.map_hi, ml = h.map_lo;
  int kind;
  bool unmodelled = false;
  if (hi == 1) {
    kind = kCartSuperFx;
  } else if (hi == 3) {
    kind = kCartSa1;
  } else if (hi == 15) {
    if (h.chipset_subtype == 0x10) {
      kind = kCartCx4;
    } else {
      kind = h.mapping;
      unmodelled = true;
    }
  } else if (hi == 0 && (lo == 3 || lo == 5)) {
    if (mh == 2 && ml == 0 && lo == 3) {
      kind = kCartDsp1;
    } else if (strcmp(h.title, "SUPER MARIO KART     ") == 0 && mh == 3 && ml == 1 && lo == 5) {
      kind = kCartDsp1HiRom;
    } else {
      return refused("unsupported NEC DSP board (map=%x, cartridge type=%02x)", mh << 4 | ml, lo);
    }
  } else {
    kind = h.mapping;
  }
  if (kind > kCartSa1) return refused("unsupported type (%d)", kind);
  bool cx4_board = hi == 15 && h.chipset_subtype == 0x10;
  if (strncmp(h.title, "STAR OCEAN", 10) == 0 || strncmp(h.title, "STREET FIGHTER ALPHA2", 21) == 0 ||
      strncmp(h.title, "STREET FIGHTER ZERO2", 20) == 0 ||
      (!cx4_board && hi == 4 && (lo == 3 || lo == 5) && h.maker == 0x33))
    kind = kCartSdd1;

  uint32_t synthetic = g_mod_hooks.synthetic_sram_size();
  uint32_t sram;
  switch (kind) {
    case kCartSuperFx:
      if (h.header_kind == 3 && h.exp_ram_size >= 1025 && h.exp_ram_size <= 262144) sram = h.exp_ram_size;
      else if (h.sram_size > 1024) sram = header_sram(h.sram_size);
      else sram = 65536;
      break;
    case kCartDsp1:
    case kCartDsp1HiRom:
    case kCartSa1:
    case kCartSdd1: sram = h.sram_size > 1024 ? header_sram(h.sram_size) : synthetic; break;
    case kCartCx4: sram = synthetic; break;
    default: sram = lo != 0 ? header_sram(h.sram_size) : synthetic; break;
  }
  *plan = RomPlan{h, image, size, kind, sram, unmodelled};
  return true;
}

}  // namespace

bool snes_loadRom(Snes* snes, const uint8_t* image, size_t size) {
  g_machine.refusal[0] = 0;
  if (!snes || !snes->cart) return false;
  RomPlan plan;
  if (!plan_rom(image, size, true, &plan)) return false;
  const CartHeader& h = plan.h;
  if (plan.unmodelled_subtype)
    printf("Warning! Unmodelled custom coprocessor ($FFBF sub-type %02x) — its register window is unbacked; "
           "expect off-rails reads.\n",
           h.chipset_subtype);
  printf("[snes_load] name=%s coproc=%d chips=%d maker=%02x -> cartType=%d\n", h.title, h.coprocessor, h.chips,
         h.maker, plan.kind);

  size_t padded = padded_size(plan.size);
  uint8_t* buffer = static_cast<uint8_t*>(malloc(padded));
  if (!buffer) {
    refuse("cannot allocate %zu bytes", padded);
    return false;
  }
  memcpy(buffer, plan.image, plan.size);
  mirror_fill(buffer, plan.size, padded);

  bool loaded = cart_load(snes->cart, plan.kind, buffer, uint32_t(padded), plan.sram);
  free(buffer);
  if (!loaded) {
    refuse("cannot allocate %zu bytes of ROM and %u bytes of save RAM", padded, plan.sram);
    return false;
  }
  snes->cart->rom_image_size = uint32_t(plan.size);
  return true;
}

int64_t snes_rom_save_ram_size(const uint8_t* image, size_t size) {
  RomPlan plan;
  const std::string kept = g_machine.refusal;  // a refusal here is no load's
  const bool ok = plan_rom(image, size, false, &plan);
  snprintf(g_machine.refusal, sizeof g_machine.refusal, "%s", kept.c_str());
  return ok ? int64_t(plan.sram) : -1;
}

const char* snes_load_refusal() { return g_machine.refusal; }
