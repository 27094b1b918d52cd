; The menu sprite tile cycling (sprite_cycle.h): $00:EB0D
; Menu_CycleSpriteTiles, its 21-byte tile table at $00:EB4B right behind
; it; the bank $80 copy is the same bytes. Entered with m = 1, x = 0. Every
; label starts a block of the body (sprite_cycle.cpp).

.org $00EB0D
        .a8
        .i16
Menu_CycleSpriteTiles:
        php
        rep #$20
        pha
        phx
        lda $7710A7             ; SaveSpriteCycle - 1
        dec a
        bpl Cycle_Store
Cycle_Wrap:
        lda #$000D              ; below 0: 13
Cycle_Store:
        sta $7710A7
        tax
        sep #$20
        lda $EB4B,x             ; entry c: sprites 64, 66, 68
        sta $0B02
        sta $0B0A
        sta $0B12
        rep #$20
        lda $7710A7             ; entry c + 7: sprites 65, 67
        clc
        adc #$0007
        tax
        sep #$20
        lda $EB4B,x
        sta $0B06
        sta $0B0E
        rep #$20
        plx
        pla
        plp
        rts
