; The palette, position and sprite commands of the string renderer
; (place_commands.h): $00:C481 Text_CmdSetPos, $00:C546 Text_CmdSetPalette,
; $00:C6C4 Text_CmdPlaceSprite; the bank $80 copies are the same bytes.
; Entered by the drawing loop's command dispatch with m = 0, x = 0 and X on
; the operand. Every label starts a block of the body (place_commands.cpp).

.org $00C481
        .a16
        .i16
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
