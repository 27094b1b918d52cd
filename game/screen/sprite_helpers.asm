; The sprite high bits and cursor sprites (sprite_helpers.h): $961E
; Oam_SetXHighBit in banks $03 and $83 (the same bytes), $83:99F6
; Oam_InitCursorSpritesLong and $83:99FA Oam_InitCursorSprites. Entered
; with m = 1, x = 0. Every label starts a block of the bodies
; (sprite_helpers.cpp).

.org $03961E
        .a8
        .i16
Oam_SetXHighBit:
        php
        sep #$20
        phx
        phy
        pha                     ; the sprite number n
        xba
        lda #$00
        xba                     ; A = n, 16 bits
        lsr a
        lsr a
        tax                     ; its high-table byte
        lda $01,s
        and #$03
        tay                     ; its place in the byte
        lda $0C00,x
        ora $FC42,y             ; the X bit 8 mask
        sta $0C00,x
        tsx                     ; n dropped
        inx
        txs
        ply
        plx
        plp
        rtl

.org $8399F6
        .a8
        .i16
Oam_InitCursorSpritesLong:
        jsr $99FA               ; Oam_InitCursorSprites
CursorLong_Return:
        rtl
Oam_InitCursorSprites:
        phx
        ldx #$FD00              ; hidden: X
        stx $0C60
        stx $0C62
        ldx #$0700              ; hidden: Y
        stx $0C68
        stx $0C6A
        ldx #$0000              ; no motion
        stx $0C64
        stx $0C66
        stx $0C6C
        stx $0C6E
        plx
        rts
