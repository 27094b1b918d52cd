// The synthetic game of the run tests and benchmarks (run_program.h).
//
// Index:
//   [SECTION] the cartridge
//   [SECTION] native routines
//   [SECTION] the built-in program module
#include "tests/runtime/run_program.h"

#include <stdexcept>
#include <string>

#include "runtime/program_module.h"
#include "runtime/recomp_kit.h"
#include "tests/support/asm816.h"
#include "tests/support/rom_fixture.h"

namespace run_program {

// ---------------------------------------------------------------- [SECTION] the cartridge

namespace {

constexpr const char* kResetAsm = R"(
          sei
          clc
          xce
          rep #$30
          .a16
          .i16
          ldx #$1FFF
          txs
          lda #$0000
          tcd
          sep #$20
          .a8
          lda #$80
          sta $2100
          stz $4200
          rep #$20
          .a16
          lda #$ACE1
          sta $04
          stz $00
          stz $02
          stz $06
          lda #BUFFER_BYTES
          sta $08
          sep #$20
          .a8
          lda #$81
          sta $4200
          cli
  main:   wai
          rep #$30
          jsr $8200
          jsr $8280
          jsr $8380
          inc $06
          sep #$20
          bra main
)";

constexpr const char* kNmiAsm = R"(
          rep #$30
          pha
          phx
          phy
          phb
          phd
          sep #$20
          lda $4210
          rep #$20
          inc $00
          jsr $8300
          rep #$30
          pld
          plb
          ply
          plx
          pla
          rti
)";

constexpr const char* kIrqAsm = R"(
          rep #$20
          pha
          sep #$20
          lda $4211
          rep #$20
          inc $02
          pla
          rti
)";

constexpr const char* kUpdateAsm = R"(
          .a16
          .i16
          ldx #$0000
  uloop:  lda $04
          lsr a
          bcc nox
          eor #$B400
  nox:    sta $04
          sta $7E2000,x
          inx
          inx
          cpx $08
          bne uloop
          rts
)";

constexpr const char* kChecksumAsm = R"(
          .a16
          .i16
          lda #$0000
          ldx #$0000
  cloop:  clc
          adc $7E2000,x
          inx
          inx
          cpx $08
          bne cloop
          sta $10
          jsl $018000
          rts
)";

constexpr const char* kMixAsm = R"(
          .a16
          lda $10
          xba
          eor $00
          sta $12
          rtl
)";

constexpr const char* kUploadAsm = R"(
          .i16
          sep #$20
          lda #$80
          sta $2115
          rep #$20
          .a16
          lda $00
          and #$0007
          asl a
          asl a
          asl a
          asl a
          clc
          adc #$1000
          sta $2116
          ldx #$0000
  vloop:  lda $7E2000,x
          sta $2118
          inx
          inx
          cpx #$0020
          bne vloop
          rts
)";

// V-IRQ at line 150 from frame 100 to frame 300.
constexpr const char* kIrqControlAsm = R"(
          .a16
          lda $00
          cmp #100
          bne later
          sep #$20
          .a8
          lda #150
          sta $4209
          stz $420A
          lda #$A1
          sta $4200
          rep #$20
          .a16
  later:  lda $00
          cmp #300
          bne done
          sep #$20
          .a8
          lda #$81
          sta $4200
          rep #$20
  done:   rts
)";

constexpr const char* kLongWorkAsm = R"(
          .a16
          .i16
          ldx #$0000
  lwl:    txa
          eor $04
          sta $7F0000,x
          inx
          inx
          cpx #$4000
          bne lwl
          rts
)";

constexpr const char* kLongWorkStubAsm = R"(
  again:  rep #$30
          jsr $8400
          sep #$20
          wai
          bra again
)";

void place(RomBuilder& rom, uint32_t at, const std::string& text) {
  const Asm816Program p = asm816_assemble(text, at);
  if (!p.ok()) throw std::runtime_error("run_program: $" + std::to_string(at) + ": " + p.error);
  p.write([&](uint32_t addr, uint8_t v) { rom.put8(addr, v); });
}

}  // namespace

std::vector<uint8_t> build_rom(uint16_t buffer_words) {
  RomBuilder rom(RomBuilder::LoROM, 256 << 10);
  rom.title("RUN TEST");
  rom.vector_reset(uint16_t(kReset));
  rom.vector_nmi(uint16_t(kNmi));
  rom.vector_irq(uint16_t(kIrq));
  std::string reset = kResetAsm;
  reset.replace(reset.find("BUFFER_BYTES"), 12, std::to_string(2u * buffer_words));
  place(rom, kReset, reset);
  place(rom, kNmi, kNmiAsm);
  place(rom, kIrq, kIrqAsm);
  place(rom, kUpdate, kUpdateAsm);
  place(rom, kChecksum, kChecksumAsm);
  place(rom, kMix, kMixAsm);
  place(rom, kUpload, kUploadAsm);
  place(rom, kIrqControl, kIrqControlAsm);
  place(rom, kLongWork, kLongWorkAsm);
  place(rom, kLongWorkStub, kLongWorkStubAsm);
  return rom.build();
}

// ---------------------------------------------------------------- [SECTION] native routines
//
// The frame's two loops (Update, Checksum) name their widths and the flags
// they compute, and every body works on its own copy of the routine object,
// as the recompiler's bodies do (entered only as M0X0); those with a loop
// keep their registers in a record of their own. All but the NMI's run in
// the usual modes (D = 0, binary, native, a plain bus), checked where they
// enter and after each call, and are written for either ROM speed, the one
// their entry finds; the NMI's, which pulls D, reads them from the record.

namespace {

using namespace kit;

inline constexpr RoutineVariants kUpdateV{{Update_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kChecksumV{{Checksum_M0X0, nullptr, nullptr, nullptr}};
inline constexpr RoutineVariants kUploadV{{Upload_M0X0, nullptr, nullptr, nullptr}};

// The entry of a body written for either ROM speed: the copy for the speed
// it finds, as the recompiler writes it.
template <RoutineBody Slow, RoutineBody Fast> RoutineResult by_speed(Routine& k, uint16_t at) {
  return k.fast_fetch() ? Fast(k, at) : Slow(k, at);
}

// $00:8032: the main loop's pass after its WAI; the loop's WAI itself stays
// with the interpreter, which the routine hands the guest back to.
template <uint8_t kit_fetch_>
RoutineResult MainLoop_as(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kit_fetch_);
  KIT_BLOCK(0x8032, 9, 52, 42);  // REP #$30 : JSR Update
  k.rep(0x30);
  KIT_JSR(0x8034, 0x8200, kUpdateV);
  KIT_USUAL_MODES_AFTER(0x8034, 0x8037);
  KIT_BLOCK(0x8037, 6, 30, 24);  // JSR Checksum
  KIT_JSR(0x8037, 0x8280, kChecksumV);
  KIT_USUAL_MODES_AFTER(0x8037, 0x803A);
  KIT_BLOCK(0x803A, 6, 30, 24);  // JSR IrqControl (interpreted)
  KIT_JSR(0x803A, 0x8380, kInterpreterOnly);
  KIT_USUAL_MODES_AFTER(0x803A, 0x803D);
  KIT_BLOCK(0x803D, 13, 66, 54);  // INC $06 : SEP #$20 : BRA main
  k.inc(dp(0x06));
  k.sep(0x20);
  return k.jump_interp(0x8041, kMainWai);
}

constexpr RoutineBody MainLoop = by_speed<MainLoop_as<kKitFetchSlow>, MainLoop_as<kKitFetchFast>>;

RoutineResult Nmi(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();
  KIT_BLOCK(0x8100, 45, 212, 174);  // REP/PHA/PHX/PHY/PHB/PHD/SEP/LDA $4210/REP/INC $00/JSR Upload
  k.rep(0x30);
  k.pha();
  k.phx();
  k.phy();
  k.phb();
  k.phd();
  k.sep(0x20);
  k.lda(ab(0x4210));
  k.rep(0x20);
  k.inc(dp(0x00));
  KIT_JSR(0x8110, 0x8300, kUploadV);
  KIT_BLOCK(0x8113, 34, 142, 126);  // REP #$30 : PLD : PLB : PLY : PLX : PLA : RTI
  k.rep(0x30);
  k.pld();
  k.plb();
  k.ply();
  k.plx();
  k.pla();
  return k.rti();
}

template <uint8_t kit_fetch_>
RoutineResult Update_as(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kit_fetch_);
  KIT_BLOCK(0x8200, 3, 24, 18);  // LDX #0
  k.ldx<16, 16>(imm(0));
  KIT_BLOCK(0x8203, 8, 46, 36);  // uloop: LDA $04 : LSR A : BCC nox
  k.lda<16, 16, 0x00>(dp(0x04));
  k.lsr_a<16, 16>();
  KIT_BCC(0x820B);
  KIT_BLOCK(0x8208, 3, 24, 18);  // EOR #$B400
  k.eor<16, 16>(imm(0xB400));
  KIT_BLOCK(0x820B, 20, 108, 84);  // nox: STA $04 : STA $7E2000,X : INX : INX : CPX $08 : BNE uloop
  k.sta<16, 16>(dp(0x04));
  k.sta<16, 16>(lngx(0x7E2000));
  k.inx<16, 16, 0x00>();
  k.inx<16, 16, 0x00>();
  k.cpx<16, 16>(dp(0x08));
  KIT_BNE(0x8203);
  KIT_BLOCK(0x8217, 6, 26, 24);  // RTS
  return k.rts(0x8217);
}

constexpr RoutineBody Update = by_speed<Update_as<kKitFetchSlow>, Update_as<kKitFetchFast>>;

template <uint8_t kit_fetch_>
RoutineResult Checksum_as(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kit_fetch_);
  KIT_BLOCK(0x8280, 6, 48, 36);  // LDA #0 : LDX #0
  k.lda<16, 16, 0x00>(imm(0));
  k.ldx<16, 16>(imm(0));
  KIT_BLOCK(0x8286, 18, 106, 84);  // cloop: CLC : ADC $7E2000,X : INX : INX : CPX $08 : BNE cloop
  k.clc();
  k.adc<16, 16, 0x40>(lngx(0x7E2000));  // V lives on past the block; INX and CPX set the rest
  k.inx<16, 16, 0x00>();
  k.inx<16, 16, 0x00>();
  k.cpx<16, 16>(dp(0x08));
  KIT_BNE(0x8286);
  KIT_BLOCK(0x8291, 12, 54, 42);  // STA $10 : JSL Mix (interpreted)
  k.sta(dp(0x10));
  KIT_JSL(0x8293, kMix, kInterpreterOnly);
  KIT_USUAL_MODES_AFTER(0x8293, 0x8297);
  KIT_BLOCK(0x8297, 6, 26, 24);  // RTS
  return k.rts(0x8297);
}

constexpr RoutineBody Checksum = by_speed<Checksum_as<kKitFetchSlow>, Checksum_as<kKitFetchFast>>;

template <uint8_t kit_fetch_>
RoutineResult Upload_as(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kit_fetch_);
  KIT_BLOCK(0x8300, 40, 266, 210);  // VMAIN, VMADD from the frame counter, LDX #0
  k.sep(0x20);
  k.lda(imm(0x80));
  k.sta(ab(0x2115));
  k.rep(0x20);
  k.lda(dp(0x00));
  k.and_(imm(0x0007));
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.asl_a();
  k.clc();
  k.adc(imm(0x1000));
  k.sta(ab(0x2116));
  k.ldx(imm(0));
  KIT_BLOCK(0x831C, 20, 124, 96);  // vloop: LDA $7E2000,X : STA $2118 : INX : INX : CPX #$20 : BNE vloop
  k.lda(lngx(0x7E2000));
  k.sta(ab(0x2118));
  k.inx();
  k.inx();
  k.cpx(imm(0x20));
  KIT_BNE(0x831C);
  KIT_BLOCK(0x832A, 6, 26, 24);  // RTS
  return k.rts(0x832A);
}

constexpr RoutineBody Upload = by_speed<Upload_as<kKitFetchSlow>, Upload_as<kKitFetchFast>>;

template <uint8_t kit_fetch_>
RoutineResult LongWork_as(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  KIT_USUAL_MODES(at);
  KIT_FETCH_SPEED(kit_fetch_);
  KIT_RESUME(at, 0x8403);
  KIT_BLOCK(0x8400, 3, 24, 18);  // LDX #0
  k.ldx(imm(0));
  KIT_BLOCK(0x8403, 21, 130, 102);  // lwl: TXA : EOR $04 : STA $7F0000,X : INX : INX : CPX #$4000 : BNE lwl
  k.txa();
  k.eor(dp(0x04));
  k.sta(lngx(0x7F0000));
  k.inx();
  k.inx();
  k.cpx(imm(0x4000));
  KIT_BNE(0x8403);
  KIT_BLOCK(0x8411, 6, 26, 24);  // RTS
  return k.rts(0x8411);
}

constexpr RoutineBody LongWork = by_speed<LongWork_as<kKitFetchSlow>, LongWork_as<kKitFetchFast>>;

}  // namespace

KIT_ENTRY(MainLoop_M1X0, 0x8032, MainLoop)
KIT_ENTRY(Nmi_M1X0, 0x8100, Nmi)
KIT_ENTRY(Update_M0X0, 0x8200, Update)
KIT_ENTRY(Checksum_M0X0, 0x8280, Checksum)
KIT_ENTRY(Upload_M0X0, 0x8300, Upload)
KIT_ENTRY(LongWork_M0X0, 0x8400, LongWork)
KIT_ENTRY(LongWork_8403_M0X0, 0x8403, LongWork)

const std::vector<Block>& native_blocks() {
  static const std::vector<Block> blocks = {
      {0x008032, 5, true, false, 9, 52, 42},     {0x008037, 3, false, false, 6, 30, 24},
      {0x00803A, 3, false, false, 6, 30, 24},    {0x00803D, 6, false, false, 13, 66, 54},
      {0x008100, 19, true, false, 45, 212, 174}, {0x008113, 8, false, false, 34, 142, 126},
      {0x008200, 3, false, false, 3, 24, 18},    {0x008203, 5, false, false, 8, 46, 36},
      {0x008208, 3, false, false, 3, 24, 18},    {0x00820B, 12, false, false, 20, 108, 84},
      {0x008217, 1, false, false, 6, 26, 24},    {0x008280, 6, false, false, 6, 48, 36},
      {0x008286, 11, false, false, 18, 106, 84}, {0x008291, 6, false, false, 12, 54, 42},
      {0x008297, 1, false, false, 6, 26, 24},    {0x008300, 28, false, false, 40, 266, 210},
      {0x00831C, 14, false, false, 20, 124, 96}, {0x00832A, 1, false, false, 6, 26, 24},
      {0x008400, 3, false, false, 3, 24, 18},    {0x008403, 14, false, false, 21, 130, 102},
      {0x008411, 1, false, false, 6, 26, 24},
  };
  return blocks;
}

}  // namespace run_program

// ---------------------------------------------------------------- [SECTION] the built-in program module

namespace run_program {
namespace {
const DispatchEntry kBuiltinRows[] = {
    {kMainLoop, {nullptr, nullptr, MainLoop_M1X0, nullptr}, 0},
    {kNmi, {nullptr, nullptr, Nmi_M1X0, nullptr}, 0},
    {kUpdate, {Update_M0X0, nullptr, nullptr, nullptr}, 0},
    {kChecksum, {Checksum_M0X0, nullptr, nullptr, nullptr}, 0},
    {kUpload, {Upload_M0X0, nullptr, nullptr, nullptr}, 0},
    {kLongWork, {LongWork_M0X0, nullptr, nullptr, nullptr}, 0},
    {kLongWorkLoop, {LongWork_8403_M0X0, nullptr, nullptr, nullptr}, 0},
};
}  // namespace

const ProgramModule builtin_module = {
    "main", "", kBuiltinRows, sizeof kBuiltinRows / sizeof kBuiltinRows[0], nullptr, 0, 0, {}, "", ""};

const DispatchEntry* table_without_loop_entry(uint32_t* count) {
  static const DispatchEntry rows[] = {
      kBuiltinRows[0], kBuiltinRows[1], kBuiltinRows[2], kBuiltinRows[3], kBuiltinRows[4], kBuiltinRows[5],
  };
  *count = 6;
  return rows;
}
}  // namespace run_program
