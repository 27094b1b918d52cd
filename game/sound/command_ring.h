// The sound command ring: how game code hands sound commands to the
// running sound program.
//
// A command is one 16-bit word, command x 256 + parameter (command $00-$3F,
// any parameter). Snd_QueueCommand appends it to SoundQueue (16 slots in
// work RAM at $7E:2000, one always free) and returns at once; a full ring
// drops it. Snd_SendQueuedCommand sends the oldest waiting command, port 3 =
// parameter and port 2 = toggle | command with one 16-bit store, but only
// when port 2 reads the toggle the sound program last acknowledged with;
// carry clear = sent, set = nothing sent. The toggle flips between $80 and
// $40 with every command; a program start (upload.h) leaves $80.
//
// - Snd_QueueCommand ($82:8000, JSL; m = 0): X, Y and P kept; A kept when
//   the command is dropped, else its low byte = the new tail.
// - Snd_SendQueuedCommand ($82:8035, JSL; DB maps the APU ports): X, Y and P
//   kept but the carry; A changed.
// Neither waits, so neither polls the scheduler; the bank $02 rows are the
// sender's resume points (served for bank $82 through the FastROM mirror).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SOUND_COMMAND_RING(ROW)                                                                    \
  ROW(Snd_QueueCommand, 0x828000, Snd_QueueCommand, kM0X0 | kM0X1, ONE, CALL)                       \
  ROW(Snd_SendQueuedCommand, 0x828035, Snd_SendQueuedCommand, kM0X0 | kM1X0, ONE, CALL)             \
  ROW(Snd_SendQueuedCommand_8045, 0x028045, Snd_SendQueuedCommand, kM1X1, ONE, CALL) /* acked */   \
  ROW(Snd_SendQueuedCommand_8050, 0x028050, Snd_SendQueuedCommand, kM1X1, ONE, CALL) /* send */    \
  ROW(Snd_SendQueuedCommand_8077, 0x028077, Snd_SendQueuedCommand, kM1X1, ONE, CALL) /* nothing */
KIT_FAMILY(SoundCommandRing, "sound command ring", SOUND_COMMAND_RING)
