; The race modes bench's callees (bench/race_modes_bench.cpp): a bare
; return each but the vehicle picker's, which answer (mode_picks.inc).

.family BenchRaceModes "the race modes bench's callees"

.org $00F505
.routine Stand_Menu_RequestPanelOpen any one call
Stand_Menu_RequestPanelOpen:
        rts

.org $00B115
.routine Stand_Snd_PlayConfirm any one call
Stand_Snd_PlayConfirm:
        rts

.include "mode_menu.inc"

.org $00C775
.routine Stand_Race_RecordResults any one call
Stand_Race_RecordResults:
        rts

.org $00C3AB
.routine Stand_DrawText any one call
Stand_DrawText:
        rts

.org $00ADD4
.routine Stand_PostRace_Menu any one call
Stand_PostRace_Menu:
        rts

.org $839543
.routine Stand_Input_DisablePad2 any one call
Stand_Input_DisablePad2:
        rtl

.org $839EB4
.routine Stand_Index_TierMedal any one call
Stand_Index_TierMedal:
        rtl

.org $838957
.routine Stand_League_ClearTierResultsLong any one call
Stand_League_ClearTierResultsLong:
        rtl

.org $839972
.routine Stand_Race_FadeUnlessKind1 any one call
Stand_Race_FadeUnlessKind1:
        rtl

.org $83879A
.routine Stand_League_ApplyRaceResult any one call
Stand_League_ApplyRaceResult:
        rtl

.org $839558
.routine Stand_Input_EnableBothPads any one call
Stand_Input_EnableBothPads:
        rtl

.org $83952E
.routine Stand_Input_DisablePad1 any one call
Stand_Input_DisablePad1:
        rtl

.include "mode_picks.inc"
