// The coverage of a script's run (see coverage.h).
#include "tools/whole_game/coverage.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "game/families.h"
#include "runtime/cpu_state.h"
#include "tools/game_image/game_image.h"
#include "tools/whole_game/lockstep.h"
#include "tools/whole_game/session.h"

namespace whole_game {

namespace {

// One bit an address of the 24-bit space: executed by the flow.
std::vector<uint64_t>* s_executed = nullptr;

void on_pc(uint32_t pc24, uint8_t, uint8_t) {
  const uint32_t a = pc24 & 0xFFFFFF;
  (*s_executed)[a >> 6] |= uint64_t(1) << (a & 63);
}

void install_pc_hook() { g_bridge->interp_bridge_pc_hook = on_pc; }

bool executed(uint32_t a) {
  a &= 0xFFFFFF;
  return ((*s_executed)[a >> 6] >> (a & 63)) & 1;
}

std::string hex6(uint32_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFF);
  return text;
}

}  // namespace

Coverage measure_coverage(const std::vector<uint8_t>& image, const Script& script) {
  std::vector<uint64_t> bits(size_t(1) << 18, 0);
  s_executed = &bits;
  set_after_start(install_pc_hook);
  RunOptions options;
  options.checkpoints = false;
  run_side(image, script, Side::kInterpreted, options);
  set_after_start(nullptr);

  Coverage c;
  for (const GameFamily& family : kGameFamilies) {
    FamilyCoverage f;
    f.name = family.name;
    // A row once, however many variants it has.
    std::set<uint32_t> rows;
    for (uint32_t i = 0; i < family.count; i++) rows.insert(family.entries[i].pc24 & 0xFFFFFF);
    for (uint32_t pc : rows) {
      f.rows++;
      if (executed(pc) || executed(pc ^ 0x800000)) f.rows_reached++;
      else {
        std::string row = "$";
        row += hex6(pc);
        row += ' ';
        row += game_image::image_listings().place(pc);
        f.rows_missed.push_back(std::move(row));
      }
    }
    if (family.guarded && family.guard->listing) {
      const KitListing& l = *family.guard->listing;
      std::set<uint32_t> blocks;
      for (uint32_t i = 0; i < l.label_count; i++) blocks.insert(l.labels[i].addr24 & 0xFFFFFF);
      for (uint32_t b : blocks) {
        f.blocks++;
        if (executed(b) || executed(b ^ 0x800000)) f.blocks_reached++;
      }
    }
    c.rows += f.rows;
    c.rows_reached += f.rows_reached;
    c.blocks += f.blocks;
    c.blocks_reached += f.blocks_reached;
    c.families.push_back(std::move(f));
  }
  s_executed = nullptr;
  return c;
}

std::string describe_coverage(const Coverage& c, bool list_missed) {
  auto share = [](uint32_t part, uint32_t whole) { return whole ? 100.0 * part / whole : 0.0; };
  std::string out;
  char line[200];
  std::snprintf(line, sizeof line, "%-28s %13s %13s\n", "family", "rows", "blocks");
  out += line;
  for (const FamilyCoverage& f : c.families) {
    std::snprintf(line, sizeof line, "%-28s %4u/%-4u %3.0f%% %4u/%-4u %3.0f%%\n", f.name.c_str(), f.rows_reached,
                  f.rows, share(f.rows_reached, f.rows), f.blocks_reached, f.blocks, share(f.blocks_reached, f.blocks));
    out += line;
  }
  std::snprintf(line, sizeof line, "%-28s %4u/%-4u %3.1f%% %4u/%-4u %3.1f%%\n", "all", c.rows_reached, c.rows,
                share(c.rows_reached, c.rows), c.blocks_reached, c.blocks, share(c.blocks_reached, c.blocks));
  out += line;
  if (list_missed) {
    for (const FamilyCoverage& f : c.families) {
      if (f.rows_missed.empty()) continue;
      for (const std::string& r : f.rows_missed) {
        out += f.name;
        out += " not reached: ";
        out += r;
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace whole_game
