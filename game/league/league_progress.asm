; The one-player league's bookkeeping: where a save table's entry lies for
; the current track, tour and profile; a profile's tier and promotion
; notice; the current track and its tour; the race win tests; and what a
; finished one-player race does to the save data.
;
; Index helpers ($83:9E2C-$9EEA, JSL, x = 0): X = the entry's offset, Y, S,
; D, DB kept. Index_TrackX2, Index_Track and Index_PlayerBest save A in the
; caller's width and pull it after P (an 8-bit caller gets A's high byte
; back as $00, N and Z from A); Index_TierMedal, Index_Track6 and
; Index_TierX5 pull P last. Index_PlayerBest leaves its two scratch words
; BestIndexTrack ($0195) and BestIndexProduct ($0197, 32 x CurPlayer).
; No input is checked: CurTrack, CurTour and CurPlayer fold or wrap.
;
; Tier and promotion ($83:9F14-$9F95, JSL, x = 0): P and X saved first and
; pulled last. The readers give the profile's own byte in the one-player
; mode (SaveGameMode 1: a byte test in Player_GetTier, a word test in
; Player_GetPromoted); otherwise the unsigned maximum over the sixteen tier
; bytes (Y left $FFFF) and no promotion.
;
; Track_SetCurrent ($83:9987, JSR; the long stub $83:9983): SaveTrackNumber
; and SaveRaceKind as one word, SaveTrackParam from the parameter table at
; $83:A254, CurTour, SaveTrackInTour, SaveRaceKind (position, less 3 from 3
; on); A, X, Y and P come back. League_RoundTrackToTier ($83:8940, JSR; the
; long stub $83:893C): CurTrack = (CurTrack / 5) x 5, DP $00 the tour, X the
; remainder, A the new CurTrack.
;
; The win tests ($83:88D3, $83:88E1; entered through JMP after a pushed
; return, RTS): Z set = won. A race time strictly below the rival's; a stunt
; score at or above the target of League_GetStuntTarget ($83:9EEB, JSL: the
; word of $83:A218 for the tour and the medal byte's level, DP $00 the
; level). League_ClearTierResults ($83:895B, JSR; the long stub $83:8957)
; zeroes the tour's five SaveTierResults bytes.
;
; League_ApplyRaceResult ($83:879A, JSL, m = 1, x = 0), after each race of
; the one-player mode: waits a frame, reads the pads, and unless pad 1
; holds exactly $6020 runs the race kind's check through RaceWinCheckTable
; ($83:88F7). Lost: SaveFlags bit 12, P, checksums, back. Won: the track's
; SaveTierResults byte 1; below five won tracks in the tour, checksums, P,
; back. A completed tour (or the held $6020): its five bytes cleared,
; CurTrack to the tour's first track, the profile's SaveTourMedals byte
; counted up to 3 (the medal screen for 1 and 2, the tour's routine of
; TourCompletionTable ($83:88FD) from 3 on), the tier rules over tours 0-7
; unless the tier is 3 (24 in all: 3; six at 2 or more: 2; four at 1 or
; more: 1; each an equality; the new tier also as the promotion notice),
; checksums, the tour picker, P, back.
;
; The bank-$03 rows are the same bytes, reached through the dispatch table
; only; Index_TierMedal and Index_TierX5 carry both banks' widths in one
; row (the table serves either bank through the other's row); a run of the
; $03 copy resumes at $03:87B0 after the frame wait and at $03:87D2 after
; the check.
; name, address, body, m/x, copies, kind

.family LeagueProgress "league progress: save-table indexes, tiers, current track, race results"

.org $83879A
        .a8
        .i16
.routine League_ApplyRaceResult m1x0 fastrom call $03879A
League_ApplyRaceResult:
        php
        lda $017D               ; MenuP1Profile
        sta $CA                 ; CurPlayer's low byte
        rep #$20
        .a16
        lda $77074B             ; SaveRaceKind and the byte behind it
        and #$0003
        sta $00                 ; the race kind
        sep #$20
        .a8
        jsr $A923               ; Ppu_WaitVBlank
.entry League_ApplyRaceResult_87B0 $0387B0      ; after the frame wait
Apply_ReadPads:
        jsl $80D1D7             ; Input_ReadPadsL
Apply_HiddenTest:
        rep #$20
        .a16
        lda $72                 ; PadState1
        cmp #$6020              ; the hidden tour completion: these three buttons alone
        bne Apply_Check
Apply_Hidden:
        brl Apply_Complete
Apply_Check:
        rep #$20
        lda $00
        asl a
        tax
        lda $8388F7,x           ; RaceWinCheckTable
        sta $5D                 ; JumpVector
        pea $87D1
.call_pushed
        jmp ($005D)             ; the kind's check: Z set when won
.entry League_ApplyRaceResult_87D2 m0x0 $0387D2 ; after the check
Apply_Checked:
        sep #$20
        .a8
        beq Apply_Won
Apply_Lost:
        rep #$20
        .a16
        lda $770742             ; SaveFlags
        ora #$1000              ; not won
        sta $770742
        plp
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Apply_LostReturn:
        rtl

.org $8387F5
        .i16
        .a8
Apply_Won:
        jsl $839EC8             ; Index_Track6
Apply_MarkTrack:
        lda #$01
        sta $771075,x           ; the track's SaveTierResults byte
        lda #$00
        jsl $839ED5             ; Index_TierX5
Apply_SumStart:
        ldy #$0004
Apply_SumLoop:
        clc
        adc $771075,x
        inx
        dey
        bpl Apply_SumLoop
Apply_SumDone:
        cmp #$05
        bcs Apply_Complete
Apply_Save:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Apply_SaveReturn:
        plp
        rtl
Apply_Complete:
        sep #$20
Apply_ClearTour:
        jsr $895B               ; League_ClearTierResults
Apply_Round:
        jsr $8940               ; League_RoundTrackToTier
Apply_MedalIndex:
        jsl $839EB4             ; Index_TierMedal
Apply_Count:
        lda $77069C,x           ; SaveTourMedals
        inc a
        cmp #$03
        bcc Apply_Store
Apply_CountHigh:
        bne Apply_TourRoutine   ; 3 already: stays 3
Apply_Store:
        sta $77069C,x
        bcs Apply_TourRoutine   ; the third completion
Apply_Medal:
        jsl $83AEF6             ; Award_ShowMedal
Apply_MedalDone:
        bra Apply_Tier
Apply_TourRoutine:
        rep #$20
        .a16
        lda $D0                 ; CurTour
        and #$00FF
        asl a
        tax
        lda $8388FD,x           ; TourCompletionTable
        sta $5D                 ; JumpVector
        pea $8852
        jmp ($005D)             ; the tour's routine; its RTS comes back to Apply_Tier
Apply_Tier:
        sep #$20
        .a8
        jsl $839F14             ; Player_GetTier
Apply_TierRead:
        cmp #$03
        beq Apply_Finish
Apply_Evaluate:
        lda #$00
        sta $00                 ; tours at 1 or more
        sta $02                 ; the sum
        sta $04                 ; tours at 2 or more
        ldx $017D               ; MenuP1Profile: tour 0's byte
        ldy #$0007
Apply_EvalLoop:
        clc
        lda $02
        adc $77069C,x
        sta $02
        lda $77069C,x
        beq Apply_EvalTwo
Apply_EvalOne:
        inc $00
Apply_EvalTwo:
        cmp #$02
        bcc Apply_EvalNext
Apply_EvalTwoCount:
        inc $04
Apply_EvalNext:
        rep #$20
        .a16
        txa
        clc
        adc #$0010              ; the next tour's byte
        tax
        sep #$20
        .a8
        dey
        bpl Apply_EvalLoop
Apply_Rule3:
        lda $02
        cmp #$18
        beq Apply_Tier3
Apply_Rule3Not:
        bra Apply_Rule2
Apply_Tier3:
        lda #$03
        jsl $839F49             ; Player_SetTier
Apply_Notice3:
        jsl $839F81             ; Player_SetPromoted
Apply_Tier3Done:
        bra Apply_Finish
Apply_Rule2:
        lda $04
        cmp #$06
        beq Apply_Tier2
Apply_Rule2Not:
        bra Apply_Rule1
Apply_Tier2:
        lda #$02
        jsl $839F49             ; Player_SetTier
Apply_Notice2:
        jsl $839F81             ; Player_SetPromoted
Apply_Tier2Done:
        bra Apply_Finish
Apply_Rule1:
        lda $00
        cmp #$04
        beq Apply_Tier1
Apply_Rule1Not:
        bra Apply_Finish
Apply_Tier1:
        lda #$01
        jsl $839F49             ; Player_SetTier
Apply_Notice1:
        jsl $839F81             ; Player_SetPromoted
Apply_Finish:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Apply_Picker:
        jsl $80E536             ; Menu_RunE53AL: the tour picker
Apply_Return:
        plp
        rtl

.org $8388D3
        .i16
        .a16
.routine League_CheckRaceWin m0x0 fastrom call $0388D3
League_CheckRaceWin:
        rep #$20
        lda $770769             ; SaveP1RaceTime
        cmp $7707D3             ; SaveP2RaceTime
        bcc CheckWin_Won
CheckRace_Lost:
        bra CheckWin_Lost

.routine League_CheckStuntWin m0x0 fastrom call $0388E1
League_CheckStuntWin:
        rep #$20
        jsl $839EEB             ; League_GetStuntTarget
CheckStunt_Compare:
        sta $00
        lda $7707BB             ; SaveP1StuntScore
        cmp $00
        bcc CheckWin_Lost
CheckWin_Won:
        sep #$02                ; Z set: won
        rts
CheckWin_Lost:
        rep #$02                ; Z clear
        rts

.org $83893C
        .i16
        .a8
.routine League_RoundTrackToTierLong m1x0 fastrom call $03893C
League_RoundTrackToTierLong:
        jsr $8940               ; League_RoundTrackToTier
RoundLong_Return:
        rtl

.routine League_RoundTrackToTier m1x0 fastrom call $038940
League_RoundTrackToTier:
        php
        rep #$20
        .a16
        ldx $CE                 ; CurTrack, the whole word
        lda #$0005
        jsl $8096FD             ; Math_Div16by8Long: A = CurTrack / 5, X = the remainder
Round_Quotient:
        sta $00                 ; the tour
        asl a
        asl a
        clc
        adc $00
        sta $CE                 ; the tour's first track
        plp
        rts

        .a8
.routine League_ClearTierResultsLong m1x0 one call
League_ClearTierResultsLong:
        jsr $895B               ; League_ClearTierResults
ClearLong_Return:
        rtl

.routine League_ClearTierResults m1x0 fastrom call $03895B
League_ClearTierResults:
        php
        sep #$20
        lda #$00
        jsl $839ED5             ; Index_TierX5
Clear_Count:
        ldy #$0004
Clear_Loop:
        sta $771075,x           ; SaveTierResults
        inx
        dey
        bpl Clear_Loop
Clear_Done:
        plp
        rts

.org $839983
        .i16
        .a16
.routine Track_SetCurrentLong m0x0|m1x0 one call
Track_SetCurrentLong:
        jsr $9987               ; Track_SetCurrent
SetCurrentLong_Return:
        rtl

.routine Track_SetCurrent m0x0|m1x0 one call
Track_SetCurrent:
        phx
        php
        rep #$20
        pha
        lda $CE                 ; CurTrack
        and #$00FF
        sta $77074A             ; SaveTrackNumber, and SaveRaceKind 0
        tax
        lda $83A254,x           ; the track's parameter byte
        and #$00FF
        sta $770744             ; SaveTrackParam
        lda #$0005
        jsl $8096FD             ; Math_Div16by8Long: A = the tour, X = the position
SetCurrent_Tour:
        sta $D0                 ; CurTour
        txa
        sep #$20
        .a8
        sta $77074C             ; SaveTrackInTour
        cmp #$03
        bcc SetCurrent_Kind
SetCurrent_Second:
        dec a
        dec a
        dec a
SetCurrent_Kind:
        sta $77074B             ; SaveRaceKind
        rep #$20
        .a16
        pla
        plp
        plx
        rts

.org $839E2C
        .a16
        .i16
.routine Index_TrackX2 m0x0 fastrom call $039E2C
Index_TrackX2:
        pha
        php
        rep #$20
        lda $CE                 ; CurTrack
        and #$00FF
        asl a
        tax
        plp
        pla
        rtl

.routine Index_Track m0x0|m1x0 fastrom call $039E3A
Index_Track:
        pha                     ; in the caller's width
        php
        rep #$20
        lda $CE                 ; CurTrack
        and #$00FF
        tax
        plp
        pla                     ; in the caller's width again
        rtl

.routine Index_PlayerBest m0x0 fastrom call $039E47
Index_PlayerBest:
        pha
        php
        rep #$20
        lda $CE                 ; CurTrack
        and #$00FF
        sta $0195               ; BestIndexTrack
        lda $CA                 ; CurPlayer
        sta $0197               ; BestIndexProduct
        lda #$0000
        asl $0197
        clc
        adc $0197               ; 2n
        asl $0197
        asl $0197
        asl $0197
        clc
        adc $0197               ; 18n
        asl $0197
        clc
        adc $0197               ; 50n
        clc
        adc $0195
        asl a                   ; (50n + t) x 2
        tax
        plp
        pla
        rtl

.org $839EB4
        .i16
.routine Index_TierMedal m0x0|m1x0 fastrom call $039EB4
Index_TierMedal:
        php
        rep #$20
        pha
        lda $D0                 ; CurTour
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        clc
        adc $CA                 ; CurPlayer, the whole word
        tax
        pla
        plp
        rtl

.routine Index_Track6 m1x0 one call
Index_Track6:
        php
        rep #$20
        pha
        lda $CE                 ; CurTrack
        and #$003F
        tax
        pla
        plp
        rtl

.routine Index_TierX5 m0x0|m1x0 fastrom call $039ED5
Index_TierX5:
        php
        rep #$20
        pha
        sep #$20
        .a8
        lda $D0                 ; CurTour's low byte
        asl a
        asl a
        clc
        adc $D0                 ; 5 x tour, in eight bits
        rep #$20
        .a16
        and #$00FF
        tax
        pla
        plp
        rtl

.routine League_GetStuntTarget m0x0 one call
League_GetStuntTarget:
        php
        phx
        rep #$20
        jsl $839EB4             ; Index_TierMedal
Target_Level:
        lda $77069C,x           ; SaveTourMedals, and the next profile's byte
        and #$0003
        cmp #$0003
        bne Target_Store
Target_Three:
        dec a                   ; 3 as 2
Target_Store:
        sta $00                 ; the level
        lda $D0                 ; CurTour
        asl a
        clc
        adc $D0
        clc
        adc $00
        asl a
        tax
        lda $83A218,x           ; the stunt target table
        plx
        plp
        rtl

.routine Player_GetTier m0x0|m1x0 fastrom call $039F14
Player_GetTier:
        php
        phx
        sep #$20
        .a8
        lda $7710AD             ; SaveGameMode's low byte
        cmp #$01
        bne GetTier_Max
GetTier_Own:
        rep #$20
        .a16
        lda $CA                 ; CurPlayer
        and #$000F
        tax
        sep #$20
        .a8
        lda $7710D3,x           ; SaveProfileTier
        bra GetTier_Done
GetTier_Max:
        lda #$00
        ldx #$0000
        ldy #$000F
GetTier_Loop:
        cmp $7710D3,x
        bcs GetTier_Next
GetTier_Higher:
        lda $7710D3,x
GetTier_Next:
        inx
        dey
        bpl GetTier_Loop
GetTier_Done:
        plx
        plp
        rtl

.routine Player_SetTier m1x0 one call
Player_SetTier:
        php
        phx
        rep #$20
        .a16
        pha
        lda $CA                 ; CurPlayer
        and #$000F
        tax
        pla
        sep #$20
        .a8
        sta $7710D3,x           ; SaveProfileTier
        plx
        plp
        rtl

.routine Player_GetPromoted m1x0 fastrom call $039F5E
Player_GetPromoted:
        php
        phx
        rep #$20
        .a16
        lda $7710AD             ; SaveGameMode, the word
        cmp #$0001
        bne GetPromoted_None
GetPromoted_Own:
        lda $CA                 ; CurPlayer
        and #$000F
        tax
        sep #$20
        .a8
        lda $7710FD,x           ; SavePromoted
        plx
        plp
        rtl
GetPromoted_None:
        sep #$20
        lda #$00
        plx
        plp
        rtl

.routine Player_SetPromoted m1x0 one call
Player_SetPromoted:
        php
        phx
        rep #$20
        .a16
        pha
        lda $CA                 ; CurPlayer
        and #$000F
        tax
        pla
        sep #$20
        .a8
        sta $7710FD,x           ; SavePromoted
        plx
        plp
        rtl
