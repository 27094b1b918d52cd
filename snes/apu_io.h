// The SPC700's I/O page ($00F0-$00FF) read and written in line.
//
// apu_cpuRead and apu_cpuWrite (snes/apu.h) are these for any address; the
// SPC700's batch (snes/spc.cpp) uses them directly, so the registers it
// touches in a busy loop (the DSP address and data, the timer outputs)
// cost no call, and only the S-DSP's register writes and the traced port
// accesses leave the loop's code.
#pragma once
#include <cstdint>

#include "base/audio_trace.h"
#include "snes/apu.h"
#include "snes/dsp.h"

// A read of $00F0-$00FF.
inline uint8_t apu_io_read(Apu* apu, uint16_t addr) {
  switch (addr) {
    case 0xF2:
      return apu->dsp_addr;
    case 0xF3:
      return dsp_read(apu->dsp, apu->dsp_addr & 0x7F);
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7: {
      const uint8_t v = apu->in_ports[addr - 0xF4];
      audio_trace_on_spc_port_read(addr - 0xF4, v);
      return v;
    }
    case 0xF8:
    case 0xF9:
      return apu->in_ports[addr - 0xF4];
    case 0xFD:
    case 0xFE:
    case 0xFF: {
      ApuTimer& t = apu->timers[addr - 0xFD];
      const uint8_t v = t.output;
      t.output = 0;
      return v;
    }
    default:  // $F0, $F1, $FA-$FC read 0
      return 0;
  }
}

// The timer switches, port clears and boot ROM switch of a write to $F1.
void apu_io_write_control(Apu* apu, uint8_t value);

// A write of $00F0-$00FF (audio RAM beneath takes the byte as well).
inline void apu_io_write(Apu* apu, uint16_t addr, uint8_t value) {
  apu->ram[addr] = value;
  written_mark(&apu->ram_written, addr, 8);
  switch (addr) {
    case 0xF1:
      apu_io_write_control(apu, value);
      break;
    case 0xF2:
      apu->dsp_addr = value;
      break;
    case 0xF3:
      if (apu->dsp_addr < 0x80) dsp_write(apu->dsp, apu->dsp_addr, value);
      break;
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7:
      audio_trace_on_spc_port_write(addr - 0xF4, value);
      apu->out_ports[addr - 0xF4] = value;
      break;
    case 0xF8:
    case 0xF9:
      apu->in_ports[addr - 0xF4] = value;
      break;
    case 0xFA:
    case 0xFB:
    case 0xFC:
      apu->timers[addr - 0xFA].target = value;
      break;
    default:  // $F0, $FD-$FF: RAM only
      break;
  }
}
