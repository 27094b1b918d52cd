// Tilemap and sprite-table uploads (see uploads.h; listing: uploads.asm).
//
// Both copies of each routine (bank $00 and its FastROM copy in bank $80)
// run one body; the long stubs call the bank $80 copies.
#include "game/screen/uploads.h"

#include "game/memory_map.h"
#include "game/screen/uploads_listing.h"

using namespace kit;

KIT_LISTING(listing::screen_uploads);

namespace {

constexpr uint16_t kTilemapBottomRow = 22 * 32;  // VRAM words before row 22

// Channel 7 from TilemapBuffer, 2048 bytes, to VMDATA, started: the common
// tail of the two whole-map uploads, from the instruction after the VMADD
// store.
void send_tilemap(Routine& k) {
  k.ldx(imm(TilemapBuffer));
  k.stx(A1T7L);
  k.lda(imm(0x00));
  k.sta(A1B7);
  k.ldx(imm(TilemapBufferSize));
  k.stx(DAS7L);
  k.lda(imm(0x18));  // VMDATAL
  k.sta(BBAD7);
  k.lda(imm(0x01));  // two registers, alternately
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
}

RoutineResult Oam_UploadLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x9317);
  KIT_BLOCK(0x9314);
  KIT_JSR(0x9314, kOam_Upload);
  KIT_BLOCK(0x9317);
  return k.rtl(0x9317);
}

RoutineResult Oam_Upload(Routine& k, uint16_t) {
  KIT_BLOCK(0x9318);
  k.rep(0x20);
  k.stz(OAMADDL);
  k.lda(imm(MenuOamBuffer));
  k.sta(A1T1L);
  k.lda(imm(MenuOamBufferSize));
  k.sta(DAS1L);
  k.lda(imm(0x0400));  // DMAP1 = $00, BBAD1 = $04 (OAMDATA)
  k.sta(DMAP1);
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(A1B1);
  k.lda(imm(0x02));
  k.sta(MDMAEN);
  return k.rts(0x933B);
}

RoutineResult Vram_UploadTilemapAtA8(Routine& k, uint16_t) {
  KIT_BLOCK(0x937B);
  k.ldx(BgBackVramAddr);
  k.stx(VMADDL);
  send_tilemap(k);
  return k.rts(0x93A0);
}

RoutineResult Vram_UploadTilemapLong(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x93A4);
  KIT_BLOCK(0x93A1);
  KIT_JSR(0x93A1, kVram_UploadTilemap);
  KIT_BLOCK(0x93A4);
  return k.rtl(0x93A4);
}

RoutineResult Vram_UploadTilemap(Routine& k, uint16_t) {
  KIT_BLOCK(0x93A5);
  k.ldx(TilemapVramAddr);
  k.stx(VMADDL);
  send_tilemap(k);
  return k.rts(0x93CA);
}

RoutineResult Vram_UploadTilemapBottom(Routine& k, uint16_t) {
  KIT_BLOCK(0x93CB);
  k.php();
  k.rep(0x20);
  k.clc();
  k.lda(TilemapVramAddr);
  k.adc(imm(kTilemapBottomRow));
  k.sta(VMADDL);
  k.lda(imm(TilemapBuffer + 2 * kTilemapBottomRow));
  k.sta(A1T7L);
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(A1B7);
  k.ldx(imm(0x01FF));  // 511 bytes: the last entry gets its low byte only
  k.stx(DAS7L);
  k.lda(imm(0x18));
  k.sta(BBAD7);
  k.lda(imm(0x01));
  k.sta(DMAP7);
  k.lda(imm(0x80));
  k.sta(MDMAEN);
  k.plp();
  return k.rts(0x93FA);
}

}  // namespace

KIT_FAMILY_DEFINE(SCREEN_UPLOADS)
