// Stand-ins for the mode flows' tests (race modes, challenge mode, league
// mode). Every screen and bookkeeping routine a mode calls is replaced by a
// recorder: it logs its letter (and the $AC byte at the call) through a
// logger in bank $85, then runs a small body that answers from the test's
// scripts. The test reads the log back as a string of letters.
//
// Work RAM the stand-ins use: kLogCount (word) and the log from kLog, two
// bytes per call; kAnswered, the call a hook last answered.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"

namespace mode_stand_ins {

constexpr uint16_t kLogCount = 0x1C00, kLog = 0x1C02;
constexpr uint16_t kAnswered = 0x1BFE;

// The logger (m = 0, x = 0, A = the letter), in bank $85.
constexpr uint32_t kLogger = 0x858000;
inline const char* const kLoggerText =
    ".a16\n .i16\n phx\n pha\n lda $7E1C00\n cmp #$00FA\n bcs full\n asl a\n tax\n lda $01,s\n sep #$20\n .a8\n"
    " sta $7E1C02,x\n lda $AC\n sta $7E1C03,x\n rep #$20\n .a16\n lda $7E1C00\n inc a\n sta $7E1C00\n full:\n"
    " pla\n plx\n rtl\n";

// A recorder: the letter logged with the caller's registers kept, then
// `body` (entered with m = 1), then RTL for a long call, else RTS.
inline std::string recorder(char letter, const std::string& body, bool long_call) {
  char head[160];
  std::snprintf(head, sizeof head, "php\n rep #$30\n .a16\n .i16\n pha\n lda #$%04X\n jsl $%06X\n pla\n plp\n .a8\n",
                unsigned(uint8_t(letter)), unsigned(kLogger));
  return head + body + (long_call ? "rtl\n" : "rts\n");
}

// The next answer of a script whose cursor is the work RAM byte `cursor`
// (so every boot starts the scripts again); `past_end` after its end.
inline uint8_t script_next(uint16_t cursor, const std::vector<uint8_t>& v, uint8_t past_end) {
  uint8_t& i = g_ram[cursor];
  return i < v.size() ? v[i++] : past_end;
}

// Save RAM words as the game's bank $77 addresses them.
inline uint16_t sram_word(uint32_t a) { return uint16_t(g_sram[a & 0x1FFF] | g_sram[(a + 1) & 0x1FFF] << 8); }
inline void sram_word(uint32_t a, uint16_t v) {
  g_sram[a & 0x1FFF] = uint8_t(v);
  g_sram[(a + 1) & 0x1FFF] = uint8_t(v >> 8);
}

// Lists in work RAM: a count byte, then the entries (at most `cap`).
inline void note_word(uint16_t list, uint16_t v, uint8_t cap = 30) {
  uint8_t& n = g_ram[list];
  if (n >= cap) return;
  g_ram[list + 1 + 2 * n] = uint8_t(v);
  g_ram[list + 2 + 2 * n] = uint8_t(v >> 8);
  n++;
}
inline void note_byte(uint16_t list, uint8_t v, uint8_t cap) {
  uint8_t& n = g_ram[list];
  if (n < cap) g_ram[list + 1 + n++] = v;
}

// For a hook at the logger's first instruction: a run that stops there runs
// the hook again when it goes on, so a call is answered once, by its place
// in the log. True the first time for the call being logged.
inline bool first_answer() {
  const uint16_t call = uint16_t((g_ram[kLogCount] | g_ram[kLogCount + 1] << 8) + 1);
  if ((g_ram[kAnswered] | g_ram[kAnswered + 1] << 8) == call) return false;
  g_ram[kAnswered] = uint8_t(call);
  g_ram[kAnswered + 1] = uint8_t(call >> 8);
  return true;
}

// The log as text: a letter a call; the calls `screen` picks carry the
// ScreenResult they saw ("V02").
inline std::string log_text(const std::function<bool(char)>& screen) {
  std::string s;
  const uint16_t n = uint16_t(g_ram[kLogCount] | g_ram[kLogCount + 1] << 8);
  for (uint16_t i = 0; i < n; i++) {
    const char c = char(g_ram[kLog + 2 * i]);
    if (!s.empty()) s += ' ';
    s += c;
    if (screen(c)) {
      char sr[4];
      std::snprintf(sr, sizeof sr, "%02X", g_ram[kLog + 2 * i + 1]);
      s += sr;
    }
  }
  return s;
}

// What note_word and note_byte put in a list.
inline std::vector<uint16_t> list_words(uint16_t list) {
  std::vector<uint16_t> v;
  for (int i = 0; i < g_ram[list]; i++) v.push_back(uint16_t(g_ram[list + 1 + 2 * i] | g_ram[list + 2 + 2 * i] << 8));
  return v;
}
inline std::vector<uint8_t> list_bytes(uint16_t list) {
  std::vector<uint8_t> v;
  for (int i = 0; i < g_ram[list]; i++) v.push_back(g_ram[list + 1 + i]);
  return v;
}

}  // namespace mode_stand_ins
