// The front menus' cartridge (see front_menu_cartridge.h).
#include "tests/game/front_menu_cartridge.h"

#include <algorithm>

#include "game/input/pad_predicates_listing.h"
#include "game/input/pad_switches_listing.h"
#include "game/input/sound_cues_listing.h"
#include "game/menu/list_menus_listing.h"
#include "game/menu/main_menu_listing.h"
#include "game/menu/main_menu_panel_listing.h"
#include "game/menu/options_menu_listing.h"
#include "game/menu/profile_grid_listing.h"
#include "game/menu/tour_icons_listing.h"
#include "game/sound/command_ring_listing.h"
#include "game/memory_map.h"
#include "runtime/cpu_state.h"
#include "snes/joypad.h"
#include "snes/snes.h"

using namespace front_cart;

namespace {

// The pad script: entry i is latched by pass i. Oam_Upload runs inside each
// pass's pad latch after the frame's automatic read and before JOY1 and
// JOY2 are read: the words set there, as the automatic read's results
// (the multitap's path, which answers from them), are the ones the latch
// reads - any 16-bit word, the identification bits too. A pass counts once
// however often a yield and its resume run the upload's first instruction.
std::vector<uint16_t> s_pad1, s_pad2;
int s_uploads;
uint64_t s_last_frame;
void next_pass(CpuState* cpu, uint32_t) {
  const uint64_t frame = cpu->master_cycles / kSnesClocksPerFrame;
  if (s_uploads && frame == s_last_frame) return;
  s_last_frame = frame;
  const size_t i = size_t(s_uploads++);
  if (s_pad1.empty()) return;  // no script: the machine's own pads
  g_jp.auto_read[0] = s_pad1[std::min(i, s_pad1.size() - 1)];
  g_jp.auto_read[1] = s_pad2[std::min(i, s_pad2.size() - 1)];
  g_jp.auto_read_valid = 1;
}

}  // namespace

void FrontMenuTest::SetUp() {
  s_pad1.clear();
  s_pad2.clear();
  joypad_set_multitap(0, false);
  stand_in_slides_ = false;
  MenuTest::SetUp();
  // Over the menu cartridge's stand-ins: the front menus run the game's own
  // sound cues, command ring and pad code.
  for (const KitListing* l : {&listing::menu_list_menus::kListing, &listing::menu_main_menu_panel::kListing, &listing::menu_main_menu::kListing, &listing::menu_options_menu::kListing, &listing::menu_profile_grid::kListing, &listing::menu_tour_icons::kListing, &listing::input_pad_predicates::kListing,
                              &listing::input_sound_cues::kListing, &listing::sound_command_ring::kListing,
                              &listing::input_pad_switches::kListing})
    code(*l);
  Asm816Options a8i16{false, true, true};
  // The sender stays the menu cartridge's counting stand-in.
  code(0x828035, "php\n rep #$20\n lda $7E1F00\n inc a\n sta $7E1F00\n plp\n rtl\n", a8i16);
  // Text_ClearBuffer: TilemapBuffer blank, TilemapVramAddr = $0200.
  code(0x00D1E9,
       "php\n rep #$30\n lda #$0200\n sta $5A\n lda #$004C\n ldx #$07FE\n fill: sta $0200,x\n dex\n dex\n bpl fill\n"
       " plp\n rts\n",
       a8i16);
  // Gfx_UploadOverlayTilesB: counted.
  code(0x00A868, "php\n rep #$20\n lda $1DF8\n inc a\n sta $1DF8\n plp\n rts\n", a8i16);
  on_instruction(0x009318, next_pass);
  on_instruction(0x809318, next_pass);
  boot();
  menu_state();
}

void FrontMenuTest::passes(const std::vector<uint16_t>& pad1, const std::vector<uint16_t>& pad2) {
  s_pad1 = pad1.empty() ? std::vector<uint16_t>{0} : pad1;
  s_pad2 = pad2.empty() ? std::vector<uint16_t>{0} : pad2;
  s_uploads = 0;
  joypad_set_multitap(0, true);
}

namespace {
std::map<uint16_t, uint64_t> s_first_reached;
void note_label(CpuState* cpu, uint32_t pc24) { s_first_reached.try_emplace(uint16_t(pc24), cpu->master_cycles); }
}  // namespace

std::vector<uint16_t> FrontMenuTest::yield_at_every_block(const Call& call, const KitListing& listing,
                                                          const std::function<void()>& setup,
                                                          const std::function<bool(uint16_t)>& only) {
  for (uint32_t i = 0; i < listing.label_count; i++) on_instruction(listing.labels[i].addr24 | (call.entry24 & 0x800000), note_label);
  setup();
  s_first_reached.clear();
  run({call.entry24, nullptr, call.frame, 0, call.resume_point});
  const std::map<uint16_t, uint64_t> reached = s_first_reached;
  setup();
  run(call);
  const GuestState whole = capture();
  std::vector<uint16_t> yielded;
  for (const auto& [label, master] : reached) {
    if (only && !only(label)) continue;
    SCOPED_TRACE(testing::Message() << "deadline at $" << std::hex << label);
    // A native block starts at the clock its first instruction has in the
    // interpreter, and the frame waits' HVBJOY polls leave their loops at
    // the same poll in both: the deadline there yields at the label.
    setup();
    const GuestResult first = run({call.entry24, call.native, call.frame, master, call.resume_point});
    if (!first.yielded || uint16_t(first.resume_pc) != label) {
      ADD_FAILURE() << "yielded " << first.yielded << " at $" << std::hex << first.resume_pc;
      continue;
    }
    yielded.push_back(label);
    const GuestResult rest = resume();
    EXPECT_FALSE(rest.yielded);
    EXPECT_EQ(differs(capture(), whole), "");
  }
  return yielded;
}

int FrontMenuTest::pad_latches() const { return s_uploads; }

std::vector<uint16_t> FrontMenuTest::sounds() const {
  // Nothing is sent: the ring holds every word queued since the boot.
  std::vector<uint16_t> v;
  const uint32_t ring = SoundQueue & 0xFFFF;
  for (uint32_t i = wram16(ring); i != wram16(ring + 2); i = (i + 1) & 15)
    v.push_back(uint16_t(g_ram[ring + 0x16 + i] << 8 | g_ram[ring + 6 + i]));
  return v;
}

int FrontMenuTest::cursor_sounds() const {
  int n = 0;
  for (uint16_t w : sounds()) n += w == kCursorSound;
  return n;
}

