// The track records cartridge (see records_cartridge.h).
#include "tests/game/records_cartridge.h"

#include "game/league/league_progress_listing.h"
#include "game/math/division_listing.h"
#include "game/memory_map.h"
#include "game/records/tour_tables_listing.h"
#include "game/records/track_records_listing.h"
#include "game/save/number_text_listing.h"
#include "game/save/string_copy_listing.h"
#include "game/screen/menu_palettes_listing.h"
#include "game/screen/uploads_listing.h"
#include "game/screen/wipes_listing.h"
#include "game/text/copy_helpers_listing.h"
#include "snes/snes.h"

using namespace records_cart;

namespace {

// The logs lie in the upper work RAM, out of every routine's way.
constexpr uint32_t kTextLogCount = 0x7E3FFE, kTextLog = 0x7E4000;
// Each log has its length in bytes in the word just below it, which is also the offset of the next
// free entry.
constexpr uint32_t kBadgeCount = 0x7E4FFE, kBadgeLog = 0x7E5000;
constexpr uint32_t kEventCount = 0x7E5FFE, kEventLog = 0x7E6000;

// Logs the string's address from X, then draws the string into the tilemap at $7E0200. $FF ends
// it, and $FE is followed by a column and a row. Other bytes are tile numbers combined with the
// attributes in $B0. Column 3 of row 2 lands at (2 x 32 + 3) x 2 = 134. The position stays in
// $1DF0 and $1DF1, so a string without $FE continues where the last one stopped. A, X and Y are
// restored, and A is 8 bits wide on return.
const char* const kDrawText = R"(
        php
        rep #$30
        phx
        phy
        pha
        txa
        pha
        lda $7E3FFE
        tax
        pla
        sta $7E4000,x
        inx
        inx
        txa
        sta $7E3FFE
        lda $05,s
        tax
        sep #$20
loop:   lda $0000,x
        cmp #$FF
        beq done
        cmp #$FE
        bne char
        lda $0001,x
        sta $1DF0
        lda $0002,x
        sta $1DF1
        inx
        inx
        inx
        bra loop
char:   rep #$20
        and #$00FF
        ora $B0
        pha
        lda $1DF1
        and #$001F
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $1DF2
        lda $1DF0
        and #$001F
        clc
        adc $1DF2
        asl a
        phx
        tax
        lda $03,s
        sta $7E0200,x
        plx
        pla
        sep #$20
        inc $1DF0
        inx
        bra loop
done:   rep #$30
        pla
        ply
        plx
        plp
        sep #$20
        rts
)";

// Appends A and X as two words, four bytes a call. It switches to 16 bits before saving them, so
// the log also gets the high byte of A that an 8-bit caller does not see. Registers and flags come
// back unchanged.
const char* const kTierBadge = R"(
        php
        rep #$30
        pha
        phx
        lda $7E4FFE
        tax
        lda $03,s
        sta $7E5000,x
        lda $01,s
        sta $7E5002,x
        txa
        clc
        adc #$0004
        sta $7E4FFE
        plx
        pla
        plp
        rtl
)";

// One event byte, then the bytes of `extra` (long addresses), each into the
// event log.
std::string event_stand_in(char mark, const std::vector<uint32_t>& extra, const std::string& then) {
  char buf[64];
  // X stays 16 bits wide as the log offset while A drops to 8 bits for the byte stores.
  std::string s = "php\n rep #$30\n pha\n phx\n lda $7E5FFE\n tax\n sep #$20\n";
  std::snprintf(buf, sizeof buf, " lda #$%02X\n sta $7E6000,x\n inx\n", uint8_t(mark));
  s += buf;
  for (uint32_t a : extra) {
    // Six hex digits make this a long address, so the byte read does not depend on the data bank.
    std::snprintf(buf, sizeof buf, " lda $%06X\n sta $7E6000,x\n inx\n", a);
    s += buf;
  }
  // A must be 16 bits again here, both to store the whole offset and to pull the two bytes that
  // pha saved.
  s += " rep #$20\n txa\n sta $7E5FFE\n plx\n pla\n plp\n" + then;
  return s;
}

}  // namespace

void RecordsTest::SetUp() {
  FrontMenuTest::SetUp();
  lay(false);
}

void RecordsTest::lay(bool tour_tables_stand_in) {
  // Over the menu cartridge's stand-ins: the records screens run the game's
  // own uploads, palettes, wipes and text helpers, and their own families.
  for (const KitListing* l :
       {&listing::screen_uploads::kListing, &listing::screen_menu_palettes::kListing,
        &listing::screen_wipes::kListing, &listing::math_division::kListing, &listing::text_copy_helpers::kListing,
        &listing::save_number_text::kListing, &listing::save_string_copy::kListing,
        &listing::league_league_progress::kListing, &listing::records_track_records::kListing,
        &listing::records_tour_tables::kListing})
    code(*l);
  Asm816Options a8i16{false, true, true};
  code(0x00C3AB, kDrawText, a8i16);
  code(0x838D8F, kTierBadge, a8i16);
  // Oam_HideRowSprites: 'H', the SaveFlags low byte and sprites 112-115's high byte.
  code(0x00D40F, event_stand_in('H', {0x770742, 0x7E0C1C}, "rts\n"), a8i16);
  code(0x00A81C, "jsr $FAC9\n jsr $9318\n" + event_stand_in('A', {}, "rts\n"), a8i16);
  code(0x00A849,
       "jsr $FAC9\n jsr $9318\n lda #$57\n ldx #$0000\n jsl $82B180\n jsr $FAC9\n jsr $9318\n lda #$66\n"
       " ldx #$0040\n jsl $82B180\n rts\n",
       a8i16);
  // Sets the work RAM words and the byte at $8F, then logs 'T' with the bytes at $5D and $5E.
  if (tour_tables_stand_in)
    code(0x00EB60,
         "php\n rep #$30\n lda #$01E7\n sta $00\n lda #$0600\n sta $0C62\n sep #$20\n stz $8F\n plp\n" +
             event_stand_in('T', {0x7E005D, 0x7E005E}, "rts\n"),
         a8i16);
  boot();
  menu_state();
}

void RecordsTest::prepare_menu() {
  menu_state();
  at_master(100 * kSnesClocksPerLine + 100);
  cpu().S = kStack;
  poke(0x0199, {0x54, 0x00, 0x00, 0x6B});  // the work-RAM block move: MVN, RTL
  // Clearing the lengths is enough to empty the logs, as the readers stop there. The mask turns a
  // $7E address into an index into work RAM.
  g_ram[kTextLogCount & 0x1FFFF] = g_ram[(kTextLogCount & 0x1FFFF) + 1] = 0;
  g_ram[kBadgeCount & 0x1FFFF] = g_ram[(kBadgeCount & 0x1FFFF) + 1] = 0;
  g_ram[kEventCount & 0x1FFFF] = g_ram[(kEventCount & 0x1FFFF) + 1] = 0;
}

// Lays out what a routine finds when it pulls its caller's bytes and then returns. The stack
// pointer is raised before each pull, so bytes[0] at kStack + 1 comes off first. The return
// address follows, low byte first and one less than kSentinel because RTS adds 1.
void RecordsTest::stack_below_top(const std::vector<uint8_t>& bytes) {
  cpu().S = kStack;
  uint32_t a = kStack + 1u;
  for (uint8_t b : bytes) g_ram[a++] = b;
  const uint16_t ret = uint16_t(kSentinel - 1);
  g_ram[a++] = uint8_t(ret);
  g_ram[a++] = uint8_t(ret >> 8);
}

// Save RAM is reached in words at even addresses, so the other half is read and written back.
// Storing 0x12 at 0x0743 turns the word 0x34AB at 0x0742 into 0x12AB.
void RecordsTest::sram8(uint32_t address, uint8_t value) {
  const uint32_t even = address & ~1u;
  uint16_t w = sram16(even);
  w = address & 1 ? uint16_t((w & 0x00FF) | value << 8) : uint16_t((w & 0xFF00) | value);
  sram16(even, w);
}

uint8_t RecordsTest::sram8(uint32_t address) {
  const uint16_t w = sram16(address & ~1u);
  return uint8_t(address & 1 ? w >> 8 : w);
}

// String addresses in the order they were drawn; the length counts bytes, hence the step of 2.
std::vector<uint16_t> RecordsTest::text_log() const {
  std::vector<uint16_t> v;
  for (uint32_t i = 0; i < wram16(kTextLogCount & 0x1FFFF); i += 2) v.push_back(wram16((kTextLog & 0x1FFFF) + i));
  return v;
}

std::vector<RecordsTest::Badge> RecordsTest::badges() const {
  std::vector<Badge> v;
  // Four bytes an entry, A first and then X, as kTierBadge stores them.
  for (uint32_t i = 0; i < wram16(kBadgeCount & 0x1FFFF); i += 4)
    v.push_back({wram16((kBadgeLog & 0x1FFFF) + i), wram16((kBadgeLog & 0x1FFFF) + i + 2)});
  return v;
}

std::vector<uint8_t> RecordsTest::event_bytes() const {
  std::vector<uint8_t> v;
  for (uint32_t i = 0; i < wram16(kEventCount & 0x1FFFF); i++) v.push_back(g_ram[(kEventLog & 0x1FFFF) + i]);
  return v;
}

std::string RecordsTest::events() const {
  // 'H' and 'T' carry two bytes each.
  std::string s;
  const std::vector<uint8_t> b = event_bytes();
  for (size_t i = 0; i < b.size(); i++) {
    s += char(b[i]);
    // Skips the two data bytes, which could otherwise pass for marks: 'H', 0x41, 0x05, 'A' must
    // read as "HA", not "HA" followed by more.
    if (b[i] == 'H' || b[i] == 'T') i += 2;
  }
  return s;
}

// Reads a tilemap word with the same 32-column layout that kDrawText writes. Nothing is
// range-checked, so column 32 is column 0 of the next row.
uint16_t RecordsTest::cell(int column, int row) const {
  return wram16(TilemapBuffer + 2 * uint32_t(32 * row + column));
}
