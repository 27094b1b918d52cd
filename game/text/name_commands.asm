; The name commands of the string renderer: a player profile's name
; (SaveNames slot n, Sram_CopyPlayerName), a track's name (ROM bank $83,
; Text_CopyTrackName) or a league's name (SaveLeagueDefs record n,
; Sram_CopyLeagueName), each with the number in the string (Imm: one byte)
; or in a variable (Var: the word at the address the string holds, its low
; byte).
;
; The name is copied into NameBuffer at $00DE behind a two-byte head: $F2 or
; $FC and the byte after it when one of them stands behind the operand
; (taken out of the outer string), else $FB $FB. A player or track name
; then takes a case flag $EE behind what the head test consumed and is
; upper-cased (Text_ConvertBufferCase). The buffer from $00DC is drawn as a
; nested string (DrawText, to the End command the stored name carries) and
; the outer string goes on behind everything consumed: a jump back to the
; loop at $C3AF with m = 1, DB $00 (the copy's block move leaves it), A's
; low byte and Y as the nested draw restored them (text_loop_again,
; draw_loop_hand.h). Entered by the loop's dispatch with m = 0, x = 0, X on
; the operand. No number is range-checked. The bank $00 row at $C60B is the
; player pair's way back from a nested draw that ran in the interpreter; the
; bank $80 copies are the same bytes.

.family TextNameCommands "text name commands"

.org $00C5BA
        .a16
        .i16
.routine Text_CmdPlayerNameImm m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdPlayerNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra PlayerName_Operand
.entry Text_CmdPlayerNameVar fastrom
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
.entry Text_CmdPlayerNameVar_C60B m1x0  ; after the draw
PlayerName_Drawn:
        .a8
        plx
        jmp $C3AF               ; Text_DrawLoop
.routine Text_CmdRomNameImm m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdRomNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra RomName_Operand
.entry Text_CmdRomNameVar fastrom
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
.routine Text_CmdLeagueNameImm m0x0 fastrom call hand "the jump back to the drawing loop keeps the native depth (text_loop_again)"
Text_CmdLeagueNameImm:
        .a16
        rep #$20
        lda $0000,x             ; the number, the next byte above it
        inx
        bra LeagueName_Operand
.entry Text_CmdLeagueNameVar fastrom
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
