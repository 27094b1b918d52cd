; The sprite high bits and the cursor's resting state, in the sprite
; shadow MenuOamBuffer and the cursor record MenuCursor (through DB, $80).
;
; - Oam_SetXHighBit (JSL, m = 1, x = 0; A's low byte = sprite n): ORs the
; ROM mask OamXHighBitMasks[n AND 3] into high-table byte $0C00 + n / 4;
; sets, never clears. n is not checked: 128 and up reach past the table
; ($0C20 on), as the ROM does. X, Y, P kept; A returns $00 and the new
; byte. Banks $03 and $83. Thirty bytes: the member-list routine
; follows at $963C.
; - Oam_InitCursorSprites (JSR; its stub Oam_InitCursorSpritesLong, JSL):
; MenuCursor's shown and target positions to the hidden $FD00 (X) and
; $0700 (Y), the four motion words to 0. A, X, Y kept; N and Z follow the
; restored X (PLX). Bank $83 only.
; name, address, body, m/x, copies, kind

.family ScreenSpriteHelpers "sprite high bits and cursor sprites"

.org $03961E
        .a8
        .i16
.routine Oam_SetXHighBit m1x0 fastrom call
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
        pla                     ; n again, off the stack
        and #$03
        tay                     ; its place in the byte
        lda $0C00,x
        ora $FC42,y             ; the X bit 8 mask
        sta $0C00,x
        ply
        plx
        plp
        rtl

.org $8399F6
        .a8
        .i16
.routine Oam_InitCursorSpritesLong m1x0 one call
Oam_InitCursorSpritesLong:
        jsr $99FA               ; Oam_InitCursorSprites
CursorLong_Return:
        rtl
.routine Oam_InitCursorSprites m1x0 one call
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
