// DSP-1: the cartridge maths coprocessor (an NEC uPD77C25 with fixed firmware).
//
// Everything revolves around the host handshake: the S-CPU talks to the chip
// through two registers, a data register (DR, $6000-$6FFF on the board) and a
// status register ($7000-$7FFF) whose top byte shows RQM (the chip is ready
// for the next byte), DRC (data register 8-bit when set, 16-bit when clear)
// and DRS (the low byte of a 16-bit transfer has gone, the high byte is
// next). A program writes a command byte, then the command's input words
// (low byte first), polls RQM, and reads the output words.
//
// The chip runs in one of two modes, fixed when the cartridge loads:
//  - firmware mode: a firmware file (8192 bytes: 2048 24-bit program words,
//    then 1024 16-bit data words) was found; the uPD77C25 core executes it at
//    7.6 MHz against the 21.477272 MHz master clock (snes/dsp1.cpp);
//  - command emulation: no firmware was found; a model of the firmware's
//    command protocol serves the registers and computes a fixed set of
//    commands in the firmware's 16-bit fixed point, with its busy times
//    (snes/dsp1_hle.cpp). A command it does not know stops it for good with
//    a report that asks for the firmware.
//
// The cartridge (snes/cart.h) creates, resets, syncs and saves the record;
// the accessors below are the chip's inspection interface.
#pragma once
#include <cstddef>
#include <cstdint>

#include "snes/cart.h"

// Projection state written by command $02 (38 bytes, part of the persisted
// command-emulation block).
struct Dsp1Projection {
  int16_t word[18];  // see kDsp1Proj* below
  uint8_t valid;
  uint8_t spare;
};

enum : int {
  kDsp1ProjSinAz = 0,
  kDsp1ProjCosAz = 1,
  kDsp1ProjSinZen = 2,
  kDsp1ProjCosZen = 3,
  kDsp1ProjNormalX = 4,  // then Y, Z
  kDsp1ProjScreenX = 7,  // then Y, Z
  kDsp1ProjDistMant = 10,
  kDsp1ProjDistExp = 11,
  kDsp1ProjDist = 12,
  kDsp1ProjCentreZMant = 13,
  kDsp1ProjCentreZExp = 14,
  kDsp1ProjVOffset = 15,
  kDsp1ProjSecZenMant = 16,
  kDsp1ProjSecZenExp = 17,
};

enum : uint8_t { kDsp1Idle = 0, kDsp1Receiving = 1, kDsp1Sending = 2, kDsp1Stopped = 3 };

// The command-emulation block: persisted whole (104 bytes, little-endian).
struct Dsp1Hle {
  Dsp1Projection projection;  // 0
  int16_t input[7];           // 38
  int16_t output[4];          // 52
  uint8_t phase;              // 60
  uint8_t command;            // 61
  uint8_t input_count;        // 62
  uint8_t output_count;       // 63
  uint8_t input_byte;         // 64
  uint8_t output_byte;        // 65
  uint8_t host_wrote;         // 66
  uint8_t failed_command;     // 67
  uint32_t busy;              // 68: DSP cycles until RQM rises again
  int16_t setup_input[7];     // 72: inputs of the last $02
  uint8_t spare0[2];          // 86
  uint64_t access_clock;      // 88: master clock of the last data access
  uint8_t access_clock_valid; // 96
  uint8_t spare1[7];          // 97
};
static_assert(sizeof(Dsp1Hle) == 104, "the command-emulation block is a file format");

// One host data-register access in command emulation (diagnostic ring).
struct Dsp1HostAccess {
  uint64_t master_clock;
  uint8_t value;
  uint8_t write;
  uint8_t status;  // DRC bit 2, DRS bit 4, RQM bit 7
  uint8_t phase;
  uint8_t command;
  uint8_t input_byte;
  uint8_t output_byte;
};
constexpr int kDsp1HostRing = 32;

struct Dsp1Flags {
  uint8_t ov0, ov1, z, c, s0, s1;
};

struct Dsp1 {
  uint32_t program[2048];
  uint16_t data_rom[1024];
  uint16_t data_ram[256];
  // Core registers.
  uint16_t stack[16];
  uint16_t pc, rp, dp;
  uint8_t sp;
  int16_t k, l, m, n, a, b;
  uint16_t si, so, tr, trb, dr;
  // Status register flags.
  uint8_t p0, p1, ei, sic, soc, drc, dma, drs, usf0, usf1, rqm;
  uint8_t siack, soack;
  Dsp1Flags flag_a, flag_b;
  // Mode.
  uint32_t firmware_loaded;
  uint32_t hle_active;
  int32_t missing_reports;
  int32_t running;
  // Clock.
  uint64_t last_master_clock;
  uint32_t remainder;
  int64_t pending;
  uint8_t clock_anchored;  // the first sync after creation, reset or load only anchors
  // Statistics.
  uint64_t instructions;
  uint64_t host_reads;
  uint64_t host_writes;
  uint64_t command_counts[256];
  // Timing trace.
  uint64_t trace_stamp;
  uint8_t trace_command;
  uint16_t trace_stage;
  uint8_t trace_input_count;
  uint16_t trace_input[7];
  // Command emulation.
  Dsp1HostAccess ring[kDsp1HostRing];
  uint64_t ring_count;
  Dsp1Hle hle;
};

// Loads one firmware file; 1 when it was taken (see dsp1_load_firmware).
int dsp1_load_firmware_file(Dsp1* dsp1, const char* path);
// The packed 16-bit status register.
uint16_t status_pack(const Dsp1* dsp1);

uint8_t dsp1_read_data_ram(const Dsp1* dsp1, uint32_t address);
void dsp1_write_data_ram(Dsp1* dsp1, uint32_t address, uint8_t value);
uint32_t dsp1_firmware_loaded(const Dsp1* dsp1);
uint32_t dsp1_hle_active(const Dsp1* dsp1);
uint64_t dsp1_instructions_executed(const Dsp1* dsp1);
uint64_t dsp1_host_reads(const Dsp1* dsp1);
uint64_t dsp1_host_writes(const Dsp1* dsp1);
uint64_t dsp1_command_count(const Dsp1* dsp1, uint8_t command);

// ---------------------------------------------------------------- command emulation
bool dsp1_hle_command_shape(uint8_t command, int* inputs, int* outputs);
bool dsp1_hle_execute_state(Dsp1Projection* state, uint8_t command, const int16_t* input, int input_count,
                            int16_t* output, int output_capacity, int* output_count);
bool dsp1_hle_execute(uint8_t command, const int16_t* input, int input_count, int16_t* output, int output_capacity,
                      int* output_count);
void dsp1_hle_state_reset(Dsp1Projection* state);
bool dsp1_hle_failed(const Dsp1* dsp1);
uint8_t dsp1_hle_failed_command(const Dsp1* dsp1);
int16_t dsp1_sin(int16_t angle);
int16_t dsp1_cos(int16_t angle);

// Used by the core (snes/dsp1.cpp) in command-emulation mode.
void dsp1_hle_reset(Dsp1* dsp1);
void dsp1_hle_advance(Dsp1* dsp1, uint64_t dsp_cycles);
uint8_t dsp1_hle_read_data(Dsp1* dsp1);
void dsp1_hle_write_data(Dsp1* dsp1, uint8_t value);
