; The stunt race's results screen and its animated tally.
;
; Results_ShowRaceResults ($F0D8, m = 0, x = 0; D = 0, DB $00 or $80) is
; the results screen's drawer for race kind 2. It loads the marker palette
; ($22 at colour $B0), after one frame the players' background palettes
; (MenuP1Profile / MenuP2Profile low byte + $26, 8-bit sums, at colours 0
; and $10), places the result sprites in MenuOamBuffer (104-106, 96-99,
; 100-103, 112 with their high-table bytes $0C1A, $0C18, $0C19, $0C1C),
; puts the track's record-holder word and record score in the text words
; DP $BE and DP $C0, loads the holder's palette (holder byte + 6 at colour
; $A0; the track kept on the stack around the load), opens the panel,
; draws the header texts ($F2D4, $F45B, then $F3CA and $F47B in the
; one-player mode, else $F469), uploads, clears the sprite animation's
; timers, steps it once and fades in. Then player 1's tally ($F439 as the
; total text), its personal-best check against SavePlayerBests (unsigned,
; strictly greater stores and shows sprites 96 and 98), and either the
; one-player finish (the stunt target into HolderArg, its text $F447 unless
; in the league) or player 2's tally and check ($F48D, $F440, $F49F).
; Last, Scores_StoreResult with X = player 1's score and Y = player 2's
; ($FFFF without a second player). Player 1's profile goes into CurPlayer
; unchecked, as the ROM has it.
;
; Results_AnimateTally ($F653, m = 1, x = 0; X = the player's race-record
; offset, 0 or $6A; EntryIndex = the total text) counts the 5 x 4 StuntTally
; up column by column: the five shown counts (DP $B2-$BA) start at 0 and
; each pass raises every one below its cell's count by one and draws it
; (a row whose count is 0 is drawn in every pass), one frame and a pause of
; up to seven more a pass, with a tick unless a button is held. A pass that
; raises nothing ends the column: its five points words go onto the total
; (DP $C0, wrapping), the total text is drawn, the confirm cue plays, one
; frame and a pause of up to thirteen. Cells lie at $0127 + 6c + $40r, three
; columns further right for an offset of $68 or more. Counts are not capped.
;
; Results_NextTallyColumn ($F7C6) moves the tally's cursor (DP $96) and the
; text cursor (DP $9F) two tile rows down.
;
; Menu_WaitFramesOrButton ($F7E5, m = 0, x = 0): Y + 1 frames (sprite step,
; frame wait, pad latch), ended before any frame where a button is held on
; an enabled pad; Y counts down and the loop ends when it turns negative.

.family ResultsStunt "stunt results screen and tally"

.org $00F0D8
        .a16
        .i16
.routine Results_ShowRaceResults m0x0 fastrom call
Results_ShowRaceResults:
        sep #$20
        .a8
        lda #$22                ; the markers' palette
        ldx #$00B0
        jsl $82B180             ; Res_LoadToCgram
Show_Wait:
        jsr $FAC9               ; WaitVBlank
Show_P1Palette:
        lda $017D               ; MenuP1Profile
        clc
        adc #$26
        ldx #$0000
        jsl $82B180
Show_P2Palette:
        lda $017F               ; MenuP2Profile
        clc
        adc #$26
        ldx #$0010
        jsl $82B180
Show_Sprites:
        lda #$7F                ; sprites 104-106
        sta $0BA0
        sta $0BA4
        sta $0BA8
        lda #$AF
        sta $0BA1
        lda #$BF
        sta $0BA5
        lda #$9F
        sta $0BA9
        lda #$44
        sta $0C1A
        lda #$C4                ; the new-best markers 96-99
        sta $0B80
        sta $0B84
        sta $0B88
        sta $0B8C
        lda #$B0
        sta $0B81
        sta $0B89
        lda #$C0
        sta $0B85
        sta $0B8D
        lda #$17
        sta $0B83
        sta $0B87
        sta $0B8B
        sta $0B8F
        lda #$55
        sta $0C18
        lda #$AF                ; sprites 100-103
        sta $0B91
        sta $0B99
        lda #$C0
        sta $0B95
        sta $0B9D
        lda #$11
        sta $0B93
        sta $0B9B
        lda #$13
        sta $0B97
        sta $0B9F
        lda #$55
        sta $0C19
        lda #$C4                ; sprite 112
        sta $0BC0
        lda #$A1
        sta $0BC1
        lda #$17
        sta $0BC3
        lda #$54
        sta $0C1C
        rep #$20
        .a16
        lda $CE                 ; CurTrack
        and #$00FF
        tax
        pha                     ; the track, from A ...
        phx                     ; ... and from X
        lda $770550,x           ; SaveRecordHolder1 and the byte after it
        sta $BE
        and #$00FF
        clc
        adc #$0006              ; the holder's palette
        ldx #$00A0
        jsl $82B180
Show_Record:
        plx
        pla
        asl a
        tax
        lda $770422,x           ; SaveTrackRecord1
        sta $C0
        sep #$20
        .a8
        jsr $F529               ; Menu_SnapPanelOpen
Show_Texts:
        ldx #$F2D4
        jsr $C3AB               ; DrawText
Show_Text2:
        ldx #$F45B
        jsr $C3AB
Show_Mode:
        lda $7710AD             ; SaveGameMode
        cmp #$01
        bne Show_OtherMode
Show_OnePlayerMode:
        ldx #$F3CA
        jsr $C3AB
Show_OnePlayerText2:
        ldx #$F47B
        jsr $C3AB
Show_OnePlayerDone:
        bra Show_Upload
Show_OtherMode:
        ldx #$F469
        jsr $C3AB
Show_Upload:
        ldx $AA                 ; BgFrontVramAddr
        stx $5A                 ; TilemapVramAddr
        jsr $93A5               ; Vram_UploadTilemap
Show_Animate:
        stz $89                 ; the sprite animation's timers
        stz $8B
        stz $0192
        jsl $839A1E             ; Menu_AnimateSprites
Show_FadeIn:
        jsr $9869               ; Video_FadeIn
Show_P1Tally:
        lda $0C19               ; sprites 100 and 102 shown
        and #$CC
        sta $0C19
        ldx #$F439
        stx $60                 ; EntryIndex
        ldx #$0000
        jsr $F653               ; Results_AnimateTally
Show_P1Total:
        ldx #$F439
        jsr $C3AB
Show_P1Best:
        rep #$20
        .a16
        lda $017D
        sta $CA                 ; CurPlayer
        jsl $839E47             ; Index_PlayerBest
Show_P1Compare:
        lda $7707BB             ; SaveP1StuntScore
        cmp $770829,x           ; SavePlayerBests
        beq Show_P1Kept
Show_P1Lower:
        bcc Show_P1Kept
Show_P1NewBest:
        sta $770829,x
        sep #$20
        .a8
        lda $0C18               ; sprites 96 and 98 shown
        and #$66
        sta $0C18
Show_P1Kept:
        sep #$20
        jsr $FAC9
Show_P1Upload:
        jsr $93A5
Show_Players:
        lda $770749             ; SaveP2Profile
        cmp #$10
        bcc Show_TwoPlayers
Show_OnePlayer:
        rep #$20
        .a16
        jsl $839EEB             ; League_GetStuntTarget
Show_Target:
        sta $B2                 ; HolderArg
        sep #$20
        .a8
        lda $7710AD
        cmp #$04
        beq Show_OneStore
Show_TargetText:
        ldx #$F447
        jsr $C3AB
Show_TargetWait:
        jsr $FAC9
Show_TargetUpload:
        jsr $93A5
Show_OneStore:
        rep #$20
        .a16
        lda $7707BB
        tax
        ldy #$FFFF
        jsr $F877               ; Scores_StoreResult
Show_OneDone:
        rts
Show_TwoPlayers:
        .a8
        ldx #$F48D
        jsr $C3AB
Show_P2Tally:
        lda #$40                ; sprite 105 shown as well
        sta $0C1A
        lda $0C19               ; sprites 101 and 103 shown
        and #$33
        sta $0C19
        ldx #$F440
        stx $60
        ldx #$006A              ; SaveRaceResultP2 - SaveRaceResultP1
        jsr $F653
Show_P2Total:
        ldx #$F440
        jsr $C3AB
Show_P2Best:
        rep #$20
        .a16
        lda $017F
        sta $CA
        jsl $839E47
Show_P2Compare:
        lda $770825             ; SaveP2StuntScore
        cmp $770829,x
        beq Show_P2Kept
Show_P2Lower:
        bcc Show_P2Kept
Show_P2NewBest:
        sta $770829,x
        sep #$20
        .a8
        lda $0C18               ; sprites 97 and 99 shown
        and #$33
        sta $0C18
Show_P2Kept:
        sep #$20
        ldx #$F49F
        jsr $C3AB
Show_P2Wait:
        jsr $FAC9
Show_P2Upload:
        jsr $93A5
Show_TwoStore:
        rep #$20
        .a16
        lda $770825
        tay
        lda $7707BB
        tax
        jsr $F877
Show_TwoDone:
        rts
.end

.org $00F653
        .a8
        .i16
.routine Results_AnimateTally m1x0 fastrom call
Results_AnimateTally:
        php
        rep #$20
        .a16
        lda #$0003
        sta $76                 ; TransitionStep: columns still to come
        stz $C0                 ; the total
Tally_Column:
        stz $B2                 ; the shown counts
        stz $B4
        stz $B6
        stz $B8
        stz $BA
        phx                     ; the column's cells
Tally_Pass:
        stz $94                 ; rows raised in this pass
        lda $01,s
        tax
        lda #$0003
        sec
        sbc $76                 ; the column
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0007
        sta $96
        lda #$0120
        clc
        adc $96
        cpx #$0068
        bcc Tally_Cursor
Tally_RightHalf:
        clc
        adc #$0003              ; player 2's cells
Tally_Cursor:
        sta $96
        sta $9F                 ; TextCursor
Tally_Row0:
        lda $B2
        cmp $77076B,x           ; StuntTally, row 0
        bcs Tally_Row0Reached
Tally_Row0Up:
        inc $94
        inc $B2
        bra Tally_Row0Draw
Tally_Row0Reached:
        lda $B2
        bne Tally_Row0Next
Tally_Row0Draw:
        phx
        ldx #$F7D1
        sep #$20
        jsr $C3AB
Tally_Row0Drawn:
        rep #$20
        plx
Tally_Row0Next:
        jsr $F7C6               ; Results_NextTallyColumn
Tally_Row1:
        lda $B4
        cmp $77077B,x
        bcs Tally_Row1Reached
Tally_Row1Up:
        inc $94
        inc $B4
        bra Tally_Row1Draw
Tally_Row1Reached:
        lda $B4
        bne Tally_Row1Next
Tally_Row1Draw:
        phx
        ldx #$F7D5
        sep #$20
        jsr $C3AB
Tally_Row1Drawn:
        rep #$20
        plx
Tally_Row1Next:
        jsr $F7C6
Tally_Row2:
        lda $B6
        cmp $77078B,x
        bcs Tally_Row2Reached
Tally_Row2Up:
        inc $94
        inc $B6
        bra Tally_Row2Draw
Tally_Row2Reached:
        lda $B6
        bne Tally_Row2Next
Tally_Row2Draw:
        phx
        ldx #$F7D9
        sep #$20
        jsr $C3AB
Tally_Row2Drawn:
        rep #$20
        plx
Tally_Row2Next:
        jsr $F7C6
Tally_Row3:
        lda $B8
        cmp $77079B,x
        bcs Tally_Row3Reached
Tally_Row3Up:
        inc $94
        inc $B8
        bra Tally_Row3Draw
Tally_Row3Reached:
        lda $B8
        bne Tally_Row3Next
Tally_Row3Draw:
        phx
        ldx #$F7DD
        sep #$20
        jsr $C3AB
Tally_Row3Drawn:
        rep #$20
        plx
Tally_Row3Next:
        jsr $F7C6
Tally_Row4:
        lda $BA
        cmp $7707AB,x
        bcs Tally_Row4Reached
Tally_Row4Up:
        inc $94
        inc $BA
        bra Tally_Row4Draw
Tally_Row4Reached:
        lda $BA
        bne Tally_Rows
Tally_Row4Draw:
        phx
        ldx #$F7E1
        sep #$20
        jsr $C3AB
Tally_Row4Drawn:
        rep #$20
        plx
Tally_Rows:
        lda $94
        beq Tally_ColumnEnd
Tally_Step:
        phx
        sep #$20
        .a8
        jsr $B6BE               ; Input_IsAnyButtonHeld
Tally_StepHeld:
        bne Tally_StepFrame
Tally_StepTick:
        jsr $B169               ; Snd_PlayCursor
Tally_StepFrame:
        jsr $FAC9
Tally_StepUpload:
        ldx $AA
        stx $5A
        jsr $93A5
Tally_StepAnimate:
        jsl $839A1E
Tally_StepPads:
        jsr $D1DB               ; Input_ReadPads
Tally_StepPause:
        rep #$20
        .a16
        ldy #$0006
        jsr $F7E5               ; Menu_WaitFramesOrButton
Tally_StepDone:
        plx
        jmp Tally_Pass
Tally_ColumnEnd:
        plx
        lda $77076D,x           ; the column's points
        clc
        adc $77077D,x
        clc
        adc $77078D,x
        clc
        adc $77079D,x
        clc
        adc $7707AD,x
        clc
        adc $C0
        sta $C0
        phx
        ldx $60                 ; the caller's total text
        jsr $C3AB
Tally_TotalDrawn:
        sep #$20
        .a8
        jsr $B115               ; Snd_PlayConfirm
Tally_EndFrame:
        jsr $FAC9
Tally_EndUpload:
        jsr $93A5
Tally_EndAnimate:
        jsl $839A1E
Tally_EndPads:
        jsr $D1DB
Tally_EndPause:
        rep #$20
        .a16
        ldy #$000C
        jsr $F7E5
Tally_NextColumn:
        plx
        txa
        clc
        adc #$0004
        tax
        dec $76
        bmi Tally_Finish
Tally_More:
        jmp Tally_Column
Tally_Finish:
        sep #$20
        .a8
        jsr $FAC9
Tally_FinishUpload:
        jsr $93A5
Tally_FinishAnimate:
        jsl $839A1E
Tally_FinishPads:
        jsr $D1DB
Tally_Done:
        plp
        rts
.end

.org $00F7C6
        .a16
        .i16
.routine Results_NextTallyColumn m0x0 fastrom call
Results_NextTallyColumn:
        lda $96
        clc
        adc #$0040              ; two tile rows down
        sta $96
        sta $9F
        rts
.end

.org $00F7E5
        .a16
        .i16
.routine Menu_WaitFramesOrButton m0x0 fastrom call
Menu_WaitFramesOrButton:
        php
        sep #$20
        .a8
Wait_Test:
        jsr $B6BE               ; Input_IsAnyButtonHeld
Wait_Tested:
        bne Wait_Done
Wait_Frame:
        phy
        jsl $839A1E             ; Menu_AnimateSprites
Wait_Vbl:
        jsr $FAC9               ; WaitVBlank
Wait_Pads:
        jsr $D1DB               ; Input_ReadPads
Wait_Count:
        ply
        dey
        bpl Wait_Test
Wait_Done:
        plp
        rts
.end
