// The instruction listings of native game routines, as the cartridge holds
// them: tests assemble them into synthetic ROMs to run the interpreter on the
// routines' own bytes beside the native code, and the benchmarks do the same.
#pragma once

namespace game_listings {

// $02:B293-$02:B2D9 as the cartridge holds them (bank $82 shows the same).
constexpr unsigned kResourceDirectoryOrigin = 0x02B293;
constexpr const char* kResourceDirectory = R"(
          lda $0000,y    ; Res_ReadByte
          iny
          beq wrap
          cmp #$00
          rts
  wrap:   tay
          phb
          pla
          inc a
          pha
          plb
          tya
          ldy #$8000
          cmp #$00
          rts
          jsr $B2AD      ; Res_Lookup_Long
          rtl
          sta $00        ; Res_Lookup
          lda #$00
          sta $01
          rep #$20
          .a16
          lda $00
          asl a
          asl a
          adc $00
          tay
          iny
          lda [$4F],y
          tax
          iny
          iny
          lda [$4F],y
          sta $4B
          lda #$0000
          sep #$20
          .a8
          dey
          dey
          dey
          lda [$4F],y
          and #$80
          sta $4D
          lda [$4F],y
          and #$7F
          txy
          rts
)";

}  // namespace game_listings
