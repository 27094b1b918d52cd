// The sound data pointer, the byte handshake and the stream stop: the
// small routines the upload (upload.h) and the block-list streamer
// (block_list.h) share.
//
// The sound data is a chain of numbered blocks from $10:8000, each opening
// with its length word (the distance to the next block, which may lie in the
// next bank at $8000 + the overshoot). SndDataPtr (DP $63-$65) walks it.
//
// - Snd_SeekDataBlock (JSR; m = 1, x = 0; X's low byte = block n):
//   SndDataPtr on block n's length word; A = its low word, X = $FFFF, Y and
//   P kept. Block 0 reads nothing.
// - Snd_IncDataPtr (JSR; either A width, x = 0): SndDataPtr + 1, past $FFFF
//   on to $8000 of the next bank; every register and flag kept.
// - Snd_SendByteWait (JSR; m = 1, x = 0; A = counter : byte): port 3 = byte,
//   port 2 = counter, then waits (no time-out) until port 2 reads the
//   counter; A = counter + 1 : byte, carry set, N and Z from the byte. It
//   waits on the sound processor, so its rows poll the scheduler.
// - Snd_StopStream (JSR) and Snd_StopStreamLong (JSL; m = 0, x = 0):
//   SndStreamState cleared (DP $68, $6A-$6B, $6C-$6D; DP $69 untouched).
// The bank $82 copies are what bank-$82 code calls; the bank $02 rows are
// the resume points (served for bank $82 through the FastROM mirror).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SOUND_DATA_POINTER(ROW)                                                                   \
  ROW(Snd_SeekDataBlock, 0x02812A, Snd_SeekDataBlock, kM1X0, FASTROM, CALL)                        \
  ROW(Snd_SeekDataBlock_813D, 0x02813D, Snd_SeekDataBlock, kM0X0, ONE, CALL) /* the count */      \
  ROW(Snd_SeekDataBlock_8140, 0x028140, Snd_SeekDataBlock, kM0X0, ONE, CALL) /* a step */         \
  ROW(Snd_SeekDataBlock_814B, 0x02814B, Snd_SeekDataBlock, kM0X0, ONE, CALL) /* the store */      \
  ROW(Snd_IncDataPtr, 0x028151, Snd_IncDataPtr, kM0X0 | kM1X0, FASTROM, CALL)                      \
  ROW(Snd_IncDataPtr_815F, 0x02815F, Snd_IncDataPtr, kM0X0, ONE, CALL) /* P pulled next */        \
  ROW(Snd_IncDataPtr_8160, 0x028160, Snd_IncDataPtr, kM1X0, ONE, CALL) /* the return */           \
  ROW(Snd_SendByteWait, 0x028328, Snd_SendByteWait, kM1X0, FASTROM, POLL)                          \
  ROW(Snd_SendByteWait_832F, 0x02832F, Snd_SendByteWait, kM1X0, ONE, POLL) /* the echo wait */    \
  ROW(Snd_StopStreamLong, 0x828294, Snd_StopStreamLong, kM0X0, ONE, CALL)                          \
  ROW(Snd_StopStream, 0x828298, Snd_StopStream, kM0X0, ONE, CALL)
KIT_FAMILY(SoundDataPointer, "sound data pointer and byte handshake", SOUND_DATA_POINTER)
