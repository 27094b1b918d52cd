; The palette, position and sprite commands of the string renderer.
;
; - Text_CmdSetPalette (operand p): TextPalette = (p AND $3F) x $400.
; - Text_CmdSetPos (operands column, row): TextCursor = row x 32 + column,
;   unclamped; DP $00 = row, DP $02 = column (words).
; - Text_CmdPlaceSprite (operand n): MenuOamBuffer entry 104 + (n AND 7)
;   gets X = 8 x column - 1 and Y = 8 x row - 1 (8-bit) of TextCursor.
; Entered by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the
; operand; left by a jump back to the loop at $C3AF with m = 1 and X past
; the operands (text_loop_again, draw_loop_hand.h). The bank $80 copies are
; the same bytes.

.family TextPlaceCommands "text palette, position and sprite commands"

.org $00C481
        .a16
        .i16
.routine Text_CmdSetPos m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdSetPos:
        sep #$20
        .a8
        lda #$00
        xba                     ; B = 0: bytes reach Y zero-extended
        lda $0001,x             ; the row
        tay
        sty $00
        lda $0000,x             ; the column
        tay
        sty $02
        rep #$20
        .a16
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $02
        sta $9F                 ; TextCursor
        sep #$20
        .a8
        inx
        inx
        jmp $C3AF               ; Text_DrawLoop

.org $00C546
        .a16
        .i16
.routine Text_CmdSetPalette m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdSetPalette:
        sep #$20
        .a8
        lda $0000,x             ; the attribute byte
        rep #$20
        .a16
        and #$00FF
        xba
        asl a
        asl a                   ; x $400: bits 6 and 7 fall off
        sta $B0                 ; TextPalette
        sep #$20
        .a8
        inx
        jmp $C3AF

.org $00C6C4
        .a16
        .i16
.routine Text_CmdPlaceSprite m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdPlaceSprite:
        sep #$20
        .a8
        lda $0000,x             ; the sprite number
        phx
        rep #$21
        .a16
        and #$0007
        adc #$0068              ; entries 104-111
        asl a
        asl a
        tax
        lda $9F
        and #$001F              ; the column
        asl a
        asl a
        asl a
        sep #$20
        .a8
        dec a
        sta $0A00,x             ; X position
        rep #$20
        .a16
        lda $9F
        lsr a
        lsr a
        and #$3FF8              ; row x 8
        sep #$20
        .a8
        dec a
        sta $0A01,x             ; Y position
        plx
        inx
        jmp $C3AF
