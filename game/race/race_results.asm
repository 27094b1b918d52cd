; The race outcome: after the results screen the mode routine calls
; Race_RecordResults ($C775, m = 1, x = 0; D = 0, DB $80) once. It points
; the two statistics offsets at the players' 8-byte records
; (SaveP1StatsOffset / SaveP2StatsOffset = profile x 8, player 2's whatever
; the number), keeps the race kind (SaveRaceKind AND 3) in DpScratch $00,
; and jumps through RaceRecorderTable ($C7AD, read through DB) with the
; P byte it pushed still on the stack: the recorder's PLP and RTS return
; to the mode routine.
;
; Each recorder counts a race for both players, decides the winner (the
; lower race time; in a stunt race the higher score), counts the win (both
; on a tie), hands each player's result to the members below in the order
; of the table, re-seals the save-RAM checksums and returns:
;
;   time race   equal: P1Wins P2Wins P1Time P2Time
;               P1 lower: P1Wins P1Time P2TimeOrDnf
;               P2 lower: P2Wins P2Time P1TimeOrDnf
;   lap race    the same with the laps (decided by the race times)
;   stunt race  equal: P1Wins P2Wins AddP1 AddP2; the winner's adder first
;
; The lap race keeps P1BestLap / P2BestLap (DP $14 / $16) on the stack and
; sets each to the smallest nonzero of the player's ten lap words (60002
; when all are zero).
;
; The members ($C7EF-$C921) put the profile number (the word's low byte) in
; HolderArg; player 2's return at once without a profile (16 or more). The
; OrDnf members count a did-not-finish for a time of 60000 or more instead
; of ranking it; the others hand every time to Records_InsertTime in
; RecordValueArg (DP $12).
;
; Records_InsertTime ($C9C6): RecordValueArg ranks in the current track's
; three places (CurTrack's low byte, HolderArg's low byte as the holder);
; strictly lower takes the place, the ones below move down with their
; holders, the third is dropped. A write re-seals the checksums; no place
; taken, nothing is written. Tracks are not checked: callers keep CurTrack
; within 0-49.
;
; The statistics counters ($CA63-$CAD8) and the stunt-score adders ($C973,
; $C99A) keep each profile's races, wins, did-not-finish and stunt total in
; SavePlayerStats; the recorders re-seal the checksums after them.

.family RaceResults "race outcome recording"

.org $00C775
        .a8
        .i16
.routine Race_RecordResults m1x0 fastrom call
Race_RecordResults:
        php
        rep #$20
        lda $770748             ; SaveP1Profile
        and #$00FF
        asl a
        asl a
        asl a
        sta $77073E             ; SaveP1StatsOffset
        lda $770749             ; SaveP2Profile
        and #$00FF
        asl a
        asl a
        asl a
        sta $770740             ; SaveP2StatsOffset
        lda $77074B             ; SaveRaceKind
        and #$0003
        sta $00
        lda $00
        asl a
        tay
        lda $C7AD,y             ; RaceRecorderTable
        sta $005D               ; JumpVector
        jmp ($005D)             ; the recorder, with the P byte on the stack
.end

; RaceRecorderTable: the recorder of each race kind, in the caller's bank.
.org $00C7AD
        .word $C7B3, $C857, $C937

.org $00C7B3
        .a16
        .i16
.routine Race_RecordTimeRace m0x0 fastrom call
Race_RecordTimeRace:
        rep #$20
        jsr $CA63               ; Stats_IncP1Races
Time_Races2:
        jsr $CA99               ; Stats_IncP2Races
Time_Compare:
        lda $770769             ; SaveP1RaceTime
        cmp $7707D3             ; SaveP2RaceTime
        beq Time_Tie
Time_Lower:
        bcc Time_P1Won
Time_P2Won:
        jsr $CAB4               ; Stats_IncP2Wins
Time_P2Won2:
        jsr $C83F               ; Race_RecordP2Time
Time_P2Won3:
        jsr $C7EF               ; Race_RecordP1TimeOrDnf
Time_P2Won4:
        bra Time_Sums
Time_P1Won:
        jsr $CA72               ; Stats_IncP1Wins
Time_P1Won2:
        jsr $C80B               ; Race_RecordP1Time
Time_P1Won3:
        jsr $C81E               ; Race_RecordP2TimeOrDnf
Time_P1Won4:
        bra Time_Sums
Time_Tie:
        jsr $CA72               ; Stats_IncP1Wins
Time_Tie2:
        jsr $CAB4               ; Stats_IncP2Wins
Time_Tie3:
        jsr $C80B               ; Race_RecordP1Time
Time_Tie4:
        jsr $C83F               ; Race_RecordP2Time
Time_Sums:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
.entry Race_RecordTimeRace_C7ED m0x0 one call
Time_Done:
        plp
        rts

.org $00C7EF
.routine Race_RecordP1TimeOrDnf m0x0 fastrom call
Race_RecordP1TimeOrDnf:
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $B2                 ; HolderArg
        lda $770769             ; SaveP1RaceTime
        cmp #$EA60
        bcc P1TimeDnf_Rank
P1TimeDnf_Dnf:
        jsr $CA8A               ; Stats_IncP1Dnf
P1TimeDnf_Back:
        rts
P1TimeDnf_Rank:
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P1TimeDnf_Ranked:
        rts

.routine Race_RecordP1Time m0x0 fastrom call
Race_RecordP1Time:
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $B2                 ; HolderArg
        lda $770769             ; SaveP1RaceTime
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P1Time_Ranked:
        rts

.routine Race_RecordP2TimeOrDnf m0x0 fastrom call
Race_RecordP2TimeOrDnf:
        lda $770749             ; SaveP2Profile
        and #$00FF
        sta $B2                 ; HolderArg
        cmp #$0010
        bcs P2TimeDnf_Back
P2TimeDnf_Time:
        lda $7707D3             ; SaveP2RaceTime
        cmp #$EA60
        bcc P2TimeDnf_Rank
P2TimeDnf_Dnf:
        jsr $CAD8               ; Stats_IncP2Dnf
P2TimeDnf_Back:
        rts
P2TimeDnf_Rank:
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P2TimeDnf_Ranked:
        rts

.routine Race_RecordP2Time m0x0 fastrom call
Race_RecordP2Time:
        lda $770749             ; SaveP2Profile
        and #$00FF
        sta $B2                 ; HolderArg
        cmp #$0010
        bcs P2Time_Back
P2Time_Rank:
        lda $7707D3             ; SaveP2RaceTime
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P2Time_Back:
        rts

.routine Race_RecordLapRace m0x0 fastrom call
Race_RecordLapRace:
        rep #$20
        lda $14                 ; P1BestLap, kept
        pha
        lda $16                 ; P2BestLap, kept
        pha
        lda #$EA62
        sta $14
        ldx #$0012
        ldy #$0009
Lap_P1Loop:
        lda $770755,x           ; SaveRaceResultP1: the lap words
        beq Lap_P1Next
Lap_P1Cmp:
        cmp $14
        bcs Lap_P1Next
Lap_P1Low:
        sta $14
Lap_P1Next:
        dex
        dex
        dey
        bpl Lap_P1Loop
Lap_P2Start:
        lda #$EA62
        sta $16
        ldx #$0012
        ldy #$0009
Lap_P2Loop:
        lda $7707BF,x           ; SaveRaceResultP2: the lap words
        beq Lap_P2Next
Lap_P2Cmp:
        cmp $16
        bcs Lap_P2Next
Lap_P2Low:
        sta $16
Lap_P2Next:
        dex
        dex
        dey
        bpl Lap_P2Loop
Lap_Races:
        jsr $CA63               ; Stats_IncP1Races
Lap_Races2:
        jsr $CA99               ; Stats_IncP2Races
Lap_Compare:
        lda $770769             ; SaveP1RaceTime
        cmp $7707D3             ; SaveP2RaceTime
        beq Lap_Tie
Lap_Lower:
        bcc Lap_P1Won
Lap_P2Won:
        jsr $CAB4               ; Stats_IncP2Wins
Lap_P2Won2:
        jsr $C921               ; Race_RecordP2Lap
Lap_P2Won3:
        jsr $C8D7               ; Race_RecordP1LapOrDnf
Lap_P2Won4:
        bra Lap_Sums
Lap_P1Won:
        jsr $CA72               ; Stats_IncP1Wins
Lap_P1Won2:
        jsr $C8F1               ; Race_RecordP1Lap
Lap_P1Won3:
        jsr $C902               ; Race_RecordP2LapOrDnf
Lap_P1Won4:
        bra Lap_Sums
Lap_Tie:
        jsr $CA72               ; Stats_IncP1Wins
Lap_Tie2:
        jsr $CAB4               ; Stats_IncP2Wins
Lap_Tie3:
        jsr $C8F1               ; Race_RecordP1Lap
Lap_Tie4:
        jsr $C921               ; Race_RecordP2Lap
Lap_Sums:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Lap_Restore:
        pla
        sta $16
        pla
        sta $14
        plp
        rts

.routine Race_RecordP1LapOrDnf m0x0 fastrom call
Race_RecordP1LapOrDnf:
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $B2                 ; HolderArg
        lda $14                 ; P1BestLap
        cmp #$EA60
        bcc P1LapDnf_Rank
P1LapDnf_Dnf:
        jsr $CA8A               ; Stats_IncP1Dnf
P1LapDnf_Back:
        rts
P1LapDnf_Rank:
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P1LapDnf_Ranked:
        rts

.routine Race_RecordP1Lap m0x0 fastrom call
Race_RecordP1Lap:
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $B2                 ; HolderArg
        lda $14                 ; P1BestLap
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P1Lap_Ranked:
        rts

.routine Race_RecordP2LapOrDnf m0x0 fastrom call
Race_RecordP2LapOrDnf:
        lda $770749             ; SaveP2Profile
        and #$00FF
        sta $B2                 ; HolderArg
        cmp #$0010
        bcs P2LapDnf_Back
P2LapDnf_Lap:
        lda $16                 ; P2BestLap
        cmp #$EA60
        bcc P2LapDnf_Rank
P2LapDnf_Dnf:
        jsr $CAD8               ; Stats_IncP2Dnf
P2LapDnf_Back:
        rts
P2LapDnf_Rank:
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P2LapDnf_Ranked:
        rts

.routine Race_RecordP2Lap m0x0 fastrom call
Race_RecordP2Lap:
        lda $770749             ; SaveP2Profile
        and #$00FF
        sta $B2                 ; HolderArg
        cmp #$0010
        bcs P2Lap_Back
P2Lap_Rank:
        lda $16                 ; P2BestLap
        sta $12                 ; RecordValueArg
        jsr $C9C6               ; Records_InsertTime
P2Lap_Back:
        rts

.routine Race_RecordStuntRace m0x0 fastrom call
Race_RecordStuntRace:
        rep #$20
        jsr $CA63               ; Stats_IncP1Races
Stunt_Races2:
        jsr $CA99               ; Stats_IncP2Races
Stunt_Compare:
        lda $7707BB             ; SaveP1StuntScore
        cmp $770825             ; SaveP2StuntScore
        beq Stunt_Tie
Stunt_Higher:
        bcc Stunt_P2Won
Stunt_P1Won:
        jsr $CA72               ; Stats_IncP1Wins
Stunt_P1Won2:
        jsr $C973               ; Race_AddP1StuntScore
Stunt_P1Won3:
        jsr $C99A               ; Race_AddP2StuntScore
Stunt_P1Won4:
        bra Stunt_Sums
Stunt_P2Won:
        jsr $CAB4               ; Stats_IncP2Wins
Stunt_P2Won2:
        jsr $C99A               ; Race_AddP2StuntScore
Stunt_P2Won3:
        jsr $C973               ; Race_AddP1StuntScore
Stunt_P2Won4:
        bra Stunt_Sums
Stunt_Tie:
        jsr $CA72               ; Stats_IncP1Wins
Stunt_Tie2:
        jsr $CAB4               ; Stats_IncP2Wins
Stunt_Tie3:
        jsr $C973               ; Race_AddP1StuntScore
Stunt_Tie4:
        jsr $C99A               ; Race_AddP2StuntScore
Stunt_Sums:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Stunt_Done:
        plp
        rts

; The stunt-score adders: the race's score onto the player's stunt total
; (+6 of its record, wrapping), the profile number into HolderArg and, for
; a score above 0, the score into RecordValueArg for the track's high-score
; table (Records_InsertHighScore, $8CCB of the caller's bank). Player 2's
; returns at once without a profile (16 or more).
.org $00C973
.routine Race_AddP1StuntScore m0x0 fastrom call
Race_AddP1StuntScore:
        lda $77073E             ; SaveP1StatsOffset
        tax
        clc
        lda $770236,x           ; SavePlayerStats +6: the stunt total
        adc $7707BB             ; SaveP1StuntScore
        sta $770236,x
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $B2                 ; HolderArg
        lda $7707BB             ; SaveP1StuntScore
        beq AddP1_Back
AddP1_Rank:
        sta $12                 ; RecordValueArg
        jsr $8CCB               ; Records_InsertHighScore
AddP1_Back:
        rts

.routine Race_AddP2StuntScore m0x0 fastrom call
Race_AddP2StuntScore:
        lda $770749             ; SaveP2Profile
        and #$00FF
        cmp #$0010
        bcs AddP2_Back
AddP2_Add:
        sta $B2                 ; HolderArg
        lda $770740             ; SaveP2StatsOffset
        tax
        clc
        lda $770236,x           ; SavePlayerStats +6: the stunt total
        adc $770825             ; SaveP2StuntScore
        sta $770236,x
        lda $770825             ; SaveP2StuntScore
        beq AddP2_Back
AddP2_Rank:
        sta $12                 ; RecordValueArg
        jsr $8CCB               ; Records_InsertHighScore
AddP2_Back:
        rts

.org $00C9C6
.routine Records_InsertTime m0x0 fastrom call
Records_InsertTime:
        sep #$20
        lda $CE                 ; CurTrack's low byte
        rep #$20
        and #$00FF
        asl a
        tax
        pha                     ; i = 2 x track, kept
        lda $12                 ; RecordValueArg
        cmp $770422,x           ; SaveTrackRecord1
        bcs Ins_Not1
Ins_First:
        plx
        lda $770486,x
        sta $7704EA,x
        lda $770422,x
        sta $770486,x
        lda $12
        sta $770422,x
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x           ; SaveRecordHolder2
        sta $7705B4,x
        lda $770550,x           ; SaveRecordHolder1
        sta $770582,x
        lda $B2                 ; HolderArg
        sta $770550,x
        rep #$20
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Ins_First_Done:
        rts
Ins_Not1:
        cmp $770486,x           ; SaveTrackRecord2
        bcs Ins_Not2
Ins_Second:
        plx
        lda $770486,x
        sta $7704EA,x
        lda $12
        sta $770486,x
        txa
        lsr a
        tax
        sep #$20
        lda $770582,x
        sta $7705B4,x
        lda $B2
        sta $770582,x
        rep #$20
        jsl $8390F4
Ins_Second_Done:
        rts
Ins_Not2:
        cmp $7704EA,x           ; SaveTrackRecord3
        bcs Ins_None
Ins_Third:
        plx
        sta $7704EA,x
        txa
        lsr a
        tax
        sep #$20
        lda $B2
        sta $7705B4,x
        rep #$20
        jsl $8390F4
Ins_Third_Done:
        rts
Ins_None:
        plx
        rts

; The statistics counters: one more race, win or did-not-finish in the
; player's record of SavePlayerStats (+0, +2, +4; wrapping from $FFFF to 0);
; a win also counts in SaveVsWinsP1 / SaveVsWinsP2. Player 2's return at
; once without a profile (the low byte of the word at SaveP2Profile, 16 or
; more). None of them re-seals the checksums: the recorders do.
.org $00CA63
.routine Stats_IncP1Races m0x0 fastrom call
Stats_IncP1Races:
        lda $77073E             ; SaveP1StatsOffset
        tax
        lda $770230,x           ; races run
        inc a
        sta $770230,x
        rts

.routine Stats_IncP1Wins m0x0 fastrom call
Stats_IncP1Wins:
        lda $77073E             ; SaveP1StatsOffset
        tax
        lda $770232,x           ; races won
        inc a
        sta $770232,x
        lda $7710A9             ; SaveVsWinsP1
        inc a
        sta $7710A9
        rts

.routine Stats_IncP1Dnf m0x0 fastrom call
Stats_IncP1Dnf:
        lda $77073E             ; SaveP1StatsOffset
        tax
        lda $770234,x           ; races not finished
        inc a
        sta $770234,x
        rts

.routine Stats_IncP2Races m0x0 fastrom call
Stats_IncP2Races:
        lda $770749             ; SaveP2Profile
        and #$00FF
        cmp #$0010
        bcs IncP2Races_Back
IncP2Races_Count:
        lda $770740             ; SaveP2StatsOffset
        tax
        lda $770230,x           ; races run
        inc a
        sta $770230,x
IncP2Races_Back:
        rts

.routine Stats_IncP2Wins m0x0 fastrom call
Stats_IncP2Wins:
        lda $770749             ; SaveP2Profile
        and #$00FF
        cmp #$0010
        bcs IncP2Wins_Back
IncP2Wins_Count:
        lda $770740             ; SaveP2StatsOffset
        tax
        lda $770232,x           ; races won
        inc a
        sta $770232,x
        lda $7710AB             ; SaveVsWinsP2
        inc a
        sta $7710AB
IncP2Wins_Back:
        rts

.routine Stats_IncP2Dnf m0x0 fastrom call
Stats_IncP2Dnf:
        lda $770749             ; SaveP2Profile
        and #$00FF
        cmp #$0010
        bcs IncP2Dnf_Back
IncP2Dnf_Count:
        lda $770740             ; SaveP2StatsOffset
        tax
        lda $770234,x           ; races not finished
        inc a
        sta $770234,x
IncP2Dnf_Back:
        rts
