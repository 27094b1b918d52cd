// The game's program module: the dispatch table built from the routine
// families' entry lists, the ROM guard of their routines, the RAM-routine
// guards and the module record.
//
// Index:
//   [SECTION] dispatch table
//   [SECTION] ROM guard
//   [SECTION] RAM-routine guards
//   [SECTION] identity
//   [SECTION] module record and registration
#include "game/module.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "base/sha256.h"
#include "game/families.h"

#ifndef CYCLOVANE_ROM_SHA256
#define CYCLOVANE_ROM_SHA256 ""
#endif

// ---------------------------------------------------------------- [SECTION] dispatch table

namespace {

constexpr uint32_t count_entries() {
  uint32_t n = 0;
  for (const GameFamily& f : kGameFamilies) n += f.count;
  return n;
}
constexpr uint32_t kRowCount = count_entries();

// The table is a constant array of a fixed size: the rows in use, then
// unused rows past the count. The finished game has 1475 rows.
constexpr uint32_t kRowCapacity = 2048;
static_assert(kRowCount <= kRowCapacity, "more dispatch rows than the table holds: raise kRowCapacity");

// Every family's entries, sorted by address, one row each. A fault in the
// lists (two entries at one address, an address past 24 bits) stops the
// build here.
constexpr std::array<DispatchEntry, kRowCapacity> build_rows() {
  std::array<GameEntry, kRowCount> entries{};
  uint32_t n = 0;
  for (const GameFamily& f : kGameFamilies)
    for (uint32_t i = 0; i < f.count; i++) entries[n++] = f.entries[i];
  std::sort(entries.begin(), entries.end(), [](const GameEntry& a, const GameEntry& b) { return a.pc24 < b.pc24; });

  std::array<DispatchEntry, kRowCapacity> rows{};
  for (uint32_t i = 0; i < kRowCapacity; i++) rows[i] = DispatchEntry{0xFFFFFFFF, {}, 0};
  for (uint32_t i = 0; i < kRowCount; i++) {
    const GameEntry& e = entries[i];
    if (e.pc24 > 0xFFFFFF) throw "an entry address has more than 24 bits";
    if (i > 0 && e.pc24 == entries[i - 1].pc24) throw "two entries at one address";
    const RecompFunc* v = e.variants->fn;
    rows[i] = DispatchEntry{e.pc24, {v[0], v[1], v[2], v[3]}, 0, e.variants};
  }
  return rows;
}
constexpr std::array<DispatchEntry, kRowCapacity> kRows = build_rows();

}  // namespace

// The runtime declares the table as an array, so it is spelled out element
// by element: kRows[0], kRows[1], ... kRows[2047].
#define GAME_ROWS_1(i) kRows[i],
#define GAME_ROWS_2(i) GAME_ROWS_1(i) GAME_ROWS_1(i + 1)
#define GAME_ROWS_4(i) GAME_ROWS_2(i) GAME_ROWS_2(i + 2)
#define GAME_ROWS_8(i) GAME_ROWS_4(i) GAME_ROWS_4(i + 4)
#define GAME_ROWS_16(i) GAME_ROWS_8(i) GAME_ROWS_8(i + 8)
#define GAME_ROWS_32(i) GAME_ROWS_16(i) GAME_ROWS_16(i + 16)
#define GAME_ROWS_64(i) GAME_ROWS_32(i) GAME_ROWS_32(i + 32)
#define GAME_ROWS_128(i) GAME_ROWS_64(i) GAME_ROWS_64(i + 64)
#define GAME_ROWS_256(i) GAME_ROWS_128(i) GAME_ROWS_128(i + 128)
#define GAME_ROWS_512(i) GAME_ROWS_256(i) GAME_ROWS_256(i + 256)
#define GAME_ROWS_1024(i) GAME_ROWS_512(i) GAME_ROWS_512(i + 512)
#define GAME_ROWS_2048(i) GAME_ROWS_1024(i) GAME_ROWS_1024(i + 1024)
static_assert(kRowCapacity == 2048, "GAME_ROWS_2048 spells out exactly kRowCapacity rows");

const DispatchEntry g_dispatch_table[kRowCapacity] = {GAME_ROWS_2048(0)};
const uint32_t g_dispatch_table_count = kRowCount;

// ---------------------------------------------------------------- [SECTION] ROM guard

namespace {

constexpr uint32_t count_guarded() {
  uint32_t n = 0;
  for (const GameFamily& f : kGameFamilies) n += f.guarded;
  return n;
}
constexpr uint32_t kGuardedCount = count_guarded();

// Every family's ROM guard (the families the build generates from their
// listings; one written by hand has none).
constexpr std::array<const RomGuardFamily*, kGuardedCount ? kGuardedCount : 1> build_guards() {
  std::array<const RomGuardFamily*, kGuardedCount ? kGuardedCount : 1> guards{};
  uint32_t n = 0;
  for (const GameFamily& f : kGameFamilies)
    if (f.guarded) guards[n++] = f.guard;
  return guards;
}
constexpr std::array<const RomGuardFamily*, kGuardedCount ? kGuardedCount : 1> kGuards = build_guards();

}  // namespace

// ---------------------------------------------------------------- [SECTION] RAM-routine guards

// The game's one work-RAM routine (the block-move stub at $00:0199) lives in
// the low-RAM mirror and checks its own bytes; nothing in banks $7E/$7F is
// native, so the table holds only its placeholder row.
const RamRoutineGuard g_ram_routine_guards[] = {{0xFFFFFFFF, 0, 0}};
const uint32_t g_ram_routine_guard_count = 1;

// ---------------------------------------------------------------- [SECTION] identity

namespace {

constexpr int hex_digit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// The expected ROM digest from the build setting: 64 hexadecimal digits, or
// nothing (all zeros: no ROM matches until it is configured).
constexpr std::array<uint8_t, 32> rom_digest(const char* hex) {
  std::array<uint8_t, 32> d{};
  if (!hex[0]) return d;
  for (int i = 0; i < 32; i++) {
    const int hi = hex_digit(hex[2 * i]), lo = hi < 0 ? -1 : hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw "CYCLOVANE_ROM_SHA256 is not 64 hexadecimal digits";
    d[size_t(i)] = uint8_t(hi << 4 | lo);
  }
  if (hex[64]) throw "CYCLOVANE_ROM_SHA256 is not 64 hexadecimal digits";
  return d;
}
constexpr std::array<uint8_t, 32> kRomDigest = rom_digest(CYCLOVANE_ROM_SHA256);

char s_program_digest[65];
char s_build_digest[65];

void hex_into(char out[65], const uint8_t digest[32]) { std::snprintf(out, 65, "%s", sha256_hex(digest).c_str()); }

// The program digest identifies the native program by what it offers: the
// address and variant set of every row. The build digest adds the compiler.
void fill_digests() {
  uint8_t rows[kRowCount ? kRowCount * 4 : 1];
  for (uint32_t i = 0; i < kRowCount; i++) {
    const DispatchEntry& r = g_dispatch_table[i];
    rows[4 * i + 0] = uint8_t(r.pc24);
    rows[4 * i + 1] = uint8_t(r.pc24 >> 8);
    rows[4 * i + 2] = uint8_t(r.pc24 >> 16);
    rows[4 * i + 3] =
        uint8_t((r.variant[0] ? 1 : 0) | (r.variant[1] ? 2 : 0) | (r.variant[2] ? 4 : 0) | (r.variant[3] ? 8 : 0));
  }
  uint8_t digest[32];
  sha256_compute(rows, kRowCount * 4, digest);
  hex_into(s_program_digest, digest);

  char build[256];
  const int n = std::snprintf(build, sizeof build, "%s|%s", s_program_digest, __VERSION__);
  sha256_compute(build, size_t(std::min(n, int(sizeof build) - 1)), digest);
  hex_into(s_build_digest, digest);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] module record and registration

ProgramModule g_program_module = {
    "main",         "",          g_dispatch_table, kRowCount,     g_ram_routine_guards, 1, 0x200000, {},
    s_program_digest, s_build_digest, kGuards.data(), kGuardedCount,
};

int snes_program_module_register_generated() {
  if (!s_program_digest[0]) {
    std::memcpy(g_program_module.rom_sha256, kRomDigest.data(), 32);
    fill_digests();
  }
  return snes_program_module_register(&g_program_module);
}

namespace {
const int s_registered = snes_program_module_register_generated();
}  // namespace
