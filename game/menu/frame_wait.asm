; The menus' frame wait and cursor step (frame_wait.h): $00:FAC5
; WaitVBlankLong, $00:FAC9 WaitVBlank, $00:FADF Menu_UpdateCursor; the bank
; $80 copies are the same bytes. Entered with m = 1, x = 0. Every label
; starts a block of a body (frame_wait.cpp).

.org $00FAC5
        .a8
        .i16
WaitVBlankLong:
        jsr $FAC9               ; WaitVBlank of this bank
WaitVBlankLong_FAC8:
        rtl
WaitVBlank:
        jsl $828035             ; Snd_SendQueuedCommand
WaitVBlank_FACD:
        lda $4212               ; HVBJOY: let a vertical blank in progress run out
        bmi WaitVBlank
WaitVBlank_FAD2:
        jsl $828035
WaitVBlank_FAD6:
        lda $4212               ; wait for the next one to begin
        bpl WaitVBlank_FAD2
WaitVBlank_FADB:
        jsr $FADF               ; Menu_UpdateCursor
WaitVBlank_FADE:
        rts

Menu_UpdateCursor:
        php
        sep #$20
        dec $C6                 ; CursorAnimCounter: 31 down to 0
        bpl Cursor_Tile
Cursor_Reload:
        lda #$1F
        sta $C6
Cursor_Tile:
        rep #$20
        lda $C6
        lsr a
        tax                     ; the animation step, 15 down to 0
        sep #$20
        lda $80FBAF,x           ; CursorTileTable
        sta $0BDE               ; sprite 119's tile
        sta $0BFE               ; sprite 127's tile
        rep #$20
        lda $0C62               ; target X - current X
        sec
        sbc $0C60
        beq Cursor_Y
Cursor_XMove:
        lsr a                   ; a quarter of the distance, rounded down
        lsr a
        pha
        and #$2000
        beq Cursor_XPositive
Cursor_XNegative:
        pla
        ora #$C000
        bra Cursor_XStep
Cursor_XPositive:
        pla
Cursor_XStep:
        sta $0C66
        sta $0C64
        lda $0C60
        clc
        adc $0C64
        sta $0C60
        pha
        bpl Cursor_X1Clear
Cursor_X1Set:
        sep #$20                ; sprite 119's X bit 8: the sign of X
        lda $0C1D
        ora #$40
        sta $0C1D
        bra Cursor_X2
Cursor_X1Clear:
        sep #$20
        lda $0C1D
        and #$BF
        sta $0C1D
Cursor_X2:
        rep #$20                ; sprite 127's X bit 8: the sign of X + $0070
        lda 1,s
        clc
        adc #$0070
        bpl Cursor_X2Clear
Cursor_X2Set:
        sep #$20
        lda $0C1F
        ora #$40
        sta $0C1F
        bra Cursor_XBytes
Cursor_X2Clear:
        sep #$20
        lda $0C1F
        and #$BF
        sta $0C1F
Cursor_XBytes:
        rep #$20
        pla
        lsr a                   ; whole pixels
        lsr a
        lsr a
        lsr a
        sep #$20
        sta $0BDC               ; sprite 119's X
        clc
        adc #$07
        sta $0BFC               ; sprite 127's X
        rep #$20
Cursor_Y:
        lda $0C6A               ; target Y - current Y
        sec
        sbc $0C68
        beq Cursor_Done
Cursor_YMove:
        lsr a
        lsr a
        pha
        and #$2000
        beq Cursor_YPositive
Cursor_YNegative:
        pla
        ora #$C000
        bra Cursor_YStep
Cursor_YPositive:
        pla
Cursor_YStep:
        sta $0C6E
        sta $0C6C
        lda $0C68
        clc
        adc $0C6C
        sta $0C68
        lsr a
        lsr a
        lsr a
        lsr a
        sep #$20
        sec
        sbc #$12
        sta $0BDD               ; sprite 119's Y
        clc
        adc #$07
        sta $0BFD               ; sprite 127's Y
Cursor_Done:
        plp
        rts                     ; $FBAE; CursorTileTable follows
