// The tour selection icons: Tour_DrawSelectIcons.
//
// The tour picker (one-player mode only) shows one icon per tour 0-8 for
// player 1's profile, sprites 0-8 of MenuOamBuffer over three frames:
// CurPlayer's low byte = MenuP1Profile's; a frame wait and the three sprite
// palettes (resources $20-$22 to colours $80, $90, $A0); a frame wait and the
// icons, tour 8 down to 0: X and Y from TourIconPlaces, tile $AC, the
// attribute byte from TourIconAttrs at the tour's SaveTourMedals byte
// (Index_TierMedal's offset, CurTour's low byte = the tour). A tour byte of
// 0 hides the icon (attribute kept); below tier 3 (Player_GetTier) tour 8's
// icon is hidden and left unwritten. High-table bytes $0C00-$0C02 are set
// first (sprites 9-11 hidden). Then CurTour and P come back, a frame wait
// and Oam_Upload. A, X and Y are not kept. Entered with m = 1, x = 0; the
// rows after the three frame waits are entries.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_TOUR_ICONS(ROW)                                                                                   \
  ROW(Tour_DrawSelectIcons, 0x00974B, Tour_DrawSelectIcons, kM1X0, FASTROM, CALL)                              \
  ROW(Tour_DrawSelectIcons_9764, 0x009764, Tour_DrawSelectIcons, kM1X0, ONE, CALL) /* after the first wait */  \
  ROW(Tour_DrawSelectIcons_9782, 0x009782, Tour_DrawSelectIcons, kM1X0, ONE, CALL) /* after the second wait */ \
  ROW(Tour_DrawSelectIcons_97D9, 0x0097D9, Tour_DrawSelectIcons, kM1X0, ONE, CALL) /* after the third wait */
KIT_FAMILY(MenuTourIcons, "tour selection icons", MENU_TOUR_ICONS)
