; The league's words of the race just shown, and a league slot emptied.
;
; Scores_StoreResult ($F877, m = 0, x = 0; JSR from the three results
; screens): X holds player 1's result, Y player 2's or $FFFF for none. The
; current league's progress byte (SaveLeagueRaceCount + CurLeague, 0, 2, 4
; or 6) picks word s of the league's eight SaveLeaguePoints words; word s
; takes X, word s + 1 takes Y unless Y is $FFFF (then it keeps its value).
; DpScratch $00 keeps 2 s. P comes back as entered; the checksums are
; re-sealed on every path. The league and the progress byte are used as
; they stand: the writers keep them within 0-5 and 0-6.
;
; League_Clear ($D37A, m = 1, x = 0; JSR from the league editor): empties
; the league CurLeague: its member word, the roster in DP $D4-$DB (through
; DB), its definition record ($FF $FF, 29 blanks $5F, $FF), its results
; record, its track step, its eight points words and its progress byte.
; League_SortStandings ($AD38 of the running bank, A = the league, 8-bit)
; rebuilds the standings between the results and the points; the checksums
; are re-sealed last. Every loop counts a 16-bit Y down past zero.
;
; Both routines end in a lone RTS after the checksum call: a row of its
; own in bank $00, where control coming back from outside resumes.

.family LeagueResults "league result store and league clearing"

.org $00D37A
        .a8
        .i16
.routine League_Clear m1x0 fastrom call
League_Clear:
        rep #$20
        lda $CC                 ; CurLeague
        asl a
        tax
        lda #$0000
        sta $7702B2,x           ; SaveLeagueMembers
        sep #$20
        lda #$00
        ldy #$0007
Clear_Roster:
        sta $00D4,y             ; LeagueRoster
        dey
        bpl Clear_Roster
Clear_Defs:
        rep #$20
        lda $CC
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        sep #$20
        lda #$FF
        sta $77016E,x           ; SaveLeagueDefs
        sta $77016F,x
        lda #$5F                ; a blank
        ldy #$001C
Clear_DefName:
        sta $770170,x
        inx
        dey
        bpl Clear_DefName
Clear_DefEnd:
        lda #$FF
        sta $770170,x           ; byte 31
        rep #$20
        lda $CC
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        sep #$20
        lda #$00
        ldy #$001F
Clear_Results:
        sta $7702C0,x           ; SaveLeagueResults
        inx
        dey
        bpl Clear_Results
Clear_Step:
        rep #$20
        lda $CC
        tax
        sep #$20
        lda #$00
        sta $77067E,x           ; SaveLeagueTrackStep
        lda $CC
        jsr $AD38               ; League_SortStandings
Clear_Points:
        rep #$20
        lda $CC
        asl a
        asl a
        asl a
        asl a
        tax
        lda #$0000
        ldy #$0007
Clear_PointWord:
        sta $770618,x           ; SaveLeaguePoints
        inx
        inx
        dey
        bpl Clear_PointWord
Clear_Count:
        sep #$20
        ldx $CC
        lda #$00
        sta $770678,x           ; SaveLeagueRaceCount
        jsl $8390F4             ; Sram_UpdateChecksumsLong
.entry League_Clear_D40E m1x0 one call
Clear_Done:
        rts
.end

.org $00F877
        .a16
        .i16
.routine Scores_StoreResult m0x0 fastrom call
Scores_StoreResult:
        php
        rep #$20
        phx                     ; player 1's result
        ldx $CC                 ; CurLeague
        lda $770678,x           ; SaveLeagueRaceCount
        and #$00FF
        asl a
        sta $00                 ; 2 s
        txa
        asl a
        asl a
        asl a
        asl a
        adc $00                 ; carry clear: a league number below $1000
        tax
        pla
        sta $770618,x           ; SaveLeaguePoints: word s
        iny                     ; $FFFF: no second result
        beq Store_Seal
Store_Second:
        dey
        tya
        sta $77061A,x           ; word s + 1
Store_Seal:
        plp
        jsl $8390F4             ; Sram_UpdateChecksumsLong
.entry Scores_StoreResult_F8A2 m0x0 one call
Store_Done:
        rts
.end
