; The challenge mode bench's callees (bench/challenge_mode_bench.cpp): a
; bare return each but the vehicle picker's, which answer (mode_picks.inc).

.family BenchChallengeMode "the challenge mode bench's callees"

.org $00F505
.routine Stand_Menu_RequestPanelOpen any one call
Stand_Menu_RequestPanelOpen:
        rts

.org $00B115
.routine Stand_Snd_PlayConfirm any one call
Stand_Snd_PlayConfirm:
        rts

.org $00B0EB
.routine Stand_Snd_PlayError any one call
Stand_Snd_PlayError:
        rts

.org $00C3AB
.routine Stand_DrawText any one call
Stand_DrawText:
        rts

.include "mode_menu.inc"

.org $00FAC9
.routine Stand_WaitVBlank any one call
Stand_WaitVBlank:
        rts

.org $0093A5
.routine Stand_Vram_UploadTilemap any one call
Stand_Vram_UploadTilemap:
        rts

.org $00C23B
.routine Stand_Input_WaitAllReleased any one call
Stand_Input_WaitAllReleased:
        rts

.org $00C1F5
.routine Stand_Input_WaitAnyButton any one call
Stand_Input_WaitAnyButton:
        rts

.org $00C775
.routine Stand_Race_RecordResults any one call
Stand_Race_RecordResults:
        rts

.org $00F8D1
.routine Stand_Vs_ShowChampions any one call
Stand_Vs_ShowChampions:
        rts

.org $00ADD4
.routine Stand_PostRace_Menu any one call
Stand_PostRace_Menu:
        rts

.org $839543
.routine Stand_Input_DisablePad2 any one call
Stand_Input_DisablePad2:
        rtl

.org $83952E
.routine Stand_Input_DisablePad1 any one call
Stand_Input_DisablePad1:
        rtl

.org $839558
.routine Stand_Input_EnableBothPads any one call
Stand_Input_EnableBothPads:
        rtl

.org $839983
.routine Stand_Track_SetCurrentLong any one call
Stand_Track_SetCurrentLong:
        rtl

.org $83958C
.routine Stand_Vs_SortPlayersForRace any one call
Stand_Vs_SortPlayersForRace:
        rtl

.org $8395CA
.routine Stand_Vs_UnswapPlayers any one call
Stand_Vs_UnswapPlayers:
        rtl

.org $839972
.routine Stand_Race_FadeUnlessKind1 any one call
Stand_Race_FadeUnlessKind1:
        rtl

.org $8399C2
.routine Stand_Race_CheckTie any one call
Stand_Race_CheckTie:
        rtl

.org $838B51
.routine Stand_Vram_ClearRegions any one call
Stand_Vram_ClearRegions:
        rtl

.org $839229
.routine Stand_Vs_RecordResult any one call
Stand_Vs_RecordResult:
        rtl

.include "mode_picks.inc"
