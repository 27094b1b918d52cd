// Every block's charge as the routines' descriptions give it, against what
// the build derives from the family's listing (KIT_BLOCK(addr) takes the
// derived figures). Where a description differs from the bytes, the family's
// header carries the description's figures as an override with the reason;
// an override the bytes agree with is flagged as superfluous.
//
// Each family's table lists the description's blocks: address, end (0: the
// listing's next label), CPU cycles, SlowROM and FastROM master clocks.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "game/math/division_listing.h"
#include "game/resources/directory_listing.h"
#include "game/resources/decompress_listing.h"
#include "game/boot/system_vars_listing.h"
#include "game/boot/vram_clear_listing.h"
#include "game/boot/logo_listing.h"
#include "game/boot/legal_screen_listing.h"
#include "game/save/validation_listing.h"
#include "game/save/wipe_screen_listing.h"
#include "game/save/high_scores_listing.h"
#include "game/interrupts/nmi_listing.h"
#include "game/interrupts/race_nmi_listing.h"
#include "game/boot/reset.h"
#include "game/boot/reset_hand.h"
#include "game/boot/reset_listing.h"
#include "game/screen/fades_listing.h"
#include "game/video/color_cycle_listing.h"
#include "game/video/frame_wait_listing.h"
#include "game/video/race_hdma_listing.h"
#include "game/video/race_setup_listing.h"
#include "game/video/sprite_transfers_listing.h"
#include "game/video/vram_slots_listing.h"

namespace {

// One row of a table. The two clock figures are tied together: a fetched byte costs 8 clocks in
// SlowROM and 6 in FastROM while an internal cycle costs 6 in both, so under described_rule slow
// minus fast is twice the block's length. The row {0x986E, 0, 6, 30, 24} thus stands for 3 bytes
// and 1 internal cycle: 3 * 8 + 6 = 30 and 3 * 6 + 6 = 24. Its other 2 CPU cycles are in neither
// clock figure.
struct Described {
  uint16_t addr;
  // Sixteen bits cannot hold $10000, so a block that runs to the end of its bank cannot name that
  // end here; 0 leaves it to the search.
  uint16_t end;
  uint32_t cycles, slow, fast;
};

// Wraps the array because a function cannot return a bare one. N is the table's row count, and
// f[i] belongs to row i.
template <size_t N>
struct Derived {
  KitFigures f[N];
};

// The descriptions count each [dp],Y operand three internal cycles short of
// what the instruction takes (the interpreter and the hardware charge none of
// those three away), and never take a block below its fetches. The kit
// charges the full figure; this puts the descriptions' rule back on the
// derived figure so each table still checks the description against the
// bytes.
consteval KitFigures described_rule(const KitListing& l, const KitFigures& kit, uint16_t start, uint32_t end) {
  // The start must be the exact address of an instruction in the listing. With no match the search
  // reads past the table, which is not a constant expression, so a mistyped address stops the
  // build instead of failing a test.
  uint32_t first = 0;
  while (l.ops[first].addr != start) first++;
  // The segment of the first instruction fixes both the bank used for the label search and the run
  // of instructions that may be summed.
  const uint8_t seg = l.ops[first].segment;
  if (end == 0) {
    // One past the last address of a bank, kept if no later label turns up. This is why the
    // parameter is 32 bits wide.
    end = 0x10000;
    // Goes through all the labels and keeps the nearest, so the result does not depend on the
    // order they are listed in.
    for (uint32_t i = 0; i < l.label_count; i++) {
      const uint32_t a = l.labels[i].addr24;
      // Strictly above the start, since a label on the block's own first instruction would
      // otherwise end it at zero length. The bank must match too, because only the low 16 bits are
      // compared for position.
      if ((a & 0xFFFF) > start && (a & 0xFFFF) < end && a >> 16 == l.segments[seg].origin >> 16) end = a & 0xFFFF;
    }
  }
  // Signed, because the adjustment below can take the internal count under zero; an unsigned sum
  // would wrap to a huge charge.
  int bytes = 0, internal = 0;
  // An instruction belongs to the block if it begins before the end, and its whole length is then
  // counted. The segment test stops the sum where the segment's instructions stop, even if the
  // next label lies much further on.
  for (uint32_t i = first; i < l.op_count && l.ops[i].segment == seg && l.ops[i].addr < end; i++) {
    const KitListingSegment& sg = l.segments[seg];
    // Segment bytes are indexed from the segment's origin, whose bank part is masked off because
    // the instruction addresses used here are 16-bit.
    const uint8_t opcode = sg.bytes[l.ops[i].addr - (sg.origin & 0xFFFF)];
    bytes += l.ops[i].bytes;
    // The eight [dp],Y opcodes, $17, $37, $57, $77, $97, $B7, $D7 and $F7, are exactly those whose
    // low five bits are $17.
    internal += l.ops[i].internal - ((opcode & 0x1F) == 0x17 ? 3 : 0);
  }
  // The floor applies to the block's sum, not to each instruction: a -3 from one operand may use
  // up internal cycles of its neighbours. With 4 elsewhere the block keeps 1; with 2 elsewhere the
  // sum is -1 and becomes 0, leaving the fetches alone. Clamping inside the loop would give other
  // figures.
  if (internal < 0) internal = 0;
  // Copied first so that the CPU cycles stay as the kit derived them; only the two clock figures
  // are replaced.
  KitFigures f = kit;
  f.slow = uint32_t(8 * bytes + 6 * internal);
  f.fast = uint32_t(6 * bytes + 6 * internal);
  return f;
}

// Runs wholly at compile time, so the table passed in must be constexpr. Rows are worked out one
// by one, which leaves their order in the table free.
template <size_t N>
consteval Derived<N> derive(const KitListing& l, const Described (&d)[N]) {
  Derived<N> out{};
  for (size_t i = 0; i < N; i++) {
    // A zero end must go to the overload without an end argument; passed on as a number it would
    // be an end below the start.
    const KitFigures kit =
        d[i].end ? kit_listing_block(l, nullptr, 0, d[i].addr, d[i].end) : kit_listing_block(l, nullptr, 0, d[i].addr);
    // The row's own end is handed on, 0 included, so this walk has to settle on the same end as
    // the kit did. Otherwise the cycles would describe one block and the clocks another.
    out.f[i] = described_rule(l, kit, d[i].addr, d[i].end);
  }
  return out;
}

// Sharing N makes the compiler reject derived figures of another length, but not those of another
// table that happens to be as long, so both arguments must come from the same table. The
// comparisons are EXPECTs, so one bad row does not hide the rows after it.
template <size_t N>
void check(const char* family, const Described (&described)[N], const Derived<N>& derived,
           std::span<const KitBlockOverride> overrides = {}) {
  for (size_t i = 0; i < N; i++) {
    const Described& d = described[i];
    const KitFigures& f = derived.f[i];
    // Names the row in any failure below; without it a mismatch would show two numbers and no
    // address.
    SCOPED_TRACE(testing::Message() << family << " block $" << std::hex << d.addr);
    const KitBlockOverride* o = nullptr;
    // Matches on the row's 16-bit address. There is no early exit, so if two overrides shared an
    // address the later one would be used.
    for (const KitBlockOverride& x : overrides)
      if (x.addr == d.addr) o = &x;
    // All three figures must match to count as agreement; a difference in just one of them is
    // enough to justify an override.
    const bool bytes_agree = f.cycles == d.cycles && f.slow == d.slow && f.fast == d.fast;
    if (o) {
      // Catches an override left behind after the description or the listing changed so that the
      // two now agree.
      EXPECT_FALSE(bytes_agree) << "the override is superfluous: the bytes give the description's figures";
      // The override is held to the description, not to the derived figures, which by now are
      // expected to differ from it.
      EXPECT_EQ(o->figures.cycles, d.cycles);
      EXPECT_EQ(o->figures.slow, d.slow);
      EXPECT_EQ(o->figures.fast, d.fast);
      // Compared as a string, since comparing the pointer with a literal would not test the text.
      EXPECT_NE(std::string(o->why), "");
      // The plain comparison below would fail for this row by design, as the derived figures are
      // meant to disagree.
      continue;
    }
    EXPECT_EQ(f.cycles, d.cycles);
    EXPECT_EQ(f.slow, d.slow);
    EXPECT_EQ(f.fast, d.fast);
  }
}

// ---- brightness fades
constexpr Described kFades[] = {
    {0x9869, 0, 6, 40, 30},  {0x986E, 0, 6, 30, 24},  {0x9871, 0, 6, 30, 24}, {0x9874, 0, 21, 114, 90},
    {0x9880, 0, 6, 26, 24},  {0x9885, 0, 8, 56, 42},  {0x988C, 0, 6, 30, 24}, {0x988F, 0, 6, 30, 24},
    {0x9892, 0, 21, 114, 90}, {0x989E, 0, 12, 66, 54},
};
// The table is named twice: once as the expected figures and once as the list of blocks to derive.
// Row $9874 stands for 12 bytes and 3 internal cycles: 96 + 18 = 114 and 72 + 18 = 90.
TEST(BlockFigures, BrightnessFades) {
  check("fades", kFades, derive(listing::screen_fades::kListing, kFades));
}

// ---- division and scaling
constexpr Described kDivision[] = {
    {0x9701, 0, 44, 252, 204}, {0x96FD, 0, 6, 30, 24},  {0x9700, 0, 6, 20, 18},   {0x971D, 0, 32, 140, 108},
    {0x972D, 0, 29, 130, 102}, {0x973B, 0, 15, 54, 42}, {0x9741, 0, 18, 74, 60},  {0x9748, 0, 10, 42, 36},
    {0x9719, 0, 6, 30, 24},    {0x971C, 0, 6, 20, 18},  {0x9980, 0, 11, 82, 66}, {0x9988, 0, 8, 64, 48},
    {0x9990, 0, 6, 26, 24},    {0x9991, 0, 5, 40, 30},  {0x9996, 0, 6, 26, 24},   {0x9997, 0, 9, 50, 42},
    {0x999B, 0, 9, 50, 42},
};
// The rows are not in address order. The 252 and 204 clocks of $9701 stand for 24 bytes and 10
// internal cycles, and 24 bytes reach $9719, whose row comes further down.
TEST(BlockFigures, DivisionAndScaling) {
  check("division", kDivision, derive(listing::math_division::kListing, kDivision));
}

// ---- resource directory
constexpr Described kResources[] = {
    {0xB293, 0, 9, 60, 48},  {0xB299, 0, 8, 42, 36},   {0xB29C, 0, 31, 176, 150}, {0xB2A9, 0, 6, 30, 24},
    {0xB2AC, 0, 6, 20, 18},  {0xB2AD, 0, 19, 114, 90}, {0xB2B9, 0, 71, 270, 204},
};
TEST(BlockFigures, ResourceDirectory) {
  check("resources", kResources, derive(listing::resources_directory::kListing, kResources));
}

// ---- work-RAM decompressor: the decompressor's blocks that its resume
// entries give whole, the table builder, the decoder, the bit reader and the
// word fetch (the [dp],Y operands three internal cycles short)
constexpr Described kDecompress[] = {
    {0xB93D, 0, 9, 54, 42},    {0xB943, 0, 9, 54, 42},    {0xB949, 0, 9, 54, 42},   {0xB94F, 0, 9, 54, 42},
    {0xB95A, 0, 9, 54, 42},    {0xB960, 0, 27, 132, 102}, {0xB96F, 0, 17, 112, 90}, {0xB983, 0, 15, 80, 66},
    {0xB98C, 0, 22, 102, 84},  {0xB995, 0, 2, 16, 12},    {0xB9AE, 0, 3, 24, 18},   {0xB9C5, 0, 2, 14, 12},
    {0xB9C6, 0, 22, 78, 60},   {0xB9CF, 0, 2, 16, 12},    {0xB9DA, 0, 8, 46, 36},   {0xB9E5, 0, 30, 140, 108},
    {0xB9F5, 0, 20, 104, 84},  {0xB9FF, 0, 5, 40, 30},    {0xBA04, 0, 13, 66, 54},  {0xBA16, 0, 9, 38, 30},
    {0xBA1A, 0, 3, 24, 18},    {0xBADC, 0, 13, 70, 54},   {0xBAE4, 0, 2, 16, 12},   {0xBAB9, 0xBABA, 6, 26, 24},
    {0xBAE6, 0, 11, 56, 42},   {0xBAED, 0, 13, 68, 54},   {0xBAF4, 0, 25, 84, 66},  {0xBAFD, 0, 18, 96, 72},
    {0xBB09, 0, 11, 56, 42},   {0xBB10, 0, 9, 32, 24},    {0xBB14, 0, 58, 248, 192}, {0xBB30, 0, 13, 66, 54},
    {0xBB36, 0, 7, 36, 30},    {0xBB39, 0, 6, 44, 36},    {0xBB3D, 0, 74, 316, 246}, {0xBB60, 0, 8, 58, 48},
    {0xBB65, 0, 19, 84, 66},   {0xBB6E, 0, 6, 26, 24},    {0xBA26, 0, 7, 38, 30},   {0xBA2A, 0, 4, 28, 24},
    {0xBA2C, 0, 22, 72, 54},   {0xBA35, 0, 30, 138, 108}, {0xBA44, 0, 13, 84, 66},  {0xBA4D, 0, 16, 86, 72},
    {0xBA54, 0, 11, 52, 42},   {0xBA59, 0, 6, 26, 24},    {0xBA7A, 0, 30, 152, 120}, {0xBA8A, 0, 13, 66, 54},
    {0xBA90, 0, 4, 30, 24},    {0xBA93, 0, 13, 66, 54},   {0xBA99, 0, 4, 30, 24},   {0xBA9C, 0, 11, 70, 54},
    {0xBAA4, 0, 10, 46, 36},   {0xBAA9, 0, 10, 46, 36},   {0xBAAE, 0, 6, 46, 36},   {0xBAB3, 0, 21, 92, 78},
    {0xBB6F, 0, 16, 54, 42},   {0xBB75, 0, 45, 196, 162}, {0xBB86, 0, 13, 48, 42},
};
// The $BAB9 row names its end to hold the block to one byte: 8 + 3 * 6 = 26 and 6 + 3 * 6 = 24.
TEST(BlockFigures, WorkRamDecompressor) {
  check("work-RAM decompressor", kDecompress, derive(listing::resources_decompress::kListing, kDecompress));
}
// The first blocks of its resume rows inside blocks: from the row to the
// block's end.
constexpr Described kDecompressRows[] = {
    {0xB962, 0xB96F, 23, 116, 90}, {0xB965, 0xB96F, 17, 86, 66}, {0xB970, 0xB97A, 15, 98, 78},
    {0xB973, 0xB97A, 9, 56, 42},   {0xB976, 0xB97A, 6, 32, 24},  {0xB978, 0xB97A, 2, 16, 12},
    {0xB985, 0xB98A, 8, 58, 48},   {0xB986, 0xB98A, 6, 44, 36},  {0xB987, 0xB98A, 4, 30, 24},
    {0xB988, 0xB98A, 2, 16, 12},   {0xB98E, 0xB995, 15, 80, 66}, {0xB990, 0xB995, 8, 58, 48},
    {0xB991, 0xB995, 6, 44, 36},   {0xB992, 0xB995, 4, 30, 24},  {0xB993, 0xB995, 2, 16, 12},
    {0xB9AC, 0xB9AE, 2, 16, 12},   {0xB9C3, 0xB9C5, 2, 16, 12},  {0xB9C8, 0xB9CF, 15, 80, 66},
    {0xB9CA, 0xB9CF, 8, 58, 48},   {0xB9CC, 0xB9CF, 4, 30, 24},  {0xB9F3, 0xB9F5, 2, 16, 12},
    {0xB9F7, 0xB9FF, 16, 88, 72},  {0xBA05, 0xBA0A, 11, 52, 42}, {0xBA07, 0xBA0A, 4, 30, 24},
    {0xBA08, 0xBA0A, 2, 16, 12},   {0xBA18, 0xBA1A, 2, 16, 12},
};
// Rows may overlap, as each is summed from its own start. $B973, $B976 and $B978 share the end
// $B97A and cover 7, 4 and 2 bytes of it.
TEST(BlockFigures, WorkRamDecompressorRows) {
  check("work-RAM decompressor rows", kDecompressRows, derive(listing::resources_decompress::kListing, kDecompressRows));
}

// ---- system variables
constexpr Described kBootSystemVars[] = {
    {0xA15B, 0, 210, 1082, 816},
};
TEST(BlockFigures, BootSystemVars) { check("system variables", kBootSystemVars, derive(listing::boot_system_vars::kListing, kBootSystemVars)); }

// ---- VRAM clear
constexpr Described kBootVramClear[] = {
    {0xB5FD, 0, 17, 108, 84}, {0xB609, 0, 5, 24, 18}, {0xB60C, 0, 2, 14, 12}, {0xB60D, 0, 2, 16, 12},
    {0xB60F, 0, 10, 46, 42},
};
// $B60C and $B60D both take 2 cycles but differ in SlowROM: one byte and an internal cycle make 14
// clocks, two bytes make 16. In FastROM both make 12.
TEST(BlockFigures, BootVramClear) { check("VRAM clear", kBootVramClear, derive(listing::boot_vram_clear::kListing, kBootVramClear)); }

// ---- boot logo
constexpr Described kBootLogo[] = {
    {0xB07D, 0, 9, 52, 42}, {0xB082, 0, 6, 30, 24}, {0xB085, 0, 8, 38, 30}, {0xB089, 0, 31, 198, 150},
    {0xB0A1, 0, 13, 78, 60}, {0xB0AA, 0, 13, 78, 60}, {0xB0B3, 0, 18, 110, 84}, {0xB0C0, 0, 3, 24, 18},
    {0xB0C3, 0, 6, 30, 24}, {0xB0C6, 0, 4, 30, 24}, {0xB0C9, 0, 6, 30, 24}, {0xB0CC, 0, 6, 26, 24},
};
TEST(BlockFigures, BootLogo) { check("boot logo", kBootLogo, derive(listing::boot_logo::kListing, kBootLogo)); }

// ---- legal notice
constexpr Described kBootLegalScreen[] = {
    {0xF549, 0, 13, 88, 66}, {0xF554, 0, 6, 46, 36}, {0xF559, 0, 21, 132, 102}, {0xF568, 0, 10, 70, 54},
    {0xF570, 0, 41, 262, 198}, {0xF590, 0, 13, 78, 60}, {0xF599, 0, 13, 78, 60}, {0xF5A2, 0, 12, 70, 54},
    {0xF5AA, 0, 10, 64, 48}, {0xF5B2, 0, 14, 58, 48}, {0xF5B7, 0, 6, 30, 24}, {0xF5BA, 0, 25, 124, 102},
    {0xF5C5, 0, 9, 68, 54}, {0xF5CC, 0, 10, 60, 48}, {0xF5D2, 0, 17, 118, 90}, {0xF5E0, 0, 5, 40, 30},
    {0xF5E5, 0, 12, 86, 66}, {0xF5EF, 0, 13, 78, 60}, {0xF5F8, 0, 5, 20, 18}, {0xF5F9, 0, 7, 52, 42},
    {0xF5FE, 0, 6, 30, 24}, {0xF601, 0, 6, 26, 24},
};
TEST(BlockFigures, BootLegalScreen) { check("legal notice", kBootLegalScreen, derive(listing::boot_legal_screen::kListing, kBootLegalScreen)); }

// ---- save-RAM check
constexpr Described kSaveValidation[] = {
    {0x8C4E, 0, 16, 90, 72}, {0x8C57, 0, 17, 102, 78}, {0x8C63, 0, 14, 80, 60}, {0x8C6D, 0, 8, 58, 48},
    {0x8C72, 0, 10, 46, 42}, {0x8CC6, 0, 10, 46, 42},
};
// Shares its listing with the rebuild's table further down, whose rows fill the gap between $8C72
// and $8CC6.
TEST(BlockFigures, SaveValidation) { check("save-RAM check", kSaveValidation, derive(listing::save_validation::kListing, kSaveValidation)); }

// ---- save-wipe screen
constexpr Described kSaveWipeScreen[] = {
    {0xAA0C, 0, 9, 52, 42}, {0xAA11, 0, 6, 30, 24}, {0xAA14, 0, 10, 54, 42}, {0xAA1A, 0, 9, 54, 42},
    {0xAA20, 0, 6, 30, 24}, {0xAA23, 0, 6, 30, 24}, {0xAA26, 0, 6, 30, 24}, {0xAA29, 0, 9, 52, 42},
    {0xAA2E, 0, 6, 30, 24}, {0xAA31, 0, 12, 78, 60}, {0xAA3A, 0, 9, 56, 42}, {0xAA41, 0, 9, 56, 42},
    {0xAA48, 0, 9, 56, 42}, {0xAA4F, 0, 3, 22, 18}, {0xAA51, 0, 13, 76, 60}, {0xAA59, 0, 9, 54, 42},
    {0xAA5F, 0, 14, 62, 48}, {0xAA66, 0, 6, 30, 24}, {0xAA69, 0, 6, 30, 24}, {0xAA6C, 0, 6, 30, 24},
    {0xAA6F, 0, 6, 30, 24}, {0xAA72, 0, 6, 26, 24}, {0xAAC5, 0, 13, 76, 60}, {0xAACD, 0, 9, 54, 42},
    {0xAAD3, 0, 14, 62, 48}, {0xAADA, 0, 6, 30, 24}, {0xAADD, 0, 6, 30, 24}, {0xAAE0, 0, 6, 30, 24},
    {0xAAE3, 0, 6, 26, 24},
};
TEST(BlockFigures, SaveWipeScreen) { check("save-wipe screen", kSaveWipeScreen, derive(listing::save_wipe_screen::kListing, kSaveWipeScreen)); }

// ---- stunt record tables
constexpr Described kSaveHighScores[] = {
    {0x8CCB, 0, 15, 82, 66}, {0x8CD3, 0, 12, 64, 48}, {0x8CDB, 0, 2, 16, 12}, {0x8CDD, 0, 86, 494, 384},
    {0x8D14, 0, 8, 48, 36}, {0x8D1A, 0, 2, 16, 12}, {0x8D1C, 0, 64, 366, 288}, {0x8D43, 0, 8, 48, 36},
    {0x8D49, 0, 2, 16, 12}, {0x8D4B, 0, 35, 200, 162}, {0x8D5E, 0, 8, 38, 30}, {0x8D62, 0, 11, 46, 42},
    {0x8D64, 0, 11, 46, 42},
};
TEST(BlockFigures, SaveHighScores) { check("stunt record tables", kSaveHighScores, derive(listing::save_high_scores::kListing, kSaveHighScores)); }

// ---- the save RAM's rebuild, as Sram_ValidateOrInit carries it ($8C74)
constexpr Described kSaveRebuild[] = {
    {0x8C74, 0, 8, 38, 30},  {0x8C78, 0, 24, 102, 78}, {0x8C84, 0, 8, 38, 30}, {0x8C88, 0, 8, 38, 30},
    {0x8C8C, 0, 8, 38, 30},  {0x8C90, 0, 8, 38, 30},   {0x8C94, 0, 8, 38, 30}, {0x8C98, 0, 8, 38, 30},
    {0x8C9C, 0, 8, 38, 30},  {0x8CA0, 0, 22, 116, 90}, {0x8CAD, 0, 22, 116, 90}, {0x8CBA, 0, 8, 38, 30},
    {0x8CBE, 0, 8, 38, 30},  {0x8CC2, 0, 8, 38, 30},
};
// The repeated 8, 38, 30 rows are four bytes and one internal cycle each: 32 + 6 and 24 + 6.
TEST(BlockFigures, SaveRebuild) {
  check("save rebuild", kSaveRebuild, derive(listing::save_validation::kListing, kSaveRebuild));
}

// ---- interrupt entries and NMI exit
constexpr Described kInterrupts[] = {
    {0x8588, 0, 50, 232, 192}, {0x85A5, 0, 6, 44, 36}, {0x85A9, 0, 8, 56, 42}, {0x85B0, 0, 41, 246, 186},
    {0x85CE, 0, 8, 38, 30}, {0x85D2, 0, 66, 418, 318}, {0x8604, 0, 2, 16, 12}, {0x8606, 0, 12, 80, 60},
    {0xB0E1, 0, 34, 142, 126},
};
// $B0E1 is mostly internal work: 8 bytes and 13 internal cycles give 64 + 78 = 142 and 48 + 78 =
// 126.
TEST(BlockFigures, Interrupts) { check("interrupt entries and NMI exit", kInterrupts, derive(listing::interrupts_nmi::kListing, kInterrupts)); }

// ---- race NMI handler
constexpr Described kRaceNmi[] = {
    {0x8610, 0, 6, 44, 36}, {0x8614, 0, 8, 56, 42}, {0x861B, 0, 41, 264, 198}, {0x863C, 0, 5, 38, 30},
    {0x8640, 0, 2, 16, 12}, {0x8642, 0, 14, 94, 72}, {0x864D, 0, 8, 56, 42}, {0x8654, 0, 4, 32, 24},
    {0x8658, 0, 3, 24, 18}, {0x865B, 0, 11, 60, 48}, {0x8661, 0, 6, 46, 36}, {0x8666, 0, 8, 38, 30},
    {0x866A, 0, 8, 38, 30}, {0x866E, 0, 90, 516, 390}, {0x86AD, 0, 104, 634, 480}, {0x86FA, 0, 8, 56, 42},
    {0x8701, 0, 5, 40, 30}, {0x8706, 0, 17, 120, 90}, {0x8715, 0, 24, 160, 120}, {0x8729, 0, 7, 48, 36},
    {0x872F, 0, 6, 46, 36}, {0x8734, 0, 3, 24, 18}, {0x8737, 0, 44, 278, 210}, {0x8759, 0, 33, 216, 162},
    {0x8774, 0, 12, 80, 60}, {0x877E, 0, 18, 120, 90}, {0x878D, 0, 8, 56, 42}, {0x8794, 0, 5, 38, 30},
    {0x8798, 0, 14, 96, 72}, {0x87A4, 0, 7, 40, 30}, {0x87A9, 0, 63, 406, 306}, {0x87DB, 0, 4, 24, 18},
    {0x87DE, 0, 14, 78, 60}, {0x87E7, 0, 44, 276, 210}, {0x8808, 0, 8, 38, 30}, {0x880C, 0, 3, 22, 18},
    {0x880E, 0, 8, 38, 30}, {0x8812, 0, 6, 44, 36}, {0x8816, 0, 6, 40, 30}, {0x881B, 0, 8, 38, 30},
    {0x881F, 0, 6, 40, 30}, {0x8824, 0, 29, 188, 150}, {0x8837, 0, 6, 40, 30}, {0x883C, 0, 10, 70, 54},
    {0x8844, 0, 2, 16, 12}, {0x8846, 0, 18, 120, 90},
};
// $86AD runs 77 bytes, up to the row at $86FA, with 3 internal cycles: 616 + 18 = 634 and 462 + 18
// = 480.
TEST(BlockFigures, RaceNmi) { check("race NMI handler", kRaceNmi, derive(listing::interrupts_race_nmi::kListing, kRaceNmi)); }

// ---- power-on path and main loop
constexpr Described kBootReset[] = {
    {0x8858, 0, 3, 24, 18}, {0x91D1, 0, 16, 118, 96}, {0x91DC, 0, 30, 172, 138}, {0x91ED, 0, 338, 2064, 1548},
    {0x92EF, 0, 4, 24, 18}, {0x92F2, 0, 5, 40, 30}, {0x92F7, 0, 10, 64, 48}, {0x92FF, 0, 2, 14, 12},
    {0x9300, 0, 2, 16, 12}, {0x9302, 0, 15, 96, 72}, {0x885B, 0, 6, 30, 24}, {0x885E, 0, 6, 30, 24},
    {0x8861, 0, 6, 30, 24}, {0x8864, 0, 6, 30, 24}, {0x8867, 0, 6, 30, 24}, {0x886A, 0, 6, 30, 24},
    {0x886D, 0, 0, 0, 0}, {0x8871, 0, 6, 30, 24}, {0x8874, 0, 8, 38, 30}, {0x8878, 0, 6, 30, 24},
    {0x887B, 0, 6, 30, 24}, {0x887E, 0, 6, 30, 24}, {0x8881, 0, 6, 30, 24}, {0x8884, 0, 16, 104, 78},
    {0x8891, 0, 13, 78, 60}, {0x889A, 0, 6, 30, 24}, {0x889D, 0, 31, 160, 126}, {0x88AE, 0, 6, 44, 36},
};
// The one table checked with overrides. Its $886D row is all zeros, while an instruction must
// exist there for the search to end and its fetch costs clocks, so the row can pass only through
// an override that also gives zeros.
TEST(BlockFigures, BootReset) { check("power-on path and main loop", kBootReset, derive(listing::boot_reset::kListing, kBootReset),
                                                      kBootResetOverrides); }

// ---- race frame wait and PPU memory clears (the VRAM loop's block ends at $D50C)
constexpr Described kFrameWait[] = {
    {0xD4E5, 0, 6, 30, 24},  {0xD4E8, 0, 6, 20, 18},   {0xD4E9, 0, 9, 52, 42},  {0xD4EE, 0, 5, 32, 24},
    {0xD4F2, 0, 13, 62, 54}, {0xD4F6, 0, 6, 30, 24},   {0xD4F9, 0, 6, 20, 18},  {0xD4FA, 0, 17, 108, 84},
    {0xD506, 0xD50C, 9, 54, 42}, {0xD50C, 0, 10, 46, 42}, {0xD50E, 0, 6, 30, 24}, {0xD511, 0, 6, 20, 18},
    {0xD512, 0, 17, 108, 84}, {0xD51E, 0, 9, 54, 42},  {0xD524, 0, 10, 46, 42},
};
// With its end given, $D506 covers 6 bytes and 1 internal cycle, 48 + 6 = 54. The loop at $D51E
// reaches the same figures with its end left to the labels.
TEST(BlockFigures, RaceFrameWait) { check("race frame wait and clears", kFrameWait, derive(listing::video_frame_wait::kListing, kFrameWait)); }

// ---- race colour cycling
constexpr Described kColorCycle[] = {
    {0xD3CC, 0, 6, 30, 24}, {0xD3CF, 0, 6, 20, 18},        {0xD3D0, 0, 9, 62, 48},
    {0xD3D7, 0, 3, 24, 18}, {0xD3DA, 0, 342, 2146, 1614}, {0xD4E4, 0, 6, 26, 24},
};
TEST(BlockFigures, RaceColorCycle) { check("race colour cycling", kColorCycle, derive(listing::video_color_cycle::kListing, kColorCycle)); }

// ---- race video set-up and sprite table
constexpr Described kRaceSetup[] = {
    {0xD731, 0, 6, 30, 24},   {0xD734, 0, 6, 20, 18},   {0xD735, 0, 71, 426, 324}, {0xD768, 0, 8, 38, 30},
    {0xD76C, 0, 6, 26, 24},   {0xD76D, 0, 15, 100, 78}, {0xD778, 0, 25, 156, 126}, {0xD787, 0, 7, 54, 42},
    {0xD78D, 0, 9, 60, 48},   {0xD793, 0, 83, 544, 408}, {0xD7D7, 0, 11, 80, 60},  {0xD7E1, 0, 2, 16, 12},
    {0xD7E3, 0, 9, 62, 48},   {0xD7EA, 0, 6, 40, 30},   {0xD7EF, 0, 9, 48, 42},
};
// $D793 has no internal cycles left in its clocks: 68 bytes give exactly 544 and 408, the least
// the rule allows for that length.
TEST(BlockFigures, RaceVideoSetup) { check("race video set-up", kRaceSetup, derive(listing::video_race_setup::kListing, kRaceSetup)); }

// ---- race HDMA set-up
constexpr Described kRaceHdma[] = {
    {0xD526, 0, 6, 30, 24},   {0xD529, 0, 6, 20, 18},   {0xD56A, 0, 210, 1384, 1044}, {0xD614, 0, 8, 54, 42},
    {0xD61A, 0, 5, 32, 24},   {0xD61E, 0, 206, 1378, 1038}, {0xD6C8, 0, 15, 94, 72},  {0xD6D3, 0, 17, 112, 84},
    {0xD6E1, 0, 107, 664, 504},
};
TEST(BlockFigures, RaceHdma) { check("race HDMA set-up", kRaceHdma, derive(listing::video_race_hdma::kListing, kRaceHdma)); }

// ---- NMI-time sprite transfers
constexpr Described kSpriteTransfers[] = {
    {0xD2D4, 0, 6, 30, 24}, {0xD2D7, 0, 6, 20, 18}, {0xD2D8, 0, 170, 1026, 780},
    {0xD353, 0, 6, 30, 24}, {0xD356, 0, 6, 20, 18}, {0xD357, 0, 53, 318, 246},
};
TEST(BlockFigures, RaceSpriteTransfers) {
  check("race sprite transfers", kSpriteTransfers, derive(listing::video_sprite_transfers::kListing, kSpriteTransfers));
}

// ---- NMI-time VRAM transfer slots (slot 7 down to slot 0: check, transfer)
constexpr Described kVramSlots[] = {
    {0xD197, 0, 6, 30, 24}, {0xD19A, 0, 6, 20, 18}, {0xD19B, 0, 35, 228, 174}, {0xD1B6, 0, 3, 24, 18},
    {0xD1B9, 0, 6, 40, 30}, {0xD1BE, 0, 45, 240, 180},
    {0xD1DC, 0, 6, 40, 30}, {0xD1E1, 0, 45, 240, 180},
    {0xD1FF, 0, 6, 40, 30}, {0xD204, 0, 45, 240, 180},
    {0xD222, 0, 6, 40, 30}, {0xD227, 0, 45, 240, 180},
    {0xD245, 0, 6, 40, 30}, {0xD24A, 0, 45, 240, 180},
    {0xD268, 0, 6, 40, 30}, {0xD26D, 0, 45, 240, 180},
    {0xD28B, 0, 6, 40, 30}, {0xD290, 0, 45, 240, 180},
    {0xD2AE, 0, 6, 40, 30}, {0xD2B3, 0, 45, 240, 180},
    {0xD2D1, 0, 9, 48, 42},
};
// Each check is 5 bytes and each transfer 30, with no internal cycles, so the pairs lie $23 apart:
// eight of them lead from $D1B9 to the last row at $D2D1.
TEST(BlockFigures, RaceVramSlots) { check("race VRAM slots", kVramSlots, derive(listing::video_vram_slots::kListing, kVramSlots)); }

}  // namespace
