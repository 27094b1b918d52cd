; The VRAM clear (vram_clear.h): $00:B5FD; the bank $80 copy is the same
; bytes. Every label starts a block of the body (vram_clear.cpp).


.org $00B5FD
        .a8
        .i16

  B5FD: php
        rep #$30
        ldx #$0000
        stx $2116
        ldx #$8000
  B609: stz $2118
  B60C: dex
  B60D: bne B609
  B60F: plp
        rts
