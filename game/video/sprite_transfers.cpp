// The race sprite table's NMI-time transfers (see sprite_transfers.h;
// listing: sprite_transfers.asm).
#include "game/video/sprite_transfers.h"

#include "game/memory_map.h"
#include "game/video/sprite_transfers_listing.h"

using namespace kit;

// Writes race sprite data from work RAM to OAM in two ways: DMA channel 0 copies the whole table,
// or the CPU stores just sprites 96-99 and their high-table byte. Both set the OAM address with
// 16-bit A, then narrow A for the byte registers. Each is reached by JSR from a stub that ends in
// RTL.
KIT_LISTING(listing::video_sprite_transfers);

namespace {

constexpr uint16_t kReservedOam = 0x00C0;      // OAM word of sprite 96
// The high table starts at word $100; byte 24 is 12 words in, giving $10C.
constexpr uint16_t kReservedOamHigh = 0x010C;  // OAM word of high-table byte 24 (sprites 96-99)
constexpr uint8_t kReservedBytes = 16;         // sprites 96-99, four bytes each
constexpr uint16_t kToOamData = 0x0400;        // DMAP0 $00 (one register, A to B), BBAD0 $04 (OAMDATA)
constexpr uint8_t kChannel0 = 0x01;

// ---------------------------------------------------------------- [SECTION] Nmi_UploadReservedSprites

RoutineResult Nmi_UploadReservedSprites_Long(Routine& k, uint16_t) {
  KIT_BLOCK(0xD2D4);
  KIT_JSR(0xD2D4, kNmi_UploadReservedSprites);
  KIT_BLOCK(0xD2D7);
  return k.rtl(0xD2D7);
}

RoutineResult Nmi_UploadReservedSprites(Routine& k, uint16_t) {
  KIT_BLOCK(0xD2D8);
  k.rep(0x20);
  k.lda(imm(kReservedOam));
  k.sta(OAMADDL);
  // With 16-bit A, each OAMDATA store would also write BGMODE, the next register.
  k.sep(0x20);
  for (uint8_t i = 0; i < kReservedBytes; i++) {
    k.lda(ab(uint16_t(RaceReservedSprites + i)));
    k.sta(OAMDATA);
  }
  k.rep(0x20);
  k.lda(imm(kReservedOamHigh));
  k.sta(OAMADDL);
  k.sep(0x20);
  k.lda(RaceReservedHigh);
  k.sta(OAMDATA);
  return k.rts(0xD352);
}

// ---------------------------------------------------------------- [SECTION] Nmi_DmaOamBuffer

RoutineResult Nmi_DmaOamBuffer_Long(Routine& k, uint16_t) {
  KIT_BLOCK(0xD353);
  KIT_JSR(0xD353, kNmi_DmaOamBuffer);
  KIT_BLOCK(0xD356);
  return k.rtl(0xD356);
}

RoutineResult Nmi_DmaOamBuffer(Routine& k, uint16_t) {
  KIT_BLOCK(0xD357);
  k.rep(0x20);
  k.stz(OAMADDL);
  k.lda(imm(RaceOamBuffer));
  k.sta(A1T0L);
  k.lda(imm(RaceOamBufferSize));
  k.sta(DAS0L);
  k.lda(imm(kToOamData));
  k.sta(DMAP0);
  // A 16-bit store to A1B0 would overwrite the count's low byte in DAS0L.
  k.sep(0x20);
  k.lda(imm(0x00));
  k.sta(A1B0);
  k.lda(imm(kChannel0));
  // Must come last: this write starts the transfer at once and halts the CPU until it finishes.
  k.sta(MDMAEN);
  return k.rts(0xD37C);
}

}  // namespace

KIT_FAMILY_DEFINE(VIDEO_SPRITE_TRANSFERS)
