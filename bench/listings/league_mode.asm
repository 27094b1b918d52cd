; The league mode bench's callees (bench/league_mode_bench.cpp): a bare
; return each but the four that answer: the slot list chooses league 3, the
; race set-up and the exit test give Z set (a race to run, not left early),
; the cancel test Z set but at its fourth call and later (counted in a byte
; of the bench's own, $7F:FF04). Each keeps every register and other flag.

.family BenchLeagueMode "the league mode bench's callees"

.org $00F505
.routine Stand_Menu_RequestPanelOpen any one call
Stand_Menu_RequestPanelOpen:
        rts

.org $00B0EB
.routine Stand_Snd_PlayError any one call
Stand_Snd_PlayError:
        rts

.org $00B965
.routine Stand_Menu_VerticalLoop any one call
Stand_Menu_VerticalLoop:
        rts

.org $00A849
.routine Stand_Pal_LoadMenuSpritePalettes any one call
Stand_Pal_LoadMenuSpritePalettes:
        rts

.org $00A81C
.routine Stand_Gfx_UploadOverlayTilesA any one call
Stand_Gfx_UploadOverlayTilesA:
        rts

.org $00E53A
.routine Stand_Menu_PickTour any one call
Stand_Menu_PickTour:
        rts

.org $00A538
.routine Stand_League_DrawTable any one call
Stand_League_DrawTable:
        rts

.org $009885
.routine Stand_Video_FadeOut any one call
Stand_Video_FadeOut:
        rts

.org $00999F
.routine Stand_Race_StartKeepParam any one call
Stand_Race_StartKeepParam:
        rts

.org $00F529
.routine Stand_Menu_SnapPanelOpen any one call
Stand_Menu_SnapPanelOpen:
        rts

.org $00FBBF
.routine Stand_Menu_KeepResetScores any one call
Stand_Menu_KeepResetScores:
        rts

.org $00B17E
.routine Stand_PreRace_Show any one call
Stand_PreRace_Show:
        rts

.org $0099A4
.routine Stand_Race_Start any one call
Stand_Race_Start:
        rts

.org $00951C
.routine Stand_Results_Show any one call
Stand_Results_Show:
        rts

.org $0098B3
.routine Stand_Results_AnimateLapMarkers any one call
Stand_Results_AnimateLapMarkers:
        rts

.org $009805
.routine Stand_Results_ResetMarkerSpritesOnce any one call
Stand_Results_ResetMarkerSpritesOnce:
        rts

.org $00F4A2
.routine Stand_Menu_HideSpritesAndReloadGfx any one call
Stand_Menu_HideSpritesAndReloadGfx:
        rts

.org $00C775
.routine Stand_Race_RecordResults any one call
Stand_Race_RecordResults:
        rts

.org $00AF45
.routine Stand_League_AdvanceAfterRace any one call
Stand_League_AdvanceAfterRace:
        rts

.org $00A899
.routine Stand_Pal_UploadBgPalettes any one call
Stand_Pal_UploadBgPalettes:
        rts

.org $00A868
.routine Stand_Gfx_UploadOverlayTilesB any one call
Stand_Gfx_UploadOverlayTilesB:
        rts

.org $83958C
.routine Stand_Vs_SortPlayersForRace any one call
Stand_Vs_SortPlayersForRace:
        rtl

.org $8395CA
.routine Stand_Vs_UnswapPlayers any one call
Stand_Vs_UnswapPlayers:
        rtl

.org $839700
.routine Stand_League_UpdateBestScore any one call
Stand_League_UpdateBestScore:
        rtl

.org $839972
.routine Stand_Race_FadeUnlessKind1 any one call
Stand_Race_FadeUnlessKind1:
        rtl
.org $009EF7
.routine Stand_DefineLeague_SelectSlot any one call
Stand_DefineLeague_SelectSlot:
        php
        sep #$20
        .a8
        pha
        lda #$03
        sta $7E00CC             ; CurLeague
        pla
        plp
        rts

.org $00B735
.routine Stand_Input_IsCancelHeld any one call
Stand_Input_IsCancelHeld:
        php
        sep #$20
        .a8
        pha
        lda $7FFF04             ; cancel tests so far
        inc a
        sta $7FFF04
        cmp #$04
        bcs IsCancelHeld_Held
IsCancelHeld_NotHeld:
        lda $02,s               ; P as pushed: Z set
        ora #$02
        bra IsCancelHeld_Done
IsCancelHeld_Held:
        lda $02,s               ; Z clear
        and #$FD
IsCancelHeld_Done:
        sta $02,s
        pla
        plp
        rts

.org $8398AB
.routine Stand_League_SetupNextRace any one call
Stand_League_SetupNextRace:
        php
        sep #$20
        .a8
        pha
        lda $02,s               ; P as pushed: Z set
        ora #$02
        sta $02,s
        pla
        plp
        rtl

.org $0088DD
.routine Stand_Race_CheckExited any one call
Stand_Race_CheckExited:
        php
        sep #$20
        .a8
        pha
        lda $02,s               ; P as pushed: Z set
        ora #$02
        sta $02,s
        pla
        plp
        rts
