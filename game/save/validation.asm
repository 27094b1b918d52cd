; The save-RAM check (validation.h): $00:8C4E; the bank $80 copy is the same
; bytes. Every label starts a block of the body (validation.cpp).


.org $008C4E
        .a8
        .i16

  L8C4E: php
        sep #$20
        lda #$04
        jsl $838B51
  L8C57: ldx $AA
        stx $5A
        rep #$20
        ldx #$0000
        ldy #$0005
  loop: lda $770000,x
        cmp $838000,x
        bne Rebuild
  next: inx
        inx
        dey
        bpl loop
  keep: plp
        rts
        .include "rebuild.inc"
  L8CC6: plp
        rts
