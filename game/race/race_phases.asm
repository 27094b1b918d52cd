; The race phases and the computer riders, the routines the race driver's
; frame loop calls in every pass (one body per routine serves its bank-$03
; copy and the fast-ROM copy in bank $83, where the live driver calls it).
;
; Race_UpdateCountdown ($E580, m = 0, x = 0): nothing but the hold until
; NmiRaceFlags reaches 5; then the provisional shape $15:DED1 and, by
; RaceClock (RC) and the race kind, one action: a between-cue shape
; (WindowShapeTable entry 5 + Rider1StartCopy, + $8000, bank $15), cue 1-3
; ($15:8000, $8383, $8706, command $020F once each; cue 3 takes a bonus
; from a rider whose Y slot is 0), the release of time and lap races (pad
; masks cleared, Y forced, between-cue shape) or go (command $0210 once,
; the start bonus paid into the boost word of a rider who let Y go, the go
; shape by the frame parity). Time and lap races: windows 221-270, 161-220,
; 101-160 each between-cue down to 250, 190, 130 and its cue below; 70-100
; the release, 1-69 go. Stunt races: the cues over the whole windows and go
; from 100. Every action but go sends the queued command, lowers RaceClock
; and holds the riders: without Y no direction, Y presented held, A, X and
; B released; go sends, lowers RaceClock and leaves the riders free.
;
; Race_UpdateFinish ($E7A5, m = 0, x = 0): the end count (RaceEndFlag + 1
; while rider 1 has finished, with two views both riders, in stunt races
; only once StuntFinishReady is set; from 180 command $03A0 and two sends;
; with one view both Start slots released), in stunt races the settling
; (a finished rider's RiderVelY held at $0080 once its pad mask is set, the
; mask set once it is at rest; the latch set when both riders rest and both
; event rings are empty; until then the call ends), then per finished rider:
; the hint arrow off, its band at brightness 7, its controls taken over;
; two frames in three ($0304 bit 0 clear) its speed braked by 10 toward 0,
; its result event ($25 better, $26 equal, $27 worse: race times unsigned,
; their signs tested before the difference, with 60000 no time, stunt scores against the other rider's (SaveRaceMode
; bit 3) or SaveStuntTarget) through Race_QueueEventLong, its finish script
; chosen once from the sound set and stepped (Cyk_StepAnimScriptLong); and
; the 360-frame window effect over WindowShapeTable steps 7-24 (every other
; frame a step), which cancels the other rider's; once over, SaveRaceMode
; bit 2 forces the other rider's finish word and the resting word $DB4E.
; The stretches before each rider's handling are longer in the ROM than
; the steps described here; their bytes are not described (fillers, never
; reached).
;
; Race_UpdatePauseMenu ($F602, m = 1, x = 1): RaceEndFlag $00F0 jumps to
; Ppu_ResetAllRegisters (its A = 1 ends the race); both riders finished
; answer $FF (m = 1, x = 0). Otherwise eight sends, the pause's sound $0380
; while the audio word $135B is set, forced blank at brightness 7 (INIDISP
; and the three bands), VMAIN $80; the placement and the owner profile at
; the pause's first call (rider 1's Start: the upper half); the league
; message (SaveGameMode bit 2, after the countdown, neither rider finished:
; 16 characters of the owner's, resuming the only choice) or the two menu
; rows, the choice by Up and Down (rider 1 first) and the cursor. Start is
; armed once both Starts were let go; then the first row resumes (the menu
; erased, command $037F, $135F into $135B, full brightness; A = 0, m = 0)
; and the second quits for the rider holding Start (rider 1 first): 60002
; during the countdown, else 60001 and a zero stunt score, and the jump to
; Ppu_ResetAllRegisters. A paused frame shows at brightness 7 (A = 0, m = 1).
;
; Race_UpdateCpuRival ($E066; m = 1 or 0, x = 1 or 0 but m = 0 with x = 1):
; with RaceFrameFlags set, rider 2's slots from its hint bits: steering by
; bit 14 (bit 15 leaves it), 30 frames against it after a reversal start on
; a steep surface, in jump zones (bit 13) B held, take-offs by the level
; rule (level 0-1: performed with no score or d >= 3, mark 30; level 2: mark
; 15 + d, turned down below 0 and one pass in eight; level 3 and up: mark
; 60), the button set from RiderPosX, the landing press while the mark and
; the animation allow; B tapped by the frame parity outside the zones. Exits
; m = 0, x = 0 with X kept.
;
; Demo_UpdateCpuInput ($E238, m = 1, x either): the demo's call count (2100
; ends the demo; from 2085 the pause's sound and $135B cleared), any pad
; input in the slots ends the demo (DemoInputState 1); otherwise both riders
; by the rival's rules with mark 60 and every stunt performed, the reversal
; going on to the jump rules. Exits m = 0, x = 0 with X kept; a callee's
; nonzero result ends the call.

.family RacePhases "race phases and computer riders"

.org $03E580
        .a16
        .i16
.routine Race_UpdateCountdown m0x0 fastrom call
Race_UpdateCountdown:
        rep #$30
        lda $0FE7               ; NmiRaceFlags: the fade-in counter
        sec
        sbc #$0005
        bpl Cd_Active
Cd_Early:
        jmp Cd_Hold
Cd_Active:
        lda #$DED1              ; the provisional shape $15:DED1
        sta $11F3               ; Hdma6TablePtr: the address word first
        lda #$0015
        sta $11F5               ; then the bank word
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0002
        bne Cd_Lap
Cd_Stunt:
        lda $11BB               ; RaceClock
        cmp #$00DD              ; 221
        bmi Cd_Stunt2
Cd_StuntCue1:
        jmp Cd_Cue1
Cd_Stunt2:
        cmp #$00A1              ; 161
        bmi Cd_Stunt3
Cd_StuntCue2:
        jmp Cd_Cue2
Cd_Stunt3:
        cmp #$0065              ; 101
        bmi Cd_StuntGo
Cd_StuntCue3:
        jmp Cd_Cue3
Cd_StuntGo:
        jmp Cd_Go
Cd_Lap:
        lda $11BB               ; RaceClock
        cmp #$00DD              ; window 1: 221-270
        bmi Cd_Lap2
Cd_Lap1:
        cmp #$00FA              ; 250 and above: between the cues
        bmi Cd_LapCue1
Cd_Lap1Between:
        jmp Cd_Between
Cd_LapCue1:
        jmp Cd_Cue1
Cd_Lap2:
        cmp #$00A1              ; window 2: 161-220
        bmi Cd_Lap3
Cd_Lap2Test:
        cmp #$00BE              ; 190
        bmi Cd_LapCue2
Cd_Lap2Between:
        jmp Cd_Between
Cd_LapCue2:
        jmp Cd_Cue2
Cd_Lap3:
        cmp #$0065              ; window 3: 101-160
        bmi Cd_Lap4
Cd_Lap3Test:
        cmp #$0082              ; 130
        bmi Cd_LapCue3
Cd_Lap3Between:
        jmp Cd_Between
Cd_LapCue3:
        jmp Cd_Cue3
Cd_Lap4:
        cmp #$0046              ; window 4: 70 and above the release
        bmi Cd_LapGo
Cd_LapRelease:
        jmp Cd_Release
Cd_LapGo:
        jmp Cd_Go
Cd_Between:
        lda $121F               ; Rider1StartCopy: entry 5 or 6
        clc
        adc #$0005
        asl a
        tax
        lda $83E540,x           ; WindowShapeTable
        clc
        adc #$8000
        sta $11F3
        lda #$0015
        sta $11F5
        jmp Cd_End
Cd_Cue1:
        lda $11BD               ; cue 1's flag
        bne Cd_Cue1Shape
Cd_Cue1Sound:
        lda #$020F
        jsl $828000             ; Snd_QueueCommand
Cd_Cue1Flag:
        lda #$0001
        sta $11BD
Cd_Cue1Shape:
        lda #$8000
        sta $11F3
        lda #$0015
        sta $11F5
        jmp Cd_End
Cd_Cue2:
        lda $11BF               ; cue 2's flag
        bne Cd_Cue2Shape
Cd_Cue2Sound:
        lda #$020F
        jsl $828000             ; Snd_QueueCommand
Cd_Cue2Flag:
        lda #$0001
        sta $11BF
Cd_Cue2Shape:
        lda #$8383
        sta $11F3
        lda #$0015
        sta $11F5
        jmp Cd_End
Cd_Cue3:
        lda $11C1               ; cue 3's flag
        bne Cd_Cue3Shape
Cd_Cue3Sound:
        lda #$020F
        jsl $828000             ; Snd_QueueCommand
Cd_Cue3Flag:
        lda #$0001
        sta $11C1
Cd_Cue3Shape:
        lda #$8706
        sta $11F3
        lda #$0015
        sta $11F5
        lda $0321               ; rider 1's Y: let go, the bonus is lost
        bne Cd_Cue3Rider2
Cd_Cue3Lose1:
        stz $1257
Cd_Cue3Rider2:
        lda $0323
        bne Cd_Cue3End
Cd_Cue3Lose2:
        stz $1259
Cd_Cue3End:
        jmp Cd_End
Cd_Release:
        stz $12D5               ; PadMaskPair
        stz $12D7
        lda $121F               ; the between-cue shape
        clc
        adc #$0005
        asl a
        tax
        lda $83E540,x
        clc
        adc #$8000
        sta $11F3
        lda #$0015
        sta $11F5
        lda #$0001              ; Y presented held
        sta $0321
        sta $0323
        jmp Cd_End
Cd_Go:
        lda $11C3               ; go's flag
        bne Cd_GoPay1
Cd_GoSound:
        lda #$0210
        jsl $828000             ; Snd_QueueCommand
Cd_GoFlag:
        lda #$0001
        sta $11C3
Cd_GoPay1:
        lda $0321               ; Y let go: the bonus into the boost word
        bne Cd_GoPay2
Cd_GoBonus1:
        lda $11CF
        clc
        adc $1257
        sta $11CF
        stz $1257
Cd_GoPay2:
        lda $0323
        bne Cd_GoShape
Cd_GoBonus2:
        lda $11D1
        clc
        adc $1259
        sta $11D1
        stz $1259
Cd_GoShape:
        lda $0300               ; RaceLoopState: the frame parity
        beq Cd_GoEven
Cd_GoOdd:
        lda #$8A89
        bra Cd_GoStore
Cd_GoEven:
        lda #$8E0C
Cd_GoStore:
        sta $11F3
        lda #$0015
        sta $11F5
        jsl $828035             ; Snd_SendQueuedCommand
Cd_GoCount:
        dec $11BB               ; RaceClock
        rts
Cd_End:
        jsl $828035             ; Snd_SendQueuedCommand
Cd_EndCount:
        dec $11BB               ; RaceClock
Cd_Hold:
        lda $0321               ; rider 1 without Y: no direction
        bne Cd_Hold2
Cd_HoldDir1:
        lda #$0001
        sta $0315
Cd_Hold2:
        lda $0323
        bne Cd_HoldSlots
Cd_HoldDir2:
        lda #$0001
        sta $0317
Cd_HoldSlots:
        lda #$0001
        sta $0321               ; Y held
        sta $0323
        stz $032D               ; B, X and A released
        stz $032F
        stz $031D
        stz $031F
        stz $0319
        stz $031B
        rts
.end

.org $03E7A5
        .a16
        .i16
.routine Race_UpdateFinish m0x0 fastrom call
Race_UpdateFinish:
        rep #$30
        lda $0DDB               ; RaceScreenMode
        beq Fin_OneView
Fin_TwoViews:
        lda $0EF5               ; both riders' finish words
        beq Fin_NoCount
Fin_TwoViews2:
        lda $0EF7
        beq Fin_NoCount
Fin_TwoViewsOver:
        bra Fin_KindTest
Fin_OneView:
        lda $0EF5               ; rider 1's finish word alone
        beq Fin_NoCount
Fin_KindTest:
        lda $77074B             ; SaveRaceKind
        and #$00FF
        cmp #$0002
        bne Fin_Count
Fin_StuntReady:
        lda $0FDF               ; StuntFinishReady
        beq Fin_NoCount
Fin_Count:
        lda $0F05               ; RaceEndFlag + 1
        clc
        adc #$0001
        sta $0F05
        sec
        sbc #$00B4              ; 180
        bmi Fin_StartClear
Fin_Sound:
        lda #$03A0
        jsl $828000             ; Snd_QueueCommand
Fin_Send1:
        jsl $828035             ; Snd_SendQueuedCommand
Fin_Send2:
        jsl $828035
Fin_StartClear:
        lda $0DDB               ; one view: both Start slots released
        bne Fin_NoCount
Fin_StartZero:
        lda #$0000
        sta $0335
        sta $0337
Fin_NoCount:
        lda $77074B
        and #$00FF
        cmp #$0002
        beq Fin_Stunt
Fin_NotStunt:
        jmp Fin_Rider1
Fin_Stunt:
        lda $0EF5
        beq Fin_Stunt2
Fin_Mask1:
        lda $12D5               ; PadMaskPair set: held at $0080
        beq Fin_Settle1
Fin_Hold1:
        lda #$0080
        sta $04BB               ; RiderVelY
Fin_Settle1:
        lda $0545               ; RiderContactState - 1 negative: settled
        sec
        sbc #$0001
        bpl Fin_Stunt2
Fin_Lock1:
        lda #$0001
        sta $12D5
Fin_Stunt2:
        lda $0EF7
        beq Fin_StuntBoth
Fin_Mask2:
        lda $12D7
        beq Fin_Settle2
Fin_Hold2:
        lda #$0080
        sta $04BD
Fin_Settle2:
        lda $0547
        sec
        sbc #$0001
        bpl Fin_StuntBoth
Fin_Lock2:
        lda #$0001
        sta $12D7
Fin_StuntBoth:
        lda $0EF5
        beq Fin_Return
Fin_StuntBoth2:
        lda $0EF7
        beq Fin_Return
Fin_LatchTest:
        lda $0FDF               ; the latch is 1: the riders' handling
        sec
        sbc #$0001
        bmi Fin_LatchSettled
Fin_Latched:
        jmp Fin_Rider1
Fin_LatchSettled:
        lda $0545
        sec
        sbc #$0001
        bpl Fin_Return
Fin_LatchSettled2:
        lda $0547
        sec
        sbc #$0001
        bpl Fin_Return
Fin_LatchQueue1:
        lda $0CE1               ; EventQueue1 empty
        clc
        adc #$0001
        and #$001F
        cmp $0CE3
        bne Fin_Return
Fin_LatchQueue2:
        lda $0D0B               ; EventQueue2 empty
        clc
        adc #$0001
        and #$001F
        cmp $0D0D
        bne Fin_Return
Fin_LatchSet:
        lda $0FDF
        clc
        adc #$0001
        sta $0FDF
Fin_Return:
        rts

.filler "the bytes up to rider 1's handling are not described"
        .byte $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
.filler "the bytes up to rider 1's handling are not described"
        .byte $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
.filler "the bytes up to rider 1's handling are not described"
        .byte $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
.filler "the bytes up to rider 1's handling are not described"
        .byte $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00
Fin_Rider1:
        lda $0EF5              ; rider 1's finish word
        bne Fin_R1
Fin_R1Skip:
        jmp Fin_Rider2
Fin_R1:
        lda #$FFFF
        sta $0FCB            ; HintArrowState
        sep #$20
        .a8
        lda #$07
        sta $7E2065             ; the band's brightness
        lda #$01
        sta $0315               ; slot 1: no direction
        lda #$00                ; L, R and B released
        sta $0325
        sta $0329
        sta $032D
        lda #$01
        sta $0321               ; Y held
        rep #$20
        .a16
        lda $0304               ; one frame in three: no result
        and #$0001
        beq Fin_R1Brake
Fin_R1NoResult:
        jmp Fin_R1Arrow
Fin_R1Brake:
        lda $04B7               ; RiderVelX toward 0 by 10
        bmi Fin_R1BrakeNeg
Fin_R1BrakePos:
        sec
        sbc #$000A
        bmi Fin_R1Result
Fin_R1BrakePosStore:
        sta $04B7
        bra Fin_R1Result
Fin_R1BrakeNeg:
        clc
        adc #$000A
        bpl Fin_R1Result
Fin_R1BrakeNegStore:
        sta $04B7
Fin_R1Result:
        lda $77074B
        and #$00FF
        cmp #$0002
        bne Fin_R1Time
Fin_R1StuntMode:
        lda $770750             ; SaveRaceMode bit 3: against the other rider
        and #$0008
        beq Fin_R1Target
Fin_R1OtherScore:
        lda $7707BB             ; own score - the other rider's
        sec
        sbc $770825
        bra Fin_R1Against
Fin_R1Target:
        lda $7707BB             ; own score - SaveStuntTarget
        sec
        sbc $770753
Fin_R1Against:
        beq Fin_R1Equal
Fin_R1StuntSign:
        bmi Fin_R1Worse
Fin_R1StuntBetter:
        bra Fin_R1Better
Fin_R1Time:
        lda $770769             ; own race time: 60000 no time
        cmp #$EA60
        beq Fin_R1Worse
Fin_R1OtherTime:
        lda $7707D3
        cmp #$EA60
        beq Fin_R1Better
Fin_R1Signs:
        lda $770769             ; the signs first: unsigned over 0-65535
        bmi Fin_R1OwnHigh
Fin_R1OwnLow:
        lda $7707D3
        bmi Fin_R1Better
Fin_R1BothLow:
        bra Fin_R1Compare
Fin_R1OwnHigh:
        lda $7707D3
        bpl Fin_R1Worse
Fin_R1Compare:
        lda $770769
        sec
        sbc $7707D3
        beq Fin_R1Equal
Fin_R1Lower:
        bmi Fin_R1Better
Fin_R1Higher:
        bra Fin_R1Worse
Fin_R1Better:
        lda #$0025
        bra Fin_R1Event
Fin_R1Equal:
        lda #$0026
        bra Fin_R1Event
Fin_R1Worse:
        lda #$0027
Fin_R1Event:
        pha
        ldy #$0000
        jsl $81C5AF             ; Race_QueueEventLong
Fin_R1AfterEvent:
        rep #$30
        .a16
        .i16
        pla
        tax                     ; the code
        lda $1369           ; FinishAnimScript: chosen once
        bne Fin_R1Step
Fin_R1Choose:
        lda $7710B1             ; SaveRaceSoundSet
        and #$00FE
        cpx #$0027
        bne Fin_R1Good
Fin_R1Bad:
        clc
        adc #$0002
        cmp #$0007
        bmi Fin_R1Store
Fin_R1BadWrap:
        lda #$0001
        bra Fin_R1Store
Fin_R1Good:
        clc
        adc #$0001
        cmp #$0006
        bmi Fin_R1Store
Fin_R1GoodWrap:
        lda #$0000
Fin_R1Store:
        sta $1369
Fin_R1Step:
        lda $1369
        ldy #$0000
        jsl $828952             ; Cyk_StepAnimScriptLong
Fin_R1AfterStep:
        rep #$30
        .a16
        .i16
Fin_R1Arrow:
        lda #$FFFF
        sta $0FCB
        lda $0EFF           ; the window effect: start when neither runs
        bne Fin_R1FxTake
Fin_R1FxStartTest:
        lda $0EF9
        bne Fin_R1FxTake
Fin_R1FxStart:
        lda #$0168              ; 360 frames from step 7
        sta $0EFD
        lda #$0007
        bra Fin_R1FxValue
Fin_R1FxTake:
        lda $0EF9
Fin_R1FxValue:
        tax
        lda $0EFF           ; the other rider's effect cancelled
        beq Fin_R1FxTimer
Fin_R1FxCancel:
        lda #$0000
        sta $0EFF
Fin_R1FxTimer:
        lda $0EFD
        beq Fin_R1FxOver
Fin_R1FxRun:
        sec
        sbc #$0001
        sta $0EFD
        lda $0300               ; every other frame the next step
        beq Fin_R1FxShape
Fin_R1FxNext:
        inx
        cpx #$0019
        bne Fin_R1FxKeep
Fin_R1FxWrap:
        ldx #$0007
Fin_R1FxKeep:
        stx $0EF9
Fin_R1FxShape:
        txa
        asl a
        tax
        lda $83E540,x           ; WindowShapeTable
        clc
        adc #$8000
        sta $11F3               ; Hdma6TablePtr
        jmp Fin_Rider2
Fin_R1FxOver:
        lda $770750             ; SaveRaceMode bit 2: the other rider out too
        and #$0004
        beq Fin_R1Done
Fin_R1Force:
        lda #$FFFF
        sta $0EF7
        lda #$DB4E
        sta $11F3
Fin_R1Done:
        jmp Fin_Rider2

.filler "the bytes up to rider 2's handling are not described"
        .byte $00,$00,$00,$00,$00,$00,$00,$00,$00
Fin_Rider2:
        lda $0EF7              ; rider 2's finish word
        bne Fin_R2
Fin_R2Skip:
        rts
Fin_R2:
        lda #$FFFF
        sta $0FCD            ; HintArrowState
        sep #$20
        .a8
        lda #$07
        sta $7E2069             ; the band's brightness
        lda #$01
        sta $0317               ; slot 1: no direction
        lda #$00                ; L, R and B released
        sta $0327
        sta $032B
        sta $032F
        lda #$01
        sta $0323               ; Y held
        rep #$20
        .a16
        lda $0304               ; one frame in three: no result
        and #$0001
        beq Fin_R2Brake
Fin_R2NoResult:
        jmp Fin_R2Arrow
Fin_R2Brake:
        lda $04B9               ; RiderVelX toward 0 by 10
        bmi Fin_R2BrakeNeg
Fin_R2BrakePos:
        sec
        sbc #$000A
        bmi Fin_R2Result
Fin_R2BrakePosStore:
        sta $04B9
        bra Fin_R2Result
Fin_R2BrakeNeg:
        clc
        adc #$000A
        bpl Fin_R2Result
Fin_R2BrakeNegStore:
        sta $04B9
Fin_R2Result:
        lda $77074B
        and #$00FF
        cmp #$0002
        bne Fin_R2Time
Fin_R2StuntMode:
        lda $770750             ; SaveRaceMode bit 3: against the other rider
        and #$0008
        beq Fin_R2Target
Fin_R2OtherScore:
        lda $770825             ; own score - the other rider's
        sec
        sbc $7707BB
        bra Fin_R2Against
Fin_R2Target:
        lda $770825             ; own score - SaveStuntTarget
        sec
        sbc $770753
Fin_R2Against:
        beq Fin_R2Equal
Fin_R2StuntSign:
        bmi Fin_R2Worse
Fin_R2StuntBetter:
        bra Fin_R2Better
Fin_R2Time:
        lda $7707D3             ; own race time: 60000 no time
        cmp #$EA60
        beq Fin_R2Worse
Fin_R2OtherTime:
        lda $770769
        cmp #$EA60
        beq Fin_R2Better
Fin_R2Signs:
        lda $7707D3             ; the signs first: unsigned over 0-65535
        bmi Fin_R2OwnHigh
Fin_R2OwnLow:
        lda $770769
        bmi Fin_R2Better
Fin_R2BothLow:
        bra Fin_R2Compare
Fin_R2OwnHigh:
        lda $770769
        bpl Fin_R2Worse
Fin_R2Compare:
        lda $7707D3
        sec
        sbc $770769
        beq Fin_R2Equal
Fin_R2Lower:
        bmi Fin_R2Better
Fin_R2Higher:
        bra Fin_R2Worse
Fin_R2Better:
        lda #$0025
        bra Fin_R2Event
Fin_R2Equal:
        lda #$0026
        bra Fin_R2Event
Fin_R2Worse:
        lda #$0027
Fin_R2Event:
        pha
        ldy #$0002
        jsl $81C5AF             ; Race_QueueEventLong
Fin_R2AfterEvent:
        rep #$30
        .a16
        .i16
        pla
        tax                     ; the code
        lda $136B           ; FinishAnimScript: chosen once
        bne Fin_R2Step
Fin_R2Choose:
        lda $7710B1             ; SaveRaceSoundSet
        and #$00FE
        cpx #$0027
        bne Fin_R2Good
Fin_R2Bad:
        clc
        adc #$0002
        cmp #$0007
        bmi Fin_R2Store
Fin_R2BadWrap:
        lda #$0001
        bra Fin_R2Store
Fin_R2Good:
        clc
        adc #$0001
        cmp #$0006
        bmi Fin_R2Store
Fin_R2GoodWrap:
        lda #$0000
Fin_R2Store:
        sta $136B
Fin_R2Step:
        lda $136B
        ldy #$0002
        jsl $828952             ; Cyk_StepAnimScriptLong
Fin_R2AfterStep:
        rep #$30
        .a16
        .i16
Fin_R2Arrow:
        lda #$FFFF
        sta $0FCD
        lda $0EFD           ; the window effect: start when neither runs
        bne Fin_R2FxTake
Fin_R2FxStartTest:
        lda $0EFB
        bne Fin_R2FxTake
Fin_R2FxStart:
        lda #$0168              ; 360 frames from step 7
        sta $0EFF
        lda #$0007
        bra Fin_R2FxValue
Fin_R2FxTake:
        lda $0EFB
Fin_R2FxValue:
        tax
        lda $0EFD           ; the other rider's effect cancelled
        beq Fin_R2FxTimer
Fin_R2FxCancel:
        lda #$0000
        sta $0EFD
Fin_R2FxTimer:
        lda $0EFF
        beq Fin_R2FxOver
Fin_R2FxRun:
        sec
        sbc #$0001
        sta $0EFF
        lda $0300               ; every other frame the next step
        beq Fin_R2FxShape
Fin_R2FxNext:
        inx
        cpx #$0019
        bne Fin_R2FxKeep
Fin_R2FxWrap:
        ldx #$0007
Fin_R2FxKeep:
        stx $0EFB
Fin_R2FxShape:
        txa
        asl a
        tax
        lda $83E540,x           ; WindowShapeTable
        clc
        adc #$8000
        sta $11F3               ; Hdma6TablePtr
        rts
Fin_R2FxOver:
        lda $770750             ; SaveRaceMode bit 2: the other rider out too
        and #$0004
        beq Fin_R2Done
Fin_R2Force:
        lda #$FFFF
        sta $0EF5
        lda #$DB4E
        sta $11F3
Fin_R2Done:
        rts
.end

.org $03F602
        .a8
        .i8
.routine Race_UpdatePauseMenu m1x1 fastrom call
Race_UpdatePauseMenu:
        sep #$20
        rep #$10
        .a8
        .i16
        ldx $0F05               ; RaceEndFlag $00F0: the race is over
        cpx #$00F0
        bne Pm_Riders
Pm_End:
        jmp $F940               ; Ppu_ResetAllRegisters: its A = 1 ends the race
Pm_Riders:
        lda $0EF5               ; both riders out: nothing to pause
        beq Pm_Open
Pm_Rider2:
        lda $0EF7
        beq Pm_Open
Pm_NoPause:
        lda #$FF
        rts
Pm_Open:
        rep #$30
        .a16
        jsl $828035             ; Snd_SendQueuedCommand, eight times
Pm_Send2:
        jsl $828035
Pm_Send3:
        jsl $828035
Pm_Send4:
        jsl $828035
Pm_Send5:
        jsl $828035
Pm_Send6:
        jsl $828035
Pm_Send7:
        jsl $828035
Pm_Send8:
        jsl $828035
Pm_Audio:
        lda $135B               ; the audio word: the pause's sound once
        beq Pm_Blank
Pm_AudioQueue:
        lda #$0380
        jsl $828000             ; Snd_QueueCommand
Pm_AudioSend1:
        jsl $828035
Pm_AudioSend2:
        jsl $828035
Pm_AudioClear:
        stz $135B
Pm_Blank:
        sep #$20
        .a8
        lda #$87                ; forced blank, brightness 7
        sta $2100               ; INIDISP
        sta $7E2065             ; the three bands of the brightness table
        sta $7E2067
        sta $7E2069
        lda #$80
        sta $2115               ; VMAIN: a step after the high byte
        rep #$30
        .a16
        lda $133D               ; the owner: chosen at the pause's first call
        bpl Pm_Owner
Pm_Place:
        lda $0335               ; rider 1's Start: the upper half
        beq Pm_Lower
Pm_Upper:
        lda #$18A8
        sta $1305               ; PauseMenuRowAddr
        lda #$18B8
        sta $1307
        lda #$18ED
        sta $1309
        lda #$190D
        sta $130B
        lda $770748             ; SaveP1Profile
        bra Pm_OwnerStore
Pm_Lower:
        lda #$1A68
        sta $1305
        lda #$1A78
        sta $1307
        lda #$1AAD
        sta $1309
        lda #$1ACD
        sta $130B
        lda $770749             ; SaveP2Profile
        bra Pm_OwnerStore
Pm_Owner:
        lda $133D
Pm_OwnerStore:
        and #$00FF
        sta $133D
        lda $7710AD             ; SaveGameMode bit 2: the league message
        and #$0004
        beq Pm_Menu
Pm_MsgClock:
        lda $11BB               ; after the countdown
        bne Pm_Menu
Pm_MsgRider1:
        lda $0EF5               ; neither rider finished
        bne Pm_Menu
Pm_MsgRider2:
        lda $0EF7
        bne Pm_Menu
Pm_Message:
        lda $133D               ; 16 characters a profile
        asl a
        asl a
        asl a
        asl a
        sta $00
        ldy $1305
Pm_MsgLoop:
        ldx $00
        lda $83F4DA,x           ; the character code
        and #$00FF
        cmp #$0020
        bne Pm_Msg21
Pm_MsgSpace:
        lda #$0080
        bra Pm_MsgTile
Pm_Msg21:
        cmp #$0021
        bne Pm_Msg22
Pm_MsgTile21:
        lda $808223
        bra Pm_MsgTile
Pm_Msg22:
        cmp #$0022
        bne Pm_MsgChar
Pm_MsgTile22:
        lda $808224
        bra Pm_MsgTile
Pm_MsgChar:
        sec
        sbc #$0061
        tax
        lda $8081FE,x           ; the tile of a letter
        and #$00FF
Pm_MsgTile:
        ora #$3800
        sta $02
        sty $2116               ; VMADD
        sta $2118               ; VMDATA: the upper half
        tya
        clc
        adc #$0020
        sta $2116
        lda $02
        clc
        adc #$0010
        sta $2118               ; the lower half
        inc $00
        iny
        cpy $1307
        bne Pm_MsgLoop
Pm_MsgDone:
        lda #$0001              ; resuming is the only choice
        sta $0EE9
        jmp Pm_Start
Pm_Menu:
        lda $1305               ; the first row: 15 tiles
        sta $2116
        ldx #$0000
Pm_Row1:
        lda $83F5DA,x
        sta $2118
        inx
        inx
        cpx #$001E
        bne Pm_Row1
Pm_Row1Lower:
        lda $1307
        clc
        adc #$0010
        sta $2116
        ldx #$0000
Pm_Row1Low:
        lda $83F5DA,x
        clc
        adc #$0010
        sta $2118
        inx
        inx
        cpx #$001E
        bne Pm_Row1Low
Pm_Row2Upper:
        lda $1309               ; the second row: 4 tiles
        sta $2116
        ldx #$0000
Pm_Row2:
        lda $83F5FA,x
        sta $2118
        inx
        inx
        cpx #$0008
        bne Pm_Row2
Pm_Row2Lower:
        lda $130B
        sta $2116
        ldx #$0000
Pm_Row2Low:
        lda $83F5FA,x
        clc
        adc #$0010
        sta $2118
        inx
        inx
        cpx #$0008
        bne Pm_Row2Low
Pm_Choice:
        lda $0EE9               ; RacePauseState: the first row at first
        bne Pm_Pad1
Pm_ChoiceFirst:
        lda #$0001
        sta $0EE9
Pm_Pad1:
        lda $0311               ; rider 1's up/down decides unless neutral
        and #$00FF
        beq Pm_Up
Pm_Pad1Down:
        cmp #$0002
        bcs Pm_Down
Pm_Pad2:
        lda $0313
        and #$00FF
        beq Pm_Up
Pm_Pad2Down:
        cmp #$0002
        bcs Pm_Down
Pm_Neutral:
        bra Pm_Cursor
Pm_Up:
        lda #$0001
        sta $0EE9
        bra Pm_Cursor
Pm_Down:
        lda #$FFFF
        sta $0EE9
Pm_Cursor:
        lda $0EE9
        bmi Pm_CursorLow
Pm_CursorHigh:
        lda $1309               ; the second row's cursor erased
        clc
        adc #$000B
        sta $2116
        lda #$3859
        sta $2118
        lda $1309
        clc
        adc #$002B
        sta $2116
        lda #$3859
        sta $2118
        lda $1305               ; the first row's drawn
        clc
        adc #$0010
        sta $2116
        lda #$3846
        sta $2118
        lda $1305
        clc
        adc #$0030
        sta $2116
        lda #$3856
        sta $2118
        bra Pm_Start
Pm_CursorLow:
        lda $1305               ; the first row's cursor erased
        clc
        adc #$0010
        sta $2116
        lda #$3859
        sta $2118
        lda $1305
        clc
        adc #$0030
        sta $2116
        lda #$3859
        sta $2118
        lda $1309               ; the second row's drawn
        clc
        adc #$000B
        sta $2116
        lda #$3846
        sta $2118
        lda $1309
        clc
        adc #$002B
        sta $2116
        lda #$3856
        sta $2118
Pm_Start:
        lda $0335               ; neither Start held: armed
        ora $0337
        bne Pm_Pressed
Pm_Released:
        lda #$0001
        sta $0EEB
        jmp Pm_Paused
Pm_Pressed:
        lda $0EEB               ; the pausing press still held
        bne Pm_Confirm
Pm_StillHeld:
        jmp Pm_Paused
Pm_Confirm:
        lda #$FFFF
        sta $133D
        lda $0EE9
        bmi Pm_Quit
Pm_Resume:
        stz $0EE9
        lda $1305               ; the menu erased: 129 words
        sta $2116
        ldx #$0081
Pm_Erase:
        stz $2118
        dex
        bne Pm_Erase
Pm_ResumeSound:
        lda #$037F
        jsl $828000             ; Snd_QueueCommand
Pm_ResumeSend1:
        jsl $828035
Pm_ResumeSend2:
        jsl $828035
Pm_ResumeAudio:
        lda $135F
        sta $135B
        sep #$20
        .a8
        lda #$0F                ; full brightness
        sta $2100
        sta $7E2065
        sta $7E2069
        lda #$00
        sta $7E2067
        rep #$20
        .a16
        lda #$0000
        rts
Pm_Quit:
        ldx #$0000              ; the rider holding Start: rider 1 first
        lda $0335
        bne Pm_QuitMark
Pm_QuitRider2:
        ldx #$006A
Pm_QuitMark:
        lda $11BB               ; RaceClock: still counting down
        beq Pm_QuitRacing
Pm_QuitCountdown:
        lda #$EA62
        sta $770769,x           ; SaveP1RaceTime + X
        jmp $F940               ; Ppu_ResetAllRegisters
Pm_QuitRacing:
        lda #$EA61
        sta $770769,x
        lda #$0000
        sta $7707BB,x           ; SaveP1StuntScore + X
        jmp $F940
Pm_Paused:
        sep #$20
        .a8
        lda #$07                ; brightness 7 with the menu shown
        sta $2100
        sta $7E2065
        sta $7E2069
        lda #$00
        sta $7E2067
        rts
.end

.org $03E066
        .a8
        .i8
.routine Race_UpdateCpuRival m1x1|m0x0|m1x0 fastrom call
Race_UpdateCpuRival:
        rep #$30
        .a16
        .i16
        lda $0C67               ; RaceFrameFlags: rider 2 is the computer
        bne Rv_Slots
Rv_Off:
        rts
Rv_Slots:
        lda #$0001
        sta $0313               ; slot 0: no up or down
        stz $0323               ; Y, B, R, L and A released
        stz $032F
        stz $032B
        stz $0327
        stz $031B
        lda $0FBD               ; RiderGauge: bit 15 leaves the steering
        bpl Rv_Steer
Rv_Free:
        rts
Rv_Steer:
        and #$4000              ; bit 14: left, else right
        beq Rv_Right
Rv_Left:
        lda #$0000
        bra Rv_SteerStore
Rv_Right:
        lda #$0002
Rv_SteerStore:
        sta $0317
        lda $0C6D               ; RivalReverseTimer
        beq Rv_Reversal
Rv_Reverse:
        lda #$0002              ; against the hint
        sec
        sbc $0317
        sta $0317
        dec $0C6D
        stz $032F
        rts
Rv_Reversal:
        lda $0B8F               ; RiderTileFlagPair
        beq Rv_Zone
Rv_Surface:
        lda $0B6A               ; RiderSurfacePair S
        bmi Rv_SurfaceNeg
Rv_SurfacePos:
        cmp #$001A              ; 26 and above, steering left
        bmi Rv_Zone
Rv_SurfaceLeft:
        lda $0317
        bne Rv_Zone
Rv_SurfaceLeftPose:
        bra Rv_Pose
Rv_SurfaceNeg:
        cmp #$FFE6              ; -27 and below, steering right
        bpl Rv_Zone
Rv_SurfaceRight:
        lda $0317
        cmp #$0002
        bne Rv_Zone
Rv_Pose:
        lda $0BB7               ; RiderPosePair below 3
        cmp #$0003
        bpl Rv_Zone
Rv_ReverseStart:
        lda #$001E
        sta $0C6D
        stz $032F
        rts
Rv_Zone:
        lda $0FBD               ; bit 13: a jump zone
        and #$2000
        bne Rv_Hold
Rv_NoZone:
        jmp Rv_Tap
Rv_Hold:
        lda #$0001
        sta $032F               ; B held
        lda $0C69               ; RivalStuntHold
        beq Rv_Contact
Rv_Holding:
        jmp Rv_Press
Rv_Contact:
        lda $0547               ; RiderContactState below 4: on the ground
        cmp #$0004
        bmi Rv_Ground
Rv_Rising:
        lda $04BD               ; RiderVelY below 0: a take-off
        bmi Rv_Takeoff
Rv_NotRising:
        jmp Rv_Tap
Rv_Ground:
        lda $126B               ; level 1 with a score and not 3 behind: tap
        cmp #$0001
        bne Rv_GroundLand
Rv_GroundScore:
        lda $770825             ; SaveP2StuntScore
        beq Rv_GroundLand
Rv_GroundLead:
        lda $0FC3               ; d = rider 1's progress - rider 2's
        sec
        sbc $0FC5
        cmp #$0003
        bpl Rv_GroundLand
Rv_GroundTap:
        jmp Rv_Tap
Rv_GroundLand:
        jmp Rv_Landing
Rv_Takeoff:
        lda #$0000              ; the hold: -RiderVelY, halved
        sec
        sbc $04BD
        lsr a
        sta $0C69
        lda $126B               ; RivalLevel
        cmp #$0002
        bmi Rv_LevelLow
Rv_LevelTest2:
        beq Rv_Level2
Rv_LevelHigh:
        lda #$003C              ; 3 and above: always, mark 60
        sta $126D
        bra Rv_Perform
Rv_LevelLow:
        lda $770825             ; no score yet, or 3 behind: mark 30
        beq Rv_Mark30
Rv_LevelLowLead:
        lda $0FC3
        sec
        sbc $0FC5
        cmp #$0003
        bpl Rv_Mark30
Rv_LevelLowDown:
        stz $126D
        jmp Rv_Tap
Rv_Mark30:
        lda #$001E
        sta $126D
        bra Rv_Perform
Rv_Level2:
        lda $0FC3               ; d into DP $00, mark 15 + d
        sec
        sbc $0FC5
        sta $00
        clc
        adc #$000F
        bpl Rv_Level2Mark
Rv_Level2Down:
        stz $126D
        jmp Rv_Tap
Rv_Level2Mark:
        sta $126D
        lda $04C3               ; RaceLoopParams: one pass in eight turned down
        and #$0007
        cmp #$0007
        bne Rv_Perform
Rv_Level2Skip:
        jmp Rv_Tap
Rv_Perform:
        lda $0B6A               ; RiderSurfacePair zero: R or L alone
        bne Rv_ButtonSet
Rv_Single:
        lda $04B9               ; RiderVelX
        bmi Rv_SingleL
Rv_SingleR:
        lda #$0001
        sta $032B
        sta $0C6F               ; RivalStuntButtons
        rts
Rv_SingleL:
        lda #$0001
        sta $0327
        stz $0C6F
        rts
Rv_ButtonSet:
        lda $0413               ; RiderPosX & 7
        and #$0007
        sta $0C6F
Rv_Press:
        lda $0C6F               ; bit 0: R, else L
        and #$0001
        beq Rv_PressL
Rv_PressR:
        lda #$0001
        sta $032B
        bra Rv_PressA
Rv_PressL:
        lda #$0001
        sta $0327
Rv_PressA:
        lda $0C6F               ; bit 1: A
        and #$0002
        beq Rv_PressX
Rv_PressAHeld:
        lda #$0001
        sta $031B
Rv_PressX:
        lda $0C6F               ; bit 2: X
        and #$0004
        beq Rv_Done
Rv_PressXHeld:
        lda #$0001
        sta $031F
Rv_Done:
        rts
Rv_Tap:
        lda $0300               ; B every other frame
        sta $032F
Rv_Landing:
        stz $0C6F
        stz $0C69
        lda $04BD               ; still rising: nothing
        bmi Rv_Done
Rv_LandMark:
        lda $126D               ; RivalTakeoffMark 0: no landing press
        dec a
        bmi Rv_Done
Rv_LandAnim:
        lda $0DE5               ; RiderAnimPair 16-47
        cmp #$0010
        bmi Rv_Done
Rv_LandAnimHigh:
        cmp #$0030
        bpl Rv_Done
Rv_LandPress:
        lda $04B9
        bmi Rv_LandL
Rv_LandR:
        lda #$0001
        sta $032B
        rts
Rv_LandL:
        lda #$0001
        sta $0327
        rts
.end

.org $03E238
        .a8
        .i16
.routine Demo_UpdateCpuInput m1x0|m1x1 fastrom call
Demo_UpdateCpuInput:
        rep #$30
        .a16
        .i16
        lda $137D               ; DemoFrameCounter
        inc a
        cmp #$0834              ; 2100: the demo is over
        bne Dm_Count
Dm_Over:
        jmp Dm_End
Dm_Count:
        sta $137D
        cmp #$0825              ; the last fifteen calls: the pause's sound
        bmi Dm_Input
Dm_Sound:
        lda #$0380
        jsl $828000             ; Snd_QueueCommand
Dm_Send1:
        jsl $828035             ; Snd_SendQueuedCommand
Dm_Send2:
        jsl $828035
Dm_Audio:
        stz $135B
Dm_Input:
        ldy #$001E              ; any button of either rider ends the demo
        lda #$0000
Dm_InputLoop:
        ora $0319,y             ; slots 2-9 of both riders
        dey
        dey
        bpl Dm_InputLoop
Dm_InputTest:
        cmp #$0000
        bne Dm_Pressed
Dm_Steer1:
        lda $0315               ; so does left or right
        cmp #$0001
        bne Dm_Pressed
Dm_Steer2:
        lda $0317
        cmp #$0001
        beq Dm_Riders
Dm_Pressed:
        jmp Dm_End
Dm_Riders:
        stz $0331               ; Select and Start of both riders
        stz $0333
        stz $0335
        stz $0337

Dm_R1:
        lda #$0001
        sta $0311               ; slot 0: no up or down
        stz $0321               ; Y, B, R, L and A released
        stz $032D
        stz $0329
        stz $0325
        stz $0319
        lda $0FBB            ; RiderGauge: bit 15 leaves the steering
        bpl Dm_R1Steer
Dm_R1Free:
        jmp Dm_R2
Dm_R1Steer:
        and #$4000              ; bit 14: left, else right
        beq Dm_R1Right
Dm_R1Left:
        lda #$0000
        bra Dm_R1SteerStore
Dm_R1Right:
        lda #$0002
Dm_R1SteerStore:
        sta $0315
        lda $1375              ; DemoReverseTimer
        beq Dm_R1Reversal
Dm_R1Reverse:
        lda #$0002              ; against the hint
        sec
        sbc $0315
        sta $0315
        dec $1375
        stz $032D
        bra Dm_R1Zone
Dm_R1Reversal:
        lda $0B8D             ; RiderTileFlagPair
        beq Dm_R1Zone
Dm_R1Surface:
        lda $0B68             ; RiderSurfacePair S
        bmi Dm_R1SurfaceNeg
Dm_R1SurfacePos:
        cmp #$001A              ; 26 and above, steering left
        bmi Dm_R1Zone
Dm_R1SurfaceLeft:
        lda $0315
        bne Dm_R1Zone
Dm_R1SurfaceLeftPose:
        bra Dm_R1Pose
Dm_R1SurfaceNeg:
        cmp #$FFE6              ; -27 and below, steering right
        bpl Dm_R1Zone
Dm_R1SurfaceRight:
        lda $0315
        cmp #$0002
        bne Dm_R1Zone
Dm_R1Pose:
        lda $0BB5             ; RiderPosePair below 3
        cmp #$0003
        bpl Dm_R1Zone
Dm_R1ReverseStart:
        lda #$001E
        sta $1375
        stz $032D
        jmp Dm_R2
Dm_R1Zone:
        lda $0FBB            ; bit 13: a jump zone
        and #$2000
        bne Dm_R1Hold
Dm_R1NoZone:
        jmp Dm_R1Tap
Dm_R1Hold:
        lda #$0001
        sta $032D               ; B held
        lda $1379             ; DemoStuntHold
        beq Dm_R1Contact
Dm_R1Holding:
        jmp Dm_R1Press
Dm_R1Contact:
        lda $0545          ; RiderContactState below 4: on the ground
        cmp #$0004
        bmi Dm_R1Ground
Dm_R1Rising:
        lda $04BB               ; RiderVelY below 0: a take-off
        bmi Dm_R1Takeoff
Dm_R1NotRising:
        jmp Dm_R1Tap
Dm_R1Ground:
        jmp Dm_R1Landing
Dm_R1Takeoff:
        lda #$0000              ; the hold: -RiderVelY, halved
        sec
        sbc $04BB
        lsr a
        sta $1379
        lda #$003C
        sta $1371             ; DemoTakeoffMark
        lda $0B68             ; RiderSurfacePair zero: R or L alone
        bne Dm_R1ButtonSet
Dm_R1Single:
        lda $04B7               ; RiderVelX
        bmi Dm_R1SingleL
Dm_R1SingleR:
        lda #$0001
        sta $0329
        sta $136D          ; DemoStuntButtons
        jmp Dm_R2
Dm_R1SingleL:
        lda #$0001
        sta $0325
        stz $136D
        jmp Dm_R2
Dm_R1ButtonSet:
        lda $0411             ; RiderPosX & 7
        and #$0007
        sta $136D
Dm_R1Press:
        lda $136D          ; bit 0: R, else L
        and #$0001
        beq Dm_R1PressL
Dm_R1PressR:
        lda #$0001
        sta $0329
        bra Dm_R1PressA
Dm_R1PressL:
        lda #$0001
        sta $0325
Dm_R1PressA:
        lda $136D          ; bit 1: A
        and #$0002
        beq Dm_R1PressX
Dm_R1PressAHeld:
        lda #$0001
        sta $0319
Dm_R1PressX:
        lda $136D          ; bit 2: X
        and #$0004
        beq Dm_R1Done
Dm_R1PressXHeld:
        lda #$0001
        sta $031D
Dm_R1Done:
        jmp Dm_R2
Dm_R1Tap:
        lda $0300               ; B every other frame
        sta $032D
Dm_R1Landing:
        stz $136D
        stz $1379
        lda $04BB               ; still rising: nothing
        bmi Dm_R1Done
Dm_R1LandMark:
        lda $1371             ; no take-off yet: no landing press
        dec a
        bmi Dm_R1Done
Dm_R1LandAnim:
        lda $0DE3             ; RiderAnimPair 16-47
        cmp #$0010
        bmi Dm_R1Done
Dm_R1LandAnimHigh:
        cmp #$0030
        bpl Dm_R1Done
Dm_R1LandPress:
        lda $04B7
        bmi Dm_R1LandL
Dm_R1LandR:
        lda #$0001
        sta $0329
        jmp Dm_R2
Dm_R1LandL:
        lda #$0001
        sta $0325
        jmp Dm_R2

Dm_R2:
        lda #$0001
        sta $0313               ; slot 0: no up or down
        stz $0323               ; Y, B, R, L and A released
        stz $032F
        stz $032B
        stz $0327
        stz $031B
        lda $0FBD            ; RiderGauge: bit 15 leaves the steering
        bpl Dm_R2Steer
Dm_R2Free:
        rts
Dm_R2Steer:
        and #$4000              ; bit 14: left, else right
        beq Dm_R2Right
Dm_R2Left:
        lda #$0000
        bra Dm_R2SteerStore
Dm_R2Right:
        lda #$0002
Dm_R2SteerStore:
        sta $0317
        lda $1377              ; DemoReverseTimer
        beq Dm_R2Reversal
Dm_R2Reverse:
        lda #$0002              ; against the hint
        sec
        sbc $0317
        sta $0317
        dec $1377
        stz $032F
        bra Dm_R2Zone
Dm_R2Reversal:
        lda $0B8F             ; RiderTileFlagPair
        beq Dm_R2Zone
Dm_R2Surface:
        lda $0B6A             ; RiderSurfacePair S
        bmi Dm_R2SurfaceNeg
Dm_R2SurfacePos:
        cmp #$001A              ; 26 and above, steering left
        bmi Dm_R2Zone
Dm_R2SurfaceLeft:
        lda $0317
        bne Dm_R2Zone
Dm_R2SurfaceLeftPose:
        bra Dm_R2Pose
Dm_R2SurfaceNeg:
        cmp #$FFE6              ; -27 and below, steering right
        bpl Dm_R2Zone
Dm_R2SurfaceRight:
        lda $0317
        cmp #$0002
        bne Dm_R2Zone
Dm_R2Pose:
        lda $0BB7             ; RiderPosePair below 3
        cmp #$0003
        bpl Dm_R2Zone
Dm_R2ReverseStart:
        lda #$001E
        sta $1377
        stz $032F
        rts
Dm_R2Zone:
        lda $0FBD            ; bit 13: a jump zone
        and #$2000
        bne Dm_R2Hold
Dm_R2NoZone:
        jmp Dm_R2Tap
Dm_R2Hold:
        lda #$0001
        sta $032F               ; B held
        lda $137B             ; DemoStuntHold
        beq Dm_R2Contact
Dm_R2Holding:
        jmp Dm_R2Press
Dm_R2Contact:
        lda $0547          ; RiderContactState below 4: on the ground
        cmp #$0004
        bmi Dm_R2Ground
Dm_R2Rising:
        lda $04BD               ; RiderVelY below 0: a take-off
        bmi Dm_R2Takeoff
Dm_R2NotRising:
        jmp Dm_R2Tap
Dm_R2Ground:
        jmp Dm_R2Landing
Dm_R2Takeoff:
        lda #$0000              ; the hold: -RiderVelY, halved
        sec
        sbc $04BD
        lsr a
        sta $137B
        lda #$003C
        sta $1373             ; DemoTakeoffMark
        lda $0B6A             ; RiderSurfacePair zero: R or L alone
        bne Dm_R2ButtonSet
Dm_R2Single:
        lda $04B9               ; RiderVelX
        bmi Dm_R2SingleL
Dm_R2SingleR:
        lda #$0001
        sta $032B
        sta $136F          ; DemoStuntButtons
        rts
Dm_R2SingleL:
        lda #$0001
        sta $0327
        stz $136F
        rts
Dm_R2ButtonSet:
        lda $0413             ; RiderPosX & 7
        and #$0007
        sta $136F
Dm_R2Press:
        lda $136F          ; bit 0: R, else L
        and #$0001
        beq Dm_R2PressL
Dm_R2PressR:
        lda #$0001
        sta $032B
        bra Dm_R2PressA
Dm_R2PressL:
        lda #$0001
        sta $0327
Dm_R2PressA:
        lda $136F          ; bit 1: A
        and #$0002
        beq Dm_R2PressX
Dm_R2PressAHeld:
        lda #$0001
        sta $031B
Dm_R2PressX:
        lda $136F          ; bit 2: X
        and #$0004
        beq Dm_R2Done
Dm_R2PressXHeld:
        lda #$0001
        sta $031F
Dm_R2Done:
        rts
Dm_R2Tap:
        lda $0300               ; B every other frame
        sta $032F
Dm_R2Landing:
        stz $136F
        stz $137B
        lda $04BD               ; still rising: nothing
        bmi Dm_R2Done
Dm_R2LandMark:
        lda $1373             ; no take-off yet: no landing press
        dec a
        bmi Dm_R2Done
Dm_R2LandAnim:
        lda $0DE5             ; RiderAnimPair 16-47
        cmp #$0010
        bmi Dm_R2Done
Dm_R2LandAnimHigh:
        cmp #$0030
        bpl Dm_R2Done
Dm_R2LandPress:
        lda $04B9
        bmi Dm_R2LandL
Dm_R2LandR:
        lda #$0001
        sta $032B
        rts
Dm_R2LandL:
        lda #$0001
        sta $0327
        rts
Dm_End:
        lda #$0001              ; DemoInputState: the demo race ends
        sta $12A9
        rts
.end
