// A 65816 stand-in for the menus' frame wait, for tests whose routines call
// it while it is not in their cartridge: it returns at the start of the
// next vertical blank and leaves Y and DP $00 alone.
#pragma once

#define CYC_TEST_WAIT_VBLANK_BODY \
  "  still:  lda $4212\n"         \
  "          bmi still\n"         \
  "  blank:  lda $4212\n"         \
  "          bpl blank\n"         \
  "          rts\n"

// WaitVBlank, for $00:FAC9 or $80:FAC9 (m = 1, x = 0); 11 bytes.
inline constexpr const char* kWaitVBlankStandIn = CYC_TEST_WAIT_VBLANK_BODY;
// WaitVBlankLong, for $80:FAC5 (m = 1, x = 0): a JSR to the same wait
// right behind it (at $FAC9, as in the game), then RTL.
inline constexpr const char* kWaitVBlankLongStandIn =
    "          jsr wait\n"
    "          rtl\n"
    "  wait:\n" CYC_TEST_WAIT_VBLANK_BODY;

#undef CYC_TEST_WAIT_VBLANK_BODY
