; The list menus' sprite tile cycling: Menu_CycleSpriteTiles.
;
; Once a frame the vertical list menus step SaveSpriteCycle (save RAM, 16
; bits) down by one, 0 wrapping to 13, and show tile
; SpriteCycleTileTable[c] on sprites 64, 66 and 68 and tile [c + 7] on 65
; and 67 (their tile bytes in MenuOamBuffer only); 14 calls make a turn. Only
; a counter below 0 wraps: a damaged one of 15 to $8000 reads past the 21
; bytes as the ROM does. A, X, Y and P come back as they were. m = 1, x = 0.
; name, address, body, m/x, copies, kind

.family MenuSpriteCycle "menu sprite tile cycling"

.org $00EB0D
        .a8
        .i16
.routine Menu_CycleSpriteTiles m1x0 fastrom call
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
