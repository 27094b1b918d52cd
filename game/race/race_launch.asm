; Starting a race from the menus and coming back, the quit check after it,
; and the pre-race card.
;
; Race_Start (m = 1, x = 0; D = 0; DB reaching low work RAM; by JSR from
; the race modes, both banks): `SaveLeagueRaceInfo` $77:074D-$074E := $FF
; (a race, not the league podium); the sound command $0390 unless the
; `SaveGameMode` word is 5; `SaveFlags` to `SaveFlagsBackup`; bytes
; +$00-+$21 of both race records cleared (player 1's word first), both race
; times cleared again; `CurPlayer` := `MenuP1Profile`, the stunt target of
; that profile and `CurTour` to `SaveStuntTarget`; the profiles' low bytes
; to `SaveP1Profile`/`SaveP2Profile`; `SaveRaceMode` := `SaveFlags` AND
; $0C, with bit 1 when the `SaveGameMode` low byte is 5; `SaveTrackNumber`
; := the low byte of `CurTrack`; the direct page and the $0100 page to
; save RAM; the race driver. Afterwards DB $80, the menu screen rebuilt
; (video, screen, the page copy back, cursor, overlay tiles, sprite
; palettes, BG scroll), a race ended at the pause menu settled (a time of
; 60001: that player's stunt score 0, the other's stunt score and words
; +$56, +$58 one more; player 1 first) and `SaveFlags` written back.
; Race_StartKeepParam, five bytes ahead, leaves `SaveLeagueRaceInfo` as the
; caller stored it (the league podium).
;
; Race_CheckExited (m = 1, x = 0, both banks): Z clear when either race time
; is 60002 (a race quit at the pause menu): then the tilemap buffer cleared,
; a vertical blank, `TilemapVramAddr` := `BgFrontVramAddr`, the panel
; snapped open, the tilemap uploaded, a fade in. Z set otherwise, nothing
; written. A and every other flag kept.
; name, address, body, m/x, copies, kind

.family RaceLaunch "race launch, race exit check and the pre-race card"

.org $00999F
        .a8
        .i16
.routine Race_StartKeepParam m1x0 fastrom call
Race_StartKeepParam:
        php
        rep #$20
        .a16
        bra Start_CheckDemo
.entry Race_Start m1x0 fastrom call
Race_Start:
        php
        rep #$20
        lda #$FFFF
        sta $77074D             ; SaveLeagueRaceInfo: a race, not the podium
Start_CheckDemo:
        lda $7710AD             ; SaveGameMode
        cmp #$0005
        beq Start_Backup        ; the attract demo sends no sound command
Start_Sound:
        lda #$0390
        jsl $828000             ; Snd_QueueCommand
Start_Send:
        jsl $828035             ; Snd_SendQueuedCommand
Start_Backup:
        lda $770742             ; SaveFlags
        sta $77106B             ; SaveFlagsBackup
        lda #$0000
        ldx #$0000
        ldy #$0010
Start_ClearLoop:
        sta $770755,x           ; SaveRaceResultP1
        sta $7707BF,x           ; SaveRaceResultP2
        inx
        inx
        dey
        bpl Start_ClearLoop
Start_Times:
        sta $770769             ; SaveP1RaceTime
        sta $7707D3             ; SaveP2RaceTime
        lda $017D               ; MenuP1Profile
        sta $CA                 ; CurPlayer
        jsl $839EEB             ; League_GetStuntTarget
Start_Target:
        sta $770753             ; SaveStuntTarget
        sep #$20
        .a8
        lda $017D
        sta $770748             ; SaveP1Profile
        lda $017F               ; MenuP2Profile
        sta $770749             ; SaveP2Profile
        lda $770742
        and #$0C
        sta $770750             ; SaveRaceMode
        lda $7710AD
        cmp #$05
        bne Start_Track
Start_DemoMode:
        lda #$02
        ora $770750
        sta $770750
Start_Track:
        lda $CE                 ; CurTrack
        sta $77074A             ; SaveTrackNumber
        jsl $839894             ; Sram_SaveDirectPage
Start_Race:
        jsl $83C8E0             ; Race_Main
.entry Race_Start_9A2F m1x1     ; after the race driver
Start_AfterRace:
        sep #$20
        rep #$10
Start_MenuBank:
        lda #$80
        pha
        plb
        jsr $A08B               ; Menu_InitVideo
.entry Race_Start_9A3A m1x0     ; after Menu_InitVideo
Start_InitScreen:
        jsr $D1FD               ; Menu_InitScreen
.entry Race_Start_9A3D m1x0     ; after Menu_InitScreen
Start_Restore:
        sep #$20
        jsl $83987D             ; Sram_RestoreDirectPage
Start_HideCursor:
        jsr $98A4               ; Menu_HideCursor
Start_Overlay:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Race_Start_9A49 m1x0     ; after Gfx_UploadOverlayTilesA
Start_Palettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Race_Start_9A4C m1x0     ; after Pal_LoadMenuSpritePalettes
Start_Scroll:
        jsl $8389BA             ; Ppu_ResetBgScroll
Start_SettleP1:
        rep #$20
        .a16
        lda $770769             ; SaveP1RaceTime
        cmp #$EA61              ; 60001: ended at the pause menu
        bne Start_SettleP2
Start_P1Ended:
        lda #$0000
        sta $7707BB             ; SaveP1StuntScore
        lda $770825             ; SaveP2StuntScore
        inc a
        sta $770825
        lda $770815             ; player 2's word +$56
        inc a
        sta $770815
        lda $770817             ; player 2's word +$58
        inc a
        sta $770817
Start_SettleP2:
        lda $7707D3             ; SaveP2RaceTime
        cmp #$EA61
        bne Start_FlagsBack
Start_P2Ended:
        lda #$0000
        sta $770825             ; SaveP2StuntScore
        lda $7707BB             ; SaveP1StuntScore
        inc a
        sta $7707BB
        lda $7707AB             ; player 1's word +$56
        inc a
        sta $7707AB
        lda $7707AD             ; player 1's word +$58
        inc a
        sta $7707AD
Start_FlagsBack:
        lda $77106B             ; SaveFlagsBackup
        sta $770742             ; SaveFlags
        plp
        rts
.end

.org $0088DD
        .a8
        .i16
.routine Race_CheckExited m1x0 fastrom call
Race_CheckExited:
        php
        rep #$20
        .a16
        pha
        lda $770769             ; SaveP1RaceTime
        cmp #$EA62              ; 60002: quit at the pause menu
        beq Exited_Quit
Exited_TestP2:
        lda $7707D3             ; SaveP2RaceTime
        cmp #$EA62
        beq Exited_Quit
Exited_No:
        pla
        plp
        sep #$02                ; Z set: go on to the results
        rts
Exited_Quit:
        sep #$20
        .a8
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: the tilemap buffer
Exited_Wait:
        jsr $FAC9               ; WaitVBlank
Exited_Upload:
        ldx $AA                 ; BgFrontVramAddr
        stx $5A                 ; TilemapVramAddr
        jsr $F529               ; Menu_SnapPanelOpen
Exited_Tilemap:
        jsr $93A5               ; Vram_UploadTilemap
Exited_Fade:
        jsr $9869               ; Video_FadeIn
Exited_Done:
        rep #$20
        pla
        plp
        rep #$02                ; Z clear: the race was quit
        rts
.end

; PreRace_Show (m = 1, x = 0; D = 0; DB $00 or $80; by JSR, also from the
; FastROM callers, which reach this bank-$00 code): the track made current,
; the menu sprite palettes, sprites 100-103 (Y $2F/$4F, attributes $21/$23,
; high-table bytes $55), the tilemap buffer cleared and the fixed text at
; $B4E1 drawn, `HolderArg` := the low byte of `SaveTrackParam`, `NameBuffer`
; := $FC $0D, DP $00 := `SaveRaceKind` AND 3; then a jump through the title
; card table at $B1ED (a word a kind) with m = 0, x = 0, the flags byte still
; on the stack: the card's exit returns to this routine's caller.

.org $00B17E
        .a8
        .i16
.routine PreRace_Show m1x0 one call
PreRace_Show:
        jsl $839983             ; Track_SetCurrent
Show_Push:
        php
        sep #$20
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry PreRace_Show_B188 m1x0   ; after the palettes
Show_Sprites:
        lda #$55
        sta $0C1C
        sta $0C18
        sta $0C19
        lda #$2F
        sta $0B91
        sta $0B99
        lda #$4F
        sta $0B95
        sta $0B9D
        lda #$21
        sta $0B93
        sta $0B9B
        lda #$23
        sta $0B97
        sta $0B9F
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: the tilemap buffer
Show_Text:
        ldx #$B4E1
        jsr $C3AB               ; DrawText: the screen's fixed text
Show_Args:
        lda $770744             ; SaveTrackParam
        sta $B2                 ; HolderArg (low byte only)
        ldy #$00DC
        lda #$FC                ; NameBuffer: the title's command and argument
        sta $0000,y
        lda #$0D
        sta $0001,y
        lda $77074B             ; SaveRaceKind
        rep #$20
        .a16
        and #$0003
        sta $00
        asl a
        tay
        lda $B1ED,y             ; the title card of the kind
        sta $5D                 ; JumpVector
        jmp ($005D)
.end

; $B1ED-$B21A: the title card table (three words) and the title texts (ROM data).

; The pre-race card: three entries build the title of their kind of track
; in `NameBuffer`, then one body draws the title line, the tour's tier
; badge, player 1's line, the second line (player 2's; in a one-player game
; the class or medal line, or a stunt text) and the record line; then the
; choice line, the sprites' high-table bytes, three palettes, the tilemap
; and the panel slide; then a loop a frame: right, left or Select (one move
; until all three are let go) move the cursor between the choices, cancel
; or confirm on the left choice return (P pulled, A = $55), confirm on the
; right choice gives the race up: S := $01FE and on to MainLoop.

.org $00B21B
        .a16
        .i16
.routine PreRace_TitleRace m0x0 one call
PreRace_TitleRace:
        sep #$20
        .a8
        ldx #$B1F3
        ldy #$00DE
        jsl $838BC9             ; Str_CopyLong: the race title
Title_RaceDone:
        bra Title_Body
.entry PreRace_TitleLaps m0x0
PreRace_TitleLaps:
        sep #$20
        ldx #$B1FD
        ldy #$00DE
        jsl $838BC9             ; Str_CopyLong: the lap title's first part
Title_LapCount:
        lda #$5F
        sta $FFFF,y             ; a blank over its end byte
        lda $770744             ; SaveTrackParam: the laps
        cmp #$0A
        bne Title_OneDigit
Title_Ten:
        lda #$31
        sta $0000,y
        lda #$30
        sta $0001,y
        iny
        iny
        bra Title_LapRest
Title_OneDigit:
        clc
        adc #$30
        sta $0000,y
        iny
Title_LapRest:
        ldx #$B202
        jsl $838BC9             ; Str_CopyLong: the second part
Title_LapsDone:
        bra Title_Body
.entry PreRace_TitleStunt m0x0
PreRace_TitleStunt:
        sep #$20
        ldx #$B20B
        ldy #$00DE
        jsl $838BC9             ; Str_CopyLong: the stunt title
Title_Body:
        lda #$5F
        sta $FFFF,y
        lda $CE                 ; CurTrack
        jsr $9B55               ; Text_CopyTrackName
Title_Draw:
        ldx #$00DC
        jsr $C3AB               ; DrawText: the title line
Title_Badge:
        ldx $B567
        lda $D0                 ; CurTour
        jsl $838D8F             ; Menu_DrawTierBadge
Title_Layout:
        lda $017F               ; MenuP2Profile
        cmp #$10
        bcs Title_OnePlayer
Title_TwoPlayer:
        lda $7710AD             ; SaveGameMode
        cmp #$02
        bne Title_TwoFlag
Title_Wins:
        rep #$20
        lda $7710A9             ; SaveVsWinsP1
        sta $B2                 ; HolderArg
        lda $7710AB             ; SaveVsWinsP2
        sta $B4                 ; TextArgs
        sep #$20
        ldx #$B4F5
        jsr $C3AB               ; DrawText: the wins
Title_TwoFlag:
        lda $770742             ; SaveFlags: bit 3, two players
        ora #$08
        sta $770742
        lda #$00
        sta $9A                 ; PreRaceLineIndex
        lda $017D               ; MenuP1Profile
        jsr $B569               ; PreRace_BuildPlayerLine
Title_TwoP1:
        lda #$06
        sta $DD
        ldx #$00DC
        jsr $C3AB
Title_TwoJoin:
        ldx #$B4F0
        jsr $C3AB
Title_TwoP2Line:
        lda #$01
        sta $9A
        lda $017F
        jsr $B569
Title_TwoP2:
        lda #$0A
        sta $DD
        ldx #$00DC
        jsr $C3AB
Title_TwoDone:
        jmp Title_Record
Title_OnePlayer:
        lda $770742
        and #$F7
        sta $770742
        lda #$00
        sta $9A
        lda $017D
        jsr $B569
Title_OneP1:
        lda #$06
        sta $DD
        ldx #$00DC
        jsr $C3AB
Title_OneJoin:
        ldx #$B4F0
        jsr $C3AB
Title_OneSecond:
        lda #$01
        sta $9A
        lda $7710AD
        cmp #$01
        bne Title_Medal
Title_Class:
        lda $7710D1             ; SavePickedClass
        clc
        adc #$11
        cmp #$14
        bcc Title_StoreSecond
Title_ClassTop:
        lda #$13
        bra Title_StoreSecond
Title_Medal:
        jsl $839EB4             ; Index_TierMedal
Title_MedalByte:
        lda $77069C,x           ; SaveTourMedals
        clc
        adc #$11
        cmp #$14
        bne Title_StoreSecond
Title_MedalTop:
        dec a
Title_StoreSecond:
        sta $017F               ; the second line's selector
        lda $7710AD
        cmp #$04
        beq Title_League
Title_StuntTest:
        lda $77074B             ; SaveRaceKind
        cmp #$02
        bne Title_NotStunt
Title_Target:
        rep #$20
        .a16
        jsl $839EEB             ; League_GetStuntTarget
Title_TargetText:
        sta $B6                 ; TextArgs: the target
        sep #$20
        .a8
        ldx #$B528
        jsr $C3AB
Title_TargetDone:
        bra Title_Record
Title_League:
        lda $77074B
        cmp #$02
        bne Title_NotStunt
Title_LeagueStunt:
        ldx #$B552
        jsr $C3AB
Title_LeagueDone:
        bra Title_Record
Title_NotStunt:
        lda $D0
        cmp #$08
        bcc Title_SecondLine
Title_LateTour:
        lda #$14
        sta $017F
Title_SecondLine:
        lda $017F
        jsr $B569
Title_Second:
        lda #$0A
        sta $DD
        ldx #$00DC
        jsr $C3AB
Title_Record:
        lda #$02
        sta $9A
        jsl $839E3A             ; Index_Track
Title_Holder:
        lda $770550,x           ; SaveRecordHolder1
        sta $018F               ; RecordHolderProfile
        jsr $B569
Title_Label:
        lda $77074B
        rep #$20
        .a16
        and #$00FF
        asl a
        tax
        lda $B502,x             ; the kind's record label
        tax
        sep #$20
        .a8
        ldy #$00FF
        jsl $838BC9             ; Str_CopyLong: to NumberTextBuf
Title_HolderText:
        lda #$5F
        sta $FFFF,y
        ldx #$00DE
        jsl $838BC9             ; Str_CopyLong: the holder's line
Title_RecordDraw:
        lda #$FC
        ldx #$00FF
        jsr $C3AB
.entry PreRace_TitleStunt_B3C2 m1x0     ; after the record line
Card_Choices:
        ldx #$B55A
        jsr $C3AB               ; DrawText: the choice line
.entry PreRace_TitleStunt_B3C8 m1x0     ; after the choice line
Card_RowHigh:
        lda #$55
        sta $0C1A
        sta $0C1B
        jsr $FAC9               ; WaitVBlank
.entry PreRace_TitleStunt_B3D3 m1x0     ; after the wait
Card_Oam:
        jsr $9318               ; Oam_Upload
Card_Pal1:
        rep #$20
        .a16
        lda $017D               ; MenuP1Profile: player 1's colours
        and #$000F
        sep #$20
        .a8
        clc
        adc #$06
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
Card_Wait2:
        jsr $FAC9
.entry PreRace_TitleStunt_B3ED m1x0     ; after the second wait
Card_Pal2:
        rep #$20
        .a16
        lda $017F               ; the second line's colours
        and #$00FF
        sep #$20
        .a8
        clc
        adc #$06
        ldx #$0090
        jsl $82B180
Card_Skip:
        bra Card_Pal3
Card_Pal3:
        rep #$20
        .a16
        lda $018F               ; RecordHolderProfile: the holder's colours
        and #$00FF
        sep #$20
        .a8
        clc
        adc #$06
        ldx #$00A0
        jsl $82B180
Card_Tilemap:
        jsr $937B               ; Vram_UploadTilemapAtA8
Card_Slide:
        jsr $E21D               ; Slide_Forward
.entry PreRace_TitleStunt_B41D m1x0     ; after the slide
Card_Sprites:
        lda $017F
        cmp #$10
        bcc Card_TwoShown
Card_OneHidden:
        lda #$44
        bra Card_StoreHigh
Card_TwoShown:
        lda #$00
Card_StoreHigh:
        sta $0C19
        lda $77074B             ; SaveRaceKind
        cmp #$02
        bne Card_RowOther
Card_StuntTest:
        lda $017F
        cmp #$10
        bcc Card_RowOther
Card_StuntOne:
        lda #$44
        bra Card_RowStore
Card_RowOther:
        lda #$40
Card_RowStore:
        sta $0C1A
        ldx #$0300
        stx $0C62               ; the cursor's target: the left choice
        ldx #$0C80
        stx $0C6A
        stz $9B                 ; MenuChoice
        stz $8F                 ; MenuMoveLatch: armed
Card_Frame:
        jsl $839A1E             ; Menu_AnimateSprites
Card_Wait:
        jsr $FAC9
.entry PreRace_TitleStunt_B45C m1x0     ; after the frame's wait
Card_Pads:
        jsr $D1DB               ; Input_ReadPads
Card_Right:
        jsr $B7C9               ; Input_IsRightHeld
Card_RightTest:
        bne Card_MoveRight
Card_Left:
        jsr $B7A4               ; Input_IsLeftHeld
Card_LeftTest:
        bne Card_MoveLeft
Card_Select:
        jsr $B8DC               ; Input_IsSelectHeld
Card_SelectTest:
        bne Card_Flip
Card_Release:
        stz $8F
Card_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Card_CancelTest:
        bne Card_Return
Card_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
Card_ConfirmTest:
        beq Card_Frame
Card_Which:
        ldx $0C62
        cpx #$0300
        beq Card_Go
Card_Quit:
        sep #$20
        ldx #$01FE
        txs                     ; the callers' frames given up
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        jsr $B115               ; Snd_PlayConfirm
Card_QuitHide:
        jsr $D40F               ; Oam_HideRowSprites
Card_QuitHigh:
        lda #$55
        sta $0C1C
        sta $0C19
        brl $8881               ; MainLoop
Card_Go:
        jsr $B115               ; Snd_PlayConfirm
Card_Return:
        jsr $D40F               ; Oam_HideRowSprites
Card_ReturnHigh:
        lda #$55
        sta $0C1C
        sta $0C19
        plp
        rts
Card_Flip:
        lda $8F
        bne Card_Cancel
Card_FlipSide:
        ldx $0C62
        cpx #$0300
        bne Card_MoveLeft
Card_MoveRight:
        lda $8F
        bne Card_Cancel
Card_ToRight:
        ldx #$0680
        stx $0C62
        lda #$01
        sta $8F
        jsr $B169               ; Snd_PlayCursor
Card_RightDone:
        bra Card_Cancel
Card_MoveLeft:
        lda $8F
        bne Card_Cancel
Card_ToLeft:
        ldx #$0300
        stx $0C62
        lda #$01
        sta $8F
        jsr $B169
Card_LeftDone:
        bra Card_Cancel
.end

; $B4E1-$B568: the card's texts, the record-label table and the badge's
; tilemap offset (ROM data).

; PreRace_BuildPlayerLine (m = 1, x = 0; A = a name number): the line in
; `NameBuffer`: $FC $09, the name's first word, $5F, $EF and
; `PreRaceLineIndex`, $5F $5F, for profiles 0-15 the best on the track in
; brackets (a score on stunt tracks, a time elsewhere), $FF. The name copy
; leaves DB $00, and every store after it goes through DB. Returns with the
; A low byte $FF and Y at the final $FF.

.org $00B569
        .a8
        .i16
.routine PreRace_BuildPlayerLine m1x0 fastrom call
PreRace_BuildPlayerLine:
        pha
        ldy #$00FF
        jsr $9B2F               ; Sram_CopyPlayerName: to $00FF, DB $00
Line_Head:
        ldx #$00FF
        ldy #$00DC
        lda #$FC
        sta $0000,y
        lda #$09
        sta $0001,y
        iny
        iny
        jsr $933C               ; Text_CopyWord: the name's first word
Line_Index:
        lda #$5F
        sta $FFFF,y             ; a blank over the word's end byte
        lda #$EF
        sta $0000,y
        lda $9A                 ; PreRaceLineIndex
        sta $0001,y
        lda #$5F
        sta $0002,y
        sta $0003,y
        iny
        iny
        iny
        iny
        pla
        rep #$20
        .a16
        and #$00FF
        cmp #$0010
        bcs Line_End            ; not a profile: no best
Line_Profile:
        sta $CA                 ; CurPlayer
        jsl $839E47             ; Index_PlayerBest
Line_Best:
        lda $770829,x           ; SavePlayerBests
        pha
        sep #$20
        .a8
        lda $77074B             ; SaveRaceKind
        cmp #$02
        rep #$20
        .a16
        bne Line_Time
Line_Score:
        pla
        jsl $838BE7             ; Text_FormatDecimal5
Line_ScoreText:
        lda #$0028
        sta $0000,y
        iny
        ldx #$0002
        jsr $935E               ; Text_CopyStripUnderscores
Line_ScoreClose:
        sep #$20
        .a8
        lda #$29
        sta $FFFF,y
        bra Line_End
Line_Time:
        .a16
        pla
        jsl $838C7B             ; Text_FormatRaceTime
Line_TimeText:
        ldx #$00FF
        jsl $838BC9             ; Str_CopyLong
Line_TimeClose:
        sep #$20
        .a8
        lda #$28
        sta $FFF7,y
        lda #$29
        sta $FFFF,y
Line_End:
        sep #$20
        lda #$FF
        sta $0000,y
        rts
.end
