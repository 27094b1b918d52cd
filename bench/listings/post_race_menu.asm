; The post-race menu bench's callees (bench/post_race_menu_bench.cpp): the
; confirm cue and the card a bare return, the track set-up the current
; track / 5 into CurTour, the tier a constant.

.family BenchPostRaceMenu "the post-race menu bench's callees"

.org $00B115
.routine Stand_Snd_PlayConfirm any fastrom call
Stand_Snd_PlayConfirm:
        rts

.org $00B17E
.routine Stand_PreRace_Show any fastrom call
Stand_PreRace_Show:
        rts

.org $839983
.routine Stand_Track_SetCurrentLong any one call
Stand_Track_SetCurrentLong:
        php
        rep #$30
        .a16
        .i16
        lda $CE                 ; CurTrack
        and #$00FF
        ldx #$0000
SetCurrent_Divide:
        cmp #$0005
        bcc SetCurrent_Done
SetCurrent_Step:
        sbc #$0005
        inx
        bra SetCurrent_Divide
SetCurrent_Done:
        stx $D0                 ; CurTour
        plp
        rtl

.org $839F14
        .a8
.routine Stand_Player_GetTier m1x0|m1x1 one call
Stand_Player_GetTier:
        lda #$02
        rtl
