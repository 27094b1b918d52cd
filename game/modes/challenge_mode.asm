; The challenge mode: Mode_ChallengeRace ($BF34), one of the main loop's six
; mode routines. Two seats, each under a player profile, race a series;
; the winner of a race keeps the seat and the loser's seat is picked anew.
;
; Entered from the main loop's mode table with m = 0, x = 0, D = 0 and the
; return address $88AD on the stack; m is set at once and every call is
; made with m = 1, x = 0, except the two pad switches after a decided race,
; made inside the 16-bit stretch $C047-$C08B. The mode returns by RTS to
; $88AE with A = 1, MenuSlidFlag = 1 and MenuDoneFlag = 0, so the main menu
; slides back in. The live copy runs from the FastROM mirror ($80:BF34);
; the bank-$00 twin carries the resume rows, one at the return point of
; each call that can outlast a frame. A resume of the live copy at one of
; those offsets runs the bank-$00 row with PB $80. The profile cells, the
; store through EntryIndex and the four texts go through DB ($00 or $80).
;
; Seat picks: seat 1 picks with pad 1 alone (ScreenResult 2 from the main
; entry; a way back comes in with A as it stands); the confirm cue plays
; even for a back-out; MenuChoice $10 or more leaves. Seat 2 picks on the
; same screen with pad 1 ignored; bit 7 leaves, seat 1's profile is refused
; silently (the prompt drawn again).
;
; Series set-up: SaveFlags' low byte OR $0C, the same byte into
; SaveRaceMode, SaveGameMode = 3; the menu graphics reset, both pads on.
; Tour (DP $0A = CurTour before each pick), track and pre-race card, each
; with its way back; the track made current; the players sorted (nothing is
; swapped in this mode) and, with a cancel held, both seats pick again.
;
; Race: a race left from the pause menu (60002) shows the card again. A
; finished race goes through the results screens; a tie (Race_CheckTie)
; shows the tie notice and the card again, nothing recorded. A decided race
; is recorded, the champions shown; stunt races compare scores (the higher
; wins), the others race times (the lower wins). TextArgs+8 = the winner's
; profile word, TextArgs = the loser's, EntryIndex = the loser's cell; only
; the loser's pad is heard. The loser picks anew (the winner's profile:
; the error cue and the pick goes on); the pick is stored through
; EntryIndex, SaveFlags' low byte OR $08 into both cells again, then the
; post-race menu, both pads on; DP $00 = 0 races again from the sort, any
; other value leaves without the graphics reset. A back-out leaves through
; Menu_ResetScreenGfx and switches no pad back on.
;
; Two stretches hold bytes the mode's known work does not account for: the
; two bytes at $BF94, in line after the SaveGameMode store (no-ops here),
; and the seven at $BFD9 behind the card's way back, which nothing reaches.

.family ChallengeMode "the challenge mode"

.org $00BF34
        .a16
        .i16
.routine Mode_ChallengeRace m0x0 fastrom call
Mode_ChallengeRace:
        sep #$20
        jsr $F505               ; Menu_RequestPanelOpen
Chal_Pad2Off:
        jsl $839543             ; Input_DisablePad2: seat 1 picks
Chal_First:
        lda #$02                ; the vehicle screen slides in forward
Chal_Seat1:
        sta $AC                 ; ScreenResult
        ldx #$C0E0              ; seat 1's prompt
        jsr $CAF3               ; PickCyk_Open
.entry Mode_ChallengeRace_BF47 m1x0
Chal_Seat1Cue:
        jsr $B115               ; Snd_PlayConfirm, a back-out too
Chal_Seat1Choice:
        lda $9B                 ; MenuChoice
        cmp #$10
        bcc Chal_Seat1Store
Chal_Seat1Out:
        brl Chal_Leave
Chal_Seat1Store:
        sta $017D               ; MenuP1Profile
        jsl $83952E             ; Input_DisablePad1: seat 2 picks
Chal_Seat2Target:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
Chal_Seat2:
        ldx #$C0F2              ; seat 2's prompt
        jsr $C3AB               ; DrawText
.entry Mode_ChallengeRace_BF64 m1x0
Chal_Seat2Loop:
        jsr $CBB2               ; PickCyk_Loop
.entry Mode_ChallengeRace_BF67 m1x0
Chal_Seat2Choice:
        lda $9B                 ; MenuChoice
        bit #$80
        beq Chal_Seat2Compare
Chal_Seat2Out:
        brl Chal_Leave
Chal_Seat2Compare:
        cmp $017D               ; seat 1's profile is refused
        beq Chal_Seat2
Chal_Seat2Cue:
        jsr $B115               ; Snd_PlayConfirm
Chal_Series:
        sta $017F               ; MenuP2Profile
        lda $770742             ; SaveFlags: bits 2 and 3, a challenge
        ora #$0C
        sta $770742
        sta $770750             ; SaveRaceMode
        rep #$20
        lda #$0003
        sta $7710AD             ; SaveGameMode
        sep #$20
        nop
        nop
        jsr $98A4               ; Menu_HideCursor
Chal_ResetGfx:
        jsr $F4D3               ; Menu_ResetScreenGfx
.entry Mode_ChallengeRace_BF9C m1x0
Chal_Palettes:
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Mode_ChallengeRace_BF9F m1x0
Chal_Overlay:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Mode_ChallengeRace_BFA2 m1x0
Chal_PadsOn:
        jsl $839558             ; Input_EnableBothPads
Chal_TourFirst:
        lda #$02                ; the tour picker slides in forward
        sta $AC
        bra Chal_Tour
Chal_TourAgain:
        lda #$01                ; back from the track picker
        sta $AC
Chal_Tour:
        lda $D0                 ; DpScratch byte $0A = CurTour
        sta $0A
        jsr $E53A               ; Menu_PickTour
.entry Mode_ChallengeRace_BFB7 m1x0
Chal_AfterTour:
        lda #$01
        sta $AC
        jsr $B735               ; Input_IsCancelHeld
Chal_TourCancel:
        beq Chal_Track
Chal_BackToSeats:
        brl Chal_Seat1          ; A: the pad byte with the cancel button
Chal_Track:
        jsr $E838               ; Menu_PickTrack
.entry Mode_ChallengeRace_BFC6 m1x0
Chal_AfterTrack:
        jsr $B735               ; Input_IsCancelHeld
Chal_TrackCancel:
        bne Chal_TourAgain
Chal_Card:
        jsr $B17E               ; PreRace_Show
.entry Mode_ChallengeRace_BFCE m1x0
Chal_AfterCard:
        jsr $B735               ; Input_IsCancelHeld
Chal_CardCancel:
        beq Chal_SetTrack
Chal_CardBack:
        lda #$02                ; the track picker slides back
        sta $AC
        bra Chal_Track
        .byte $EA, $EA, $EA, $EA, $EA, $EA, $EA  ; not reached
Chal_SetTrack:
        jsl $839983             ; Track_SetCurrentLong
Chal_Race:
        jsl $83958C             ; Vs_SortPlayersForRace
Chal_RaceCancelTest:
        jsr $B735               ; Input_IsCancelHeld
Chal_RaceCancel:
        beq Chal_Fade
Chal_RaceBack:
        lda #$01                ; the vehicle screen slides back
        brl Chal_Seat1
Chal_Fade:
        jsr $9885               ; Video_FadeOut
.entry Challenge_ExitIfDone_BFF5 m1x0
Chal_StartRace:
        jsr $99A4               ; Race_Start
.entry Challenge_ExitIfDone_BFF8 m1x0
Chal_AfterRace:
        jsr $88DD               ; Race_CheckExited
Chal_Exited:
        bne Chal_Card           ; left from the pause menu: the card again
Chal_Unswap:
        jsl $8395CA             ; Vs_UnswapPlayers
Chal_Results:
        jsr $951C               ; Results_Show
.entry Challenge_ExitIfDone_C004 m1x0
Chal_LapMarkers:
        jsr $98B3               ; Results_AnimateLapMarkers
Chal_ResultsFade:
        jsl $839972             ; Race_FadeUnlessKind1
Chal_MarkerSprites:
        jsr $9805               ; Results_ResetMarkerSpritesOnce
Chal_ReloadGfx:
        jsr $F4A2               ; Menu_HideSpritesAndReloadGfx
Chal_TieTest:
        jsl $8399C2             ; Race_CheckTie
Chal_Tie:
        bne Chal_Record
Chal_TieNotice:
        lda #$04                ; the WRAM tilemap buffer
        jsl $838B51             ; Vram_ClearRegions
Chal_TieText:
        ldx #$C10B              ; the tie notice
        jsr $C3AB               ; DrawText
Chal_TieWait:
        jsr $FAC9               ; WaitVBlank
Chal_TieUpload:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        jsr $93A5               ; Vram_UploadTilemap
Chal_TieRelease:
        jsr $C23B               ; Input_WaitAllReleased
Chal_TiePress:
        jsr $C1F5               ; Input_WaitAnyButton
Chal_TieAgain:
        bra Chal_Card           ; the same race again, nothing recorded
Chal_Record:
        jsl $839229             ; Vs_RecordResult
Chal_RecordStats:
        jsr $C775               ; Race_RecordResults
Chal_Champions:
        jsr $F8D1               ; Vs_ShowChampions
Chal_Winner:
        lda $77074B             ; SaveRaceKind
        cmp #$02
        beq Chal_Stunts
Chal_Times:
        rep #$20
        lda $770769             ; SaveP1RaceTime
        cmp $7707D3             ; SaveP2RaceTime: the lower time wins
        bcs Chal_Seat2Won
Chal_TimesSeat1:
        bra Chal_Seat1Won
Chal_Stunts:
        rep #$20
        lda $7707BB             ; SaveP1StuntScore
        cmp $770825             ; SaveP2StuntScore: the higher score wins
        bcs Chal_Seat1Won
Chal_StuntsSeat2:
        bra Chal_Seat2Won
Chal_Seat1Won:
        lda $017D               ; TextArgs+8 = the winner's profile word
        sta $BC
        lda #$017F              ; EntryIndex = the loser's cell
        sta $60
        lda $017F               ; TextArgs = the loser's profile word
        sta $B4
        jsl $83952E             ; Input_DisablePad1: the loser's pad alone
Chal_Seat1WonPad:
        bra Chal_Repick
Chal_Seat2Won:
        lda $017F
        sta $BC
        lda #$017D
        sta $60
        lda $017D
        sta $B4
        jsl $839543             ; Input_DisablePad2
Chal_Repick:
        sep #$20
        ldx #$C0F9              ; the loser's prompt
        jsr $CAF3               ; PickCyk_Open
Chal_RepickChoice:
        lda $9B                 ; MenuChoice
        cmp #$10
        bcc Chal_RepickCompare
Chal_RepickOut:
        brl Chal_Leave          ; the race stays recorded
Chal_RepickCompare:
        cmp $BC                 ; the winner's profile is refused
        bne Chal_RepickCue
Chal_RepickRefused:
        jsr $B0EB               ; Snd_PlayError
Chal_RepickLoop:
        jsr $CBB2               ; PickCyk_Loop
Chal_RepickAgain:
        bra Chal_RepickChoice
Chal_RepickCue:
        jsr $B115               ; Snd_PlayConfirm
Chal_RepickStore:
        ldx $60                 ; EntryIndex: the loser's cell
        sta $0000,x
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        lda $770742             ; SaveFlags: bit 3 again
        ora #$08
        sta $770742
        sta $770750             ; SaveRaceMode
        jsr $98A4               ; Menu_HideCursor
Chal_PostResetGfx:
        jsr $F4D3               ; Menu_ResetScreenGfx
Chal_PostRace:
        jsr $ADD4               ; PostRace_Menu, the loser's pad alone
Chal_PostPadsOn:
        jsl $839558             ; Input_EnableBothPads
Chal_PostDecision:
        lda $00                 ; 0: another race
        bne Chal_Done
Chal_NextRace:
        brl Chal_Race
Chal_Leave:
        jsr $F4D3               ; Menu_ResetScreenGfx
Chal_Done:
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        rts
.end
