// A synthetic race through the frame driver: the race set-up routines, then
// a loop that changes the sprite table, queues one VRAM slot and waits with
// WaitForNMI_Long each frame, and a stand-in race NMI handler at $80:8610
// that calls the NMI-time stubs. Each frame shows the last frame's sprite
// table in OAM, every queued slot in VRAM and the race colours at the phase
// of the NMIs so far.
#include <gtest/gtest.h>

#include "game/game_rtl.h"
#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/video/color_cycle_listing.h"
#include "game/video/force_blank_listing.h"
#include "game/video/frame_wait_listing.h"
#include "game/video/race_hdma_listing.h"
#include "game/video/race_setup_listing.h"
#include "game/video/sprite_transfers_listing.h"
#include "game/video/vram_slots_listing.h"
#include "runtime/beam_frame_driver.h"
#include "runtime/common_rtl.h"
#include "snes/ppu.h"
#include "tests/game/menu_video_cartridge.h"

namespace {

constexpr uint16_t kFrameNumber = 0x1F00;  // the loop's frame count (16-bit)
constexpr uint16_t kNmiCount = 0x1F02;     // the stand-in handler's
constexpr uint16_t kSlotVram = 0x6000;     // frame n's slot lands at + 16n words
constexpr uint16_t kSlotSource = 0x1800;   // slot s's 32 bytes at + 32s

uint8_t color_byte(uint32_t i) { return uint8_t(i * 11 + (i >> 4) + 1); }

// Power-on: native mode, the race set-up, NMI on, then the frame loop.
constexpr const char* kRaceStart = R"(
        clc
        xce
        jml $82E800
)";
constexpr const char* kRaceLoop = R"(
        rep #$30
        ldx #$1FEF
        txs
        lda #$0000
        tcd
        sep #$20
        lda #$82
        pha
        plb
        jsl $81B76D             ; Ppu_ForceBlank
        jsl $82D731             ; Race_InitVideo_Long
        jsr $D76D               ; Oam_InitBuffer
        sep #$30
        jsl $82D526             ; Race_InitHdma_Long
        rep #$10                ; (it returns with 16-bit X and Y)
        lda #$01
        sta $0DDB               ; two views: all eight slots
        stz $0DDC
        sta $0B8C               ; colour cycling on
        stz $0B7E
        lda #$81
        sta $4200               ; NMI on
loop:   rep #$20
        inc $1F00
        lda $1F00
        sta $1381               ; sprite 0's X and Y: the frame number
        and #$0007
        asl a
        tax                     ; the slot's cell
        lda $1F00
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$6000
        sta $03C9,x             ; VRAM word address
        txa
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$1800
        sta $0399,x             ; source
        tay
        lda #$0020
        sta $03A9,x             ; 32 bytes
        lda #$0080
        sta $03D9,x             ; VMAIN
        phx
        lda $1F00
        ldx #$0010
fill:   sta $0000,y
        iny
        iny
        dex
        bne fill
        plx
        lda #$0001
        sta $03B9,x             ; pending
        sep #$20
        jsl $82D4E5             ; WaitForNMI_Long
        bra loop
)";
// The stand-in race NMI handler.
constexpr const char* kRaceNmi = R"(
        jml $808614
        rep #$30
        pha
        phx
        phy
        phb
        phd
        sep #$20
        lda #$00
        pha
        plb
        lda $4210
        lda #$FF
        sta $57                 ; NmiFlag
        rep #$20
        inc $1F02
        sep #$20
        jsl $82D353             ; Nmi_DmaOamBuffer_Long
        jsl $82D2D4             ; Nmi_UploadReservedSprites_Long
        jsl $82D197             ; Nmi_FlushVramDmaSlots_Long
        sep #$20
        jsl $82D3CC             ; Pal_CycleRaceColors_Long
        rep #$10
        jsl $82B8A7             ; Nmi_FlushTileDmaList_Long
        rep #$30
        pld
        plb
        ply
        plx
        pla
        rti
)";

class RaceLoopTest : public MenuVideoTest {
 protected:
  void SetUp() override {
    MenuVideoTest::SetUp();
    for (const KitListing* l : {&listing::video_frame_wait::kListing, &listing::video_color_cycle::kListing,
                                &listing::video_force_blank::kListing, &listing::video_race_hdma::kListing,
                                &listing::video_race_setup::kListing, &listing::video_sprite_transfers::kListing,
                                &listing::video_vram_slots::kListing})
      code(*l);
    const Asm816Options widths{false, true, true};
    code(0x009000, kRaceStart);
    code(0x82E800, kRaceLoop, widths);
    code(0x808610, kRaceNmi, widths);
    rom().vector_reset(0x9000).vector_nmi(0x8610);
    for (uint32_t i = 0; i < RaceCycleRows * RaceCycleRowBytes; i++)
      rom().put8((RaceCycleColors & 0x7FFFFF) + i, color_byte(i));
    boot();
  }
  static uint16_t color(uint32_t row, uint32_t phase) {
    const uint32_t i = RaceCycleRowBytes * row + 2 * phase;
    return uint16_t(color_byte(i) | color_byte(i + 1) << 8);
  }
};

TEST_F(RaceLoopTest, EachFrameShowsTheSpriteTableTheQueuedSlotsAndTheColourPhase) {
  power_on(kGameInfo);
  int checked = 0, in_wait = 0;
  for (int f = 0; f < 40; f++) {
    RtlRunFrame(0);
    const uint16_t nmis = wram16(kNmiCount);
    if (nmis < 2) continue;
    SCOPED_TRACE(testing::Message() << "frame " << f << ", NMI " << nmis);
    const uint16_t n = wram16(kFrameNumber);
    ASSERT_EQ(n, nmis + 1) << "one pass of the loop per NMI";
    in_wait += snes_beam_frame_driver_resume_pc() == 0x82D4EE;
    // OAM: the table as the last NMI found it (sprite 0 has moved on since).
    EXPECT_EQ(oam_byte(0) | oam_byte(1) << 8, n - 1);
    for (uint16_t i = 2; i < RaceOamBufferSize; i++) ASSERT_EQ(oam_byte(i), wram(RaceOamBuffer + i)) << i;
    // Every slot queued before the last NMI is in VRAM; this frame's waits.
    for (uint16_t k = 1; k <= n; k++) {
      const uint16_t want = k < n ? k : 0;
      for (uint16_t w = 0; w < 16; w++) ASSERT_EQ(vram(uint16_t(kSlotVram + 16 * k + w)), want) << "frame " << k;
    }
    EXPECT_EQ(wram16(VramSlotRequest + 2 * (n & 7)), 1);
    // The colours of phase (NMIs - 1) mod 16; the next phase waits.
    const uint32_t phase = uint32_t(nmis - 1) % 16;
    for (uint32_t r = 0; r < 16; r++) EXPECT_EQ(cgram(uint8_t(0x60 + r)), color(r, phase)) << r;
    EXPECT_EQ(cgram(0), color(16, phase));
    EXPECT_EQ(wram(ColorCyclePhase), nmis % 16);
    checked++;
  }
  EXPECT_GT(checked, 20);
  EXPECT_GT(in_wait, checked / 2) << "frames end in the wait's polling loop";
  EXPECT_EQ(written(0x2100), std::vector<uint8_t>{0x80}) << "the forced blank, once";
}

}  // namespace
