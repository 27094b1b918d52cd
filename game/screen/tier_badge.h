// The tier badge: a 5 x 5 block of tilemap words in TilemapBuffer.
//
// A's low byte is the badge i (0-9), X the byte offset of its top-left
// cell. Player_GetTier gives the player's tier; below TierBadgeRequiredTier
// [i] badge 9 is drawn instead (j = 9, else j = i). Word (r, c) at
// $0200 + X + $40 r + 2 c is (TierBadgeFirstTile[j] OR W) + 50 r + c, W =
// (TierBadgeAttr[j] << 10, 16 bits) OR $2000. A row is five consecutive
// words: near the right edge it runs into the next screen row. Neither the
// badge nor the offset is checked (10 and up read past the tables, an
// offset above $06F6 writes past the buffer), as the ROM does.
//
// Leaves DP $00 = j, DP $02 = the first tile, DrawRowCounter $FFFF; DP
// $47-$48 (ResTileAttr's word) as found. X, Y, DB and P come back (N and Z
// as the pulled A gives them); A at the entry width (m = 1: the high byte
// is the last working value's). JSL, x = 0, m either; banks $03 and $83.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define SCREEN_TIER_BADGE(ROW) \
  ROW(Menu_DrawTierBadge, 0x038D8F, Menu_DrawTierBadge, kM1X0 | kM0X0, FASTROM, CALL)
KIT_FAMILY(ScreenTierBadge, "tier badge", SCREEN_TIER_BADGE)
