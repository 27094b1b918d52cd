// The name-entry keyboard: Text_NameEntry.
//
// The calling screen has drawn the keyboard (KeyboardText) and a prompt into
// TilemapBuffer and left TextCursor on the name field's first cell; this
// routine runs its own frame loop (WaitVBlank, Vram_UploadTilemap,
// Input_ReadPads) until a name is accepted. A box sprite (sprite 123,
// KeyCursorSprite) frames one key of 13 columns by 4 rows; the pad moves it
// (Left and Right repeat after 18 frames, then every 6; Up and Down once a
// press; each edge wraps), B or A presses the key under it, Y or X deletes
// the last character, Start finishes. Buttons are tested in the order left,
// right, up, down, Start, cancel, confirm, and only the first held one acts;
// each group's lock bit (NameEntryHeld) opens on a frame with none held.
//
// - A key code from KeyRowTable: $40 finishes, $3C deletes, any other is
//   typed: $20 as $60, $41-$5A as $61-$7A, $16-$1F as $30-$39, the rest as
//   it is, stored at NameEntryDest + NameEntryLength and drawn at TextCursor
//   (a one-character string at DP $02). A name of NameEntryLimit - 1
//   characters takes no more (the toggle cue still sounds).
// - Delete: the $2E mark over the last cell, TextCursor one cell back, the
//   length one less; the byte itself stays in the buffer.
// - Finish: two $FF behind the name, NameEntryDone = 1, the word check
//   (Name_CheckProfanityLong, which leaves DB = $80). A rejected name gets
//   NameRejectedText (TextCursor kept) and editing goes on; an accepted one
//   returns after one more frame with the box off screen (bit 6 of $0C1E).
// - An empty name finishes or deletes with the error cue only.
// - Left and Right also step MenuChoice: +1 wrapping 39 to 0, -1 wrapping
//   below 0 to 39.
// - The set-up store to $0C1E takes bits 0-5 from $0C00 (sprites 0-2's high
//   bits), as the ROM does, and clears sprite 123's two.
//
// m = 1, x = 0, D = 0, DB $00 or $80; X = the name buffer, which must hold
// NameEntryLimit + 1 bytes. The two returns of WaitVBlank are entries (bank
// $00 rows, serving the FastROM copy through the mirror rule).
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define TEXT_NAME_ENTRY(ROW)                                                                   \
  ROW(Text_NameEntry, 0x00A1E3, Text_NameEntry, kM1X0, FASTROM, CALL)                          \
  ROW(Text_NameEntry_A203, 0x00A203, Text_NameEntry, kM1X0, ONE, CALL) /* after the first wait */ \
  ROW(Text_NameEntry_A225, 0x00A225, Text_NameEntry, kM1X0, ONE, CALL) /* after the loop's wait */
KIT_FAMILY(TextNameEntry, "name-entry keyboard", TEXT_NAME_ENTRY)
