// The program module "main": its registration, the dispatch table built
// from the routine families' entry lists, the flag dispatchers, calls
// through the table, and the game's GameInfo record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "game/game_rtl.h"
#include "game/module.h"
#include "game/families.h"
#include "runtime/interp_bridge.h"
#include "runtime/cpu_state.h"
#include "runtime/program_module.h"
#include "runtime/snapshot.h"
#include "tests/support/every_listing.h"
#include "tests/support/game_fixture.h"

namespace {

bool is_hex64(const char* s) {
  if (!s || std::strlen(s) != 64) return false;
  for (const char* p = s; *p; p++)
    if (!std::isxdigit(uint8_t(*p)) || std::isupper(uint8_t(*p))) return false;
  return true;
}

TEST(ProgramModule, MainIsRegisteredBeforeMainWithTheGamesTable) {
  const ProgramModule* m = snes_program_module_find("main");
  ASSERT_EQ(m, &g_program_module);
  EXPECT_EQ(m->dispatch_table, g_dispatch_table);
  EXPECT_EQ(m->dispatch_count, g_dispatch_table_count);
  EXPECT_EQ(m->guards, g_ram_routine_guards);
  EXPECT_EQ(m->guard_count, 1u);
  EXPECT_EQ(g_ram_routine_guards[0].address, 0xFFFFFFFFu);
  EXPECT_EQ(m->rom_size, 0x200000u);
  EXPECT_TRUE(is_hex64(m->program_digest));
  EXPECT_TRUE(is_hex64(m->build_digest));
  EXPECT_STRNE(m->program_digest, m->build_digest);

  // Registered again after the registry was emptied; a second "main" is refused.
  snes_program_module_reset_registry();
  EXPECT_EQ(snes_program_module_register_generated(), 1);
  EXPECT_EQ(snes_program_module_register_generated(), 0);
  EXPECT_EQ(snes_program_module_find("main"), &g_program_module);
  EXPECT_EQ(snes_program_module_count(), 1u);
}

TEST(ProgramModule, TheTableHoldsEveryFamilysEntriesOnceInAddressOrder) {
  uint32_t entries = 0;
  for (const GameFamily& f : kGameFamilies) {
    for (uint32_t i = 0; i < f.count; i++) {
      const GameEntry& e = f.entries[i];
      SCOPED_TRACE(testing::Message() << f.name << " $" << std::hex << e.pc24);
      const DispatchEntry* row = cpu_dispatch_find_row(e.pc24);
      ASSERT_NE(row, nullptr);
      for (int v = 0; v < 4; v++) EXPECT_EQ(row->variant[v], e.variants->fn[v]);
      EXPECT_EQ(row->inline_arg_bytes, 0);
      entries++;
    }
  }
  EXPECT_EQ(g_dispatch_table_count, entries);
  for (uint32_t i = 1; i < g_dispatch_table_count; i++)
    EXPECT_LT(g_dispatch_table[i - 1].pc24, g_dispatch_table[i].pc24) << i;
  // The first row is the work-RAM block move, under every m/x.
  EXPECT_EQ(g_dispatch_table[0].pc24, 0x000199u);
  for (int v = 0; v < 4; v++) EXPECT_NE(g_dispatch_table[0].variant[v], nullptr);
}

class DispatchTest : public GameTest {};

// Each entry offers exactly its variants; a FastROM address without a row
// of its own uses its bank $00 twin (and a bank $00 address its bank $80
// twin) while the cartridge maps both to the same bytes.
TEST_F(DispatchTest, LookupsOfferExactlyTheVariantsOfEachEntry) {
  boot();
  for (const GameFamily& f : kGameFamilies) {
    for (uint32_t i = 0; i < f.count; i++) {
      const GameEntry& e = f.entries[i];
      for (int v = 0; v < 4; v++) {
        cpu().m = uint8_t(v >> 1);
        cpu().x = uint8_t(v & 1);
        EXPECT_EQ(cpu_dispatch_has_entry(&cpu(), e.pc24), e.variants->fn[v] != nullptr)
            << f.name << " $" << std::hex << e.pc24 << " variant " << v;
      }
    }
  }
  cpu().m = 1;
  cpu().x = 0;
  EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), 0x809871));   // Video_FadeIn_9871 through the mirror
  EXPECT_FALSE(cpu_dispatch_has_entry(&cpu(), 0x009874));  // a block without an entry
  cpu().m = 0;
  EXPECT_TRUE(cpu_dispatch_has_entry(&cpu(), 0x0096FD));  // the long stub's bank $80 row
}

// A flag dispatcher runs the variant for the live m/x, or the interpreter
// from its entry when there is none.
TEST_F(DispatchTest, DispatchersFallBackToTheInterpreterForOtherWidths) {
  struct Dispatcher {
    RecompFunc fn;
    uint32_t entry24;
    bool m8, x8;  // a combination without a variant
    uint8_t frame;
  };
  const Dispatcher dispatchers[] = {
      {Video_FadeIn, 0x009869, false, false, 2},           {Video_FadeIn_FastRom, 0x809869, true, true, 2},
      {Video_FadeIn_9871, 0x009871, false, true, 2},       {Video_FadeOut, 0x009885, false, false, 2},
      {Video_FadeOut_FastRom, 0x809885, false, false, 2},  {Video_FadeOut_988F, 0x00988F, true, true, 2},
      {Math_Div16by8, 0x009701, true, true, 2},            {Math_Div16by8_FastRom, 0x809701, false, true, 2},
      {Math_Div16by8Long, 0x8096FD, true, false, 3},       {Math_Div16, 0x00971D, true, false, 2},
      {Math_Div16_FastRom, 0x80971D, true, true, 2},       {Math_Div16Long, 0x809719, false, true, 3},
      {Math_ScaleClampVelocity, 0x009980, true, false, 2}, {Math_ScaleClampVelocity_FastRom, 0x809980, true, true, 2},
      {Res_ReadByte_FastRom, 0x82B293, false, false, 2},   {Res_ReadByte, 0x02B293, true, true, 2},
      {Res_ReadByte_B299, 0x02B299, false, false, 2},      {Res_Lookup_Long_FastRom, 0x82B2A9, false, false, 3},
      {Res_Lookup_Long, 0x02B2A9, true, true, 3},          {Res_Lookup_Long_B2AC, 0x02B2AC, false, false, 3},
      {Res_Lookup_FastRom, 0x82B2AD, false, false, 2},     {Res_Lookup, 0x02B2AD, true, true, 2},
      {Res_Lookup_B2B9, 0x02B2B9, true, false, 2},
  };
  // Each entry's bytes: a bare return, for the interpreter to run.
  for (const Dispatcher& d : dispatchers) code(d.entry24, d.frame == 3 ? "rtl" : "rts");
  for (const Dispatcher& d : dispatchers) {
    SCOPED_TRACE(testing::Message() << "$" << std::hex << d.entry24);
    boot();
    widths(d.m8, d.x8);
    EXPECT_EQ(run({d.entry24, d.fn, d.frame}).result, 0u);
    ASSERT_EQ(fallbacks().size(), 1u);
    EXPECT_STREQ(fallbacks()[0].tier, "dispatch");
    EXPECT_EQ(fallbacks()[0].target, d.entry24);
    EXPECT_EQ(cpu().S, 0x01FF);
  }
  // With a width it has, the dispatcher runs the variant.
  boot();
  widths(false, false);
  cpu().A = 7;
  cpu().X = 1000;
  EXPECT_EQ(run({0x00971D, Math_Div16}).result, 0u);
  EXPECT_EQ(cpu().A, 142);
  EXPECT_TRUE(fallbacks().empty());
}

// A call to a routine that is not native yet looks the target up when it
// happens: native code where the table has it, the interpreter otherwise.
TEST_F(DispatchTest, CallsThroughTheTableFindNativeEntriesAtRunTime) {
  boot();
  widths(false, false);
  cpu().A = 7;
  cpu().X = 1000;
  EXPECT_EQ(run({0x009701, kThroughTable<0x9701>.fn[0]}).result, 0u);  // a JSR to $9701
  EXPECT_EQ(cpu().A, 142);
  cpu().A = 300;
  cpu().X = 40000;
  EXPECT_EQ(run({0x809719, kThroughTable<0x9719>.fn[0], 3}).result, 0u);  // a JSL to $80:9719
  EXPECT_EQ(cpu().A, 133);
  EXPECT_EQ(cpu().PB, 0x00);
  EXPECT_TRUE(fallbacks().empty());

  // No entry: the interpreter, with the call's own address as the site.
  code(0x00C000, "rts");
  boot();
  EXPECT_EQ(run({0x00C000, kThroughTable<0xC000>.fn[3]}).result, 0u);
  ASSERT_EQ(fallbacks().size(), 1u);
  EXPECT_STREQ(fallbacks()[0].tier, "run_call_frame");
  EXPECT_EQ(fallbacks()[0].target, 0x00C000u);
  EXPECT_EQ(fallbacks()[0].site, uint32_t(sentinel24() - 3));  // the JSR that would have pushed $FEFF
  EXPECT_EQ(cpu().S, 0x01FF);
}

// A tail jump to a callee that is not native yet hands the jumper's return
// context on: to the table's routine, or to the interpreter, never left armed.
TEST_F(DispatchTest, TailJumpsThroughTheTableHandTheReturnContextOn) {
  code(0x00C000, "rts");
  boot();
  widths(true, true);
  cpu_tailcall_inherit_return_context(0x01FD, 2);
  kThroughTable<0xC000>.fn[3](&cpu());
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0);
  ASSERT_EQ(fallbacks().size(), 1u);
  EXPECT_STREQ(fallbacks()[0].tier, "tail");
  EXPECT_EQ(fallbacks()[0].target, 0x00C000u);

  // A native entry takes the context in its prologue.
  boot();
  widths(false, false);
  cpu().A = 7;
  cpu().X = 1000;
  EXPECT_EQ(run({0x009701, kThroughTable<0x9701>.fn[0]}).result, 0u);  // as a JSR: the call path
  EXPECT_EQ(cpu().A, 142);
  EXPECT_EQ(g_bridge->tailcall_context_valid, 0);
  EXPECT_TRUE(fallbacks().empty());
}

TEST(GameInfoRecord, NamesTheGameAndRunsItThroughTheBeamFrameDriver) {
  EXPECT_STREQ(kGameInfo.id, "cyclovane");
  EXPECT_STREQ(kGameInfo.save_stem, "save");
  EXPECT_EQ(kGameInfo.coverage_default, 0u);
  EXPECT_EQ(kGameInfo.min_snapshot_version, 0u);
  EXPECT_EQ(kGameInfo.save_extension, RtlSaveExecutionExtension);
  EXPECT_EQ(kGameInfo.load_extension, RtlLoadExecutionExtension);
  EXPECT_EQ(kGameInfo.after_load, nullptr);
  EXPECT_EQ(kGameInfo.after_reset, nullptr);
  EXPECT_EQ(kGameInfo.rollback_extra_bound, nullptr);
  EXPECT_EQ(kGameInfo.rollback_save, nullptr);
  EXPECT_EQ(kGameInfo.rollback_load, nullptr);
  EXPECT_EQ(kGameInfo.snapshot_identity, nullptr);
  EXPECT_EQ(kGameInfo.snapshot_validate, nullptr);
  EXPECT_EQ(kGameInfo.can_snapshot, nullptr);

  game_doubles::reset();
  g_bridge->native_handoff_enabled = 0;
  kGameInfo.initialize();
  EXPECT_EQ(g_bridge->native_handoff_enabled, 1);
  kGameInfo.run_one_frame();
  kGameInfo.run_one_frame();
  kGameInfo.draw_ppu_frame();
  kGameInfo.driver_reset();
  EXPECT_EQ(game_doubles::frame_driver_calls().run_frame, 2);
  EXPECT_EQ(game_doubles::frame_driver_calls().draw_ppu_frame, 1);
  EXPECT_EQ(game_doubles::frame_driver_calls().reset, 1);
  g_bridge->native_handoff_enabled = 0;
}


// Every listing goes into one cartridge (GameTest::code_every_listing):
// where two listings lay bytes at the same place (a bank's mirror, a shared
// include) they lay the same bytes.
TEST(EveryListing, TheListingsAgreeWhereverTheyOverlap) {
  std::map<uint32_t, std::pair<uint8_t, const char*>> bytes;  // by LoROM offset
  const auto offset = [](uint32_t addr24) { return (addr24 >> 16 & 0x7F) << 15 | (addr24 & 0x7FFF); };
  for (const KitListing* l : kEveryListing)
    for (uint32_t i = 0; i < l->segment_count; i++) {
      const KitListingSegment& seg = l->segments[i];
      for (uint32_t b = 0; b < seg.size; b++) {
        const uint32_t at = (seg.origin & 0xFF0000) | uint16_t(seg.origin + b);
        if (uint16_t(at) < 0x8000) continue;  // work RAM code, not the cartridge's
        const auto [it, fresh] = bytes.emplace(offset(at), std::pair{seg.bytes[b], l->name});
        EXPECT_TRUE(fresh || it->second.first == seg.bytes[b])
            << std::hex << "$" << at << ": " << it->second.second << " and " << l->name << " differ";
      }
    }
}

}  // namespace

namespace {

// The frame's deadline may stop interpreted code at a generated body's
// block starts only, where the loaded ROM holds the listing's bytes; inside
// a block it runs on, as the native block would. Another ROM's bytes stop
// anywhere.
TEST_F(DispatchTest, TheDeadlineStopsTheInterpreterAtBlockStartsOfTheGamesOwnBytes) {
  code_every_listing();
  boot();
  ASSERT_GT(GameLayDeadlineStops(), 1000);
  const uint32_t start = kVram_ClearAll.addr24;  // a block start
  const uint32_t store = start + 6;                                 // STX $2116, inside that block
  for (uint32_t bank : {0x000000u, 0x800000u}) {
    EXPECT_TRUE(interp_bridge_deadline_may_stop(bank | (start & 0xFFFF)));
    EXPECT_FALSE(interp_bridge_deadline_may_stop(bank | (store & 0xFFFF)));
  }
  rom().put8(store, 0xEA);  // another instruction there
  boot();
  GameLayDeadlineStops();
  EXPECT_TRUE(interp_bridge_deadline_may_stop(store));
  interp_bridge_set_deadline_stop(nullptr);
}

}  // namespace
