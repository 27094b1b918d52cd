; The number and time commands of the string renderer (number_commands.h):
; $00:C445 Text_CmdPrintNum5, $00:C463 Text_CmdPrintNum2, $00:C6AA
; Text_CmdPrintTime; the bank $80 copies are the same bytes. Entered by the
; drawing loop's command dispatch with m = 0, x = 0 and X on the operand.
; Every label starts a block of the body (number_commands.cpp).

.org $00C445
        .a16
        .i16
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
