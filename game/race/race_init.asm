; The race set-up's own routines: clearing the race work RAM, the race PPU
; registers and the race state from the track header and the race settings.
;
; Race_ClearRam (x = 0, either m; DB reaching low work RAM; behind the long
; stub Race_ClearRam_Long, which the race driver calls twice per race and
; the league podium once): Ppu_ForceBlank (INIDISP $80), then byte stores
; of 0 from $00B2 down to $0082 and from $178C down to $0200. Returns with
; m = 1, x = 0, A = $0000, Y = $FFFF; nothing else of the PPU is touched.
;
; Race_SetPpuRegs (m = 0, x = 0, by JSR from Race_InitState): OBSEL $83,
; VMAIN $80, BGMODE $19, BG1SC $0C, BG2SC $73, BG3SC $18, BG12NBA $12,
; BG34NBA $00, TM $17, in this order, then RaceColorCycleOn 1. Returns with
; m = 1, x = 1, A = $01.
;
; Race_InitState (m = 1, x = 0; DB reaching low work RAM and the PPU; behind
; the long stub Race_InitState_Long, called right after the second
; Race_ClearRam, so that $0200-$178C is zero): from the track header in
; `TrackMap` ($7F:0001-$000A) the clock's start digits in RaceStartParams
; and the clock direction, the riders' start positions and flags and the
; cameras (position - $0100, low four bits cleared); from save RAM the
; profile masks and hint switches, the track switches of tracks 40-49 and
; 42, the lap counters; the countdown, stunt and action words; both race
; records reset (time words 60000, the rest 0); both StuntTables from
; StuntTableDefaults ($82:D7F2, read through bank $82 by both copies). One
; sound command ($020F), then Oam_InitBuffer, Track_SetupSizeParamsLong,
; Rider_BuildRotationTablesLong, Race_ResetEventQueuesLong, Race_SetPpuRegs
; and Hud_InitRaceLong, each entered with the widths the one before left.
; Returns with m = 0, x = 1, as Hud_InitRaceLong leaves them.
;
; Several stores are made in one case only and leave the cleared zero in
; the other: the start flags, the hint switches, the track switches, and
; player 2's mask, which is stored for profiles 1-15 alone (a player 2 on
; profile 0 gets no hint switch), as the game does it.
;
; The bank-$82 copies are what the game calls; the bank-$02 rows are the
; same bytes, reached through the dispatch table where a run resumes: the
; stubs' RTLs, the second clearing loop, the stunt-table loop and the
; returns from the set-up's calls. A yield anywhere else goes on in the
; interpreter.
; name, address, body, m/x, copies, kind

.family RaceInit "race work-RAM clearing, PPU registers and race state"

.org $82D80C
        .a8
        .i16
.routine Race_InitState_Long m1x0 fastrom call $02D80C
Race_InitState_Long:
        jsr $D849               ; Race_InitState
.entry Race_InitState_Long_D80F m0x1 $02D80F    ; the stub's RTL
InitStateLong_Return:
        rtl

.routine Race_ClearRam_Long m1x0|m0x0 fastrom call $02D810
Race_ClearRam_Long:
        jsr $D814               ; Race_ClearRam
.entry Race_ClearRam_Long_D813 m1x0 $02D813     ; the stub's RTL
ClearRamLong_Return:
        rtl

.routine Race_ClearRam m1x0|m0x0 fastrom call $02D814
Race_ClearRam:
        sep #$20
        jsl $81B76D             ; Ppu_ForceBlank: INIDISP $80
ClearRam_Page:
        rep #$20
        lda #$00B3
        sec
        sbc #$0082
        tay                     ; Y = $0031 bytes, $0082-$00B2
        lda #$0000
        sep #$20
ClearRam_PageLoop:
        dey
        bmi ClearRam_Race
ClearRam_PageStore:
        sta $0082,y
        bra ClearRam_PageLoop
ClearRam_Race:
        rep #$20
        lda #$178D
        sec
        sbc #$0200
        tay                     ; Y = $158D bytes, $0200-$178C
        lda #$0000
        sep #$20
.entry Race_ClearRam_D840 m1x0 $02D840  ; the second loop's test
ClearRam_RaceLoop:
        dey
        bmi ClearRam_Done
.entry Race_ClearRam_D843 m1x0 $02D843  ; the second loop's store
ClearRam_RaceStore:
        sta $0200,y
        bra ClearRam_RaceLoop
ClearRam_Done:
        rts

.routine Race_InitState m1x0 fastrom call $02D849
Race_InitState:
        sep #$20
        lda $7F0001             ; clock start: minutes
        sta $0BFB
        ldx #$0000
        lda $7F0002             ; clock start: seconds, split into tens and units
InitState_Tens:
        cmp #$0A
        bmi InitState_Digits
InitState_TenMore:
        inx
        sec
        sbc #$0A
        bra InitState_Tens
InitState_Digits:
        stx $0BFD               ; tens (word)
        sta $0BFF               ; units
        stz $0C01
        ldx #$FFFF
        stx $0BF3               ; the clock counts down ...
        lda $0BFB
        bne InitState_Countdown
InitState_TestTens:
        lda $0BFD
        bne InitState_Countdown
InitState_TestUnits:
        lda $0BFF
        bne InitState_Countdown
InitState_CountUp:
        ldx #$0001
        stx $0BF3               ; ... or up from 0:00
InitState_Countdown:
        rep #$20
        lda #$FFFF
        sta $133D
        lda #$010E
        sta $11BB               ; RaceClock: the start countdown
        lda #$020F
        jsl $828000             ; Snd_QueueCommand: command $0F, parameter $02
InitState_AfterSound:
        lda #$0000
        sta $7E2052
        sta $7E2054
        sta $7E2056
        sep #$20
        lda #$01
        sta $0B8C               ; RaceColorCycleOn
        sta $0562               ; RaceSetupFlag
        sta $0315               ; rider 1's action words 1 and 0
        sta $0311
        stz $031D               ; action words 3, 4, 2, 7, 5 and 6
        stz $0321
        stz $0319
        stz $032D
        stz $0325
        stz $0329
        rep #$20
        lda #$FFFF
        sta $12ED               ; StuntTotals
        sta $12F1
        sta $12EF
        sta $12F3
        lda #$0180
        sta $1257               ; the views' countdown words
        sta $1259
        lda $7F0003             ; rider 1 X
        asl a
        asl a
        asl a
        asl a
        sta $0411
        sec
        sbc #$0100
        and #$FFF0
        sta $0419               ; view 1's camera X
        sep #$10
        lda $7F0005             ; rider 1 Y; bit 0 clear sets the start flag
        bit #$0001
        bne InitState_Rider1Y
InitState_Rider1Flag:
        ldx #$01
        stx $0BA1
InitState_Rider1Y:
        asl a
        asl a
        asl a
        asl a
        sta $0415
        sec
        sbc #$0100
        and #$FFF0
        sta $041D               ; view 1's camera Y
        lda $7F0007             ; rider 2 X
        asl a
        asl a
        asl a
        asl a
        sta $0413
        sec
        sbc #$0100
        and #$FFF0
        sta $041B
        lda $7F0009             ; rider 2 Y
        bit #$0001
        bne InitState_Rider2Y
InitState_Rider2Flag:
        ldx #$01
        stx $0BA3
InitState_Rider2Y:
        asl a
        asl a
        asl a
        asl a
        sta $0417
        sec
        sbc #$0100
        and #$FFF0
        sta $041F
        stz $11CF
        stz $11D1
        lda $770748             ; SaveP1Profile
        and #$00FF
        tay
        lda #$0000              ; $10-$8F: no profile, no mask
        cpy #$10
        bpl InitState_Mask1
InitState_Profile1:
        lda #$0001
        dey
InitState_Shift1:
        bmi InitState_Mask1
InitState_Shift1More:
        asl a
        dey
        bra InitState_Shift1
InitState_Mask1:
        sta $12DD
        lda $770749             ; SaveP2Profile
        and #$00FF
        tay
        cpy #$10
        bpl InitState_Hints
InitState_Profile2:
        lda #$0001
        dey
        bmi InitState_Hints     ; profile 0 stores nothing
InitState_Shift2:
        asl a
        dey
        bpl InitState_Shift2
InitState_Mask2:
        sta $12DF
InitState_Hints:
        lda $12DD
        beq InitState_Hint2
InitState_Hint1Bit:
        and $771116             ; SaveColorHints
        bne InitState_Hint2
InitState_Hint1On:
        ldx #$01
        stx $12D9
InitState_Hint2:
        lda $12DF
        beq InitState_HintsDone
InitState_Hint2Bit:
        and $771116
        bne InitState_HintsDone
InitState_Hint2On:
        ldx #$01
        stx $12DB
InitState_HintsDone:
        lda #$001E
        sta $12E1
        lda $77074A             ; SaveTrackNumber
        and #$00FF
        cmp #$0028
        bmi InitState_Track42
InitState_Track40:
        ldx #$01
        stx $1315               ; tracks 40-49
InitState_Track42:
        cmp #$002A
        bne InitState_Records
InitState_Track42Mode:
        lda $770750             ; SaveRaceMode: bit 3, two players
        and #$0008
        beq InitState_Track42One
InitState_Track42Two:
        lda #$0001
        sta $1315
        bra InitState_Records
InitState_Track42One:
        lda #$0001
        sta $12C7
InitState_Records:
        lda #$0000              ; the views' scroll words
        sta $7E2026
        sta $7E202A
        sta $7E202E
        sta $7E2032
        sta $7E2036
        sta $7E203A
        sta $7E203E
        sta $7E2042
        lda #$0000              ; player 1: the stunt tally and the words after it
        sta $77076B
        sta $77076D
        sta $77076F
        sta $770771
        sta $770773
        sta $770775
        sta $770777
        sta $770779
        sta $77077B
        sta $77077D
        sta $77077F
        sta $770781
        sta $770783
        sta $770785
        sta $770787
        sta $770789
        sta $77078B
        sta $77078D
        sta $77078F
        sta $770791
        sta $770793
        sta $770795
        sta $770797
        sta $770799
        lda #$0000              ; player 1: the eight words at +$56
        sta $7707AB
        sta $7707AD
        sta $7707AF
        sta $7707B1
        sta $7707B3
        sta $7707B5
        sta $7707B7
        sta $7707B9
        lda #$0000              ; player 1: the eight words at +$46
        sta $77079B
        sta $77079D
        sta $77079F
        sta $7707A1
        sta $7707A3
        sta $7707A5
        sta $7707A7
        sta $7707A9
        lda #$0000              ; player 1: the stunt score and the last word
        sta $7707BB
        sta $7707BD
        lda #$0000              ; player 2: the stunt tally
        sta $7707D5
        sta $7707D7
        sta $7707D9
        sta $7707DB
        sta $7707DD
        sta $7707DF
        sta $7707E1
        sta $7707E3
        sta $7707E5
        sta $7707E7
        sta $7707E9
        sta $7707EB
        sta $7707ED
        sta $7707EF
        lda #$0000              ; player 2: the words after it
        sta $7707F1
        sta $7707F3
        sta $7707F5
        sta $7707F7
        sta $7707F9
        sta $7707FB
        sta $7707FD
        sta $7707FF
        sta $770801
        sta $770803
        lda #$0000              ; player 2: the eight words at +$56
        sta $770815
        sta $770817
        sta $770819
        sta $77081B
        sta $77081D
        sta $77081F
        sta $770821
        sta $770823
        lda #$0000              ; player 2: the eight words at +$46
        sta $770805
        sta $770807
        sta $770809
        sta $77080B
        sta $77080D
        sta $77080F
        sta $770811
        sta $770813
        lda #$0000              ; player 2: the stunt score and the last word
        sta $770825
        sta $770827
        lda #$EA60              ; player 2: lap times and race time, no time yet
        sta $7707BF
        sta $7707C1
        sta $7707C3
        sta $7707C5
        sta $7707C7
        sta $7707C9
        sta $7707CB
        sta $7707CD
        sta $7707CF
        sta $7707D1
        sta $7707D3
        lda #$EA60              ; player 1: lap times and race time
        sta $770755
        sta $770757
        sta $770759
        sta $77075B
        sta $77075D
        sta $77075F
        sta $770761
        sta $770763
        sta $770765
        sta $770767
        sta $770769
        sep #$30
        ldx #$19
.entry Race_InitState_DBCF m1x1 $02DBCF ; the stunt-table copy
InitState_StuntCopy:
        lda $82D7F2,x           ; StuntTableDefaults
        sta $7E20E8,x           ; StuntTables: rider 1
        sta $7E2102,x           ; rider 2
        dex
        bpl InitState_StuntCopy
InitState_Laps:
        lda $77074B             ; SaveRaceKind
        and #$FF
        cmp #$01
        bmi InitState_LapsKind0
InitState_LapsKind1:
        beq InitState_LapsParam
InitState_LapsKind2:
        lda #$00
        bra InitState_LapsStore
InitState_LapsKind0:
        lda #$01
        bra InitState_LapsStore
InitState_LapsParam:
        lda $770744             ; SaveTrackParam: the track's laps
InitState_LapsStore:
        inc a
        sta $0EF1               ; LapCount
        sta $0EF3
        rep #$20
        lda #$01C0
        sta $11C9
        sta $11CB
        jsr $D76D               ; Oam_InitBuffer
.entry Race_InitState_DC0B m0x0 $02DC0B ; after Oam_InitBuffer
InitState_AfterOam:
        jsl $81A30F             ; Track_SetupSizeParamsLong
InitState_AfterTrack:
        jsl $8199D6             ; Rider_BuildRotationTablesLong
.entry Race_InitState_DC13 m0x0 $02DC13 ; after the rotation tables
InitState_AfterRotation:
        jsl $81C605             ; Race_ResetEventQueuesLong
InitState_AfterQueues:
        jsr $DC1F               ; Race_SetPpuRegs
InitState_AfterPpu:
        jsl $81CCE6             ; Hud_InitRaceLong
.entry Race_InitState_DC1E m0x1 $02DC1E ; after the HUD
InitState_Done:
        rts

.routine Race_SetPpuRegs m0x0 fastrom call $02DC1F
Race_SetPpuRegs:
        sep #$20
        sep #$10
        lda #$83
        sta $2101               ; OBSEL: 16x16 and 32x32 sprites, characters at word $6000
        lda #$80
        sta $2115               ; VMAIN: a word after each high byte
        lda #$19
        sta $2105               ; BGMODE: mode 1, BG3 priority, BG1 16x16 tiles
        lda #$0C
        sta $2107               ; BG1SC: word $0C00, 32x32
        lda #$73
        sta $2108               ; BG2SC: word $7000, 64x64
        lda #$18
        sta $2109               ; BG3SC: word $1800, 32x32
        lda #$12
        sta $210B               ; BG12NBA: BG1 at word $2000, BG2 at $1000
        lda #$00
        sta $210C               ; BG34NBA: word $0000
        lda #$17
        sta $212C               ; TM: BG1, BG2, BG3 and sprites
        lda #$01
        sta $0B8C               ; RaceColorCycleOn
        rts
