; The league's member lists and the bookkeeping around a two-profile race:
; a league's members in the working list, the race's best score, the next
; race's riders, a profile's deletion, the versus player order and the
; versus results, and the wait after a race.
;
; Member lists ($83:963C-$96FF, $83:9E7F; bank $03 copies at the same
; addresses). LeagueRoster (DP $D4-$DB, addressed as $00D4 + place through
; DB) is the working list of eight profile bytes, $10 an empty place.
; - League_BuildMemberList (JSL, m = 1, x = 0; A's low byte the league):
;   LeagueRoster from the league's member word (SaveLeagueMembers, profile
;   n = bit 15 - n) in ascending profile order, $10 behind; TransitionStep 0;
;   SaveRosterIndex through League_IndexRoster. A comes back $0000, X, Y, P
;   as they were. The rows $03:9661 (the loop head) and $03:966F (the
;   profile step) take the loop over with its state in A, X, Y (m = 0) and
;   the routine's saved registers on the stack.
; - League_LoadRoster (JSL, m = 0): LeagueRoster from the league's saved
;   roster (SaveLeagueRosters, 8 x league), then SaveRosterIndex; A, X, Y, P
;   kept.
; - League_IndexRoster (JSR): SaveRosterIndex[byte] = place for places 7 down
;   to 0, so a byte met twice keeps its lowest place. Leaves m = 1, A = the
;   last place (0), Y = $FFFF, X = place 0's byte.
; - League_CopyMenuOrder (JSL, m = 0): LeagueRoster place i = old place k(i),
;   k(i) the low byte of SortTable entry i's tag word; built in DP $10-$17
;   and copied by the work-RAM block move ($80:0010 to $00:00D4), which
;   leaves DB = $00. A, X, Y, P kept.
; - League_IndexRankSlot (JSL, m = 0): X = 32 x CurLeague + 4 x n, n the
;   number of places whose byte is below the byte at place A; DP $00 keeps
;   32 x CurLeague. A, Y, P kept.
; No input is checked: more than eight member bits, roster bytes above $10,
; tag bytes above 7 write where these instructions write.
;
; League_UpdateBestScore ($83:9700, JSL, m = 1): the league's SaveLeagueBest
; pair from player 1's race record, then player 2's when SaveP2Profile is
; below 16 (DP $02 holds it either way). League_UpdateBestFor ($83:9734,
; JSR, m = 0) applies the race kind's rule (SaveRaceKind & 3) to the record
; at SaveRaceResultP1 + SaveLeagueBestScore: kind 1 the lowest of the ten
; lap words, kind 2 the lowest word at +$68 (an equal value replaces), kinds
; 0 and 3 the highest 16-bit sum of the twenty stunt-tally words. A better
; value goes to +0 of the pair and DP $00, the profile (DP $02) to +2.
;
; League_SetupNextRace ($83:98AB, JSL, m = 1): CurTrack's low byte from
; SaveLeagueTrackStep, Track_SetCurrent; EntryIndex = 8 x league + race
; count (eight bits). A race count of 7 or an empty second slot: the first
; slot races alone (MenuP2Profile $FF, SaveRaceMode bit 3 cleared); else
; both race (bit 3 set, MenuP2Profile written before the first slot is
; tested). Z set: a race; Z clear: the first slot is empty ($10).
;
; Player_DeleteLong ($83:9B45, JSL) / Player_Delete ($83:9B49, JSR): the
; profile CurPlayer out of every league it belongs to (League_RemovePlayer,
; $83:9C47: the results entries above it, the roster slots and points
; behind it move down, the emptied ones cleared; a best held by it goes to
; 16; a race count above its slot drops by one), its name's first eight
; bytes $5F, its statistics, bests (59999, 0 on each tour's third track),
; versus counters, record holderships (16), tier bytes and medal rows
; cleared, SaveProfileClass 2, CurTrack 0; then the checksums.
;
; Vs_SortPlayersForRace ($83:958C/$03:958C, JSL, m = 1): clears the word
; $77:10CF (SaveVsSwapFlag and the byte behind it); in the league mode
; (SaveGameMode's low byte 4) with a second profile below 16 and player 1's
; number not the lower, the two menu profile bytes change places and the
; flag is 1. Vs_UnswapPlayers ($83:95CA/$03:95CA): in the league mode with
; the word $77:10CF nonzero, the race profile bytes and menu bytes back and
; the two 106-byte race records exchanged. P kept; the unswap keeps X, Y.
;
; Race_CheckTie ($83:99C2, JSL, m = 1): Z set when the two players' results
; are equal (stunt scores in a stunt race, race times otherwise); A and P
; but Z kept, DP $00 player 1's value. Vs_RecordResult ($83:9229): one race
; more for both profiles (SaveVsRecords, profile byte & $0F) and a win for
; the lower time or the higher stunt score, for both on equal results,
; through Vs_AddWin ($83:92B0, JSR, m = 0; DP $00 the index): the session
; wins word and the record's wins word, each +1 (wrapping).
;
; Race_FadeUnlessKind1 ($83:9972, $03:9972; JSL, m = 1): unless SaveRaceKind
; is 1, waits for a button (Input_WaitAnyButtonL); P kept, A's low byte the
; kind. The row $03:9981 is the closing PLP and RTL alone.
; name, address, body, m/x, copies, kind

.family LeagueMembers "league members: rosters, best scores, next race, profile deletion, versus order and results"

; ---------------------------------------------------------------- versus results

.org $839229
        .a8
        .i16
.routine Vs_RecordResult m1x0 one call
Vs_RecordResult:
        php
        rep #$20
        .a16
        lda $770748             ; SaveP1Profile and the byte behind it
        and #$000F
        asl a
        asl a
        tax
        lda $770380,x           ; SaveVsRecords: races run
        inc a
        sta $770380,x
        lda $770749             ; SaveP2Profile and the byte behind it
        and #$000F
        asl a
        asl a
        tax
        lda $770380,x
        inc a
        sta $770380,x
        lda $77074B             ; SaveRaceKind and SaveTrackInTour
        and #$0003
        cmp #$0002
        bne Record_Times
Record_Stunts:
        lda $7707BB             ; SaveP1StuntScore
        cmp $770825             ; SaveP2StuntScore
        beq Record_Both
Record_StuntsOrder:
        bcs Record_P1
Record_StuntsP2:
        bra Record_P2
Record_Times:
        lda $770769             ; SaveP1RaceTime
        cmp $7707D3             ; SaveP2RaceTime
        beq Record_Both
Record_TimesOrder:
        bcc Record_P1
Record_TimesP2:
        bra Record_P2
Record_P1:
        lda $770748
        and #$000F
        sta $00                 ; the record index
        jsr $92B0               ; Vs_AddWin
Record_P1Done:
        plp
        rtl
Record_P2:
        lda $770749
        and #$000F
        sta $00
        jsr $92B0               ; Vs_AddWin
Record_P2Done:
        plp
        rtl
Record_Both:
        lda $770748
        and #$000F
        sta $00
        jsr $92B0               ; Vs_AddWin
Record_BothSecond:
        lda $770749
        and #$000F
        sta $00
        jsr $92B0               ; Vs_AddWin
Record_BothDone:
        plp
        rtl

.routine Vs_AddWin m0x0 one call
Vs_AddWin:
        lda $00                 ; the record index
        asl a
        tax
        lda $770400,x           ; SaveVsSessionWins
        inc a
        sta $770400,x
        lda $00
        asl a
        asl a
        tax
        lda $770382,x           ; SaveVsRecords: races won
        inc a
        sta $770382,x
        rts

; ---------------------------------------------------------------- versus player order

.org $83958C
        .a8
        .i16
.routine Vs_SortPlayersForRace m1x0 fastrom call $03958C
Vs_SortPlayersForRace:
        php
        rep #$20
        .a16
        lda #$0000
        sta $7710CF             ; SaveVsSwapFlag, and the byte behind it
        lda $017F               ; MenuP2Profile
        and #$00FF
        cmp #$0010
        bcs Sort_Done           ; no second profile
Sort_Mode:
        lda $7710AD             ; SaveGameMode
        and #$00FF
        cmp #$0004
        bne Sort_Done           ; not the league
Sort_Compare:
        sep #$20
        .a8
        lda $017D               ; MenuP1Profile
        cmp $017F
        bcc Sort_Done           ; player 1's number is the lower
Sort_Swap:
        pha
        lda $017F
        sta $017D
        pla
        sta $017F
        lda #$01
        sta $7710CF             ; exchanged
Sort_Done:
        plp
        rtl

.routine Vs_UnswapPlayers m1x0 fastrom call $0395CA
Vs_UnswapPlayers:
        phx
        phy
        php
        rep #$20
        .a16
        lda $7710AD             ; SaveGameMode
        and #$00FF
        cmp #$0004
        bne Unswap_Done
Unswap_Flag:
        lda $7710CF             ; SaveVsSwapFlag, as a word
        beq Unswap_Done
Unswap_Profiles:
        sep #$20
        .a8
        lda $770748             ; SaveP1Profile
        pha
        lda $770749             ; SaveP2Profile
        sta $770748
        sta $017D               ; MenuP1Profile
        pla
        sta $770749
        sta $017F               ; MenuP2Profile
        rep #$20
        .a16
        ldx #$0000
        ldy #$0034              ; 53 words
Unswap_Loop:
        lda $770755,x           ; SaveRaceResultP1
        pha
        lda $7707BF,x           ; SaveRaceResultP2
        sta $770755,x
        pla
        sta $7707BF,x
        inx
        inx
        dey
        bpl Unswap_Loop
Unswap_Done:
        plp
        ply
        plx
        rtl

; ---------------------------------------------------------------- member lists

.org $83963C
        .a8
        .i16
.routine League_BuildMemberList m1x0 one call
League_BuildMemberList:
        php
        sep #$20
        phx
        phy
        pha                     ; the league
        lda #$10                ; an empty place
        ldy #$0007
Members_Clear:
        sta $00D4,y             ; LeagueRoster
        dey
        bpl Members_Clear
Members_Word:
        pla
        rep #$20
        .a16
        and #$00FF
        asl a
        tax
        lda $7702B2,x           ; SaveLeagueMembers
        ldx #$0000              ; the next free place
        ldy #$0000              ; the profile
        stz $76                 ; TransitionStep
.entry League_BuildMemberList_9661 m0x0 $039661 ; the loop head, bank $03
Members_Loop:
        asl a                   ; the profile's bit
        bcc Members_Next
Members_Take:
        sep #$20
        .a8
        pha
        tya
        sta $00D4,x             ; LeagueRoster place X
        pla
        inx
        rep #$20
        .a16
.entry League_BuildMemberList_966F m0x0 $03966F via Members_Loop ; the profile step, bank $03
Members_Next:
        iny
        cpy #$0010
        bcc Members_Loop
Members_Index:
        jsr $969F               ; League_IndexRoster
Members_Done:
        ply
        plx
        plp
        rtl

.routine League_LoadRoster m0x0 one call
League_LoadRoster:
        php
        sep #$20
        .a8
        phx
        phy
        pha                     ; the league
        asl a
        asl a
        asl a
        clc
        adc #$07                ; the league's last slot
        tax                     ; with A's high byte
        ldy #$0007
Load_Copy:
        lda $7705E8,x           ; SaveLeagueRosters
        sta $00D4,y             ; LeagueRoster
        dex
        dey
        bpl Load_Copy
Load_Index:
        jsr $969F               ; League_IndexRoster
Load_Done:
        pla
        ply
        plx
        plp
        rtl

        .a16
.routine League_IndexRoster m0x0|m1x0 fastrom call $03969F
League_IndexRoster:
        sep #$20
        .a8
        ldy #$0007
Index_Loop:
        lda $00D4,y             ; LeagueRoster place Y
        tax                     ; with A's high byte
        tya
        sta $7710B6,x           ; SaveRosterIndex
        dey
        bpl Index_Loop
Index_Done:
        rts

.org $8396BE
        .a16
        .i16
.routine League_CopyMenuOrder m0x0 fastrom call $0396BE
League_CopyMenuOrder:
        phx
        phy
        pha
        php
        sep #$20
        .a8
        ldx #$001C              ; entry 7's tag
        ldy #$0007
Copy_Loop:
        lda $0151,x             ; SortTable: the tag's low byte
        rep #$20
        .a16
        and #$00FF
        phx
        tax
        sep #$20
        .a8
        lda $00D4,x             ; LeagueRoster place k
        sta $0010,y             ; DP $10 + Y
        plx
        dex
        dex
        dex
        dex
        dey
        bpl Copy_Loop
Copy_Move:
        lda #$80
        sta $019B               ; source bank
        stz $019A               ; destination bank
        rep #$20
        .a16
        lda #$0007              ; eight bytes
        ldx #$0010
        ldy #$00D4
        jsl $000199             ; Ram_MvnTrampoline
Copy_Done:
        plp
        pla
        ply
        plx
        rtl

; ---------------------------------------------------------------- best scores

.org $839700
        .a8
        .i16
.routine League_UpdateBestScore m1x0 one call
League_UpdateBestScore:
        php
        rep #$20
        .a16
        pha
        phx
        lda $770748             ; SaveP1Profile
        and #$00FF
        sta $02                 ; the candidate
        lda #$0000
        sta $7710B4             ; SaveLeagueBestScore: player 1's record
        jsr $9734               ; League_UpdateBestFor
Best_Second:
        lda $770749             ; SaveP2Profile
        and #$00FF
        sta $02
        cmp #$0010
        bcs Best_Done           ; no second profile
Best_P2:
        lda #$006A
        sta $7710B4             ; player 2's record
        jsr $9734               ; League_UpdateBestFor
Best_Done:
        plx
        pla
        plp
        rtl

.routine League_UpdateBestFor m0x0 one call
League_UpdateBestFor:
        lda $CC                 ; CurLeague
        asl a
        asl a
        tax
        lda $770684,x           ; SaveLeagueBest: the value
        sta $00
        stx $06                 ; the pair's offset
        lda $7710B4             ; SaveLeagueBestScore
        tax
        lda $77074B             ; SaveRaceKind and SaveTrackInTour
        and #$0003
        cmp #$0001
        beq BestFor_Laps
BestFor_Kind2:
        cmp #$0002
        beq BestFor_Last
BestFor_Tally:
        lda #$0000
        ldy #$0013              ; twenty words
        nop                     ; five bytes the known work leaves unaccounted for
        nop
        nop
        nop
        nop
BestFor_TallyLoop:
        clc
        adc $77076B,x           ; the record's tally entry: its first word
        inx
        inx
        inx
        inx
        dey
        bpl BestFor_TallyLoop
BestFor_TallyTest:
        cmp $00
        beq BestFor_TallyDone
BestFor_TallyOrder:
        bcc BestFor_TallyDone
BestFor_TallyStore:
        ldx $06
        sta $00
        sta $770684,x
        lda $02
        sta $770686,x           ; the holder
BestFor_TallyDone:
        rts
BestFor_Laps:
        ldy #$0009              ; ten lap words
BestFor_LapLoop:
        lda $770755,x           ; the record's lap word
        inx
        inx
        cmp $00
        bcs BestFor_LapNext
BestFor_LapStore:
        phx
        ldx $06
        sta $00
        sta $770684,x
        lda $02
        sta $770686,x
        plx
BestFor_LapNext:
        dey
        bpl BestFor_LapLoop
BestFor_LapsDone:
        rts
BestFor_Last:
        lda $7707BD,x           ; the record's word at +$68
        cmp $00
        beq BestFor_LastStore
BestFor_LastOrder:
        bcs BestFor_LastDone
BestFor_LastStore:
        ldx $06
        sta $00
        sta $770684,x
        lda $02
        sta $770686,x
BestFor_LastDone:
        rts

; ---------------------------------------------------------------- next race

.org $8398AB
        .a8
        .i16
.routine League_SetupNextRace m1x0 one call
League_SetupNextRace:
        sep #$20
        ldx $CC                 ; CurLeague
        lda $77067E,x           ; SaveLeagueTrackStep
        sta $CE                 ; CurTrack's low byte
        jsr $9987               ; Track_SetCurrent
Next_Pair:
        lda $770678,x           ; SaveLeagueRaceCount
        sta $00
        lda $CC
        asl a
        asl a
        asl a
        clc
        adc $00
        rep #$20
        .a16
        and #$00FF
        sta $60                 ; EntryIndex
        sep #$20
        .a8
        ldx $CC
        lda $770678,x
        cmp #$07
        beq Next_Alone          ; the last slot
Next_Second:
        ldx $60
        lda $7705E9,x           ; SaveLeagueRosters: the second slot
        cmp #$10
        beq Next_Alone
Next_Both:
        sta $017F               ; MenuP2Profile
        lda $7705E8,x           ; the first slot
        cmp #$10
        beq Next_None
Next_BothSet:
        sta $017D               ; MenuP1Profile
        lda $770750             ; SaveRaceMode
        ora #$08
        sta $770750
        sep #$02                ; Z: a race
        rtl
Next_Alone:
        ldx $60
        lda $7705E8,x
        cmp #$10
        beq Next_None
Next_AloneSet:
        sta $017D
        lda #$FF
        sta $017F
        lda $770750
        and #$F7
        sta $770750
        sep #$02
        rtl
Next_None:
        rep #$02                ; no race
        rtl

; ---------------------------------------------------------------- after-race wait

.org $839972
        .a8
        .i16
.routine Race_FadeUnlessKind1 m1x0 fastrom call $039972
Race_FadeUnlessKind1:
        php
        sep #$20
        lda $77074B             ; SaveRaceKind
        cmp #$01
        beq Wait_Done
Wait_Button:
        jsl $80C1F1             ; Input_WaitAnyButtonL
.entry Race_FadeUnlessKind1_9981 m1x0 $039981   ; the closing PLP alone
Wait_Done:
        plp
        rtl

; ---------------------------------------------------------------- tie test

.org $8399C2
        .a8
        .i16
.routine Race_CheckTie m1x0 one call
Race_CheckTie:
        php
        rep #$20
        .a16
        pha
        lda $77074B             ; SaveRaceKind and SaveTrackInTour
        and #$0003
        cmp #$0002
        bne Tie_Times
Tie_Stunts:
        lda $7707BB             ; SaveP1StuntScore
        sta $00
        lda $770825             ; SaveP2StuntScore
        bra Tie_Compare
Tie_Times:
        lda $770769             ; SaveP1RaceTime
        sta $00
        lda $7707D3             ; SaveP2RaceTime
Tie_Compare:
        cmp $00
        bne Tie_Differ
Tie_Equal:
        pla
        plp
        sep #$02                ; Z: a tie
        rtl
Tie_Differ:
        pla
        plp
        rep #$02
        rtl

; ---------------------------------------------------------------- rank slot

.org $839E7F
        .a16
        .i16
.routine League_IndexRankSlot m0x0 one call
League_IndexRankSlot:
        pha
        phy
        php
        rep #$20
        and #$00FF              ; the place
        tax
        sep #$20
        .a8
        lda $00D4,x             ; LeagueRoster: p
        ldx #$0000              ; places below p
        ldy #$0007
Rank_Loop:
        cmp $00D4,y
        beq Rank_Next
Rank_Order:
        bcc Rank_Next
Rank_Below:
        inx
Rank_Next:
        dey
        bpl Rank_Loop
Rank_Slot:
        rep #$20
        .a16
        lda $CC                 ; CurLeague
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $00
        txa
        asl a
        asl a
        clc
        adc $00
        tax
        plp
        ply
        pla
        rtl

; ---------------------------------------------------------------- profile deletion

.org $839B45
        .a8
        .i16
.routine Player_DeleteLong m1x0 one call
Player_DeleteLong:
        jsr $9B49               ; Player_Delete
DeleteLong_Return:
        rtl

.routine Player_Delete m1x0 one call
Player_Delete:
        php
        rep #$20
        .a16
        lda $CA                 ; CurPlayer
        sta $08                 ; the countdown
        lda #$0000
        sec
Delete_BitLoop:
        ror a
        dec $08
        bpl Delete_BitLoop
Delete_Bit:
        sta $08                 ; the member bit
        eor #$FFFF
        sta $00                 ; the other members
        ldx #$0000
        lda #$0000
        sta $0C                 ; the league
Delete_League:
        lda $7702B2,x           ; SaveLeagueMembers
        bit $08
        beq Delete_NextLeague
Delete_Member:
        and $00
        sta $7702B2,x
        jsr $9C47               ; League_RemovePlayer
Delete_NextLeague:
        inx
        inx
        inc $0C
        lda $0C
        cmp #$0006
        bne Delete_League
Delete_Name:
        rep #$20
        lda $CA
        asl a
        asl a
        asl a
        asl a
        tax
        sep #$20
        .a8
        lda #$5F                ; an empty name place
        ldy #$0007
Delete_NameLoop:
        sta $77000C,x           ; SaveNames: the slot's first eight bytes
        inx
        dey
        bpl Delete_NameLoop
Delete_Stats:
        rep #$20
        .a16
        lda $CA
        asl a
        asl a
        asl a
        tax
        sep #$20
        .a8
        lda #$00
        ldy #$0007
Delete_StatsLoop:
        sta $770230,x           ; SavePlayerStats
        inx
        dey
        bpl Delete_StatsLoop
Delete_Bests:
        rep #$20
        .a16
        stz $CE                 ; CurTrack 0
        jsl $839E47             ; Index_PlayerBest
Delete_BestsIndex:
        ldy #$0009              ; ten tours
Delete_BestsLoop:
        lda #$EA5F              ; 59999
        sta $770829,x           ; SavePlayerBests: the tour's tracks
        sta $77082B,x
        sta $77082F,x
        sta $770831,x
        lda #$0000
        sta $77082D,x           ; the tour's third track
        txa
        clc
        adc #$000A
        tax
        dey
        bpl Delete_BestsLoop
Delete_Versus:
        lda $CA
        asl a
        tax
        lda #$0000
        sta $770400,x           ; SaveVsSessionWins
        lda $CA
        asl a
        asl a
        tax
        lda #$0000
        sta $770380,x           ; SaveVsRecords: races
        sta $770382,x           ; wins
        sep #$20
        .a8
        ldx #$0000
        ldy #$0096              ; the three holder tables
        nop                     ; a byte the known work leaves unaccounted for
Delete_HolderLoop:
        lda $770550,x           ; SaveRecordHolder1-3
        cmp $CA
        bne Delete_HolderNext
Delete_Holder:
        lda #$10                ; no profile
        sta $770550,x
Delete_HolderNext:
        inx
        dey
        bne Delete_HolderLoop
Delete_Tier:
        ldx $CA
        lda #$00
        sta $7710D3,x           ; SaveProfileTier
        sta $7710E3,x           ; SaveProfileTierCopy
        ldy #$0007              ; eight medal rows
Delete_MedalLoop:
        sep #$20
Delete_Medal:
        lda #$00
        sta $77069C,x           ; SaveTourMedals
        rep #$20
        .a16
        txa
        clc
        adc #$0010
        tax
        dey
        bpl Delete_MedalLoop
Delete_Class:
        sep #$20
        .a8
        lda #$02
        sta $77069C,x           ; SaveProfileClass
        plp
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Delete_Done:
        rts

.org $839C47
        .a16
        .i16
.routine League_RemovePlayer m0x0 one call
League_RemovePlayer:
        phx
        phy
        pha
        sta $06                 ; the remaining members
        lda $00
        sta $02                 ; the inverted member bit
        stz $04                 ; the roster slot
        stz $0A                 ; the slots behind it
        stz $0E                 ; members below
        stz $10                 ; members above
Remove_Below:
        clc
        asl $02
        bcc Remove_Above        ; the profile's own place
Remove_BelowMember:
        clc
        asl $06
        bcc Remove_Below
Remove_BelowCount:
        inc $0E
        bra Remove_Below
Remove_Above:
        ldy #$000F
Remove_AboveLoop:
        rol $06
        bcc Remove_AboveNext
Remove_AboveCount:
        inc $10
Remove_AboveNext:
        dey
        bpl Remove_AboveLoop
Remove_Scan:
        lda $0C                 ; the league
        asl a
        asl a
        asl a
        tax                     ; its roster
        sep #$20
        .a8
        ldy #$0007
Remove_ScanLoop:
        lda $7705E8,x           ; SaveLeagueRosters
        inx
        cmp $CA                 ; CurPlayer
        beq Remove_Found
Remove_ScanNext:
        inc $04
        dey
        bne Remove_ScanLoop     ; the last slot is the profile's when no other is
Remove_NotFound:
        bra Remove_Store
Remove_Found:
        lda $7705E8,x           ; the slots behind it, up to an empty one
        inx
        cmp #$10
        beq Remove_Store
Remove_FollowCount:
        inc $0A
        dey
        bne Remove_Found        ; up to the league's last slot
Remove_Store:
        rep #$20
        .a16
        lda $04
        sta $7710F5             ; SaveRemoveSlot
        lda $0A
        sta $7710F7             ; SaveRemoveCount
        lda $0E                 ; members below, as an entry offset
        asl a
        asl a
        sta $0E
        lda $0C
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0E
        tax                     ; the profile's results entry
        lda $10                 ; entries above it move down
Remove_ResultsMove:
        beq Remove_ResultsClear
Remove_ResultsEntry:
        lda $7702C4,x           ; SaveLeagueResults
        sta $7702C0,x
        lda $7702C6,x
        sta $7702C2,x
        inx
        inx
        inx
        inx
        dec $10
        bra Remove_ResultsMove
Remove_ResultsClear:
        lda #$0000
        sta $7702C0,x
        sta $7702C2,x
        lda $0C
        asl a
        asl a
        asl a
        clc
        adc $04
        tax                     ; the profile's roster slot
        sep #$20
        .a8
        lda $0A                 ; the slots behind it move down
.filler 16 "the bytes before the roster move are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Remove_RosterMove:
        beq Remove_RosterClear
Remove_RosterSlot:
        lda $7705E9,x
        sta $7705E8,x
        inx
        dec $0A
        bra Remove_RosterMove
Remove_RosterClear:
        lda #$10                ; the emptied slot
        sta $7705E8,x
        rep #$20
        .a16
        lda $0C
        asl a
        asl a
        asl a
        asl a
        clc
        adc $04
        clc
        adc $04
        tax                     ; the profile's points word
        lda $7710F7             ; SaveRemoveCount: the words behind it move down
        sta $0A
.filler 9 "the bytes before the points move are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
Remove_PointsMove:
        beq Remove_PointsClear
Remove_PointsWord:
        lda $77061A,x           ; SaveLeaguePoints
        sta $770618,x
        inx
        inx
        dec $0A
        bra Remove_PointsMove
Remove_PointsClear:
        lda #$0000
        sta $770618,x
.filler 10 "the bytes before the best-holder test are not described"
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        lda $0C
        asl a
        asl a
        tax
        lda $770686,x           ; SaveLeagueBest: the holder word
        cmp $CA
        bne Remove_Progress
Remove_Holder:
        lda #$0010
        sta $770686,x
.filler "the byte before the race-progress test is not described"
        nop
Remove_Progress:
        ldx $0C                 ; SaveLeagueRaceCount of the league
        lda $770678,x           ; and the byte behind it
        sep #$20
        .a8
        cmp $04                 ; above the removed slot?
        rep #$20
        .a16
        beq Remove_Done
Remove_ProgressOrder:
        bcc Remove_Done
Remove_ProgressLower:
        dec a                   ; one lower; the byte behind it as it was
        sta $770678,x
Remove_Done:
        pla
        ply
        plx
        rts
