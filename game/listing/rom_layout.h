// The ROM layout check: the game's own documentation of each routine gives
// ROM addresses - entries, labels, loop heads, resume and return points,
// last instructions, where the code ends, data right after it - and the
// table game/rom_layout.tsv holds them. A listing that lays other bytes at
// one of them cannot be the ROM's bytes (the ROM guard would withdraw the
// routine on a player's ROM), so the build compares every row with the
// assembled listings.
//
// Each listing's generator run (cyc_listing_gen --layout) writes where it
// lays every statement; cyc_rom_layout_check reads those files and the
// table:
//
//   cyc_rom_layout_check <rom_layout.tsv> <stamp> [--report <listing>]...
//                        <layout.tsv>...
//   cyc_rom_layout_check --sort <rom_layout.tsv>
//
// A row that disagrees fails the build with the row, the listing's file:line
// and what it lays there; a row whose note starts "pending:" is counted, not
// checked. `--report` names a listing (or "all") whose disagreements are
// printed and counted without failing the build, while it is being laid
// anew. Fillers (`.filler "why"` before a statement kept only to reach an
// address) are counted too. `--sort` puts the table's rows in order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- where a listing lays its statements (the layout file)

struct LayoutStatement {
  uint32_t addr24 = 0;
  int size = 0;
  std::string mnemonic;  // upper case; empty for data
  std::string where;     // "game/x/y.asm:12"
  std::string text;      // the source line, trimmed
};

struct LayoutFiller {
  uint32_t addr24 = 0;  // the statement it marks
  std::string where;
  std::string why;
};

struct ListingLayout {
  std::string listing;  // "game/x/y.asm"
  std::vector<LayoutStatement> statements;
  std::vector<LayoutFiller> fillers;
};

std::string rom_layout_write(const ListingLayout& layout);
bool rom_layout_read(const std::string& text, ListingLayout& layout, std::string& error);

// ---- the table

struct RomLayoutRow {
  uint32_t addr24 = 0;
  std::string address;  // as written: "82:98CD"
  std::string routine, role, insn, note;
  int line = 0;  // in the table file
  bool pending() const { return note.rfind("pending:", 0) == 0; }
};

// The table's rows; false with `error` ("file:line: message") for a line
// that is not a row, an unknown role, or rows out of order.
bool rom_layout_read_table(const std::string& text, const std::string& file, std::vector<RomLayoutRow>& rows,
                           std::string& error);
// The table with its rows in order (comments before the first row stay at
// the top, later comments move with the row after them), or "" with `error`.
std::string rom_layout_sorted(const std::string& text, const std::string& file, std::string& error);

// The ROM bytes an address shows: the fast-ROM banks $80-$FF mirror $00-$7F.
constexpr uint32_t rom_layout_key(uint32_t addr24) { return addr24 & 0x7FFFFF; }

// ---- the check

struct RomLayoutFailure {
  const RomLayoutRow* row;
  std::string listing;  // the listing it is laid in, or stops short of ("" when none)
  std::string message;  // the row, the listing's file:line and what is laid there
};

struct RomLayoutResult {
  std::vector<RomLayoutFailure> failures;
  int rows = 0, met = 0, pending = 0;
  std::vector<const LayoutFiller*> fillers;
};

RomLayoutResult rom_layout_check(const std::vector<RomLayoutRow>& rows, const std::vector<ListingLayout>& listings);
