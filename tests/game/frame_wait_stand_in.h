// The one 65816 stand-in for the menus' frame wait, for cartridges without
// the game's own (menu/frame_wait.asm): by default it returns at the start
// of the next vertical blank and leaves Y and DP $00 alone (m = 1, x = 0).
//
//   code(0x00FAC9, frame_wait_stand_in(), a8i16);                      // WaitVBlank
//   code(0x80FAC5, frame_wait_stand_in({.long_entry = true}), a8i16);  // WaitVBlankLong
//   code(0x00FAC9, frame_wait_stand_in({.wait = false}));             // returns at once
//
// What a test needs of it besides the wait:
// - `send_sound`: the sound sender ($82:8035) called in every pass of
//   both loops, as the game's wait calls it;
// - `count_at`: the word at that work-RAM address (through DB) counted up
//   at each call, P kept;
// - `long_entry`: the long entry WaitVBlankLong - a JSR to the wait right
//   behind it (at $FAC9, as in the game), then RTL.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct FrameWaitStandIn {
  bool wait = true;
  bool send_sound = false;
  uint16_t count_at = 0;
  bool long_entry = false;
};

inline std::string frame_wait_stand_in(const FrameWaitStandIn& how = {}) {
  std::string text;
  if (how.long_entry) text += "          jsr wait\n          rtl\n  wait:\n";
  if (how.count_at) {
    char count[80];
    std::snprintf(count, sizeof count, "          php\n          rep #$20\n          inc $%04X\n          plp\n",
                  how.count_at);
    text += count;
  }
  if (how.wait) {
    const std::string send = how.send_sound ? "          jsl $828035\n          sep #$20\n" : "";
    text += "  still:\n" + send + "          lda $4212\n          bmi still\n";
    text += "  blank:\n" + send + "          lda $4212\n          bpl blank\n";
  }
  text += "          rts\n";
  return text;
}
