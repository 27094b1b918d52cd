// The race tile transfer list's flush (listing: tile_transfers.asm; the
// table and the long stub are generated from it).
//
// The 162 slot blocks share four shapes; their figures come from slot 0 of
// each list (and the last slot's, whose closing block ends apart), and the
// body walks the slots with the block address of each.
#include "game/video/tile_transfers.h"

#include "game/memory_map.h"
#include "game/video/tile_transfers_listing.h"
#include "runtime/kit_block_stores.h"

using namespace kit;

KIT_LISTING(listing::video_tile_transfers);

namespace {

constexpr uint16_t kRaceSlots = 0xB8E0;    // slot i at + 39i
constexpr uint16_t kPodiumSlots = 0xC53B;  // slot i at + 39i
constexpr uint16_t kSlotSize = 39;
constexpr int kLastSlot = 80;
constexpr uint8_t kTransferBytes = 0x20;
constexpr uint16_t kUpperTiles = 0x0800;  // the second half of the sprite tiles
constexpr uint16_t kMoveBit = 0x0080;     // race layout: this bit of a VRAM word moves it
// A slot block's offsets from the slot's start.
constexpr uint16_t kEnd = 8, kCopy = 11, kMove = 28, kDma = 31;

// The blocks of a slot, as the listing charges them at slot 0 (and at the
// last slot for its closing block, which ends apart: the race list's at its
// JMP to the end, the podium list's at the end itself).
#define SLOT_FIGURES(addr, ...) \
  kit_listing_block(kit_listing_, kit_overrides_.data(), kit_overrides_.size(), addr __VA_OPT__(, ) __VA_ARGS__)
constexpr uint16_t kRaceLast = kRaceSlots + kSlotSize * kLastSlot;
constexpr uint16_t kPodiumLast = kPodiumSlots + kSlotSize * kLastSlot;
constexpr KitFigures kRaceEnd = SLOT_FIGURES(kRaceSlots + kEnd);
constexpr KitFigures kRaceCopy = SLOT_FIGURES(kRaceSlots + kCopy);
constexpr KitFigures kRaceMove = SLOT_FIGURES(kRaceSlots + kMove);
constexpr KitFigures kRaceDma = SLOT_FIGURES(kRaceSlots + kDma);
constexpr KitFigures kRaceLastDma = SLOT_FIGURES(kRaceLast + kDma, 0xC53A);
constexpr KitFigures kPodiumEnd = SLOT_FIGURES(kPodiumSlots + kEnd);
constexpr KitFigures kPodiumCopy = SLOT_FIGURES(kPodiumSlots + kCopy);
constexpr KitFigures kPodiumMove = SLOT_FIGURES(kPodiumSlots + kMove);
constexpr KitFigures kPodiumDma = SLOT_FIGURES(kPodiumSlots + kDma);
constexpr KitFigures kPodiumLastDma = SLOT_FIGURES(kPodiumLast + kDma, 0xD192);
#undef SLOT_FIGURES

// A slot's block: the same charge at every slot's address.
#define SLOT_BLOCK(figures, addr) \
  if (RoutineResult kit_r_ = k.block<figures>(addr)) return kit_r_

// The channel's source: A1B0 from X, then A1T0 from the queue's source
// word at `source`. Where the two stores hand over only their clocks, the
// work-RAM read between them is made first and both stores in one call,
// the read's time between them (kit_block_stores.h).
[[gnu::always_inline]] inline void source_to_channel(Routine& k, Abs source) {
  const uint8_t bank = k.data_bank();
  if (!block_pair_takes(k, bank)) {
    k.stx<16, 8>(A1B0);
    k.lda<16, 8, 0x00>(source);
    k.sta<16, 8>(A1T0L);
    return;
  }
  const uint8_t bank_byte = uint8_t(k.s->X);
  const uint64_t before = k.s->master_cycles;
  k.lda<16, 8, 0x00>(source);
  const uint32_t read = uint32_t(k.s->master_cycles - before);
  k.s->master_cycles = before;
  block_store_pair<1, KitRegUnit::kDma, 2, KitRegUnit::kDma>(k, g_kit_unit_clock_stores.channel_source, bank, A1B0,
                                                              bank_byte, A1T0L, k.s->A, read);
}

// VMADD from A, X = 1 and MDMAEN from X: the transfer's start, and with
// `next` the next slot's count from Y (DAS0L) right after it. Where the
// stores hand over only their clocks, X is loaded first (LDX # makes no
// access) and the stores are one call. `next`: the next slot's LDX sets N
// and Z again.
[[gnu::always_inline]] inline void vram_word_and_start(Routine& k, bool next) {
  const uint8_t bank = k.data_bank();
  const bool pair = block_pair_takes(k, bank);
  if (!pair) k.sta<16, 8>(VMADDL);
  if (next) k.ldx<16, 8, 0x00>(imm(0x01));
  else k.ldx<16, 8>(imm(0x01));
  if (!pair) {
    k.stx<16, 8>(MDMAEN);
    if (next) k.sty<16, 8>(DAS0L);
    return;
  }
  if (next) {
    if (const KitUnitClockStoreTwo three = g_kit_unit_clock_stores.vmadd_mdmaen_channel) {
      const uint8_t count = uint8_t(k.s->Y);
      kit_fused_frames_out(k.fused, k.rec);
      k.s->master_cycles = three(k.rec, k.s->master_cycles, k.s->block_start_master, bank, uint16_t(DAS0L),
                                 uint32_t(count) << 24 | uint32_t(uint8_t(k.s->X)) << 16 | k.s->A, 0);
      k.s->open_bus = count;
      return;
    }
  }
  block_store_pair<2, KitRegUnit::kPpu, 1, KitRegUnit::kCpu>(k, g_kit_unit_clock_stores.vmadd_mdmaen, bank, VMADDL,
                                                              k.s->A, MDMAEN, uint8_t(k.s->X), 0);
  if (next) k.sty<16, 8>(DAS0L);
}

// A slot's VRAM word into A, then the test whose Z says it stays where it
// is: the race layout's move bit, the podium's loop byte.
template <bool kPodiumLayout> [[gnu::always_inline]] inline void vram_word_and_move_test(Routine& k, uint16_t word) {
  if (kPodiumLayout) {
    k.lda<16, 8, 0x00>(ab(TileDmaVram + word));
    k.ldx<16, 8>(RaceLoopState);
  } else {
    k.lda<16, 8>(ab(TileDmaVram + word));
    k.bit<16, 8>(imm(kMoveBit));
  }
}

// A slot but the last from its copy block's first instruction (its header
// charged) through the next slot's count, where the channel's source, VMADD,
// MDMAEN and the count can be one call (vmadd_mdmaen_channel with the source
// pair of the block before, kit_block_stores.h): the reads run first, the
// clocks worked out as the pair's in-line way leaves them. 0: nothing done
// (a slot whose VRAM word moves, a read outside low work RAM, or a pair the
// register layer would not make in line), the slot's state as it came; 1:
// the source pair made and the flow at the transfer block's header, whose
// full event step is due; 2: the whole slot made.
template <bool kPodiumLayout, KitFigures kDmaBlock>
[[gnu::always_inline]] inline int slot_in_one_call(Routine& k, uint16_t word) {
  static_assert(kDmaBlock.dma_hold == 0 && kDmaBlock.dp_ops == 0, "the transfer block is charged here");
  constexpr uint32_t kPairClocks = 6 + 16 + 12;  // A1B0, the source word's read, A1T0
  const KitUnitClockStoreTwo slot_call = g_kit_unit_clock_stores.vmadd_mdmaen_channel;
  const uint8_t bank = k.data_bank();
  if (!slot_call || !block_pair_takes(k, bank)) return 0;
  const uint64_t source_clock = k.s->master_cycles;
  const uint64_t copy_start = k.s->block_start_master;
  const uint64_t cycles = k.s->cycles;
  const uint16_t bank_byte = k.s->X;
  const auto back_out = [&] {
    k.s->master_cycles = source_clock;
    k.s->block_start_master = copy_start;
    k.s->cycles = cycles;
    k.s->X = bank_byte;
    return 0;
  };
  k.lda<16, 8, 0x00>(ab(TileDmaSources + word));
  if (k.s->master_cycles != source_clock + 16 || source_clock - copy_start > 0xFF) return back_out();
  const uint16_t source = k.s->A;
  k.s->master_cycles = source_clock + kPairClocks;
  vram_word_and_move_test<kPodiumLayout>(k, word);
  if (!k.s->flag_z) return back_out();
  k.taken();
  const uint64_t dma_start = k.s->master_cycles;
  const uint64_t back = dma_start - source_clock;
  if (back > 0xFF) return back_out();
  const uint64_t clock = dma_start + (k.fast_fetch() ? kDmaBlock.fast : kDmaBlock.slow);
  const uint8_t count = uint8_t(k.s->Y);
  kit_fused_frames_out(k.fused, k.rec);
  const uint64_t end =
      slot_call(k.rec, clock, dma_start, bank, uint32_t(back) << 24 | uint32_t(uint8_t(bank_byte)) << 16 | DAS0L,
                uint32_t(count) << 24 | 0x01u << 16 | k.s->A,
                uint32_t(source) << 16 | uint32_t(source_clock - copy_start) << 8);
  if (end == 0) return back_out();
  if (end == 1) {
    k.s->master_cycles = dma_start;  // the pair's stores left the record's clock at their start
    return 1;
  }
  k.s->cycles += kDmaBlock.cycles;  // its start the record's: a refresh line paid at the header moves it
  k.ldx<16, 8, 0x00>(imm(0x01));
  k.s->master_cycles = end;
  k.s->open_bus = count;
  return 2;
}

// Slots i on from their queue read (the last slot's count written, the flow
// at slot i's LDX of the queue) through as many whole slots as take the
// one-slot call's way in line one after the other, in one call of the
// register layer (vmadd_mdmaen_channel's run of slots): it reads the
// queue, the sources and the VRAM words itself, with the clocks and the
// open bus the body's reads leave, and takes a header's event where its
// quick step stands. Slot 80, whose closing block ends apart, is left to
// the body. The slots made (0: none); `at_copy` set where the flow stands
// past the next slot's copy block header (its event's quick step taken
// there, the rest of the slot the body's).
template <bool kPodiumLayout, KitFigures kCopyBlock, KitFigures kDmaBlock>
[[gnu::always_inline]] inline int slots_in_one_run(Routine& k, int i, bool& at_copy) {
  static_assert(kCopyBlock.dma_hold == 0 && kCopyBlock.dp_ops == 0, "the copy block is charged there");
  static_assert(kDmaBlock.dma_hold == 0 && kDmaBlock.dp_ops == 0, "the transfer block is charged there");
  const KitUnitClockStoreTwo run = g_kit_unit_clock_stores.vmadd_mdmaen_channel;
  const uint8_t bank = k.data_bank();
  if (!run || !block_pair_takes(k, bank)) return 0;
  // The podium's loop byte stands for every slot: where it moves them, the
  // body makes each. A first slot the run would not make (the list's end,
  // a moved slot) is the body's at once.
  const uint16_t word = uint16_t(2 * i);
  const uint8_t* const ram = k.s->ram;
  if (kPodiumLayout ? ram[RaceLoopState] != 0 : (ram[uint16_t(TileDmaVram + word)] & kMoveBit) != 0) return 0;
  if (ram[uint16_t(TileDmaQueue + word)] & 0x80) return 0;
  constexpr uint32_t kToCopy = 8 + 6;  // the queue's byte read and the taken branch
  // From the copy block's first access: A1B0, the source word's read,
  // A1T0, the VRAM word's read (and the loop byte's), the taken branch.
  constexpr uint32_t kCopyAccesses = 6 + 16 + 12 + 16 + (kPodiumLayout ? 8 : 0) + 6;
  constexpr uint64_t kCopyCycles = kCopyBlock.cycles + 1;  // with the queue's taken branch
  const bool fast = k.fast_fetch();
  const uint64_t copy_fetch = fast ? kCopyBlock.fast : kCopyBlock.slow;
  const uint64_t dma_fetch = fast ? kDmaBlock.fast : kDmaBlock.slow;
  const uint64_t most = uint64_t(kLastSlot - i);
  const uint64_t figures = (copy_fetch + kCopyAccesses) | dma_fetch << 16 | copy_fetch << 32 | most << 48 |
                           uint64_t(kCopyCycles + kDmaBlock.cycles + 1) << 56;
  kit_fused_frames_out(k.fused, k.rec);
  const uint64_t end = run(
      k.rec, k.s->master_cycles, figures, bank, uint32_t(TileDmaQueue + word) << 16 | kToCopy << 8,
      uint32_t(TileDmaVram + word) << 16 | uint16_t(TileDmaSources + word),
      uint32_t(kCopyCycles << 24) | uint32_t(kPodiumLayout ? 0 : kMoveBit) << 16 | (kPodiumLayout ? RaceLoopState : 0));
  if (end == 0) return 0;
  const uint16_t x = k.s->X;
  const int made = x & 0xFF;
  k.s->master_cycles = end;
  if (x & 0x100) {
    at_copy = true;
    k.s->X = k.s->ram[TileDmaQueue + uint16_t(2 * (i + made))];
    return made;
  }
  k.ldx<16, 8>(imm(0x01));
  return made;
}

// Slots 0-80 of one list, from the DAS0L write of slot 0 (its block began
// before); 0 when the list has ended (at a marker or after slot 80), else
// the yield's result. The list runs with 16-bit A and 8-bit index
// registers throughout; flags a later instruction of the same block sets
// again before any reads them are not computed.
template <bool kPodiumLayout> [[gnu::always_inline]] inline RoutineResult run_list(Routine& k) {
  constexpr uint16_t base = kPodiumLayout ? kPodiumSlots : kRaceSlots;
  k.sty<16, 8>(DAS0L);  // slot 0's count; each later one's comes with the start before it
  for (int i = 0; i <= kLastSlot; i++) {
    bool at_copy = false;
    if (i < kLastSlot) {
      const int made = slots_in_one_run<kPodiumLayout, (kPodiumLayout ? kPodiumCopy : kRaceCopy),
                                        (kPodiumLayout ? kPodiumDma : kRaceDma)>(k, i, at_copy);
      if (made != 0 && !at_copy) {
        i += made - 1;
        continue;
      }
      i += made;
    }
    const uint16_t slot = uint16_t(base + kSlotSize * i);
    const uint16_t word = uint16_t(2 * i);
    if (!at_copy) {
      k.ldx<16, 8>(ab(TileDmaQueue + word));
      if (k.s->flag_n) {
        SLOT_BLOCK((kPodiumLayout ? kPodiumEnd : kRaceEnd), uint16_t(slot + kEnd));  // JMP to the end
        return 0;
      }
      k.taken();
      SLOT_BLOCK((kPodiumLayout ? kPodiumCopy : kRaceCopy), uint16_t(slot + kCopy));
    }
    if (i < kLastSlot) {
      const int made = slot_in_one_call<kPodiumLayout, (kPodiumLayout ? kPodiumDma : kRaceDma)>(k, word);
      if (made == 2) continue;
      if (made == 1) {
        SLOT_BLOCK((kPodiumLayout ? kPodiumDma : kRaceDma), uint16_t(slot + kDma));
        vram_word_and_start(k, true);
        continue;
      }
    }
    source_to_channel(k, ab(TileDmaSources + word));
    vram_word_and_move_test<kPodiumLayout>(k, word);
    if (!k.s->flag_z) {
      SLOT_BLOCK((kPodiumLayout ? kPodiumMove : kRaceMove), uint16_t(slot + kMove));
      k.adc<16, 8>(imm(kUpperTiles));
    } else {
      k.taken();
    }
    if (i < kLastSlot) {
      SLOT_BLOCK((kPodiumLayout ? kPodiumDma : kRaceDma), uint16_t(slot + kDma));
    } else {
      SLOT_BLOCK((kPodiumLayout ? kPodiumLastDma : kRaceLastDma), uint16_t(slot + kDma));
    }
    vram_word_and_start(k, i < kLastSlot);
  }
  return 0;
}

// The flush, written for one ROM speed in the usual modes as a generated
// body is (KIT_USUAL_MODES, KIT_FETCH_SPEED): its blocks charged, its
// work-RAM reads and its stores made without reading the modes, the bus
// flags' bounds or MEMSEL again; elsewhere the interpreter runs it.
template <uint8_t kFetch> [[gnu::always_inline]] inline RoutineResult flush(Routine& kit_entry_) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_USUAL_MODES(0xB8AB);
  KIT_FETCH_SPEED(kFetch);
  KIT_BLOCK(0xB8AB);
  k.sep(0x20);
  k.rep(0x10);
  k.lda(TileDmaRequest);
  KIT_BNE(0xB8B7);
  KIT_BLOCK(0xB8B4);
  KIT_JMP(0xD196);
  KIT_BLOCK(0xB8B7);  // the request taken; channel 0 set up
  k.lda(imm(0x00));
  k.sta(TileDmaRequest);
  k.sta(MDMAEN);
  k.lda(imm(0x80));
  k.sta(VMAIN);
  k.lda(imm(0x01));
  k.sta(DMAP0);
  k.lda(imm(0x18));  // VMDATAL
  k.sta(BBAD0);
  k.stz(DAS0H);
  k.rep(0x20);
  k.sep(0x10);
  k.ldy(imm(kTransferBytes));
  k.lda(PodiumTileWord);
  KIT_BEQ(0xB8DF);
  KIT_BLOCK(0xB8DC);
  KIT_JMP(0xC53A);
  KIT_BLOCK(0xB8DF);  // the race layout
  k.clc();
  if (RoutineResult r = run_list<false>(k)) return r;
  KIT_JMP(0xD192);
  KIT_BLOCK(0xC53A);  // the podium layout
  k.clc();
  if (RoutineResult r = run_list<true>(k)) return r;
  KIT_BLOCK(0xD192);
  k.sep(0x20);
  k.rep(0x10);
  KIT_BLOCK(0xD196);
  return k.rts(0xD196);
}

}  // namespace

namespace game_hand {

RoutineResult Nmi_FlushTileDmaList(Routine& kit_entry_, uint16_t) {
  return kit_entry_.fast_fetch() ? flush<kKitFetchFast>(kit_entry_) : flush<kKitFetchSlow>(kit_entry_);
}

}  // namespace game_hand
