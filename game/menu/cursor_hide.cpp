// The menu cursor hiding (see cursor_hide.h; listing: cursor_hide.asm).
#include "game/menu/cursor_hide.h"

#include "game/memory_map.h"
#include "game/menu/cursor_hide_listing.h"

using namespace kit;

KIT_LISTING(listing::menu_cursor_hide);

namespace {

constexpr uint16_t kHiddenX = 0xFD00;  // 48 pixels left of the screen
constexpr uint16_t kHiddenY = 0x0700;

RoutineResult Menu_HideCursor(Routine& k, uint16_t) {
  KIT_BLOCK(0x98A4);  // PHX; the two targets; PLX : RTS
  k.phx();
  k.ldx(imm(kHiddenX));
  k.stx(MenuCursorTargetX);
  k.ldx(imm(kHiddenY));
  k.stx(MenuCursorTargetY);
  k.plx();
  return k.rts(0x98B2);
}

}  // namespace

KIT_FAMILY_DEFINE(MENU_CURSOR_HIDE)
