// A synthetic Super FX board (256 KiB ROM, 64 KiB RAM) whose jobs the
// tests start through $301F like the S-CPU does.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "snes/superfx.h"
#include "tests/snes/gsu_asm.h"

class SuperFxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rom_.assign(256 * 1024, 0);
    ram_.assign(64 * 1024, 0);
    sfx_ = superfx_create(rom_.data(), uint32_t(rom_.size()), ram_.data(), uint32_t(ram_.size()));
    ASSERT_NE(sfx_, nullptr);
    superfx_sync(sfx_, clock_);  // anchors
  }
  void TearDown() override { superfx_destroy(sfx_); }
  // A reset as the cartridge makes one; the next sync anchors the clock.
  void Reset() {
    superfx_reset(sfx_);
    superfx_sync(sfx_, clock_);
  }

  // Code at GSU address $00:xxxx (bank 0 maps ROM offset address AND $7FFF).
  void Load(const GsuAsm& a, uint16_t at = 0x8000) {
    for (size_t i = 0; i < a.bytes.size(); i++) rom_[(at + i) & 0x7FFF] = a.bytes[i];
  }
  void Write(uint16_t address, uint8_t v) { superfx_cpu_write_io(sfx_, address, v); }
  uint8_t Read(uint16_t address) { return superfx_cpu_read_io(sfx_, address); }
  void SetReg(int n, uint16_t v) {
    Write(uint16_t(0x3000 + 2 * n), uint8_t(v));
    Write(uint16_t(0x3001 + 2 * n), uint8_t(v >> 8));
  }
  void Start(uint16_t pc) {
    Write(0x301E, uint8_t(pc));
    Write(0x301F, uint8_t(pc >> 8));
  }
  // Gives the GSU `clocks` master clocks at once.
  void Give(uint64_t clocks) {
    clock_ += clocks;
    superfx_sync(sfx_, clock_);
  }
  // Runs a job to its STOP with one big budget; the master clocks it took.
  // The job log counts from the $301F write; the budget left over from the
  // last sync (5 clocks at most) was spent by the job too.
  uint64_t RunJob(uint16_t pc = 0x8000) {
    const uint64_t leftover = uint64_t(sfx_->s.budget > 0 ? sfx_->s.budget : 0);
    Start(pc);
    Give(2000000);
    EXPECT_FALSE(superfx_is_running(sfx_)) << "the job did not stop";
    SuperFxJob job{};
    EXPECT_EQ(superfx_job_log(&job, 1), 1);
    return job.stop - job.start + leftover;
  }
  uint16_t R(int n) const { return sfx_->s.r[n].value; }
  uint16_t Flags() const { return sfx_->s.sfr & (kSfrS | kSfrZ | kSfrCy | kSfrOv); }

  std::vector<uint8_t> rom_, ram_;
  SuperFx* sfx_ = nullptr;
  uint64_t clock_ = 5000;
};
