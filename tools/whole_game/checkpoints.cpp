// What the whole-game script's checkpoints read (see checkpoints.h).
#include "tools/whole_game/checkpoints.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/cpu_state.h"
#include "snes/snes.h"
#include "tools/game_image/game_image.h"
#include "tools/whole_game/game_vars.h"
#include "tools/whole_game/lockstep.h"

namespace whole_game {

namespace {

// Where a variable lives: work RAM (17-bit offset) or save RAM (offset).
struct Place {
  bool sram;
  // A byte offset from the start of the chosen memory; nothing checks its range until byte_at
  // reads it.
  uint32_t offset;
};

// Turns a CPU address into a Place; false means the variable has no memory that can be read here,
// and *out is then left untouched.
bool place_of(const GameVar& v, Place* out) {
  switch (v.kind) {
    case GameVarKind::kDp:
      *out = {false, v.address};
      return true;
    case GameVarKind::kAbs:
      if (v.address >= 0x2000) return false;  // registers and ROM, not memory of the game's own
      *out = {false, v.address};
      return true;
    case GameVarKind::kLong:
      // Subtracting $7E0000 keeps the low bank bit as bit 16, so $7F1234 becomes offset $11234, in
      // the second 64 KB.
      if ((v.address >> 16) == 0x7E || (v.address >> 16) == 0x7F) {
        *out = {false, v.address - 0x7E0000};
        return true;
      }
      if ((v.address >> 16) == 0x77) {
        *out = {true, v.address & 0xFFFF};
        return true;
      }
      return false;
  }
  return false;
}

// Save RAM that is absent or too short reads as 0, while a work-RAM offset wraps at 128 KB.
uint8_t byte_at(const Place& p) {
  if (p.sram) return g_sram && p.offset < g_sram_size ? g_sram[p.offset] : 0;
  return g_ram[p.offset & 0x1FFFF];
}

}  // namespace

// The name is peeled from the end: first ".b", then the index, then a raw address's prefix.
// "LapCount[2].b" gives byte = true, index 2 and the name "LapCount". *value is written only on
// success.
bool read_variable(const std::string& full, uint32_t* value) {
  std::string name = full;
  bool byte = false;
  if (name.size() > 2 && name.compare(name.size() - 2, 2, ".b") == 0) {
    byte = true;
    name.resize(name.size() - 2);
  }
  uint32_t index = 0;
  const size_t bracket = name.find('[');
  if (bracket != std::string::npos) {
    // The index counts bytes even for a word variable, so the second word of an array is [2]. Base
    // 0 also accepts 0x10.
    index = uint32_t(std::strtoul(name.c_str() + bracket + 1, nullptr, 0));
    name.resize(bracket);
  }
  Place p{};
  bool found = false;
  const size_t colon = name.find(':');
  if (colon != std::string::npos) {
    const std::string kind = name.substr(0, colon);
    const uint32_t at = uint32_t(std::strtoul(name.c_str() + colon + 1, nullptr, 16));
    // The prefix alone settles the width of a raw address, overriding any ".b" suffix.
    if (kind == "w" || kind == "w16") p = {false, at}, found = true, byte = kind == "w";
    if (kind == "s" || kind == "s16") p = {true, at}, found = true, byte = kind == "s";
  } else {
    for (const GameVar& v : kGameVars)
      if (name == v.name && place_of(v, &p)) {
        found = true;
        break;
      }
  }
  if (!found) return false;
  p.offset += index;
  const uint8_t lo = byte_at(p);
  const uint8_t hi = byte_at({p.sram, p.offset + 1});
  *value = byte ? lo : uint32_t(lo | hi << 8);
  return true;
}

// Returns "" when every check holds; otherwise all the failures, joined by "; ", not just the
// first.
std::string check(const Checkpoint& cp) {
  std::string out;
  for (const Check& c : cp.checks) {
    uint32_t v = 0;
    if (!read_variable(c.variable, &v)) {
      out += (out.empty() ? "" : "; ") + std::string("no variable named ") + c.variable;
      continue;
    }
    const bool holds = c.op == Check::kEq ? v == c.value : c.op == Check::kNe ? v != c.value
                       : c.op == Check::kGe ? v >= c.value : v <= c.value;
    if (!holds) {
      char b[160];
      // Indexed by c.op, so the order must stay that of Check's operators.
      static const char* const kOps[] = {"==", "!=", ">=", "<="};
      std::snprintf(b, sizeof b, "%s is $%X, not %s $%X", c.variable.c_str(), unsigned(v), kOps[c.op],
                    unsigned(c.value));
      out += (out.empty() ? "" : "; ") + std::string(b);
    }
  }
  return out;
}

std::string wram_name(uint32_t offset) {
  const GameVar* best = nullptr;
  uint32_t best_at = 0;
  for (const GameVar& v : kGameVars) {
    Place p{};
    if (!place_of(v, &p) || p.sram || p.offset > offset) continue;
    // The strict comparison keeps the first listed name when several share an address.
    if (!best || p.offset > best_at) {
      best = &v;
      best_at = p.offset;
    }
  }
  if (!best || offset - best_at > 0x100) return "";
  char b[96];
  std::snprintf(b, sizeof b, "%s+$%X", best->name, unsigned(offset - best_at));
  return b;
}

std::string guest_backtrace() {
  std::string out;
  const game_image::Listings& l = game_image::image_listings();
  // S points at the next free byte, so the last byte pushed is at S + 1.
  for (uint32_t p = g_cpu.S + 1u; p + 1 < 0x200; p++) {
    const uint16_t w = uint16_t(g_ram[p] | g_ram[p + 1] << 8);
    if (!(w & 0x8000)) continue;
    // A long call's return: its bank above, the JSL four bytes before the
    // address after it.
    const uint8_t bank = p + 2 < 0x200 ? g_ram[p + 2] : 0;
    const uint32_t jsl = uint32_t(bank) << 16 | uint16_t(w - 3);
    // JSL pushes the address of its own last byte: one at $808000 pushes $8003, and $8003 - 3
    // finds its opcode, $22. Data that happens to fit this pattern is listed too.
    if ((bank & 0x7F) < 4 && snes_read(g_snes, jsl) == 0x22) {
      out += " <" + l.place(jsl);
      // With the loop's own step this skips the three bytes of the return address.
      p += 2;
      continue;
    }
    // A near call's: the JSR (or JSR (abs,X)) three bytes before, in a bank
    // of the code.
    for (uint32_t b : {0x80u, 0x00u, 0x81u, 0x82u, 0x83u}) {
      // A near return holds no bank, so the first bank with a matching opcode wins. A JSR at $8000
      // pushes $8002, hence the 2.
      const uint32_t jsr = b << 16 | uint16_t(w - 2);
      const uint8_t op = snes_read(g_snes, jsr);
      if (op == 0x20 || op == 0xFC) {
        out += " <" + l.place(jsr);
        p += 1;
        break;
      }
    }
  }
  return out;
}

}  // namespace whole_game
