; The results screen after a race: Results_Show, the lap-race chart
; Results_DrawLapRace and the chart's markers (Results_AnimateLapMarkers,
; Results_ResetMarkerSpritesOnce).
;
; Results_Show ($951C, m = 1, x = 0, D = 0, DB $80 or $00) is what every
; results screen shares: the tile block at VRAM $7A00, the two players'
; profile palettes (resource = profile + 6, 8-bit) at colours $80 and $90,
; sprites 30 and 31 (tile $C0, attributes $21 / $23, high byte $0C07 = $F5),
; the menu panel snapped open and the tilemap buffer cleared. It then calls
; the race kind's display through ResultsDisplayTable ($95A5, read through
; DB, index 2 x the word DP $00-$01, which holds the kind with DP $01
; zeroed by the palette loads): PEA $9574 and JMP ($005D) with 16-bit A
; and X; the display returns to $9575 with 16-bit A. Time and lap races
; (kinds 0 and 1) get the tilemap upload to BgFrontVramAddr, the menu
; sprite timers cleared and one animation step, the fade-in and the toggle
; sound; every kind but the lap race then waits until both pad words read
; zero. It returns with the kind in A and the flags of CMP #$01 (kept by
; the release wait).
;
; Results_DrawLapRace ($8D6E, m = 0, x = 0) is the lap race's display: the
; chart's scale (Records_CalcTrackTimeRange), the record line's height in
; DP $12, ten columns of markers for each rider (start (128, 110), target
; X 59 + 16i, target Y the lap's height, 240 for no time), the ten record
; cells standing at their places, sprites 96-99 and 112, the holder's
; palette at $A0 and resource $22 at $B0, the texts at $918F (with a
; record), $910F, $91A1 and $91B9 (two riders), each rider's fastest lap
; kept as a personal best when strictly lower (new-best sprites shown), then
; Scores_StoreResult (X = player 1's race time, Y = player 2's or $FFFF)
; and the checksums. The height of time t on base row b (184; 185 for
; player 2) is ((b - q) AND $FF) x 16, q = ((t - Low) x 128) / span, the
; dividend's words in Y:X for Math_Divide32By16Long with X and Y kept on
; the stack around it. Player 1's best is compared without a profile test
; (player 1 always has one); player 2's only below profile 16.
;
; Results_AnimateLapMarkers ($98B3, m = 1, x = 0): DP $89 = 3; only in a
; lap race (SaveRaceKind word AND 3 = 1) a frame loop: SaveFlags bit 8
; cleared, one menu sprite step, the twenty riders' markers drawn where
; they stand and moved (position += speed, goal = the clamped eighth of
; the distance left, speed stepped by 2 toward it), the frame wait, the
; pads latched (the OAM shadow uploaded), and the loop ends on a button of
; an enabled pad. P comes back as it was.
;
; Results_ResetMarkerSpritesOnce ($9805, m = 1, x = 0): while SaveFlags bit
; 8 is clear, it sets it and parks the thirty markers (low bytes of the
; positions and the sprites' X and Y = 1, high bytes $0C00-$0C07 = $55);
; TableRowParam is left at $00FF. A, X, Y and P come back as they were.
;
; The return points after the callees are rows of bank $00; the fast-ROM
; copies ($80:951C, $80:8D6E, $80:9805, $80:98B3) reach them through the
; bank's mirror.
; name, address, body, m/x, copies, kind

.family ResultsScreen "results screen and lap chart"

; ---------------------------------------------------------------- the lap chart
.org $008D6E
        .a16
        .i16
.routine Results_DrawLapRace m0x0 fastrom call
Results_DrawLapRace:
        sep #$20                ; the high table: 96-99 large and off,
        lda #$FF                ; 100-103 off, 0-9 shown, 10 and 11 off
        sta $0C18
        lda #$55
        sta $0C19
        stz $0C00
        stz $0C01
        lda #$50
        sta $0C02
        lda $770749             ; SaveP2Profile: a second rider shows 8-19
        cmp #$FF
        beq Chart_Scale
Chart_TwoRiders:
        stz $0C02
        stz $0C03
        stz $0C04
Chart_Scale:
        lda #$03                ; OBSEL: 8x8 and 16x16
        sta $2101
        jsl $83904A             ; Records_CalcTrackTimeRange
Chart_RecordHeight:
        rep #$20
        lda $CE                 ; CurTrack
        asl a
        tax
        lda $770422,x           ; SaveTrackRecord1, with or without a record
        sec
        sbc $77106F             ; SaveTimeRangeLow
        sta $00
        phx
        phy
        lsr a                   ; Y:X = 128 x (t - Low)
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        tay
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        lda $78                 ; the span
        jsl $838D5D             ; Math_Divide32By16Long
Chart_RecordRow:
        ply
        plx
        sta $00
        lda #$00B8              ; row 184
        sec
        sbc $00
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sta $12
        stz $76                 ; the column counter
        ldx #$0000
        ldy #$0009
Chart_Lap:
        lda #$0800              ; both riders' markers start at (128, 110)
        sta $0CF0,x             ; LapMarkerX
        sta $0D04,x
        lda #$06E0
        sta $0DE0,x             ; LapMarkerY
        sta $0DF4,x
        lda #$0F00              ; no time: below the picture
        sta $0E1C,x             ; LapMarkerTargetY
        sta $0E30,x
        lda $76
        clc
        adc #$0010
        sta $76
        clc
        adc #$002A
        sta $00
        lda $00
        inc a
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sta $0D2C,x             ; LapMarkerTargetX: column 59 + 16i
        sta $0D40,x
        lda $770755,x           ; player 1's lap
        cmp #$EA60
        bcs Chart_P2Lap
Chart_P1Height:
        sec
        sbc $77106F
        sta $00
        phx
        phy
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        tay
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        lda $78
        jsl $838D5D             ; Math_Divide32By16Long
Chart_P1Row:
        ply
        plx
        sta $00
        lda #$00B8              ; row 184
        sec
        sbc $00
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sta $0E1C,x
Chart_P2Lap:
        lda $7707BF,x           ; player 2's lap
        cmp #$EA60
        bcs Chart_ClearSpeeds
Chart_P2Height:
        sec
        sbc $77106F
        sta $00
        phx
        phy
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        tay
        lda $00
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        lda $78
        jsl $838D5D             ; Math_Divide32By16Long
Chart_P2Row:
        ply
        plx
        sta $00
        lda #$00B9              ; row 185: one line lower
        sec
        sbc $00
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sta $0E30,x
Chart_ClearSpeeds:
        stz $0D68,x             ; LapMarkerVelX of i, 10 + i, 20 + i
        stz $0D7C,x
        stz $0D90,x
        stz $0E58,x             ; LapMarkerVelY
        stz $0E6C,x
        stz $0E80,x
        stz $0DA4,x             ; LapMarkerGoalVelX
        stz $0DB8,x
        stz $0DCC,x
        stz $0E94,x             ; LapMarkerGoalVelY
        stz $0EA8,x
        stz $0EBC,x
        inx
        inx
        dey
        bmi Chart_Sprites
Chart_NextLap:
        jmp Chart_Lap
Chart_Sprites:
        stz $98
        sep #$20
        ldx #$0000
        ldy #$0009
Chart_SpriteLoop:
        lda #$80                ; the riders' markers at the start point
        sta $0A00,x
        sta $0A28,x
        lda #$6E
        sta $0A01,x
        sta $0A29,x
        lda #$08
        sta $0A02,x
        sta $0A2A,x
        lda #$8E                ; the record cells
        sta $0A52,x
        lda #$11                ; palettes 0, 1 and 2, priority 1
        sta $0A03,x
        lda #$13
        sta $0A2B,x
        lda #$15
        sta $0A53,x
        inx
        inx
        inx
        inx
        dey
        bpl Chart_SpriteLoop
Chart_P2Tiles:
        lda $017F               ; MenuP2Profile: no profile, tile $0A
        cmp #$10
        bcc Chart_Badges
Chart_NoProfile:
        ldx #$0000
Chart_TileLoop:
        lda $0A2A,x
        clc
        adc #$02
        sta $0A2A,x
        inx
        inx
        inx
        inx
        cpx #$0028
        bne Chart_TileLoop
Chart_Badges:
        lda #$E5                ; sprites 96-99
        sta $0B80
        sta $0B84
        sta $0B88
        sta $0B8C
        lda #$16
        sta $0B81
        sta $0B89
        lda #$26
        sta $0B85
        sta $0B8D
        lda #$17
        sta $0B83
        sta $0B87
        sta $0B8B
        sta $0B8F
        ldx #$0000
        stz $76
        ldy #$0009
        rep #$20
Chart_Cell:
        lda $76                 ; column 55 + 16i
        clc
        adc #$0010
        sta $76
        clc
        adc #$0026
        sta $00
        lda $00
        inc a
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        sta $0D18,x             ; LapMarkerX and its target, entry 20 + i
        sta $0D54,x
        lsr a
        lsr a
        lsr a
        lsr a
        phx
        pha
        txa
        asl a
        tax
        pla
        sep #$20
        sta $0A50,x             ; sprite 20 + i
        rep #$20
        plx
        lda $12                 ; the record line's height
        sta $0E08,x
        sta $0E44,x
        lsr a
        lsr a
        lsr a
        lsr a
        phx
        pha
        txa
        asl a
        tax
        pla
        sep #$20
        sta $0A51,x
        rep #$20
        plx
        inx
        inx
        dey
        bpl Chart_Cell
Chart_HolderPalette:
        lda $CE                 ; the record holder's word
        and #$00FF
        tax
        lda $770550,x           ; SaveRecordHolder1
        sta $B4
        clc
        adc #$0006
        ldx #$00A0
        jsl $82B180             ; Res_LoadToCgram
Chart_Record:
        lda $CE
        asl a
        tax
        lda $770422,x           ; SaveTrackRecord1
        sta $B6
        cmp #$EA60
        bcs Chart_NoRecord
Chart_RecordText:
        sep #$20
        ldx #$918F
        jsr $C3AB               ; DrawText
Chart_RecordShown:
        lda #$56                ; 112, 104-106, 20-29 large and shown
        sta $0C1C
        lda #$6A
        sta $0C1A
        lda #$AA
        sta $0C05
        sta $0C06
        lda #$5A
        sta $0C07
        bra Chart_Wait
Chart_NoRecord:
        sep #$20
        lda #$5A
        sta $0C1A
Chart_Wait:
        sep #$20
        jsr $FAC9               ; WaitVBlank
.entry Results_DrawLapRace_8FFD m1x0    ; after the frame wait
Results_DrawLapRace_8FFD:
        sep #$20
        lda #$22                ; the chart's own colours
        ldx #$00B0
        jsl $82B180             ; Res_LoadToCgram
Chart_RecordSprite:
        lda #$E7                ; sprite 112
        sta $0BC0
        lda #$AB
        sta $0BC1
        lda #$17
        sta $0BC3
        rep #$20
        lda $770755             ; player 1's fastest lap
        sta $0A
        ldx #$0002
Chart_P1Min:
        lda $770755,x
        cmp $0A
        bcc Chart_P1MinTake
Chart_P1MinKeep:
        bra Chart_P1MinNext
Chart_P1MinTake:
        sta $0A
Chart_P1MinNext:
        inx
        inx
        cpx #$0014
        bne Chart_P1Min
Chart_P1Args:
        lda $0A
        sta $B2                 ; HolderArg
        lda $770769             ; SaveP1RaceTime
        sta $BA
        lda $017D               ; MenuP1Profile
        sta $CA                 ; CurPlayer
        jsl $839E47             ; Index_PlayerBest
Chart_P1Best:
        lda $770829,x           ; SavePlayerBests: only a lower lap is kept
        cmp $0A
        beq Chart_Range
Chart_P1Lower:
        bcc Chart_Range
Chart_P1NewBest:
        lda $0A
        sta $770829,x
        sep #$20
        lda $0C18               ; sprites 96 and 98 shown
        and #$EE
        sta $0C18
        rep #$20
Chart_Range:
        lda $77106F
        sta $BC
        lda $771071
        sta $BE
        sep #$20
        lda $770749             ; SaveP2Profile
        cmp #$FF
        bne Chart_TwoTexts
Chart_OneTextA:
        ldx #$910F
        jsr $C3AB               ; DrawText
Chart_OneTextB:
        ldx #$91A1
        jsr $C3AB
Chart_OneStore:
        rep #$20
        lda $770769
        tax
        ldy #$FFFF              ; no second rider
        jmp Chart_Store
Chart_TwoTexts:
        ldx #$910F
        jsr $C3AB               ; DrawText
Chart_TwoTextB:
        ldx #$91A1
        jsr $C3AB
Chart_P2Min:
        rep #$20
        lda $7707BF             ; player 2's fastest lap
        sta $0A
        ldx #$0002
Chart_P2MinLoop:
        lda $7707BF,x
        cmp $0A
        bcc Chart_P2MinTake
Chart_P2MinKeep:
        bra Chart_P2MinNext
Chart_P2MinTake:
        sta $0A
Chart_P2MinNext:
        inx
        inx
        cpx #$0014
        bne Chart_P2MinLoop
Chart_P2Args:
        lda $0A
        sta $B2
        lda $7707D3             ; SaveP2RaceTime
        sta $BA
        lda $017F               ; MenuP2Profile
        sta $CA
        lda $CA                 ; no profile: no personal best
        cmp #$0010
        bcs Chart_P2Text
Chart_P2Index:
        jsl $839E47             ; Index_PlayerBest
Chart_P2Best:
        lda $770829,x
        cmp $0A
        beq Chart_P2Text
Chart_P2Lower:
        bcc Chart_P2Text
Chart_P2NewBest:
        lda $0A
        sta $770829,x
        sep #$20
        lda $0C18               ; sprites 97 and 99 shown
        and #$BB
        sta $0C18
        rep #$20
Chart_P2Text:
        sep #$20
        ldx #$91B9
        jsr $C3AB               ; DrawText
Chart_TwoStore:
        rep #$20
        lda $770769
        tax
        lda $7707D3
        tay
Chart_Store:
        jsr $F877               ; Scores_StoreResult
.entry Results_DrawLapRace_910A m0x0    ; after the result store
Results_DrawLapRace_910A:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
.entry Results_DrawLapRace_910E m0x0    ; after the checksums
Results_DrawLapRace_910E:
        rts
.end

; ---------------------------------------------------------------- the results screen
.org $00951C
        .a8
        .i16
.routine Results_Show m1x0 fastrom call
Results_Show:
        sep #$20
        jsl $8394D0             ; Gfx_UploadTiles7A00A
.entry Results_Show_9522 m1x0   ; after the tile upload
Results_Show_9522:
        lda $770748             ; SaveP1Profile: palette 0
        clc
        adc #$06
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
Show_P2Palette:
        lda $770749             ; SaveP2Profile: palette 1
        clc
        adc #$06
        ldx #$0090
        jsl $82B180
Show_Sprites:
        lda #$C0                ; sprites 30 and 31
        sta $0A7A
        sta $0A7E
        lda #$21
        sta $0A7B
        lda #$23
        sta $0A7F
        lda #$F5
        sta $0C07
        jsr $F529               ; Menu_SnapPanelOpen
Show_Clear:
        lda #$04
        jsl $838B51             ; Vram_ClearRegions
Show_Display:
        lda $77074B             ; SaveRaceKind
        sta $00
        rep #$20
        lda $00
        asl a
        tay
        lda $95A5,y             ; ResultsDisplayTable
        sta $5D                 ; JumpVector
        pea $9574
.call_pushed                            ; the display returns to $9575
        jmp ($005D)
.entry Results_Show_9575 m0x0   ; after the display
Results_Show_9575:
        sep #$20
        lda $77074B
        cmp #$02
        bcc Show_Upload
Show_SkipScreen:
        bra Show_Release
Show_Upload:
        ldx $AA                 ; BgFrontVramAddr
        stx $5A                 ; TilemapVramAddr
        jsr $93A5               ; Vram_UploadTilemap
Show_Animate:
        stz $89                 ; MenuIdleTimer
        stz $8B
        stz $0192
        jsl $839A1E             ; Menu_AnimateSprites
Show_FadeIn:
        jsr $9869               ; Video_FadeIn
.entry Results_Show_9596 m1x0   ; after the fade-in
Results_Show_9596:
        jsr $B100               ; Snd_PlayToggle
Show_Release:
        lda $77074B
        cmp #$01
        beq Results_Show_95A4
Show_WaitRelease:
        jsr $C23B               ; Input_WaitAllReleased
.entry Results_Show_95A4 m1x0   ; after the release wait
Results_Show_95A4:
        rts
.end

; ---------------------------------------------------------------- the chart's markers
.org $009805
        .a8
        .i16
.routine Results_ResetMarkerSpritesOnce m1x0 fastrom call
Results_ResetMarkerSpritesOnce:
        php
        rep #$20
        pha
        lda $770742             ; SaveFlags: parked already?
        and #$0100
        bne Reset_Return
Reset_Park:
        phx
        phy
        lda $770742
        ora #$0100
        sta $770742
        lda #$001D              ; thirty markers
        sta $78
        ldx #$0000
        ldy #$0000
        sep #$20
        lda #$01
Reset_Loop:
        sta $0CF0,x             ; LapMarkerX's low byte
        sta $0A00,y
        sta $0DE0,x             ; LapMarkerY's low byte
        sta $0A01,y
        inx
        inx
        iny
        iny
        iny
        iny
        dec $78
        bpl Reset_Loop
Reset_High:
        lda #$55                ; sprites 0-31 small, X bit 8 set
        sta $0C00
        sta $0C01
        sta $0C02
        sta $0C03
        sta $0C04
        sta $0C05
        sta $0C06
        sta $0C07
        ply
        plx
Reset_Return:
        rep #$20
        pla
        plp
        rts
.end

.org $0098B3
        .a8
        .i16
.routine Results_AnimateLapMarkers m1x0 fastrom call
Results_AnimateLapMarkers:
        php
        sep #$20
        lda #$03                ; MenuIdleTimer's low byte
        sta $89
        rep #$20
        lda $77074B             ; SaveRaceKind: a lap race only
        and #$0003
        cmp #$0001
        beq Anim_Frame
Anim_NotLapRace:
        plp
        rts
Anim_Frame:
        lda $770742             ; SaveFlags: bit 8 cleared
        and #$FEFF
        sta $770742
        jsl $839A1E             ; Menu_AnimateSprites
Anim_Markers:
        lda #$0013              ; twenty markers
        sta $0076               ; TransitionStep
        ldx #$0000
        ldy #$0000
Anim_Marker:
        lda $0CF0,x             ; the sprite shows where the marker stands
        lsr a
        lsr a
        lsr a
        lsr a
        sep #$20
        sta $0A00,y
        rep #$20
        lda $0DE0,x
        lsr a
        lsr a
        lsr a
        lsr a
        sep #$20
        sta $0A01,y
        rep #$20
        lda $0CF0,x             ; position += speed
        clc
        adc $0D68,x
        sta $0CF0,x
        lda $0DE0,x
        clc
        adc $0E58,x
        sta $0DE0,x
        lda $0D2C,x             ; goal = the eighth of the distance left
        sec
        sbc $0CF0,x
        jsr $9980               ; Math_ScaleClampVelocity
Anim_GoalX:
        sta $0DA4,x
        lda $0E1C,x
        sec
        sbc $0DE0,x
        jsr $9980
Anim_GoalY:
        sta $0E94,x
        lda $0D68,x             ; the speed two toward the goal
        cmp $0DA4,x
        beq Anim_SpeedY
Anim_StepX:
        bmi Anim_FasterX
Anim_SlowerX:
        dec $0D68,x
        dec $0D68,x
        bra Anim_SpeedY
Anim_FasterX:
        inc $0D68,x
        inc $0D68,x
Anim_SpeedY:
        lda $0E58,x
        cmp $0E94,x
        beq Anim_Next
Anim_StepY:
        bmi Anim_FasterY
Anim_SlowerY:
        dec $0E58,x
        dec $0E58,x
        bra Anim_Next
Anim_FasterY:
        inc $0E58,x
        inc $0E58,x
Anim_Next:
        inx
        inx
        iny
        iny
        iny
        iny
        dec $76
        bmi Anim_Wait
Anim_Again:
        jmp Anim_Marker
Anim_Wait:
        sep #$20
        jsr $FAC9               ; WaitVBlank
.entry Results_AnimateLapMarkers_9971 m1x0      ; after the frame wait
Results_AnimateLapMarkers_9971:
        jsr $D1DB               ; Input_ReadPads
Anim_Buttons:
        rep #$20
        jsr $B6BE               ; Input_IsAnyButtonHeld
Anim_Test:
        bne Anim_Done
Anim_Loop:
        jmp Anim_Frame
Anim_Done:
        plp
        rts
.end
