// The string copy (see string_copy.h; listing: string_copy.asm).
#include "game/save/string_copy.h"

#include "game/save/string_copy_listing.h"

using namespace kit;

KIT_LISTING(listing::save_string_copy);

namespace {
constexpr uint16_t kInBank = 0x0000;  // X and Y are the offsets in DB
constexpr uint8_t kTerminator = 0xFF;
}  // namespace

// ---------------------------------------------------------------- [SECTION] Str_CopyLong

static RoutineResult Str_CopyLong(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8BC9);
  KIT_JSR(0x8BC9, kStr_Copy);
  KIT_BLOCK(0x8BCC);
  return k.rtl(0x8BCC);
}

// ---------------------------------------------------------------- [SECTION] Str_Copy

static RoutineResult Str_Copy(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x8BD1);
  KIT_RESUME(at, 0x8BDF);
  KIT_BLOCK(0x8BCD);  // P and the low byte of A kept
  k.php();
  k.sep(0x20);
  k.pha();
  KIT_BLOCK(0x8BD1);  // the next byte
  k.lda(abx(kInBank));
  k.cmp(imm(kTerminator));
  KIT_BEQ(0x8BDF);
  KIT_BLOCK(0x8BD8);
  k.sta(aby(kInBank));
  k.inx();
  k.iny();
  KIT_BRA(0x8BD1);
  KIT_BLOCK(0x8BDF);  // the $FF, then A and P back
  k.sta(aby(kInBank));
  k.inx();
  k.iny();
  k.pla();
  k.plp();
  return k.rts(0x8BE6);
}

KIT_FAMILY_DEFINE(SAVE_STRING_COPY)
