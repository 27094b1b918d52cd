// The sound program upload: one block of the sound data into audio RAM
// through the boot ROM's transfer protocol, then a program started (and
// the command ring re-armed for it) or the boot ROM restarted for the next
// block.
//
// Block n of the chain (data_pointer.h): count word, entry word,
// destination low and high bytes, then count data bytes. The exchange:
// port 0 = $FF (a running program hands back to the boot ROM); wait for
// $AA/$BB on ports 0/1; ports 2/3 = destination, port 1 = $01; port 0 = $CC
// until it echoes; byte i on port 1 with i mod 256 on port 0, each echoed;
// ports 2/3 = entry (0 gives $FFC0), port 1 = $00, port 0 = (count + 3) mod
// 256. With a real entry it then waits for $80 on port 2, writes $80 to the
// ring's toggle and to port 2 and makes head = tail = 1. Every wait has no
// time-out: a silent sound processor stalls the guest, never the host.
//
// - Snd_UploadBlockLong ($82:807E, JSL) and Snd_UploadBlock ($82:8082, JSR;
//   m = 0, x = 0; X's low byte = block; DB maps the APU ports): P, A, X and
//   Y kept; SndDataPtr left on the last byte sent, SndUploadIndex (DP $69) =
//   count mod 256.
// Snd_UploadBlock and the bank $02 rows but $8081, $810D and $8123 poll
// the scheduler at entry; a bank $02 row's loop that goes back before the
// row polls again there. The bank $02 rows are the resume points (served
// for bank $82 through the FastROM mirror).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SOUND_UPLOAD(ROW) \
  ROW(Snd_UploadBlockLong, 0x82807E, Snd_UploadBlockLong, kM0X0, ONE, CALL)                           \
  ROW(Snd_UploadBlock, 0x828082, Snd_UploadBlock, kM0X0, ONE, POLL)                                   \
  ROW(Snd_UploadBlockLong_8081, 0x028081, Snd_UploadBlockLong, kM0X0, ONE, CALL) /* the stub's RTL */ \
  ROW(Snd_UploadBlock_8092, 0x028092, Snd_UploadBlock, kM1X0, ONE, POLL) /* after the seek */         \
  ROW(Snd_UploadBlock_8097, 0x028097, Snd_UploadBlock, kM0X0, ONE, POLL) /* the ready test */         \
  ROW(Snd_UploadBlock_809A, 0x02809A, Snd_UploadBlock, kM0X0, ONE, POLL) /* its branch */             \
  ROW(Snd_UploadBlock_80C4, 0x0280C4, Snd_UploadBlock, kM1X0, ONE, POLL) /* the kick */               \
  ROW(Snd_UploadBlock_80CE, 0x0280CE, Snd_UploadBlock, kM1X0, ONE, POLL) /* a data byte */            \
  ROW(Snd_UploadBlock_80D1, 0x0280D1, Snd_UploadBlock, kM1X0, ONE, POLL) /* after the step */         \
  ROW(Snd_UploadBlock_80D3, 0x0280D3, Snd_UploadBlock, kM1X0, ONE, POLL) /* port 1 */                 \
  ROW(Snd_UploadBlock_80D6, 0x0280D6, Snd_UploadBlock, kM1X0, ONE, POLL) /* the index */              \
  ROW(Snd_UploadBlock_80D8, 0x0280D8, Snd_UploadBlock, kM1X0, ONE, POLL) /* port 0 */                 \
  ROW(Snd_UploadBlock_80DB, 0x0280DB, Snd_UploadBlock, kM1X0, ONE, POLL) /* the echo wait */          \
  ROW(Snd_UploadBlock_80DE, 0x0280DE, Snd_UploadBlock, kM1X0, ONE, POLL) /* its branch */             \
  ROW(Snd_UploadBlock_80E0, 0x0280E0, Snd_UploadBlock, kM1X0, ONE, POLL) /* echo seen */              \
  ROW(Snd_UploadBlock_80E2, 0x0280E2, Snd_UploadBlock, kM1X0, ONE, POLL) /* the count */              \
  ROW(Snd_UploadBlock_80E3, 0x0280E3, Snd_UploadBlock, kM1X0, ONE, POLL) /* the loop test */          \
  ROW(Snd_UploadBlock_80E5, 0x0280E5, Snd_UploadBlock, kM1X0, ONE, POLL) /* end of data */            \
  ROW(Snd_UploadBlock_80FB, 0x0280FB, Snd_UploadBlock, kM1X0, ONE, POLL) /* the end value */          \
  ROW(Snd_UploadBlock_810A, 0x02810A, Snd_UploadBlock, kM1X0, ONE, POLL) /* the ready wait */         \
  ROW(Snd_UploadBlock_810D, 0x02810D, Snd_UploadBlock, kM1X0, ONE, CALL) /* its branch */             \
  ROW(Snd_UploadBlock_8123, 0x028123, Snd_UploadBlock, kM0X0, ONE, CALL) /* the return */
KIT_FAMILY(SoundUpload, "sound program upload", SOUND_UPLOAD)
