// A small uPD77C25 assembler for tests: builds the 24-bit instruction words
// of the DSP-1 core and writes firmware files of 8192 bytes (2048 program
// words of three bytes, then 1024 data words of two) in either byte order.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace upd {

// Sources (SRC) and destinations (DST) of moves.
enum Src : uint32_t { sTRB, sA, sB, sTR, sDP, sRP, sRO, sSGN, sDR, sDRNF, sSR, sSIM, sSIL, sK, sL, sMEM };
enum Dst : uint32_t { dNON, dA, dB, dTR, dDP, dRP, dDR, dSR, dSOL, dSOM, dK, dKLR, dKLM, dL, dTRB, dMEM };
// ALU operations.
enum Alu : uint32_t { aNOP, aOR, aAND, aXOR, aSUB, aADD, aSBB, aADC, aDEC, aINC, aCMP, aSHR1, aSHL1, aSHL2, aSHL4, aXCHG };
// Operand of the ALU (P-select).
enum Psel : uint32_t { pRAM, pIDB, pM, pN };

struct OpFields {
  uint32_t psel = pRAM, alu = aNOP, asl = 0, dpl = 0, dphm = 0, rpdcr = 0, src = sTRB, dst = dNON;
};

inline uint32_t op_word(const OpFields& f, uint32_t format) {
  return format << 22 | (f.psel & 3) << 20 | (f.alu & 15) << 16 | (f.asl & 1) << 15 | (f.dpl & 3) << 13 |
         (f.dphm & 15) << 9 | (f.rpdcr & 1) << 8 | (f.src & 15) << 4 | (f.dst & 15);
}
inline uint32_t op(const OpFields& f) { return op_word(f, 0); }
inline uint32_t rt(const OpFields& f) { return op_word(f, 1); }
inline uint32_t mov(uint32_t src, uint32_t dst) { return op({.src = src, .dst = dst}); }
inline uint32_t alu(uint32_t alu_op, uint32_t psel, uint32_t asl, uint32_t src = sTRB) {
  return op({.psel = psel, .alu = alu_op, .asl = asl, .src = src});
}
inline uint32_t jp(uint32_t brch, uint32_t na) { return 2u << 22 | (brch & 0x1FF) << 13 | (na & 0x7FF) << 2; }
inline uint32_t ld(uint16_t imm, uint32_t dst) { return 3u << 22 | uint32_t(imm) << 6 | (dst & 15); }
inline uint32_t nop() { return 0; }

struct Firmware {
  std::vector<uint32_t> program = std::vector<uint32_t>(2048, 0);
  std::vector<uint16_t> data = std::vector<uint16_t>(1024, 0);

  // Places words from `at` on; returns the address after them.
  uint32_t put(uint32_t at, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) program.at(at++) = w;
    return at;
  }
  std::vector<uint8_t> bytes(bool big_endian) const {
    std::vector<uint8_t> out;
    for (uint32_t w : program) {
      if (big_endian) out.insert(out.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
      else out.insert(out.end(), {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)});
    }
    for (uint16_t w : data) {
      if (big_endian) out.insert(out.end(), {uint8_t(w >> 8), uint8_t(w)});
      else out.insert(out.end(), {uint8_t(w), uint8_t(w >> 8)});
    }
    return out;
  }
  bool write(const std::string& path, bool big_endian) const {
    const std::vector<uint8_t> b = bytes(big_endian);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    return fclose(f) == 0 && ok;
  }
};

}  // namespace upd
