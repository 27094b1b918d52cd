; The league mode: Mode_League ($BDBF), one of the main loop's six mode
; routines.
;
; Entered from the main loop's mode table with m = 0, x = 0, D = 0 and the
; return address $88AD on the stack; it sets m at once and makes every call
; with m = 1, x = 0 (the first cancel test after the slot list with m = 0).
; It reads and writes only direct page and long addresses: no data bank.
; It returns by RTS with A = $FF, MenuSlidFlag = 1 and MenuDoneFlag = 0
; after the menu's palettes and overlay tiles are back; SaveGameMode keeps
; what it had (4 once a league was started).
;
; The slot list (DefineLeague_SelectSlot with ScreenResult as the way in
; left it, the cursor on CurLeague); a cancel leaves. A league without
; members (its SaveLeagueMembers word 0) plays the error cue once per press
; (DP $02 latched until the list picker returns after a frame without
; confirm) and runs the list on (Menu_VerticalLoop, its item into
; CurLeague). Then the menu sprites' palettes and overlay tiles; a league
; whose SaveLeagueRaceCount is 0 picks a tour first (ScreenResult 2 the
; first time; a cancel goes back to the slot list with the pad byte in A)
; and its SaveLeagueTrackStep becomes CurTour x 5. SaveGameMode = 4, the
; panel opens, ScreenResult 1.
;
; The race loop: the table (League_DrawTable with A = the league); a
; cancel goes back to the tour pick when no race of the season has run,
; else to the slot list with the race count as ScreenResult. A season's
; end (SaveFlags bit 13) clears the bit, puts the roster's first three
; places into SaveLeagueRaceInfo (a third place of 16 or more as $FF), runs
; the podium (Race_StartKeepParam) and the keep-or-reset prompt: stop
; leaves, a cancel at the next tour pick goes back to the palettes, a tour
; starts the new season at once. League_SetupNextRace finds the pairing
; (none: the league advances without a race); SaveFlags bit 2 cleared, the
; players sorted, the card; a cancel there goes back to the table with
; ScreenResult 2. A race left early (Race_CheckExited) shows the card again;
; a finished one goes through the results screens and the recording, then
; League_AdvanceAfterRace, then the table again.
;
; Both banks of the start are generated; the return points after the calls
; that can outlast a frame are rows of bank $00 (m = 1). A resume of the
; live copy ($80) at one of those offsets runs the bank-$00 row with PB $80.

.family LeagueMode "league mode"

.org $00BDBF
        .a16
        .i16
.routine Mode_League m0x0 fastrom call
Mode_League:
        sep #$20
        .a8
        jsr $F505               ; Menu_RequestPanelOpen
League_First:
        lda #$01                ; the slot list slides in forward
League_Choice:
        sta $AC                 ; ScreenResult
        lda $CC                 ; CurLeague: the cursor's first item
        sta $9B                 ; MenuChoice
        jsr $9EF7               ; DefineLeague_SelectSlot
.entry Mode_League_BDCF m1x0
Mode_League_BDCF:
        stz $02                 ; no error cue yet
League_SlotCheck:
        rep #$20
        .a16
        jsr $B735               ; Input_IsCancelHeld
League_SlotCancel:
        beq League_SlotChosen
League_SlotLeave:
        brl League_Exit
League_SlotChosen:
        sep #$20
        .a8
        lda #$02                ; the tour picker slides in forward
        sta $AC
        rep #$20
        .a16
        lda $CC                 ; CurLeague x 2
        asl a
        tax
        lda $7702B2,x           ; SaveLeagueMembers
        bne League_Graphics
League_Empty:
        sep #$20
        .a8
        lda $02                 ; the cue once per press
        bne League_ListAgain
League_ErrorCue:
        jsr $B0EB               ; Snd_PlayError
League_ErrorLatched:
        lda #$01
        sta $02
League_ListAgain:
        jsr $B965               ; Menu_VerticalLoop
League_ListItem:
        sta $CC                 ; CurLeague (low byte)
        bra League_SlotCheck
League_Graphics:
        sep #$20
        .a8
        jsr $A849               ; Pal_LoadMenuSpritePalettes
.entry Mode_League_BE06 m1x0
Mode_League_BE06:
        jsr $A81C               ; Gfx_UploadOverlayTilesA
.entry Mode_League_BE09 m1x0
Mode_League_BE09:
        rep #$20
        .a16
        lda $CC
        and #$00FF
        tax
        sep #$20
        .a8
        lda $770678,x           ; SaveLeagueRaceCount
        bne League_Start
League_Tour:
        jsr $E53A               ; Menu_PickTour
.entry Mode_League_BE1C m1x0
Mode_League_BE1C:
        jsr $B735               ; Input_IsCancelHeld
League_TourCancel:
        bne League_Choice       ; A: the pad byte with the cancel button
League_TourStep:
        ldx $CC                 ; CurLeague, the whole word
        lda $D0                 ; CurTour x 5: the tour's first track
        asl a
        asl a
        clc
        adc $D0
        sta $77067E,x           ; SaveLeagueTrackStep
League_Start:
        rep #$20
        .a16
        lda #$0004
        sta $7710AD             ; SaveGameMode
        sep #$20
        .a8
        jsr $F505               ; Menu_RequestPanelOpen
League_StartSlide:
        lda #$01
        sta $AC                 ; ScreenResult
.live_widths m "after League_AdvanceAfterRace, which may come back with a 16-bit accumulator: the league read as a word then"
League_Table:
        lda $CC                 ; the league for the table
        jsr $A538               ; League_DrawTable
.entry Mode_League_BE45 m1x0
Mode_League_BE45:
        jsr $B735               ; Input_IsCancelHeld
League_TableCancel:
        beq League_SeasonEnd
League_TableBack:
        lda #$01
        sta $AC                 ; ScreenResult
        rep #$20
        .a16
        lda $CC
        and #$00FF
        tax
        sep #$20
        .a8
        lda $770678,x           ; SaveLeagueRaceCount
        beq League_Tour
League_TableToSlots:
        brl League_Choice       ; A: the race count
League_SeasonEnd:
        rep #$20
        .a16
        lda $770742             ; SaveFlags: bit 13, a season's end
        bit #$2000
        beq League_NextRace
League_Podium:
        and #$DFFF
        sta $770742
        sep #$20
        .a8
        lda $CC                 ; CurLeague x 8: the league's roster
        asl a
        asl a
        asl a
        rep #$20
        .a16
        and #$00FF
        tax
        sep #$20
        .a8
        lda $7705E8,x           ; SaveLeagueRosters: first place
        sta $77074D             ; SaveLeagueRaceInfo
        lda $7705E9,x           ; second place
        sta $77074E
        lda $7705EA,x           ; third place, $FF for no profile
        cmp #$10
        bcc League_Third
League_NoThird:
        lda #$FF
League_Third:
        sta $77074F
        jsr $9885               ; Video_FadeOut
League_PodiumRace:
        jsr $999F               ; Race_StartKeepParam
League_PodiumDone:
        jsr $F529               ; Menu_SnapPanelOpen
League_Prompt:
        jsr $FBBF               ; Menu_KeepResetScores
League_PromptAnswer:
        bne League_NewTour
League_Stop:
        brl League_Exit
League_NewTour:
        jsr $E53A               ; Menu_PickTour
League_NewTourPicked:
        jsr $B735               ; Input_IsCancelHeld
League_NewTourCancel:
        bne League_NewTourBack
League_NewTourOn:
        bra League_NewSeason
League_NewTourBack:
        brl League_Graphics
League_NewSeason:
        sep #$20
        .a8
        ldx $CC                 ; CurLeague, the whole word
        lda $D0                 ; CurTour x 5
        asl a
        asl a
        clc
        adc $D0
        sta $77067E,x           ; SaveLeagueTrackStep
League_NextRace:
        sep #$20
        .a8
        jsl $8398AB             ; League_SetupNextRace
League_Pairing:
        bne League_Advance      ; no profile in the pairing: no race
League_Race:
        rep #$20
        .a16
        lda $770742             ; SaveFlags: bit 2 cleared
        and #$FFFB
        sta $770742
        sep #$20
        .a8
        jsl $83958C             ; Vs_SortPlayersForRace
League_Card:
        jsr $B17E               ; PreRace_Show
.entry Mode_League_BEEB m1x0
Mode_League_BEEB:
        jsr $B735               ; Input_IsCancelHeld
League_CardCancel:
        beq League_Go
League_CardBack:
        lda #$02                ; the table slides back
        sta $AC
        brl League_Table
League_Go:
        jsr $9885               ; Video_FadeOut
.entry Mode_League_BEFA m1x0
Mode_League_BEFA:
        jsr $99A4               ; Race_Start
.entry Mode_League_BEFD m1x0
Mode_League_BEFD:
        jsr $88DD               ; Race_CheckExited
League_Exited:
        bne League_Card         ; left from the pause menu: the card again
League_Results:
        jsl $8395CA             ; Vs_UnswapPlayers
League_Best:
        jsl $839700             ; League_UpdateBestScore
League_ResultsShow:
        jsr $951C               ; Results_Show
.entry Mode_League_BF0D m1x0
Mode_League_BF0D:
        jsr $98B3               ; Results_AnimateLapMarkers
League_Fade:
        jsl $839972             ; Race_FadeUnlessKind1
League_MarkerSprites:
        jsr $9805               ; Results_ResetMarkerSpritesOnce
League_ReloadGfx:
        jsr $F4A2               ; Menu_HideSpritesAndReloadGfx
League_Record:
        jsr $C775               ; Race_RecordResults
League_Advance:
        jsr $AF45               ; League_AdvanceAfterRace
League_Again:
        brl League_Table
League_Exit:
        sep #$20
        .a8
        jsr $A899               ; Pal_UploadBgPalettes
League_ExitOverlay:
        jsr $A868               ; Gfx_UploadOverlayTilesB
League_ExitFlags:
        lda #$01
        sta $A7                 ; MenuSlidFlag
        stz $A6                 ; MenuDoneFlag
        lda #$FF
        rts
.end
