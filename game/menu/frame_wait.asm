; The menus' frame wait and cursor step: WaitVBlank and Menu_UpdateCursor.
;
; Every menu loop, fade and screen set-up waits for its frame here. The wait
; keeps the sound command queue moving (a JSL to Snd_SendQueuedCommand
; before every HVBJOY poll), lets a vertical blank in progress run out,
; waits for the next one to begin, then steps the menu cursor once and
; returns early in that vertical blank: never in the one it was called in.
; m = 1, x = 0 at entry; on return A and X are changed (X the cursor's
; animation step), Y, the widths, C, V, I and D are the caller's, N = 1 and
; Z = 0 (the last HVBJOY read). There is no time-out: a frame's deadline
; yields inside either loop, and the return points of the JSLs, the second
; loop and the cursor call are entries of their own.
;
; WaitVBlankLong (JSL) runs the wait of its own bank and returns by RTL.
;
; Menu_UpdateCursor: CursorAnimCounter counts 31 down to 0 and shows tile
; CursorTileTable[counter / 2] on the cursor pair (sprites 119 and 127 of
; MenuOamBuffer). Each axis of MenuCursor (current, target, two copies of the
; last step, in sixteenths of a pixel) that is not at its target moves a
; quarter of the difference, rounded down; X gives both sprites' X bytes and
; X bit 8 (127 is 7 pixels right, its bit 8 the sign of X + $0070), Y their Y
; bytes (119 at Y / 16 - 18, 127 seven lower). An axis at rest writes
; nothing of its sprites. P comes back as it was.
; name, address, body, m/x, copies, kind

.family MenuFrameWait "menu frame wait and cursor"

.org $00FAC5
        .a8
        .i16
.routine WaitVBlankLong m1x0 fastrom call
WaitVBlankLong:
        jsr $FAC9               ; WaitVBlank of this bank
.entry WaitVBlankLong_FAC8              ; after the JSR
WaitVBlankLong_FAC8:
        rtl
.routine WaitVBlank m1x0 fastrom poll
WaitVBlank:
        jsl $828035             ; Snd_SendQueuedCommand
.entry WaitVBlank_FACD                  ; after the first loop's JSL
WaitVBlank_FACD:
        lda $4212               ; HVBJOY: let a vertical blank in progress run out
        bmi WaitVBlank
.entry WaitVBlank_FAD2                  ; the second loop
WaitVBlank_FAD2:
        jsl $828035
.entry WaitVBlank_FAD6                  ; after the second loop's JSL
WaitVBlank_FAD6:
        lda $4212               ; wait for the next one to begin
        bpl WaitVBlank_FAD2
.entry WaitVBlank_FADB                  ; the cursor step
WaitVBlank_FADB:
        jsr $FADF               ; Menu_UpdateCursor
WaitVBlank_FADE:
        rts

.routine Menu_UpdateCursor m1x0 fastrom call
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
