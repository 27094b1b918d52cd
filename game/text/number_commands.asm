; The number and time commands of the string renderer: a 16-bit variable,
; named by the command's two-byte operand, printed inside a string.
;
; - Text_CmdPrintNum5: Text_FormatDecimal5's five characters (DP $02-$06,
;   leading zeros as $5F) drawn by a nested DrawText.
; - Text_CmdPrintNum2: only their last two (DP $05-$06).
; - Text_CmdPrintTime: Text_FormatRaceTimeLong's time text at
;   NumberTextBuf ($00FF); operand and time read through bank $00.
; Entered by the drawing loop's dispatch (a jump) with m = 0, x = 0, X on the
; operand; left by a jump back to the loop at $C3AF with m = 1 and X past
; the operand (text_loop_again, draw_loop_hand.h). The bank-$83 formatters
; are called through the dispatch table (native rows answer; the text tests
; lay stand-ins there). The bank $80 copies are the same bytes.

.family TextNumberCommands "text number and time commands"

.org $00C445
        .a16
        .i16
.routine Text_CmdPrintNum5 m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdPrintNum5:
        rep #$20
        lda $0000,x             ; the variable's address
        phx
        tax
        lda $0000,x             ; its value
        plx
        inx
        inx
        jsl $838BE7             ; Text_FormatDecimal5
PrintNum5_Formatted:
        phx
        sep #$20
        .a8
        ldx #$0002              ; the five characters
        jsr $C3AB               ; DrawText
PrintNum5_Drawn:
        plx
        jmp $C3AF               ; Text_DrawLoop
.routine Text_CmdPrintNum2 m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdPrintNum2:
        .a16
        rep #$20
        lda $0000,x
        phx
        tax
        lda $0000,x
        plx
        inx
        inx
        jsl $838BE7
PrintNum2_Formatted:
        phx
        sep #$20
        .a8
        ldx #$0005              ; tens and units
        jsr $C3AB
PrintNum2_Drawn:
        plx
        jmp $C3AF

.org $00C6AA
        .a16
        .i16
.routine Text_CmdPrintTime m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdPrintTime:
        rep #$20
        lda $00,x               ; the time's address, through bank $00
        inx
        inx
        phx
        tax
        lda $00,x               ; the time
        jsl $838C7B             ; Text_FormatRaceTimeLong
PrintTime_Formatted:
        sep #$20
        .a8
        ldx #$00FF              ; NumberTextBuf
        jsr $C3AB
PrintTime_Drawn:
        plx
        jmp $C3AF
