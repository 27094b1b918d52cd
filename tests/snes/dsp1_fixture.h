// DSP-1 tests run in an empty temporary working directory with
// no firmware file chosen in the machine switches, so the firmware search sees only what a test puts
// there. The host helper drives the two registers the way the S-CPU does,
// with the master clock moving between accesses.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/state_stream.h"
#include "snes/dsp1.h"
#include "snes/snes_switches.h"

class Dsp1Dir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cyclovane_dsp1_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    g_snes_switches = SnesSwitches{};
  }
  void TearDown() override {
    dsp1_destroy(dsp1_);
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    g_snes_switches = SnesSwitches{};
  }

  // A record in command emulation (no firmware anywhere), clock anchored at 0.
  Dsp1* CreateHle() {
    dsp1_ = dsp1_create();
    ::testing::internal::CaptureStderr();
    dsp1_load_firmware(dsp1_, nullptr);
    ::testing::internal::GetCapturedStderr();
    dsp1_sync(dsp1_, clock_);
    return dsp1_;
  }

  // Master clocks that hold at least `cycles` DSP cycles.
  static uint64_t ClocksFor(uint64_t cycles) { return (cycles * 21477272 + 7599999) / 7600000; }

  void Advance(uint64_t clocks) {
    clock_ += clocks;
    dsp1_sync(dsp1_, clock_);
  }
  // One access as the bus makes it: the chip is brought to the clock first.
  uint8_t Status() {
    dsp1_sync(dsp1_, clock_);
    return dsp1_read(dsp1_, 1);
  }
  uint8_t Read() {
    dsp1_sync(dsp1_, clock_);
    return dsp1_read(dsp1_, 0);
  }
  void Write(uint8_t v) {
    dsp1_sync(dsp1_, clock_);
    dsp1_write(dsp1_, 0, v);
  }
  // Polls the status register until RQM rises, 8 master clocks a poll
  // (the polls themselves do not touch the busy time); the DSP cycles it took.
  uint64_t WaitReady() {
    uint64_t polls = 0;
    while (!(Status() & 0x80) && polls < 100000) {
      Advance(8);
      polls++;
    }
    return polls;
  }
  void WriteWord(int16_t v) {
    WaitReady();
    Write(uint8_t(v));
    Write(uint8_t(uint16_t(v) >> 8));
  }
  int16_t ReadWord() {
    WaitReady();
    const uint8_t lo = Read();
    const uint8_t hi = Read();
    return int16_t(lo | hi << 8);
  }
  // A whole command: the byte, the inputs, the outputs.
  std::vector<int16_t> Command(uint8_t command, std::initializer_list<int16_t> inputs, int outputs) {
    WaitReady();
    Write(command);
    for (int16_t v : inputs) WriteWord(v);
    std::vector<int16_t> out;
    for (int i = 0; i < outputs; i++) out.push_back(ReadWord());
    return out;
  }

  std::vector<uint8_t> Save() {
    StateStream size = StateStreamMemory(nullptr, 0, true);
    dsp1_saveload(dsp1_, &size);
    std::vector<uint8_t> bytes(size.pos);
    StateStream ss = StateStreamMemory(bytes.data(), bytes.size(), true);
    dsp1_saveload(dsp1_, &ss);
    return bytes;
  }
  bool Load(std::vector<uint8_t> bytes) {
    StateStream ss = StateStreamMemory(bytes.data(), bytes.size(), false);
    dsp1_saveload(dsp1_, &ss);
    return !ss.error;
  }

  std::string dir_;
  std::filesystem::path old_cwd_;
  Dsp1* dsp1_ = nullptr;
  uint64_t clock_ = 1000;
};
