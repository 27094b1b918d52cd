// The sound block-list streamer: the 64 entries of a list in bank $03 to
// the running sound program over ports 2 and 3, each entry other than $FF
// followed by the data bytes of the block it names.
//
// Port 3 carries the byte, port 2 a counter (from $81, +1 per byte, modulo
// 256) that the sound program echoes on its port 2 before the next byte.
// Per entry with counter c: entry byte b with c; for a block of length word
// L the n = L - 2 data bytes with c + 1 ... c + n, then c + n + 2 alone
// (c + n + 1 is never sent); the next entry's counter is c + 1 after $FF and
// c + n + 3 after a block. After the 64th entry port 2 = $80 until echoed,
// the resting value the command ring (command_ring.h) goes on from. No wait
// has a time-out.
//
// - Snd_UploadBlockListLong ($82:82A5, JSL) and Snd_UploadBlockList
//   ($82:82A9, JSR; m = 0, x = 0; X = the list's address in bank $03; DB
//   maps the APU ports): P kept; A's low byte = $80, X = list + 64,
//   SndListCount (DP $6F) = 0, DP $83-$84 = the 64th entry's address; after
//   a block DP $63-$64 = 0, Y and DP $65 on the byte after the last one sent.
// Snd_UploadBlockList and every bank $02 row but $82A8 poll the scheduler at
// entry, and the routine polls again before each byte handshake; a bank $02
// row's loop that goes back before the row polls there. The bank $02 rows
// are the resume points (served for bank $82 through the FastROM mirror).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SOUND_BLOCK_LIST(ROW) \
  ROW(Snd_UploadBlockListLong, 0x8282A5, Snd_UploadBlockListLong, kM0X0, ONE, CALL)                           \
  ROW(Snd_UploadBlockList, 0x8282A9, Snd_UploadBlockList, kM0X0, ONE, POLL)                                   \
  ROW(Snd_UploadBlockListLong_82A8, 0x0282A8, Snd_UploadBlockListLong, kM0X0, ONE, CALL) /* the stub's RTL */ \
  ROW(Snd_UploadBlockList_82B4, 0x0282B4, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the list loop */          \
  ROW(Snd_UploadBlockList_82B5, 0x0282B5, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the entry address */      \
  ROW(Snd_UploadBlockList_82B8, 0x0282B8, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the entry byte */         \
  ROW(Snd_UploadBlockList_82BD, 0x0282BD, Snd_UploadBlockList, kM1X0, ONE, POLL) /* its handshake */          \
  ROW(Snd_UploadBlockList_82C0, 0x0282C0, Snd_UploadBlockList, kM1X0, ONE, POLL) /* after it */               \
  ROW(Snd_UploadBlockList_82CC, 0x0282CC, Snd_UploadBlockList, kM1X0, ONE, POLL) /* after the seek */         \
  ROW(Snd_UploadBlockList_82D2, 0x0282D2, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the length */             \
  ROW(Snd_UploadBlockList_82D4, 0x0282D4, Snd_UploadBlockList, kM0X0, ONE, POLL) /* its load */               \
  ROW(Snd_UploadBlockList_82DE, 0x0282DE, Snd_UploadBlockList, kM0X0, ONE, POLL) /* the second step */        \
  ROW(Snd_UploadBlockList_82EA, 0x0282EA, Snd_UploadBlockList, kM0X0, ONE, POLL) /* the byte count */         \
  ROW(Snd_UploadBlockList_82EF, 0x0282EF, Snd_UploadBlockList, kM1X0, ONE, POLL) /* a data byte */            \
  ROW(Snd_UploadBlockList_82F0, 0x0282F0, Snd_UploadBlockList, kM1X0, ONE, POLL) /* its load */               \
  ROW(Snd_UploadBlockList_82F2, 0x0282F2, Snd_UploadBlockList, kM1X0, ONE, POLL) /* port 3 */                 \
  ROW(Snd_UploadBlockList_82F5, 0x0282F5, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the swap */               \
  ROW(Snd_UploadBlockList_82F6, 0x0282F6, Snd_UploadBlockList, kM1X0, ONE, POLL) /* port 2 */                 \
  ROW(Snd_UploadBlockList_82F9, 0x0282F9, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the step */               \
  ROW(Snd_UploadBlockList_82FA, 0x0282FA, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the roll-over test */     \
  ROW(Snd_UploadBlockList_8301, 0x028301, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the echo wait */          \
  ROW(Snd_UploadBlockList_8304, 0x028304, Snd_UploadBlockList, kM1X0, ONE, POLL) /* its branch */             \
  ROW(Snd_UploadBlockList_8306, 0x028306, Snd_UploadBlockList, kM1X0, ONE, POLL) /* echo seen */              \
  ROW(Snd_UploadBlockList_8307, 0x028307, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the count */              \
  ROW(Snd_UploadBlockList_8308, 0x028308, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the loop test */          \
  ROW(Snd_UploadBlockList_8310, 0x028310, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the end echo wait */      \
  ROW(Snd_UploadBlockList_8313, 0x028313, Snd_UploadBlockList, kM1X0, ONE, POLL) /* its branch */             \
  ROW(Snd_UploadBlockList_8315, 0x028315, Snd_UploadBlockList, kM1X0, ONE, POLL) /* echo seen */              \
  ROW(Snd_UploadBlockList_8316, 0x028316, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the next entry */         \
  ROW(Snd_UploadBlockList_8317, 0x028317, Snd_UploadBlockList, kM1X0, ONE, POLL) /* its address */            \
  ROW(Snd_UploadBlockList_8318, 0x028318, Snd_UploadBlockList, kM1X0, ONE, POLL) /* the list count */
KIT_FAMILY(SoundBlockList, "sound block-list streamer", SOUND_BLOCK_LIST)
