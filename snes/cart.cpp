// Cartridge mapping.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Life cycle
//   [SECTION] ROM pointers
//   [SECTION] Reads
//   [SECTION] Writes
//   [SECTION] Coprocessor clock and snapshot
#include "snes/cart.h"

#include <cstdlib>
#include <cstring>

#include "base/state_stream.h"
#include "snes/snes.h"

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

// True for banks $40-$7F and $C0-$FF, where the LoROM and HiROM pointers cover all 64 KiB; in the
// other banks they answer only for $8000-$FFFF.
inline bool has_bit6(uint8_t bank) { return bank & 0x40; }
// Each bank holds 32 KiB: bank bit 7 and offset bit 15 drop out, so $01:$8123 and $81:$8123 both
// give 0x8123, and in a bank with bit 6 set the lower half repeats the upper.
inline uint32_t lorom_address(uint8_t bank, uint16_t offset) { return uint32_t(bank & 0x7F) << 15 | (offset & 0x7FFF); }
// Each bank holds 64 KiB and the top two bank bits drop out: $C1:$2345 gives 0x12345, and
// $01:$8000 is the same byte as $C1:$8000.
inline uint32_t hirom_address(uint8_t bank, uint16_t offset) { return uint32_t(bank & 0x3F) << 16 | offset; }

// Wraps an address into the image, by mask for a power-of-two size and by remainder otherwise: in
// a 0x180000-byte image, 0x1C0000 becomes 0x40000. A size of 0 would pass the address through
// unwrapped, so callers rule out an empty ROM first.
inline uint32_t rom_index(const Cart* cart, uint32_t address) {
  uint32_t size = cart->rom_size;
  return (size & (size - 1)) == 0 ? address & (size - 1) : address % size;
}

// Banks $7E and $7F are left out, while $FE and $FF are in.
inline bool is_lorom_sram_bank(uint8_t bank) { return (bank >= 0x70 && bank <= 0x7D) || bank >= 0xF0; }
inline bool lorom_sram_hit(const Cart* cart, uint8_t bank, uint16_t offset) {
  return cart->sram_size && offset < 0x8000 && is_lorom_sram_bank(bank);
}
// 32 KiB per bank, banks $70 and $F0 starting at the same byte. The mask wraps only for
// power-of-two sizes: with 2 KiB, $70:$0900 lands on 0x100. Valid only after lorom_sram_hit, which
// rules out size 0.
inline uint32_t lorom_sram_index(const Cart* cart, uint8_t bank, uint16_t offset) {
  return (uint32_t(bank & 0x0F) << 15 | offset) & (cart->sram_size - 1);
}
inline bool hirom_sram_hit(const Cart* cart, uint8_t bank, uint16_t offset) {
  return cart->sram_size && !has_bit6(bank) && offset >= 0x6000 && offset < 0x8000;
}
// 8 KiB per bank, joined across banks: with 32 KiB of save RAM, $21:$6010 gives 0x42010, masked to
// 0x2010. Needs a power-of-two size and a prior hirom_sram_hit.
inline uint32_t hirom_sram_index(const Cart* cart, uint8_t bank, uint16_t offset) {
  return (uint32_t(bank & 0x3F) << 13 | (offset & 0x1FFF)) & (cart->sram_size - 1);
}
// The DSP-1 boards: register window at $6000-$7FFF of banks with (bank & $60) = 0,
// save RAM at $6000-$7FFF of banks with (bank & $60) = $20.
inline bool dsp1_register_window(uint8_t bank, uint16_t offset) {
  // Bank bit 7 is ignored, so this covers banks $00-$1F and $80-$9F; the save RAM test below
  // covers $20-$3F and $A0-$BF.
  return (bank & 0x60) == 0 && offset >= 0x6000 && offset < 0x8000;
}
inline bool dsp1_sram_window(const Cart* cart, uint8_t bank, uint16_t offset) {
  return cart->sram_size && (bank & 0x60) == 0x20 && offset >= 0x6000 && offset < 0x8000;
}

// Runs before release_memory, because several chips were created on the cart's ROM and save RAM
// buffers. The destroy calls are made for absent chips too, with null. The ROM view goes with the
// SA-1 that supplied it.
void destroy_coprocessors(Cart* cart) {
  superfx_destroy(cart->superfx);
  cx4_destroy(cart->cx4);
  dsp1_destroy(cart->dsp1);
  sa1_destroy(cart->sa1);
  sdd1_destroy(cart->sdd1);
  cart->superfx = nullptr;
  cart->cx4 = nullptr;
  cart->dsp1 = nullptr;
  cart->sa1 = nullptr;
  cart->sa1_rom_view = nullptr;
  cart->sdd1 = nullptr;
}

// Zeroing the sizes along with the pointers matters: the access helpers test the sizes, not the
// pointers, before they touch a buffer.
void release_memory(Cart* cart) {
  free(cart->rom);
  free(cart->sram);
  cart->rom = nullptr;
  cart->sram = nullptr;
  cart->rom_size = cart->rom_image_size = cart->sram_size = 0;
}

// The range test relies on the order of the kind values. Super FX lies outside it, so its accesses
// do not sync here. Without a clock source the chips are synced to clock 0.
inline void sync_if_coprocessor(Cart* cart) {
  if (cart->kind >= kCartCx4 && cart->kind <= kCartSdd1)
    cart_sync_coprocessors(cart, cart->master_clock_source ? *cart->master_clock_source : 0);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Life cycle
//-----------------------------------------------------------------------------

constinit CartsShared g_carts;

const char* cart_kind_name(int kind) {
  // Indexed by kind, so the order must follow the kind values; a kind outside the table reads as
  // "unknown".
  static const char* const kNames[] = {"unknown", "lorom", "hirom", "superfx", "cx4",
                                       "dsp1",    "dsp1_hirom", "sa1", "sdd1"};
  return kind >= 0 && kind <= kCartSdd1 ? kNames[kind] : "unknown";
}

Cart* cart_init(Snes* snes) {
  // Zeroed memory leaves every chip and buffer pointer null, which the first cart_load counts on
  // when it tears down the previous contents.
  Cart* cart = static_cast<Cart*>(calloc(1, sizeof(Cart)));
  if (!cart) return nullptr;
  cart_mapping_changed();
  cart->snes = snes;
  cart->kind = kCartNone;
  // Holds the address of the machine's clock, not its value, so each sync reads the current time.
  cart->master_clock_source = snes ? &snes->master_clock : nullptr;
  return cart;
}

// Can be called again on a loaded cart: the old chips and memory go first. If an allocation fails
// it returns false with no memory held and the kind at kCartNone, so later reads give 0 and writes
// are dropped.
bool cart_load(Cart* cart, int kind, const uint8_t* image, uint32_t image_size, uint32_t sram_size) {
  if (!cart) return false;
  cart_mapping_changed();
  destroy_coprocessors(cart);
  release_memory(cart);
  cart->kind = kCartNone;
  // Clears the mark that the SA-1 is up to date, so a clock value left from the previous cart
  // cannot make cart_sync_chips skip the new chip.
  cart->sa1_level = 0;
  if (image_size) {
    cart->rom = static_cast<uint8_t*>(malloc(image_size));
    if (!cart->rom) return false;
    // The image is copied, so the caller keeps its own buffer. A null image with a nonzero size
    // gives a ROM of zeros.
    if (image) memcpy(cart->rom, image, image_size);
    else memset(cart->rom, 0, image_size);
  }
  if (sram_size) {
    cart->sram = static_cast<uint8_t*>(calloc(1, sram_size));
    if (!cart->sram) {
      release_memory(cart);
      return false;
    }
  }
  // Sizes and kind are set only once both buffers exist, so a nonzero size means there is a buffer
  // behind it.
  cart->rom_size = cart->rom_image_size = image_size;
  cart->sram_size = sram_size;
  cart->kind = uint8_t(kind);
  switch (kind) {
    case kCartSuperFx: cart->superfx = superfx_create(cart->rom, image_size, cart->sram, sram_size); break;
    case kCartCx4:
      cart->cx4 = cx4_create(cart->rom, image_size, cart->sram, sram_size);
      cx4_load_firmware(cart->cx4, nullptr);
      break;
    case kCartDsp1:
    case kCartDsp1HiRom:
      cart->dsp1 = dsp1_create();
      dsp1_load_firmware(cart->dsp1, nullptr);
      break;
    case kCartSa1:
      cart->sa1 = sa1_create(cart->rom, cart->rom_size, cart->sram, sram_size);
      // The chip receives the addresses of fields inside this Cart; cart_sync_chips tests
      // sa1_level to decide whether a sync can be skipped.
      sa1_set_level_note(cart->sa1, &cart->sa1_level);
      sa1_set_irq_note(cart->sa1, &cart->sa1_irq_line);
      cart->sa1_rom_view = sa1_cpu_rom_view(cart->sa1);
      break;
    case kCartSdd1: cart->sdd1 = sdd1_create(cart->rom, image_size); break;
    default: break;
  }
  return true;
}

void cart_free(Cart* cart) {
  if (!cart) return;
  cart_mapping_changed();
  destroy_coprocessors(cart);
  release_memory(cart);
  free(cart);
}

void cart_reset(Cart* cart) {
  if (!cart) return;
  // Only the chips are reset here; the kind, the ROM and the save RAM buffer stay as loaded.
  if (cart->superfx) superfx_reset(cart->superfx);
  if (cart->cx4) cx4_reset(cart->cx4);
  if (cart->dsp1) dsp1_reset(cart->dsp1);
  if (cart->sa1) sa1_reset(cart->sa1);
  if (cart->sdd1) sdd1_reset(cart->sdd1);
}

//-----------------------------------------------------------------------------
// [SECTION] ROM pointers
//-----------------------------------------------------------------------------

namespace {

inline const uint8_t* lorom_ptr(const Cart* cart, uint8_t bank, uint16_t offset) {
  // In banks without bit 6 the lower half has no ROM, hence null. The caller must have checked
  // that the ROM is not empty, for rom_index.
  if (offset >= 0x8000 || has_bit6(bank)) return cart->rom + rom_index(cart, lorom_address(bank, offset));
  return nullptr;
}
inline const uint8_t* hirom_ptr(const Cart* cart, uint8_t bank, uint16_t offset) {
  if (offset >= 0x8000 || has_bit6(bank)) return cart->rom + rom_index(cart, hirom_address(bank, offset));
  return nullptr;
}

}  // namespace

const uint8_t* cart_getRomPtr(Cart* cart, uint8_t bank, uint16_t offset) {
  // Null means that the address has no direct ROM pointer, not that the access fails: the caller
  // has to go through cart_read. Super FX carts end in the default case and get null for every
  // address.
  if (!cart || !cart->rom || !cart->rom_size || bank == 0x7E || bank == 0x7F) return nullptr;
  switch (cart->kind) {
    case kCartLoRom:
      // This test is needed because banks $70-$7D and $F0-$FF have bit 6 set, so lorom_ptr would
      // return ROM for their lower half.
      if (lorom_sram_hit(cart, bank, offset)) return nullptr;
      return lorom_ptr(cart, bank, offset);
    case kCartCx4: return lorom_ptr(cart, bank, offset);
    // Needs no save RAM test: that window lies below $8000 in banks without bit 6, where hirom_ptr
    // returns null anyway.
    case kCartHiRom: return hirom_ptr(cart, bank, offset);
    case kCartDsp1:
    case kCartDsp1HiRom:
      if (dsp1_register_window(bank, offset) || dsp1_sram_window(cart, bank, offset)) return nullptr;
      return cart->kind == kCartDsp1 ? lorom_ptr(cart, bank, offset) : hirom_ptr(cart, bank, offset);
    case kCartSa1: return sa1_cpu_memory_ptr(cart->sa1, bank, offset);
    case kCartSdd1: {
      if (!has_bit6(bank) && offset >= 0x4800 && offset <= 0x4807) return nullptr;
      if (bank < 0xC0) {
        int32_t at = cart->sdd1 ? sdd1_lorom_window_offset(cart->sdd1, bank, offset) : -1;
        // A negative offset means the chip does not remap this address, so the plain LoROM layout
        // applies. A remapped offset past the end of the image gives null instead of wrapping.
        if (at < 0) return lorom_ptr(cart, bank, offset);
        return uint32_t(at) < cart->rom_size ? cart->rom + at : nullptr;
      }
      if (!cart->sdd1) return nullptr;
      int32_t at = sdd1_mmc_offset(cart->sdd1, uint32_t(bank) << 16 | offset);
      return at >= 0 && uint32_t(at) < cart->rom_size ? cart->rom + at : nullptr;
    }
    default: return nullptr;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Reads
//-----------------------------------------------------------------------------

namespace {

inline uint8_t lorom_read(const Cart* cart, uint8_t bank, uint16_t offset) {
  // Save RAM goes before ROM: $70:$0000 reads save RAM when the cart has some, and ROM otherwise.
  // Unmapped addresses read 0.
  if (lorom_sram_hit(cart, bank, offset)) return cart->sram[lorom_sram_index(cart, bank, offset)];
  if (!cart->rom_size) return 0;
  const uint8_t* p = lorom_ptr(cart, bank, offset);
  return p ? *p : 0;
}

inline uint8_t hirom_read(const Cart* cart, uint8_t bank, uint16_t offset) {
  if (hirom_sram_hit(cart, bank, offset)) return cart->sram[hirom_sram_index(cart, bank, offset)];
  if (!cart->rom_size) return 0;
  const uint8_t* p = hirom_ptr(cart, bank, offset);
  return p ? *p : 0;
}

uint8_t superfx_read(Cart* cart, uint8_t bank, uint16_t offset) {
  SuperFx* sfx = cart->superfx;
  if (!has_bit6(bank) && offset >= 0x3000 && offset < 0x3300) return superfx_cpu_read_io(sfx, offset);
  // Must come before the bit 6 test below, which would take banks $70 and $71 for ROM. The two
  // banks form one 128 KiB range: $71:$0010 is RAM address 0x10010.
  if (bank == 0x70 || bank == 0x71) return superfx_cpu_read_ram(sfx, uint32_t(bank & 1) << 16 | offset, 0);
  // A window on the first 8 KiB of the same RAM, alike in every bank without bit 6: $6010 reads
  // address 0x0010.
  if (!has_bit6(bank) && offset >= 0x6000 && offset < 0x8000) return superfx_cpu_read_ram(sfx, offset & 0x1FFF, 0);
  // These banks count linearly from $40, 64 KiB each: $41:$2345 and $C1:$2345 both read ROM
  // address 0x12345.
  if (has_bit6(bank)) return superfx_cpu_read_rom(sfx, uint32_t((bank & 0x7F) - 0x40) << 16 | offset);
  if (offset >= 0x8000) return superfx_cpu_read_rom(sfx, lorom_address(bank, offset));
  return 0;
}

uint8_t sdd1_cart_read(Cart* cart, uint8_t bank, uint16_t offset) {
  if (!has_bit6(bank) && offset >= 0x4800 && offset <= 0x4807) return sdd1_read(cart->sdd1, offset);
  if (bank < 0xC0) {
    // Same view as the ROM pointer, so the bus and direct pointers agree on
    // the switchable LoROM mirror.
    if (lorom_sram_hit(cart, bank, offset)) return cart->sram[lorom_sram_index(cart, bank, offset)];
    const uint8_t* p = cart_getRomPtr(cart, bank, offset);
    return p ? *p : 0;
  }
  if (!cart->sdd1) return lorom_read(cart, bank, offset);
  uint32_t address = uint32_t(bank) << 16 | offset;
  uint8_t value;
  // The chip is asked first, and only for the upper half of the bank; `value` is filled in only
  // when it answers true. Otherwise the byte comes from the mapped ROM.
  if (offset >= 0x8000 && sdd1_cpu_read(cart->sdd1, address, &value)) return value;
  return sdd1_mmc_read(cart->sdd1, address);
}

}  // namespace

uint8_t cart_read(Cart* cart, uint8_t bank, uint16_t offset) {
  if (!cart) return 0;
  switch (cart->kind) {
    case kCartLoRom: return lorom_read(cart, bank, offset);
    case kCartHiRom: return hirom_read(cart, bank, offset);
    case kCartSuperFx: return superfx_read(cart, bank, offset);
    case kCartSa1:
      // The SA-1 is brought up to the CPU's clock before the read, so the CPU sees what the chip
      // has done by then.
      sync_if_coprocessor(cart);
      return sa1_cpu_read(cart->sa1, bank, offset, 0xFF);
    default: break;
  }
  // Leaves only the chip kinds for the second switch, so one sync serves them all.
  if (cart->kind > kCartSdd1 || cart->kind == kCartNone) return 0;
  sync_if_coprocessor(cart);
  switch (cart->kind) {
    case kCartCx4:
      if (!has_bit6(bank) && offset >= 0x6000 && offset < 0x8000) return cx4_read(cart->cx4, offset);
      // While the chip owns the bus, $FFC0-$FFFF of banks $00 and $80 come from it, so this has to
      // precede the ROM read.
      if ((bank == 0x00 || bank == 0x80) && offset >= 0xFFC0 && cx4_owns_bus(cart->cx4))
        return cx4_read_vector_override(cart->cx4, offset);
      return lorom_read(cart, bank, offset);
    case kCartDsp1:
    case kCartDsp1HiRom:
      // Offset bit 12 picks the register: 0 for $6000-$6FFF, 1 for $7000-$7FFF.
      if (dsp1_register_window(bank, offset)) return dsp1_read(cart->dsp1, (offset >> 12) & 1);
      // The bank plays no part, so every bank of the window shows the same bytes, 8 KiB at most:
      // with 2 KiB of save RAM, $7ABC reads index 0x2BC.
      if (dsp1_sram_window(cart, bank, offset)) return cart->sram[offset & 0x1FFF & (cart->sram_size - 1)];
      return cart->kind == kCartDsp1 ? lorom_read(cart, bank, offset) : hirom_read(cart, bank, offset);
    case kCartSdd1: return sdd1_cart_read(cart, bank, offset);
    default: return 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Writes
//-----------------------------------------------------------------------------

namespace {

inline void lorom_write(Cart* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  // A write that misses save RAM is dropped, so ROM never changes through here.
  if (lorom_sram_hit(cart, bank, offset)) cart->sram[lorom_sram_index(cart, bank, offset)] = value;
}

inline void hirom_write(Cart* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  if (hirom_sram_hit(cart, bank, offset)) cart->sram[hirom_sram_index(cart, bank, offset)] = value;
}

}  // namespace

void cart_write(Cart* cart, uint8_t bank, uint16_t offset, uint8_t value) {
  if (!cart) return;
  switch (cart->kind) {
    case kCartLoRom: lorom_write(cart, bank, offset, value); return;
    case kCartHiRom: hirom_write(cart, bank, offset, value); return;
    case kCartSuperFx:
      if (!has_bit6(bank) && offset >= 0x3000 && offset < 0x3300) superfx_cpu_write_io(cart->superfx, offset, value);
      else if (bank == 0x70 || bank == 0x71)
        superfx_cpu_write_ram(cart->superfx, uint32_t(bank & 1) << 16 | offset, value);
      else if (!has_bit6(bank) && offset >= 0x6000 && offset < 0x8000 && cart->superfx)
        superfx_cpu_write_ram(cart->superfx, offset & 0x1FFF, value);
      return;
    default: break;
  }
  if (cart->kind > kCartSdd1 || cart->kind == kCartNone) return;
  // The sync comes before the store, so the chip runs up to this clock with the old contents and
  // meets the new value only afterwards.
  sync_if_coprocessor(cart);
  switch (cart->kind) {
    case kCartCx4:
      if (!has_bit6(bank) && offset >= 0x6000 && offset < 0x8000) cx4_write(cart->cx4, offset, value);
      else lorom_write(cart, bank, offset, value);
      return;
    case kCartDsp1:
    case kCartDsp1HiRom:
      if (dsp1_register_window(bank, offset)) dsp1_write(cart->dsp1, (offset >> 12) & 1, value);
      else if (dsp1_sram_window(cart, bank, offset)) cart->sram[offset & 0x1FFF & (cart->sram_size - 1)] = value;
      else if (cart->kind == kCartDsp1) lorom_write(cart, bank, offset, value);
      else hirom_write(cart, bank, offset, value);
      return;
    case kCartSa1: sa1_cpu_write(cart->sa1, bank, offset, value); return;
    case kCartSdd1:
      if (!has_bit6(bank) && offset >= 0x4800 && offset <= 0x4807) sdd1_write(cart->sdd1, offset, value);
      else lorom_write(cart, bank, offset, value);
      return;
    default: return;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Coprocessor clock and snapshot
//-----------------------------------------------------------------------------

void cart_sync_chips(Cart* cart, uint64_t master_clock) {
  if (!cart) return;
  // Repeated accesses at one master clock cost a single sync: while sa1_level is set and its clock
  // matches, there is nothing to run.
  if (cart->kind == kCartSa1 && cart->sa1) {
    // The board's only chip.
    if (cart->sa1_level && cart->sa1_level_clock == master_clock) return;
    cart_sync_sa1(cart, master_clock);
    return;
  }
  if (cart->superfx) superfx_sync(cart->superfx, master_clock);
  if (cart->cx4) cx4_sync(cart->cx4, master_clock);
  if (cart->dsp1) dsp1_sync(cart->dsp1, master_clock);
  if (cart->sdd1) sdd1_sync(cart->sdd1);
  if (cart->sa1 && !(cart->sa1_level && cart->sa1_level_clock == master_clock)) {
    sa1_set_cpu_bus_address(cart->sa1, cart->cpu_bus_addr);
    sa1_sync(cart->sa1, master_clock);
    cart->sa1_level_clock = master_clock;
    cart->sa1_level = 1;
  }
}

void cart_set_master_clock_source(Cart* cart, const uint64_t* clock) {
  // The pointer is kept and read at later syncs, so the clock must outlive its use here. Null
  // makes those syncs use clock 0.
  if (cart) cart->master_clock_source = clock;
}

void cart_note_cpu_bus(Cart* cart, uint8_t bank, uint16_t offset) {
  // Packs a 24-bit address, $12:$3456 as 0x123456.
  if (cart) cart->cpu_bus_addr = uint32_t(bank) << 16 | offset;
}

void cart_cpu_refresh(Cart* cart, uint64_t from, uint64_t to) {
  if (!cart || !cart->sa1 || to <= from) return;
  // Splits the run at `from`, so that only the clocks of the refresh itself pass with the flag
  // set: for 1000 to 1040 the chip first reaches 1000 normally, then runs up to 1040 under
  // refresh. An empty or reversed span does nothing.
  cart_sync_chips(cart, from);
  sa1_set_cpu_refresh(cart->sa1, 1);
  cart_sync_chips(cart, to);
  sa1_set_cpu_refresh(cart->sa1, 0);
}

void cart_cpu_dma(Cart* cart, int dma) {
  if (cart && cart->sa1) sa1_set_cpu_dma(cart->sa1, dma);
}

void cart_saveload(Cart* cart, StateStream* ss) {
  if (!cart || !ss) return;
  // Neither the size nor the kind is written, so a state must be loaded into a cart set up with
  // the same kind and save RAM size. The order of the blocks here is the stream's format.
  if (cart->sram_size) ss_bytes(ss, cart->sram, cart->sram_size);
  // States up to version 8 carry no Super FX block; reading one would shift everything after it,
  // so the chip keeps its present state.
  if (cart->superfx && snes_saveload_get_version() > 8) superfx_saveload(cart->superfx, ss);
  if (cart->cx4) cx4_saveload(cart->cx4, ss);
  if (cart->dsp1) dsp1_saveload(cart->dsp1, ss);
  if (cart->sdd1) sdd1_saveload(cart->sdd1, ss);
  if (cart->sa1) {
    ss_u32(ss, cart->cpu_bus_addr);
    // The stream can hold any 32-bit value, so a loaded address is cut back to the 24 bits that
    // cart_note_cpu_bus produces.
    if (ss_loading(ss)) cart->cpu_bus_addr &= 0xFFFFFF;
    sa1_saveload(cart->sa1, ss);
  }
}
