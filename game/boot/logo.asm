; The boot logo (logo.h): $00:B07D; the bank $80 copy is the same bytes.
; Every label starts a block of the body (logo.cpp).


.org $00B07D
        .a8
        .i16

  B07D: sep #$20
        jsr $FAC9
  B082: jsr $A899
  B085: jsl $8399F6
  B089: lda #$80
        sta $2100
        lda #$13
        sta $2108
        lda #$23
        sta $210B
        ldx #$0000
        lda #$1F
        jsl $82B180
  B0A1: ldx #$1000
        lda #$50
        jsl $82B1D8
  B0AA: ldx #$2000
        lda #$4A
        jsl $82B1D8
  B0B3: lda #$02
        sta $212C
        lda #$00
        sta $212D
        jsr $9869
  B0C0: ldy #$006E
  B0C3: jsr $FAC9
  B0C6: dey
        bpl B0C3
  B0C9: jsr $9885
  B0CC: rts
