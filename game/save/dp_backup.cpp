// The race's direct-page backup (see dp_backup.h; listing: dp_backup.asm).
#include "game/save/dp_backup.h"

#include "game/memory_map.h"
#include "game/save/dp_backup_listing.h"

using namespace kit;

KIT_LISTING(listing::save_dp_backup);

namespace {
constexpr uint16_t kLowRam = 0x0000;  // DB:$0000 + X
}  // namespace

// ---------------------------------------------------------------- [SECTION] Sram_RestoreDirectPage

static RoutineResult Sram_RestoreDirectPage(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x987D);
  k.php();
  // Entry has m = 1; with A still 8-bit, each pass would move one byte while X steps by two,
  // skipping every odd address.
  k.rep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(SaveDpBackupWords - 1));
  KIT_BLOCK(0x9886);
  k.lda(lngx(SaveDpBackup));
  k.sta(abx(kLowRam));
  k.inx();
  k.inx();
  // DEY stays last because BPL tests its N flag: Y runs 206 down to 0, giving 207 passes.
  k.dey();
  KIT_BPL(0x9886);
  KIT_BLOCK(0x9892);
  k.plp();
  return k.rtl(0x9893);
}

// ---------------------------------------------------------------- [SECTION] Sram_SaveDirectPage

static RoutineResult Sram_SaveDirectPage(Routine& k, uint16_t at) {
  (void)at;
  KIT_BLOCK(0x9894);
  k.php();
  k.rep(0x20);
  k.ldx(imm(0x0000));
  k.ldy(imm(SaveDpBackupWords - 1));
  KIT_BLOCK(0x989D);
  // Only this side depends on DB; the long store names its own bank.
  k.lda(abx(kLowRam));
  k.sta(lngx(SaveDpBackup));
  k.inx();
  k.inx();
  k.dey();
  KIT_BPL(0x989D);
  KIT_BLOCK(0x98A9);
  // Pulls the PHP byte lying above the return address, so it must precede RTL.
  k.plp();
  return k.rtl(0x98AA);
}

KIT_FAMILY_DEFINE(SAVE_DP_BACKUP)
