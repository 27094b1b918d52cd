// Store runs that the menu screens' set-ups share: Oam_ResetMenuSprites and
// the award and cutscene screen set-ups write MenuOamBuffer with the same
// instructions at their own addresses, so a body emits them from here inside
// its own blocks.
#pragma once
#include "game/memory_map.h"
#include "runtime/routine_kit.h"

// A pass of the sprite-parking loop (m = 1, x = 0): sprite X / 4 gets A as
// its X and Y bytes, tile and attributes 0; X moves to the next sprite, Y
// counts down (the loop's BPL follows).
inline void park_menu_sprite(Routine& k) {
  using kit::abx;
  k.sta(abx(MenuSpriteX(0)));
  k.sta(abx(MenuSpriteY(0)));
  k.stz(abx(MenuSpriteTile(0)));
  k.stz(abx(MenuSpriteAttr(0)));
  k.inx();
  k.inx();
  k.inx();
  k.inx();
  k.dey();
}

// The menu cursor pair, sprites 119 and 127, at X $D0 and Y $5E with
// attributes $3E and $0A (m = 1).
inline void place_menu_cursor_pair(Routine& k) {
  using kit::imm;
  k.lda(imm(0xD0));
  k.sta(MenuSpriteX(119));
  k.sta(MenuSpriteX(127));
  k.lda(imm(0x5E));
  k.sta(MenuSpriteY(119));
  k.sta(MenuSpriteY(127));
  k.lda(imm(0x3E));
  k.sta(MenuSpriteAttr(119));
  k.lda(imm(0x0A));
  k.sta(MenuSpriteAttr(127));
}
