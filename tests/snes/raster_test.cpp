// The raster recorder: per-line register changes recorded while a frame runs
// and replayed while it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snes/dma.h"
#include "snes/ppu.h"
#include "tests/snes/ppu_bus_double.h"

namespace {

struct RasterTest : ::testing::Test {
  BusDouble bus;
  Ppu* ppu = bus.ppu();

  // A CPU write made while the beam is at `scanline`.
  void write_at(int scanline, uint8_t reg, uint8_t value) {
    bus.snes.v_pos = uint16_t(scanline);
    ppu_write(ppu, reg, value);
  }
  void bg1_hofs_at(int scanline, uint16_t v) {
    write_at(scanline, 0x0D, uint8_t(v));
    write_at(scanline, 0x0D, uint8_t(v >> 8));
  }
  void vblank() {
    bus.snes.v_pos = 225;
    ppu_rasterFieldBoundary();
  }
  // Draws a frame the way the frame driver does and returns the BG1
  // horizontal scroll each line 1-224 was drawn with.
  std::vector<uint16_t> draw(std::vector<int>* hdmaen_lines = nullptr) {
    std::vector<uint16_t> hofs(225, 0xFFFF);
    ppu_rasterRenderBegin(ppu);
    for (int line = 1; line <= 224; line++) {
      ppu_rasterApplyLine(ppu, line - 1);
      uint8_t v;
      if (ppu_rasterTakeHdmaen(&v) && hdmaen_lines) hdmaen_lines->push_back(line);
      hofs[line] = ppu->bg_hofs[0];
    }
    ppu_rasterRenderEnd(ppu);
    return hofs;
  }
  std::string dump() {
    std::vector<char> buf(1 << 20);
    size_t n = ppu_rasterDebugDump(buf.data(), buf.size());
    return std::string(buf.data(), n);
  }
};

TEST_F(RasterTest, ScrollSplitShowsFromTheLineAfterTheWrite) {
  bg1_hofs_at(10, 3);  // before arming: not recorded
  ppu_rasterBegin(ppu);
  bg1_hofs_at(230, 5);  // the vertical blank before the frame
  bg1_hofs_at(100, 77);
  vblank();
  bg1_hofs_at(226, 9);  // already the next field
  std::vector<uint16_t> hofs = draw();
  EXPECT_EQ(hofs[1], 5);
  EXPECT_EQ(hofs[100], 5);
  EXPECT_EQ(hofs[101], 77);
  EXPECT_EQ(hofs[224], 77);
  // After drawing the live register holds the value written last.
  EXPECT_EQ(ppu->bg_hofs[0], 9);

  // The next frame starts from the state at its vertical blank.
  vblank();
  hofs = draw();
  EXPECT_EQ(hofs[1], 9);
  EXPECT_EQ(hofs[224], 9);
  EXPECT_EQ(ppu->bg_hofs[0], 9);
}

// A write on line 224 shows on no drawn line (it is after the last one), but
// it is the live value after the field is drawn, and every later field
// starts from it.
TEST_F(RasterTest, AWriteOnTheLastLineStaysLiveAfterTheDraw) {
  ppu_rasterBegin(ppu);
  vblank();
  write_at(100, 0x07, 0x10);
  write_at(224, 0x07, 0x20);  // BG1SC
  vblank();
  draw();
  EXPECT_EQ(ppu->bgsc[0], 0x20);
  for (int frame = 0; frame < 3; frame++) {
    vblank();
    draw();
    EXPECT_EQ(ppu->bgsc[0], 0x20) << "frame " << frame;
  }
  // The field recorded last starts from it as well.
  ppu_rasterRenderBegin(ppu);
  ppu_rasterApplyLine(ppu, 0);
  EXPECT_EQ(ppu->bgsc[0], 0x20);
  ppu_rasterRenderEnd(ppu);
}

TEST_F(RasterTest, FirstFrameReplaysTheFieldBeingRecorded) {
  ppu_rasterBegin(ppu);
  write_at(230, 0x2C, 0x11);
  write_at(50, 0x2C, 0x13);
  ppu_rasterBegin(ppu);  // later frame runs do not re-arm or clear
  std::vector<uint8_t> tm(225);
  ppu_rasterRenderBegin(ppu);
  EXPECT_EQ(ppu->tm, 0x00);
  for (int line = 1; line <= 224; line++) {
    ppu_rasterApplyLine(ppu, line - 1);
    tm[line] = ppu->tm;
  }
  ppu_rasterRenderEnd(ppu);
  EXPECT_EQ(tm[1], 0x11);
  EXPECT_EQ(tm[50], 0x11);
  EXPECT_EQ(tm[51], 0x13);
  EXPECT_EQ(ppu->tm, 0x13);
}

TEST_F(RasterTest, HdmaEnableReachesTheDriverBeforeTheNextLine) {
  ppu_rasterBegin(ppu);
  ppu_rasterRecord(0x420C, 240, 0x01);
  ppu_rasterRecord(0x420C, 50, 0x0F);
  vblank();
  std::vector<int> lines;
  draw(&lines);
  EXPECT_EQ(lines, (std::vector<int>{1, 51}));
  uint8_t v = 0xEE;
  EXPECT_EQ(ppu_rasterTakeHdmaen(&v), 0);
  EXPECT_EQ(v, 0xEE);
}

// The picture pass as the frame driver runs it: replay, HDMA enables taken
// from the replay, HDMA line steps after each drawn line.
TEST_F(RasterTest, HdmaEnabledDuringTheFrameStartsOnTheReplayedLine) {
  // Channel 0: BG1 scroll ($210D, two writes) from a repeat table.
  std::vector<uint8_t> table = {0xFF};
  for (int i = 0; i < 127; i++) {
    table.push_back(uint8_t(i + 1));
    table.push_back(0);
  }
  table.push_back(0);
  for (size_t i = 0; i < table.size(); i++) bus.abus[0x7E2000 + i] = table[i];
  Dma* dma = bus.dma();
  dma_write(dma, 0x4300, 0x02);
  dma_write(dma, 0x4301, 0x0D);
  dma_write(dma, 0x4302, 0x00);
  dma_write(dma, 0x4303, 0x20);
  dma_write(dma, 0x4304, 0x7E);
  // Enabled part-way through the frame the channel goes on from its own
  // table pointer and line counter: set as a program enabling it there does.
  dma_write(dma, 0x4308, 0x00);
  dma_write(dma, 0x4309, 0x20);
  dma_write(dma, 0x430A, 0x01);

  ppu_rasterBegin(ppu);
  bus.snes.v_pos = 100;
  ppu_rasterRecord(0x420C, 100, 0x01);  // the machine records HDMAEN writes
  vblank();

  std::vector<uint16_t> drawn(225, 0xFFFF);
  ppu_rasterRenderBegin(ppu);
  dma_initHdma(dma);
  dma_primeHdmaFirstLine(dma);
  for (int line = 1; line <= 224; line++) {
    ppu_rasterApplyLine(ppu, line - 1);
    uint8_t v;
    if (ppu_rasterTakeHdmaen(&v)) dma_startDma(dma, v, true);
    drawn[line] = ppu->bg_hofs[0];  // what this line would be drawn with
    dma_doHdma(dma);
  }
  ppu_rasterRenderEnd(ppu);
  EXPECT_EQ(drawn[101], 0);
  EXPECT_EQ(drawn[102], 0);  // the line counter runs out after line 101
  EXPECT_EQ(drawn[103], 1);
  EXPECT_EQ(drawn[104], 2);
  EXPECT_EQ(drawn[224], 122);
  // HDMA writes made while drawing are not recorded.
  EXPECT_NE(dump().find("\"recording\":{\"count\":0,"), std::string::npos);
}

TEST_F(RasterTest, DataPortsAndOtherRegistersAreNotRecorded) {
  ppu_rasterBegin(ppu);
  write_at(20, 0x15, 0x80);
  write_at(20, 0x16, 0x00);
  write_at(20, 0x17, 0x10);
  write_at(20, 0x18, 0x34);
  write_at(20, 0x19, 0x12);
  write_at(20, 0x04, 0x01);
  write_at(20, 0x21, 0x05);
  write_at(20, 0x22, 0x01);
  write_at(20, 0x40, 0x01);
  ppu_rasterRecord(0x4200, 20, 0x81);
  Ppu* other = ppu_init();  // not the machine's PPU
  ppu_write(other, 0x2C, 1);
  ppu_free(other);
  EXPECT_NE(dump().find("\"recording\":{\"count\":3,"), std::string::npos);
  vblank();
  ppu->vram[0x1000] = 0;  // a replayed $2118 would put $34 back
  draw();
  EXPECT_EQ(ppu->vram[0x1000], 0);
}

TEST_F(RasterTest, FullFieldDropsAndCountsFurtherWrites) {
  ppu_rasterBegin(ppu);
  for (int i = 0; i < kRasterFieldEntries + 1; i++) write_at(10, 0x2C, uint8_t(i));
  std::string d = dump();
  EXPECT_NE(d.find("\"recording\":{\"count\":4096,\"dropped\":1,"), std::string::npos) << d.substr(0, 200);
  vblank();
  EXPECT_NE(dump().find("\"completed\":{\"count\":4096,\"dropped\":1,"), std::string::npos);
  ppu_rasterRenderBegin(ppu);
  ppu_rasterApplyLine(ppu, 223);
  EXPECT_EQ(ppu->tm, uint8_t(kRasterFieldEntries - 1));  // the replay misses the dropped write
  ppu_rasterRenderEnd(ppu);
  EXPECT_EQ(ppu->tm, uint8_t(kRasterFieldEntries));  // which the live register did take
}

TEST_F(RasterTest, ReplayKeepsTheLiveOamAddressAndIsNotRecordedAgain) {
  ppu_rasterBegin(ppu);
  write_at(20, 0x02, 0x40);
  write_at(20, 0x03, 0x01);
  write_at(30, 0x04, 0xAA);  // live: high table, second byte next
  vblank();
  uint8_t addr = ppu->oam_addr, high = ppu->oam_in_high, second = ppu->oam_second;
  EXPECT_EQ(second, 1);
  snes_frame_counter = 77;
  ppu_wlog_set_position(77, 3);
  draw();
  EXPECT_EQ(ppu->oam_addr, addr);
  EXPECT_EQ(ppu->oam_in_high, high);
  EXPECT_EQ(ppu->oam_second, second);
  EXPECT_NE(dump().find("\"recording\":{\"count\":0,"), std::string::npos);
  std::vector<RegisterWriteLogEntry> items(16);
  size_t n = ppu_wlog_collect(77, items.data(), items.size(), nullptr);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(items[0].address, 0x2102);
  EXPECT_STREQ(ppu_wlog_source_name(items[0].source), "replay");
  snes_frame_counter = 0;
}

TEST_F(RasterTest, ReplayKeepsTheLiveVramAddress) {
  ppu_rasterBegin(ppu);
  write_at(240, 0x15, 0x80);
  write_at(240, 0x16, 0x00);
  write_at(240, 0x17, 0x20);  // VMADD $2000, recorded
  for (int i = 0; i < 8; i++) write_at(241, 0x19, uint8_t(i));  // data writes step it
  ppu->vram[0x2008] = 0xBEEF;
  (void)ppu_read(ppu, 0x3A);  // prefetch $2008, step to $2009
  vblank();
  EXPECT_EQ(ppu->vram_addr, 0x2009);
  draw();
  EXPECT_EQ(ppu->vram_addr, 0x2009);
  EXPECT_EQ(ppu->vram_read_latch, 0xBEEF);
  write_at(100, 0x19, 0x55);  // a later data write continues where the game left off
  EXPECT_EQ(ppu->vram[0x2009], 0x5500);
}

TEST_F(RasterTest, ResetDisarms) {
  ppu_rasterBegin(ppu);
  write_at(10, 0x2C, 1);
  ppu_rasterReset();
  write_at(11, 0x2C, 2);
  ppu->tm = 7;
  ppu_rasterRenderBegin(ppu);  // nothing to replay while disarmed
  ppu_rasterApplyLine(ppu, 100);
  ppu_rasterRenderEnd(ppu);
  EXPECT_EQ(ppu->tm, 7);
  EXPECT_EQ(dump().rfind("{\"armed\":0,\"have_completed\":0,", 0), 0u);
}

TEST_F(RasterTest, DebugDumpFormatAndBounds) {
  ppu->inidisp = 0x0F;
  ppu->tm = 0x13;
  ppu->bg_hofs[0] = 300;
  ppu_rasterBegin(ppu);
  write_at(230, 0x2C, 0x11);
  write_at(5, 0x31, 0x42);
  vblank();
  std::string d = dump();
  EXPECT_EQ(d,
            "{\"armed\":1,\"have_completed\":1,"
            "\"completed\":{\"count\":2,\"dropped\":0,\"base\":{\"inidisp\":\"0x0F\",\"tm\":\"0x13\","
            "\"tmw\":\"0x00\",\"cgadsub\":\"0x00\",\"bg1h\":300,\"bg1v\":0},\"entries\":["
            "{\"l\":230,\"r\":\"0x212C\",\"v\":\"0x11\"},{\"l\":5,\"r\":\"0x2131\",\"v\":\"0x42\"}]},"
            "\"recording\":{\"count\":0,\"dropped\":0,\"base\":{\"inidisp\":\"0x0F\",\"tm\":\"0x11\","
            "\"tmw\":\"0x00\",\"cgadsub\":\"0x42\",\"bg1h\":300,\"bg1v\":0},\"entries\":[]}}");
  // Small buffers are filled without overflow and stay terminated.
  for (size_t size : {size_t(1), size_t(40), size_t(263), size_t(300), size_t(500)}) {
    std::vector<char> buf(size + 8, '#');
    size_t n = ppu_rasterDebugDump(buf.data(), size);
    EXPECT_LT(n, size);
    EXPECT_EQ(buf[n], '\0');
    EXPECT_EQ(buf[size], '#');
  }
  EXPECT_EQ(ppu_rasterDebugDump(nullptr, 10), 0u);
}

}  // namespace
