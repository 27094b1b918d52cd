// The per-power-on clear of save RAM (see session_data.h; listing:
// session_data.asm).
#include "game/save/session_data.h"

#include "game/memory_map.h"
#include "game/save/session_data_listing.h"

using namespace kit;

KIT_LISTING(listing::save_session_data);

static RoutineResult Sram_ClearSessionData(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x8B23);
  k.php();
  k.rep(0x20);
  k.lda(imm(0));
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount - 1));
  KIT_BLOCK(0x8B2F);  // SaveVsSessionWins, a word a pass
  k.sta(lngx(SaveVsSessionWins));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x8B2F);
  KIT_BLOCK(0x8B38);
  k.lda(imm(0));
  k.sta(SaveGameMode);
  k.ldx(imm(0));
  k.ldy(imm(SaveProfileCount - 1));
  k.sep(0x20);
  KIT_BLOCK(0x8B47);  // SavePromoted, a byte a pass
  k.sta(lngx(SavePromoted));
  k.inx();
  k.dey();
  KIT_BPL(0x8B47);
  KIT_BLOCK(0x8B4F);
  k.plp();
  return k.rtl(0x8B50);
}

KIT_FAMILY_DEFINE(SAVE_SESSION_DATA)
