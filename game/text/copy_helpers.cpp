// The text and name copy helpers (see copy_helpers.h; listing: copy_helpers.asm).
#include "game/text/copy_helpers.h"

#include "game/gen_stubs.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/copy_helpers_listing.h"

using namespace kit;

KIT_LISTING(listing::text_copy_helpers);

namespace {
constexpr Abs kMoveDestBank = ab(RamMvnStub + 1);    // $019A
constexpr Abs kMoveSourceBank = ab(RamMvnStub + 2);  // $019B
constexpr uint16_t kEnd = 0xFF, kSpace = 0x20, kUnderscore = 0x5F;

// ---------------------------------------------------------------- [SECTION] Text_GetCharClass

RoutineResult Text_GetCharClass(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8C41);
  k.phx();
  k.rep(0x20);
  k.tax();
  k.sep(0x20);
  k.lda(abx(CharClassTable & 0xFFFF));
  k.plx();
  k.bit(imm(0x80));
  return k.rts(0x8C4D);
}

// ---------------------------------------------------------------- [SECTION] the text copies

RoutineResult Text_CopyWord(Routine& k, uint16_t at) {
  KIT_BLOCK(0x933C);
  k.php();
  k.sep(0x20);
  k.pha();
  KIT_BLOCK(0x9340);  // a byte: the end, a space or an underscore ends the word
  k.lda(abx(0x0000));
  k.cmp(imm(kEnd));
  KIT_BEQ(0x9356);
  KIT_BLOCK(0x9347);
  k.cmp(imm(kSpace));
  KIT_BEQ(0x9356);
  KIT_BLOCK(0x934B);
  k.cmp(imm(kUnderscore));
  KIT_BEQ(0x9356);
  KIT_BLOCK(0x934F);
  k.sta(aby(0x0000));
  k.inx();
  k.iny();
  KIT_BRA(0x9340);
  KIT_BLOCK(0x9356);  // the ending byte is copied too
  k.sta(aby(0x0000));
  k.inx();
  k.iny();
  k.pla();
  k.plp();
  return k.rts(0x935D);
}

RoutineResult Text_CopyStripUnderscores(Routine& k, uint16_t at) {
  KIT_BLOCK(0x935E);
  k.php();
  k.sep(0x20);
  k.pha();
  KIT_BLOCK(0x9362);  // a byte; underscores are passed over
  k.lda(abx(0x0000));
  k.inx();
  k.cmp(imm(kUnderscore));
  KIT_BEQ(0x9362);
  KIT_BLOCK(0x936A);
  k.cmp(imm(kEnd));
  KIT_BEQ(0x9374);
  KIT_BLOCK(0x936E);
  k.sta(aby(0x0000));
  k.iny();
  KIT_BRA(0x9362);
  KIT_BLOCK(0x9374);
  k.sta(aby(0x0000));
  k.iny();
  k.pla();
  k.plp();
  return k.rts(0x937A);
}

// ---------------------------------------------------------------- [SECTION] the name copies

// Every name copy sets the block move's banks (source, destination $00)
// and the byte count less one alike before its call.
void move_banks(Routine& k, uint8_t source, uint16_t count) {
  k.sep(0x20);
  k.lda(imm(source));
  k.sta(kMoveSourceBank);
  k.stz(kMoveDestBank);
  k.rep(0x20);
  k.lda(imm(count));
}

// A name from a save-RAM slot: entry E, slot size 2^Shifts from `Base`,
// Count + 1 bytes; the JSL of the block move at E + 27 + Shifts.
template <uint16_t E, int Shifts, uint32_t Base, uint16_t Count>
RoutineResult Sram_CopyName(Routine& k, uint16_t at) {
  constexpr uint16_t Call = E + 27 + Shifts, Done = Call + 4;
  KIT_BLOCK(E);
  k.php();
  k.rep(0x20);
  k.phx();
  k.and_(imm(0x00FF));
  for (int i = 0; i < Shifts; i++) k.asl_a();
  k.clc();
  k.adc(imm(Base & 0xFFFF));
  k.tax();
  move_banks(k, Base >> 16, Count);
  KIT_JSL(Call, kRam_MvnTrampoline);
  KIT_BLOCK(Done);
  k.plx();
  k.plp();
  return k.rts(Done + 2);
}

// A name from bank $83 through a pointer table: entry E, Count + 1 bytes.
template <uint16_t E, uint32_t Table, uint16_t Count> RoutineResult Rom_CopyName(Routine& k, uint16_t at) {
  constexpr uint16_t Call = E + 29, Done = Call + 4;
  KIT_BLOCK(E);
  k.php();
  k.phx();
  k.rep(0x20);
  k.and_(imm(0x00FF));
  k.asl_a();
  k.tax();
  k.lda(lngx(Table));
  k.tax();
  move_banks(k, Table >> 16, Count);
  KIT_JSL(Call, kRam_MvnTrampoline);
  KIT_BLOCK(Done);
  k.plx();
  k.plp();
  return k.rts(Done + 2);
}

RoutineResult Sram_CopyPlayerName(Routine& k, uint16_t at) {
  return Sram_CopyName<0x9B2F, 4, SaveNames, 0x000F>(k, at);
}
RoutineResult Text_CopyTrackName(Routine& k, uint16_t at) {
  return Rom_CopyName<0x9B55, TrackNamePtrTable, 0x000F>(k, at);
}
RoutineResult Sram_CopyLeagueName(Routine& k, uint16_t at) {
  return Sram_CopyName<0x9B79, 5, SaveLeagueDefs, 0x001F>(k, at);
}
RoutineResult Text_CopyTourName(Routine& k, uint16_t at) { return Rom_CopyName<0x9BA0, TourNamePtrTable, 0x0012>(k, at); }

}  // namespace

KIT_FAMILY_DEFINE(TEXT_COPY_HELPERS)
