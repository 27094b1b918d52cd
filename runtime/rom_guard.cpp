// The ROM guard (see rom_guard.h).
#include "runtime/rom_guard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "runtime/routine_kit.h"

namespace {

// Formats an address as bank and offset, so 0x82D80C gives "$82:D80C"; bits above the 24th are
// masked off.
std::string guest24(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "$%02X:%04X", unsigned(a >> 16 & 0xFF), unsigned(a & 0xFFFF));
  return text;
}

// The listing's byte at addr24, or null when no segment holds it.
const uint8_t* listing_byte(const KitListing& l, uint32_t addr24) {
  for (uint32_t i = 0; i < l.segment_count; i++) {
    const KitListingSegment& s = l.segments[i];
    // Testing the origin first keeps the unsigned subtraction from wrapping, and comparing the
    // offset with the size avoids computing an end address that could overflow.
    if (addr24 >= s.origin && addr24 - s.origin < s.size) return s.bytes + (addr24 - s.origin);
  }
  return nullptr;
}

std::string with_thousands(uint64_t v) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); i++) {
    // A comma goes in wherever the digits still to come are a multiple of three: for 23118 that is
    // at i = 2, giving "23,118". The test on i keeps a comma from leading "412".
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// This file's part of the kit's record (kit_state.h).
constexpr std::vector<uint32_t>& s_withdrawn = g_kit.withdrawn;

}  // namespace

RomGuardReport rom_guard_check(const RomGuardFamily* const* families, size_t family_count, RomGuardByteAt byte_at,
                               void* context, bool details) {
  const auto t0 = std::chrono::steady_clock::now();
  RomGuardReport report;
  for (size_t f = 0; f < family_count; f++) {
    const RomGuardFamily* family = families[f];
    if (!family || !family->listing) continue;
    for (uint32_t r = 0; r < family->routine_count; r++) {
      const RomGuardRoutine& routine = family->routines[r];
      // One copy per bank XOR among the routine's rows.
      std::vector<uint8_t> copies;
      // Rows sharing a bank XOR are entries into the same copy, so its bytes are compared and
      // counted once however many rows it has. A routine without rows yields no copy and is not
      // counted.
      for (uint32_t i = 0; i < routine.row_count; i++)
        if (std::find(copies.begin(), copies.end(), routine.rows[i].bank_xor) == copies.end())
          copies.push_back(routine.rows[i].bank_xor);
      for (uint8_t bank_xor : copies) {
        RomGuardWithdrawal w{routine.name, 0, 0, 0, {}};
        for (uint32_t i = 0; i < routine.row_count; i++)
          if (routine.rows[i].bank_xor == bank_xor) {
            if (w.rows.empty()) w.addr24 = routine.rows[i].addr24;
            w.rows.push_back(routine.rows[i].addr24);
          }
        for (uint32_t s = 0; s < routine.span_count; s++) {
          const RomGuardSpan& span = routine.spans[s];
          for (uint32_t k = 0; k < span.length; k++) {
            const uint32_t at = (span.addr24 + k) & 0xFFFFFF;
            // The listing is read at its own address and the ROM at the copy's: with bank XOR $80,
            // $02:D80C in the listing is checked against $82:D80C.
            const uint32_t rom_at = at ^ uint32_t(bank_xor) << 16;
            const uint8_t* want = listing_byte(*family->listing, at);
            const uint8_t* have = byte_at(context, rom_at);
            report.bytes++;
            // A byte missing on either side falls through and counts as differing, so a copy
            // passes only if every byte was found in both places.
            if (want && have && *want == *have) continue;
            // Must precede the increment: a zero count is what marks this as the first difference.
            if (!w.differing) w.first_at24 = rom_at;
            w.differing++;
          }
        }
        report.routines++;
        if (details)
          report.details.push_back(w.differing ? rom_guard_line(w)
                                               : "[guard] " + std::string(routine.name) + " " + guest24(w.addr24) +
                                                     " matches the ROM");
        // Comes after the detail line, since the move empties the rows of w.
        if (w.differing) report.withdrawn.push_back(std::move(w));
      }
    }
  }
  report.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return report;
}

std::string rom_guard_line(const RomGuardWithdrawal& w) {
  return "[guard] " + std::string(w.routine) + " " + guest24(w.addr24) + " differs from the ROM in " +
         std::to_string(w.differing) + (w.differing == 1 ? " byte" : " bytes") + " (first at " +
         guest24(w.first_at24) + "); it runs in the interpreter";
}

std::string rom_guard_summary(const RomGuardReport& report) {
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.2f", report.milliseconds);
  return "[guard] " + with_thousands(report.routines) + " routines checked, " +
         std::to_string(report.withdrawn.size()) + " withdrawn, " + with_thousands(report.bytes) +
         " bytes compared in " + ms + " ms";
}

// ---------------------------------------------------------------- rows withdrawn

bool kit_row_withdrawn(uint32_t addr24) {
  // The binary search relies on kit_set_withdrawn_rows having stored the rows masked to 24 bits
  // and sorted.
  return std::binary_search(s_withdrawn.begin(), s_withdrawn.end(), addr24 & 0xFFFFFF);
}

void kit_set_withdrawn_rows(std::vector<uint32_t> rows) {
  // Selecting a program with none withdrawn while none are (every
  // interpreted call selects twice) has nothing to do.
  if (rows.empty() && s_withdrawn.empty()) {
    g_hot_path.kit_withdrawn_count = 0;
    g_hot_path.kit_calls_usual_way &= uint8_t(~kCallsRowsWithdrawn);
    return;
  }
  // Masking precedes the sort so that addresses equal in their low 24 bits become neighbours,
  // which std::unique needs to drop them.
  for (uint32_t& a : rows) a &= 0xFFFFFF;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  s_withdrawn = std::move(rows);
  // The count and the flag in g_hot_path mirror the set and must change with it. They are taken
  // from s_withdrawn because rows has been moved from.
  g_hot_path.kit_withdrawn_count = uint32_t(s_withdrawn.size());
  // Only the kCallsRowsWithdrawn bit is replaced; the other bits of the field keep their values.
  g_hot_path.kit_calls_usual_way = uint8_t((g_hot_path.kit_calls_usual_way & ~kCallsRowsWithdrawn) |
                                           (s_withdrawn.empty() ? 0 : kCallsRowsWithdrawn));
}

// Refers to the live set, so a later kit_set_withdrawn_rows changes what the caller sees; copy it
// to keep a set for restoring.
const std::vector<uint32_t>& kit_withdrawn_rows() { return s_withdrawn; }
