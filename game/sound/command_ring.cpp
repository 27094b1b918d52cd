// The sound command ring (see command_ring.h; listing: command_ring.asm).
#include "game/sound/command_ring.h"

#include "game/memory_map.h"
#include "game/sound/command_ring_listing.h"

using namespace kit;

KIT_LISTING(listing::sound_command_ring);

namespace {

// ---------------------------------------------------------------- [SECTION] Snd_QueueCommand

RoutineResult Snd_QueueCommand(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8000);  // save P, X, Y, A; is the ring full?
  k.php();
  k.rep(0x30);
  k.phx();
  k.phy();
  k.pha();
  k.sep(0x30);
  k.lda(SoundQueueTail);
  k.tax();
  k.inc_a();
  k.and_(imm(0x0F));
  k.cmp(SoundQueueHead);
  KIT_BEQ(0x802E);
  KIT_BLOCK(0x8016);  // the parameter and the command into slot X
  k.pla();
  k.sta(lngx(SoundQueueParams));
  k.pla();
  k.sta(lngx(SoundQueueCmds));
  k.inx();
  k.txa();
  k.and_(imm(0x0F));
  k.sta(SoundQueueTail);
  k.rep(0x30);
  k.ply();
  k.plx();
  k.plp();
  return k.rtl(0x802D);
  KIT_BLOCK(0x802E);  // full: the command is dropped
  k.rep(0x30);
  k.pla();
  k.ply();
  k.plx();
  k.plp();
  return k.rtl(0x8034);
}

// ---------------------------------------------------------------- [SECTION] Snd_SendQueuedCommand

RoutineResult Snd_SendQueuedCommand(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0x8045);
  KIT_RESUME(at, 0x8050);
  KIT_RESUME(at, 0x8077);
  KIT_BLOCK(0x8035);  // save P, X, Y; has the last command been acknowledged?
  k.php();
  k.rep(0x30);
  k.phx();
  k.phy();
  k.sep(0x30);
  k.lda(APUIO2);
  k.cmp(SoundQueueToggle);
  KIT_BNE(0x8077);
  KIT_BLOCK(0x8045);  // anything waiting?
  k.xba();
  k.lda(SoundQueueHead);
  k.cmp(SoundQueueTail);
  KIT_BEQ(0x8077);
  KIT_BLOCK(0x8050);  // the head's command with the next toggle
  k.tax();
  k.lda(lngx(SoundQueueParams));
  k.pha();
  k.xba();
  k.eor(imm(0xC0));
  k.sta(SoundQueueToggle);
  k.ora(lngx(SoundQueueCmds));
  k.pha();
  k.inx();
  k.txa();
  k.and_(imm(0x0F));
  k.sta(SoundQueueHead);
  k.rep(0x20);
  k.pla();
  k.sta(APUIO2);  // port 3 = parameter, then port 2 = toggle | command
  k.rep(0x10);
  k.ply();
  k.plx();
  k.plp();
  k.clc();
  return k.rtl(0x8076);
  KIT_BLOCK(0x8077);  // nothing sent
  k.rep(0x30);
  k.ply();
  k.plx();
  k.plp();
  k.sec();
  return k.rtl(0x807D);
}

}  // namespace

KIT_FAMILY_DEFINE(SOUND_COMMAND_RING)
