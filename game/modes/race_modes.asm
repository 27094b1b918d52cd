; The one-player and two-player race modes: Mode_OnePlayerRace ($BB87) and
; Mode_TwoPlayerRace ($BCAA), two of the main loop's six mode routines.
;
; Both are entered from the main loop's mode table with m = 0, x = 0, D = 0
; and the return address $88AD on the stack; they set m at once and make
; every call with m = 1, x = 0, clearing m only around a word store. They
; return by RTS to $88AE with MenuSlidFlag = 1 and MenuDoneFlag = 0, so the
; main menu slides back in. The live copies run from the FastROM mirror
; ($80:BB87, $80:BCAA); the bank-$00 twins carry the resume rows, one at the
; return point of each call that can outlast a frame. A resume of the live
; copy at one of those offsets runs the bank-$00 row with PB $80.
;
; Mode_OnePlayerRace: the vehicle picker (ScreenResult 2 the first time,
; the pad byte Input_IsCancelHeld left in A after a cancel at the tour
; picker) with pad 2 ignored; a MenuChoice of $10 or more leaves (also the
; cancel bit 7). A profile: the confirm cue, MenuP1Profile = CurPlayer = the
; profile, MenuP2Profile = $10, SaveFlags bit 3 cleared, the 50
; SaveTierResults bytes cleared from index 49 down, SaveGameMode = 1 (a
; word). Then tour picker, track picker, pre-race card (SaveFlags bit 2
; cleared before each), race; a race left from the pause menu (60002)
; shows the card again; a finished one goes through results, recording and
; the league's progress and back to the track picker. Leaving a tour
; clears the tour's results unless the player's medal byte equals the
; class in effect. Leaving the mode: only the low byte of SaveGameMode
; cleared, both pads enabled.
;
; Mode_TwoPlayerRace: player 1 picks (pad 2 ignored), then player 2 on the
; same screen (pad 1 ignored) and is refused player 1's entry; a cancel by
; either leaves. The series: SaveFlags bit 3 set, SaveRaceMode = the new
; low byte, both win counts 0, SaveGameMode = 2. Tour, track, card and
; race as above; after a recorded race the post-race menu leaves DP $00 0
; for another race (its own card already confirmed) or nonzero to leave.
;
; A pre-race card's quit never comes back here: PreRace_Show resets the
; stack and goes on in the main loop. PreRace_Show has no FastROM copy: the
; live copies call the bank-$00 row with PB $80.
;
; Three stretches of the one-player mode (at $BBBD, $BBD9 and $BC5C) hold
; bytes that do nothing the mode is known to do; they are no-ops here.

.family RaceModes "one-player and two-player race modes"

.org $00BB87
        .a16
        .i16
.routine Mode_OnePlayerRace m0x0 fastrom call
Mode_OnePlayerRace:
        sep #$20
        jsr $F505               ; Menu_RequestPanelOpen
OneP_First:
        lda #$02                ; the picker slides in forward
OneP_Picker:
        sta $AC                 ; ScreenResult
        jsl $839543             ; Input_DisablePad2
OneP_OpenPicker:
        ldx #$BC9A              ; the picker's title
        jsr $CAF3               ; PickCyk_Open
.entry Mode_OnePlayerRace_BB9A m1x0
OneP_Choice:
        lda $9B                 ; MenuChoice
        cmp #$10
        bcc OneP_Profile
OneP_Cancelled:
        jmp OneP_Leave
OneP_Profile:
        jsr $B115               ; Snd_PlayConfirm
OneP_HideCursor:
        jsr $98A4               ; Menu_HideCursor
OneP_SetUp:
        sta $017D               ; MenuP1Profile
        sta $CA                 ; CurPlayer
        lda #$10                ; no second player
        sta $017F               ; MenuP2Profile
        lda $770742             ; SaveFlags: bit 3 cleared
        and #$F7
        sta $770742
        nop
        nop
        nop
        nop
        lda #$00
        ldy #$0031              ; SaveTierResults, index 49 down
OneP_ClearResults:
        tyx
        sta $771075,x
        dey
        bpl OneP_ClearResults
OneP_GameMode:
        rep #$20
        lda #$0001
        sta $7710AD             ; SaveGameMode = 1
        sep #$20
        nop
        nop
        nop
        nop
        nop
        nop
        jsr $F4D3               ; Menu_ResetScreenGfx
.entry Mode_OnePlayerRace_BBE2 m1x0
OneP_Palettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Mode_OnePlayerRace_BBE5 m1x0
OneP_Overlay:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Mode_OnePlayerRace_BBE8 m1x0
OneP_TourFirst:
        lda #$02                ; the tour picker slides in forward
        sta $AC
        bra OneP_Tour
OneP_TourAgain:
        lda #$01                ; back from the track picker
        sta $AC
OneP_Tour:
        lda $D0                 ; DpScratch byte $0A = CurTour
        sta $0A
        jsr $E53A               ; Menu_PickTour
.entry Mode_OnePlayerRace_BBF9 m1x0
OneP_AfterTour:
        lda #$01
        sta $AC
        jsr $B735               ; Input_IsCancelHeld
OneP_TourCancel:
        beq OneP_Track
OneP_BackToPicker:
        jmp OneP_Picker         ; A: the pad byte with the cancel button
OneP_Track:
        jsr $E838               ; Menu_PickTrack
.entry Mode_OnePlayerRace_BC08 m1x0
OneP_AfterTrack:
        jsr $B735               ; Input_IsCancelHeld
OneP_TrackCancel:
        beq OneP_Card
OneP_LeaveTour:
        jsl $839EB4             ; Index_TierMedal
OneP_MedalCheck:
        lda $77069C,x           ; SaveTourMedals
        cmp $7710D1             ; SavePickedClass
        beq OneP_TourAgain
OneP_ClearTour:
        jsl $838957             ; League_ClearTierResultsLong
OneP_TourAgainAfterClear:
        bra OneP_TourAgain
OneP_Card:
        rep #$20
        lda $770742             ; SaveFlags: bit 2 cleared
        and #$FFFB
        sta $770742
        sep #$20
        jsr $B17E               ; PreRace_Show
.entry Mode_OnePlayerRace_BC33 m1x0
OneP_AfterCard:
        jsr $B735               ; Input_IsCancelHeld
OneP_CardCancel:
        beq OneP_Race
OneP_CardBack:
        lda #$02                ; the track picker slides back
        sta $AC
        bra OneP_Track
OneP_Race:
        jsr $9885               ; Video_FadeOut
.entry Mode_OnePlayerRace_BC41 m1x0
OneP_StartRace:
        jsr $99A4               ; Race_Start
.entry Mode_OnePlayerRace_BC44 m1x0
OneP_AfterRace:
        jsr $88DD               ; Race_CheckExited
OneP_Exited:
        bne OneP_Card           ; left from the pause menu: the card again
OneP_Results:
        jsr $951C               ; Results_Show
.entry Mode_OnePlayerRace_BC4C m1x0
OneP_LapMarkers:
        jsr $98B3               ; Results_AnimateLapMarkers
OneP_Fade:
        jsl $839972             ; Race_FadeUnlessKind1
.entry Mode_OnePlayerRace_BC53 m1x0
OneP_MarkerSprites:
        jsr $9805               ; Results_ResetMarkerSpritesOnce
OneP_ReloadGfx:
        jsr $F4A2               ; Menu_HideSpritesAndReloadGfx
.entry Mode_OnePlayerRace_BC59 m1x0
OneP_Record:
        jsr $C775               ; Race_RecordResults
.entry Mode_OnePlayerRace_BC5C m1x0
OneP_Progress:
        nop
        nop
        nop
        nop
        nop
        nop
        jsl $83879A             ; League_ApplyRaceResult
.entry Mode_OnePlayerRace_BC66 m1x0
OneP_NextPalettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Mode_OnePlayerRace_BC69 m1x0
OneP_NextTrack:
        jsr $E838               ; Menu_PickTrack, sliding as ScreenResult stands
OneP_AfterNextTrack:
        jsr $B735               ; Input_IsCancelHeld
OneP_NextTrackCancel:
        beq OneP_Card
OneP_LeaveTour2:
        jsl $839EB4             ; Index_TierMedal
OneP_MedalCheck2:
        lda $77069C,x           ; SaveTourMedals
        cmp $7710D1             ; SavePickedClass
        beq OneP_ToTour
OneP_ClearTour2:
        jsl $838957             ; League_ClearTierResultsLong
OneP_ToTour:
        jmp OneP_TourAgain
OneP_Leave:
        lda #$00
        sta $7710AD             ; SaveGameMode, low byte
        jsr $F4D3               ; Menu_ResetScreenGfx
OneP_Pads:
        jsl $839558             ; Input_EnableBothPads
OneP_Flags:
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        rts
.end

.org $00BCAA
        .a16
        .i16
.routine Mode_TwoPlayerRace m0x0 fastrom call
Mode_TwoPlayerRace:
        sep #$20
        jsr $F505               ; Menu_RequestPanelOpen
TwoP_First:
        lda #$02                ; the picker slides in forward
TwoP_Picker:
        sta $AC                 ; ScreenResult
        jsl $839543             ; Input_DisablePad2: player 1 picks
TwoP_OpenPicker:
        ldx #$BD9B              ; player 1's caption
        jsr $CAF3               ; PickCyk_Open
.entry Mode_TwoPlayerRace_BCBD m1x0
TwoP_Choice1:
        lda $9B                 ; MenuChoice
        bit #$80
        beq TwoP_Profile1
TwoP_Cancel1:
        jmp TwoP_Cancelled
TwoP_Profile1:
        jsr $B115               ; Snd_PlayConfirm
TwoP_Store1:
        sta $017D               ; MenuP1Profile
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
TwoP_Player2:
        ldx #$BDAD              ; player 2's caption
        jsr $C3AB               ; DrawText
.entry Mode_TwoPlayerRace_BCD6 m1x0
TwoP_Pad1Off:
        jsl $83952E             ; Input_DisablePad1: player 2 picks
TwoP_Loop:
        jsr $CBB2               ; PickCyk_Loop
.entry Mode_TwoPlayerRace_BCDD m1x0
TwoP_Choice2:
        lda $9B                 ; MenuChoice
        bit #$80
        beq TwoP_Compare
TwoP_Cancel2:
        jmp TwoP_Cancelled
TwoP_Compare:
        cmp $017D               ; player 1's entry is refused
        bne TwoP_Profile2
TwoP_Refused:
        bra TwoP_Player2
TwoP_Profile2:
        jsr $B115               ; Snd_PlayConfirm
TwoP_Store2:
        sta $017F               ; MenuP2Profile
        jsl $839558             ; Input_EnableBothPads
TwoP_Series:
        lda $770742             ; SaveFlags: bit 3, a two-player game
        ora #$08
        sta $770742
        sta $770750             ; SaveRaceMode
        rep #$20
        lda #$0000
        sta $7710A9             ; SaveVsWinsP1
        sta $7710AB             ; SaveVsWinsP2
        lda #$0002
        sta $7710AD             ; SaveGameMode
        sep #$20
        jsr $98A4               ; Menu_HideCursor
TwoP_ResetGfx:
        jsr $F4D3               ; Menu_ResetScreenGfx
.entry Mode_TwoPlayerRace_BD21 m1x0
TwoP_Palettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Mode_TwoPlayerRace_BD24 m1x0
TwoP_Overlay:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Mode_TwoPlayerRace_BD27 m1x0
TwoP_TourFirst:
        lda #$02                ; the tour picker slides in forward
        sta $AC
        bra TwoP_Tour
TwoP_TourAgain:
        lda #$01                ; back from the track picker
        sta $AC
TwoP_Tour:
        jsr $E53A               ; Menu_PickTour
.entry Mode_TwoPlayerRace_BD34 m1x0
TwoP_AfterTour:
        lda #$01
        sta $AC
        jsr $B735               ; Input_IsCancelHeld
TwoP_TourCancel:
        beq TwoP_Track
TwoP_BackToPicker:
        jmp TwoP_Picker         ; A: the pad byte with the cancel button
TwoP_Track:
        jsr $E838               ; Menu_PickTrack
.entry Mode_TwoPlayerRace_BD43 m1x0
TwoP_AfterTrack:
        jsr $B735               ; Input_IsCancelHeld
TwoP_TrackCancel:
        bne TwoP_TourAgain
TwoP_Card:
        jsr $B17E               ; PreRace_Show
.entry Mode_TwoPlayerRace_BD4B m1x0
TwoP_AfterCard:
        jsr $B735               ; Input_IsCancelHeld
TwoP_CardCancel:
        beq TwoP_Race
TwoP_CardBack:
        lda #$02                ; the track picker slides back
        sta $AC
        bra TwoP_Track
TwoP_Race:
        rep #$20
        lda $770742             ; SaveFlags: bit 2 cleared
        and #$FFFB
        sta $770742
        sep #$20
        jsr $9885               ; Video_FadeOut
.entry Mode_TwoPlayerRace_BD68 m1x0
TwoP_StartRace:
        jsr $99A4               ; Race_Start
.entry Mode_TwoPlayerRace_BD6B m1x0
TwoP_AfterRace:
        jsr $88DD               ; Race_CheckExited
TwoP_Exited:
        bne TwoP_Card           ; left from the pause menu: the card again
TwoP_Results:
        jsr $951C               ; Results_Show
.entry Mode_TwoPlayerRace_BD73 m1x0
TwoP_LapMarkers:
        jsr $98B3               ; Results_AnimateLapMarkers
TwoP_Fade:
        jsl $839972             ; Race_FadeUnlessKind1
TwoP_MarkerSprites:
        jsr $9805               ; Results_ResetMarkerSpritesOnce
TwoP_ReloadGfx:
        jsr $F4A2               ; Menu_HideSpritesAndReloadGfx
TwoP_Record:
        jsr $C775               ; Race_RecordResults
TwoP_PostRace:
        jsr $ADD4               ; PostRace_Menu
TwoP_AfterPostRace:
        lda $00                 ; 0: another race
        beq TwoP_Race
TwoP_Quit:
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        rts
TwoP_Cancelled:
        jsr $F4D3               ; Menu_ResetScreenGfx
TwoP_CancelFlags:
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        rts
.end
