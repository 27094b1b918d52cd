// The instruction listings of native game routines, as the cartridge holds
// them: tests assemble them into synthetic ROMs to run the interpreter on the
// routines' own bytes beside the native code, and the benchmarks do the same.
#pragma once

namespace game_listings {

// $00:96FD-$974A (the bank $80 copies are the same bytes).
constexpr unsigned kDivisionsOrigin = 0x0096FD;
constexpr const char* kDivisions = R"(
          jsr $9701      ; Math_Div16by8Long
          rtl
          sep #$20       ; Math_Div16by8
          stx $4204
          sta $4206
          bit $01
          nop
          nop
          nop
          nop
          nop
          rep #$20
          lda $4214
          ldx $4216
          rts
          jsr $971D      ; Math_Div16Long
          rtl
          stz $04        ; Math_Div16
          lsr a
          ror $04
          sta $06
          stx $00
          stz $02
          stz $08
          ldy #$0010
  iter:   asl $08
          sec
          lda $00
          sbc $04
          tax
          lda $02
          sbc $06
          bcc next
          stx $00
          sta $02
          inc $08
  next:   lsr $06
          ror $04
          dey
          bne iter
          lda $08
          rts
)";

// $00:9980-$999E.
constexpr unsigned kScaleOrigin = 0x009980;
constexpr const char* kScale = R"(
          lsr a          ; Math_ScaleClampVelocity
          lsr a
          lsr a
          bit #$1000
          beq pos
          ora #$E000
          cmp #$FFD8
          bcc low
          rts
  pos:    cmp #$0028
          bcs high
          rts
  high:   lda #$0028
          rts
  low:    lda #$FFD8
          rts
)";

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

// $00:9869 Video_FadeIn and $00:9885 Video_FadeOut (the bank $80 copies are
// the same bytes).
constexpr unsigned kFadeInOrigin = 0x009869;
constexpr const char* kFadeIn = R"(
          stz $00
          ldy #$0006
  loop:   jsr $FAC9
          jsr $9318
          inc $00
          inc $00
          lda $00
          sta $2100
          dey
          bpl loop
          rts
)";
constexpr unsigned kFadeOutOrigin = 0x009885;
constexpr const char* kFadeOut = R"(
          lda #$0F
          sta $00
          ldy #$0006
  loop:   jsr $FAC9
          jsr $9318
          dec $00
          dec $00
          lda $00
          sta $2100
          dey
          bpl loop
          lda #$80
          sta $2100
          rts
)";

}  // namespace game_listings
