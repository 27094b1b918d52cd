; Forced blank (force_blank.h): $81:B76D, FastROM bank $81, one block
; (force_blank.cpp).

.org $81B76D
        .i16
Ppu_ForceBlank:
        lda #$80
        sta $2100               ; INIDISP: forced blank, brightness 0
        rtl
