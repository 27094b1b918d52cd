// A routine family's dispatch rows, taken from its generated table, for
// tests that check every row alike (GameTest::rows_alike).
//
//   #include "game/screen/uploads.h"
//   const std::vector<FamilyRow> rows = FAMILY_ROWS(GAME_FAMILY_ScreenUploads);
//
// A row of the table becomes one FamilyRow, its bank-$80 copy (FASTROM)
// another, named <name>_FastRom as the table names it. `only` and `except`
// pick rows by name.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "runtime/routine_kit.h"

struct FamilyRow {
  std::string_view name;  // as the table names it: "Oam_Upload", "Oam_Upload_FastRom"
  std::string_view body;  // the routine whose body the row enters
  uint32_t addr24;
  uint8_t mx;  // the m/x combinations the row offers, bits by (m << 1) | x (kM1X0 ...)
  const RoutineVariants* variants;
  std::string_view kind;  // "CALL", "POLL", "INTERRUPT", "NMI"
  bool resume;            // the row enters its body past the body's start (a resume point)
  const std::vector<FamilyRow>* family = nullptr;  // every row of the row's table

  // The entry wrapper (one serves every m/x combination of the row).
  RecompFunc native() const {
    for (RecompFunc f : variants->fn)
      if (f) return f;
    return nullptr;
  }
};

// A row whose name is one of `names` (main or copy names alike).
inline bool row_named(const FamilyRow& row, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (row.name == n) return true;
  return false;
}
inline std::vector<FamilyRow> only(const std::vector<FamilyRow>& rows, std::initializer_list<std::string_view> names) {
  std::vector<FamilyRow> out;
  for (const FamilyRow& r : rows)
    if (row_named(r, names)) out.push_back(r);
  return out;
}
inline std::vector<FamilyRow> except(const std::vector<FamilyRow>& rows,
                                     std::initializer_list<std::string_view> names) {
  std::vector<FamilyRow> out;
  for (const FamilyRow& r : rows)
    if (!row_named(r, names)) out.push_back(r);
  return out;
}
// Rows of several tables in one list.
inline std::vector<FamilyRow> operator+(std::vector<FamilyRow> a, const std::vector<FamilyRow>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Whether a row enters its body past the start: its name is not the body's
// (a hand-written body is named in its namespace, game_hand::<Name>).
constexpr bool family_row_resumes(std::string_view name, std::string_view body) {
  const size_t colons = body.rfind("::");
  return name != (colons == std::string_view::npos ? body : body.substr(colons + 2));
}

#define CYC_FAMILY_ROW_ONE_(name, addr, body, mx, kind) \
  FamilyRow{#name, #body, addr, mx, &k##name, #kind, family_row_resumes(#name, #body)},
#define CYC_FAMILY_ROW_COPIES_ONE(name, addr, body, mx, kind) CYC_FAMILY_ROW_ONE_(name, addr, body, mx, kind)
#define CYC_FAMILY_ROW_COPIES_FASTROM(name, addr, body, mx, kind) \
  CYC_FAMILY_ROW_ONE_(name, addr, body, mx, kind)                 \
  FamilyRow{#name "_FastRom",                                     \
            #body,                                                \
            (addr) | 0x800000,                                    \
            mx,                                                   \
            &k##name##_FastRom,                                   \
            #kind,                                                \
            family_row_resumes(#name, #body)},
#define CYC_FAMILY_ROW_(name, addr, body, mx, copies, kind) CYC_FAMILY_ROW_COPIES_##copies(name, addr, body, mx, kind)

// Every row of a family's table (the GAME_FAMILY_<Id> macro of its header).
#define FAMILY_ROWS(TABLE)                                                           \
  ([]() -> const std::vector<FamilyRow>& {                                           \
    static std::vector<FamilyRow> rows{TABLE(CYC_FAMILY_ROW_)};                      \
    [[maybe_unused]] static const bool linked = [] {                                 \
      for (FamilyRow& row : rows) row.family = &rows;                                \
      return true;                                                                   \
    }();                                                                             \
    return rows;                                                                     \
  }())
