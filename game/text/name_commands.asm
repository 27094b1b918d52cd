; The name commands of the string renderer (name_commands.h): the player,
; track and league name pairs at $00:C5BA-$00:C6A9, each an immediate and a
; variable entry; the bank $80 copies are the same bytes. Entered by the
; drawing loop's command dispatch with m = 0, x = 0 and X on the operand.
; Every label starts a block of the body (name_commands.cpp).

.org $00C5BA
        .a16
        .i16
Text_CmdPlayerNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra PlayerName_Operand
Text_CmdPlayerNameVar:
        rep #$20
        lda $0000,x             ; the variable's address
        inx
        inx
        tay
        lda $0000,y             ; the number
PlayerName_Operand:
        pha
        sep #$20
        .a8
        lda $0000,x
        cmp #$F2
        beq PlayerName_Head
PlayerName_NotF2:
        cmp #$FC
        bne PlayerName_NoHead
PlayerName_Head:
        sta $DC                 ; the head command and its operand byte
        lda $0001,x
        sta $DD
        inx
        inx
        bra PlayerName_Copy
PlayerName_NoHead:
        lda #$FB
        sta $DC
        sta $DD
PlayerName_Copy:
        rep #$20
        .a16
        pla
        ldy #$00DE              ; NameBuffer behind the head
        jsr $9B2F             ; Sram_CopyPlayerName
PlayerName_Copied:
        lda $0000,x
        and #$00FF
        cmp #$00EE              ; the case flag
        bne PlayerName_Draw
PlayerName_Flag:
        inx
        jsr $F8A3               ; Text_ConvertBufferCase
PlayerName_Draw:
        phx
        ldx #$00DC              ; NameBuffer as a nested string
        jsr $C3AB               ; DrawText
PlayerName_Drawn:
        .a8
        plx
        jmp $C3AF               ; Text_DrawLoop
Text_CmdRomNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra RomName_Operand
Text_CmdRomNameVar:
        rep #$20
        lda $0000,x             ; the variable's address
        inx
        inx
        tay
        lda $0000,y             ; the number
RomName_Operand:
        pha
        sep #$20
        .a8
        lda $0000,x
        cmp #$F2
        beq RomName_Head
RomName_NotF2:
        cmp #$FC
        bne RomName_NoHead
RomName_Head:
        sta $DC                 ; the head command and its operand byte
        lda $0001,x
        sta $DD
        inx
        inx
        bra RomName_Copy
RomName_NoHead:
        lda #$FB
        sta $DC
        sta $DD
RomName_Copy:
        rep #$20
        .a16
        pla
        ldy #$00DE              ; NameBuffer behind the head
        jsr $9B55             ; Text_CopyTrackName
RomName_Copied:
        lda $0000,x
        and #$00FF
        cmp #$00EE              ; the case flag
        bne RomName_Draw
RomName_Flag:
        inx
        jsr $F8A3               ; Text_ConvertBufferCase
RomName_Draw:
        phx
        ldx #$00DC              ; NameBuffer as a nested string
        jsr $C3AB               ; DrawText
RomName_Drawn:
        .a8
        plx
        jmp $C3AF               ; Text_DrawLoop
Text_CmdLeagueNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra LeagueName_Operand
Text_CmdLeagueNameVar:
        rep #$20
        lda $0000,x             ; the variable's address
        inx
        inx
        tay
        lda $0000,y             ; the number
LeagueName_Operand:
        pha
        sep #$20
        .a8
        lda $0000,x
        cmp #$F2
        beq LeagueName_Head
LeagueName_NotF2:
        cmp #$FC
        bne LeagueName_NoHead
LeagueName_Head:
        sta $DC                 ; the head command and its operand byte
        lda $0001,x
        sta $DD
        inx
        inx
        bra LeagueName_Copy
LeagueName_NoHead:
        lda #$FB
        sta $DC
        sta $DD
LeagueName_Copy:
        rep #$20
        .a16
        pla
        ldy #$00DE              ; NameBuffer behind the head
        jsr $9B79             ; Sram_CopyLeagueName
LeagueName_Draw:
        phx
        ldx #$00DC              ; NameBuffer as a nested string
        jsr $C3AB               ; DrawText
LeagueName_Drawn:
        .a8
        plx
        jmp $C3AF               ; Text_DrawLoop
