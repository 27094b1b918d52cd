// The fixed tile-block uploads (see tile_blocks.h; listing:
// tile_blocks.asm).
#include "game/screen/tile_blocks.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/screen/tile_blocks_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_tile_blocks);

namespace {

constexpr uint8_t kToVmdata = 0x18;     // BBAD: VMDATAL
constexpr uint8_t kTwoRegisters = 0x01;  // DMAP: A-bus up, VMDATAL then VMDATAH
constexpr uint8_t kChannel7 = 0x80;
// $80:FAC5 WaitVBlankLong (game/menu/frame_wait.h), reached through the
// table as the screen families reach the frame wait.
constexpr const RoutineVariants& kWaitVBlankLong = kThroughTable<0x80FAC5>;

// The routine both are: entry E, the row after the wait W, source Block.
template <uint16_t E, uint16_t W, uint32_t Block> RoutineResult Gfx_UploadTiles(Routine& k, uint16_t at) {
  KIT_RESUME(at, W);
  KIT_BLOCK(E);  // P kept; the next blank
  k.php();
  k.sep(0x20);
  KIT_JSL(E + 3, kWaitVBlankLong);
  KIT_BLOCK(W);  // channel 7: the block to VRAM $7A00
  k.ldx(imm(TileBlockVram));
  k.stx(VMADDL);
  k.ldx(imm(uint16_t(Block)));
  k.stx(A1T7L);
  k.lda(imm(uint8_t(Block >> 16)));
  k.sta(A1B7);
  k.ldx(imm(TileBlockBytes));
  k.stx(DAS7L);
  k.lda(imm(kToVmdata));
  k.sta(BBAD7);
  k.lda(imm(kTwoRegisters));
  k.sta(DMAP7);
  k.lda(imm(kChannel7));
  k.sta(MDMAEN);
  k.plp();
  return k.rtl(W + 39);
}

RoutineResult Gfx_UploadTiles7A00A(Routine& k, uint16_t at) { return Gfx_UploadTiles<0x94D0, 0x94D7, TileBlockA>(k, at); }
RoutineResult Gfx_UploadTiles7A00B(Routine& k, uint16_t at) { return Gfx_UploadTiles<0x94FF, 0x9506, TileBlockB>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_TILE_BLOCKS)
