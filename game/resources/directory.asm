; The resource directory and its byte reader (directory.h): $02:B293-$02:B2D9;
; the bank $82 copies are the same bytes. Every label starts a block of the
; body (directory.cpp).


.org $02B293
        .a8
        .i16

LB293:
          lda $0000,y    ; Res_ReadByte
          iny
          beq wrap
LB299:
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
LB2A9:
          jsr $B2AD      ; Res_Lookup_Long
LB2AC:
          rtl
LB2AD:
          sta $00        ; Res_Lookup
          lda #$00
          sta $01
          rep #$20
          .a16
          lda $00
          asl a
          asl a
LB2B9:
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
