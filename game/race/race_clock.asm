; The race clock and the lap splits, run once a pass by the race loop.
;
; Race_UpdateClock (m = 0, x = 0; D = 0, DB $00; behind the long stub
; Race_UpdateClockLong, which Race_Main calls every pass): the lap splits
; first (m = 1, x = 0), then the clock. ClockMode 0 waits for the start
; countdown RaceClock to drop below 68 and then takes the direction word of
; RaceStartParams ($FFFF down, anything else nonzero up) and ticks in the
; same pass. Six passes make a tenth. The digit words RaceClockDigits
; ($0E0F minutes, $0E13 tens, $0E17 seconds, $0E1B tenths, $0E1F the
; sub-count) hold plain numbers; the glyph bytes $0E25-$0E33 (player 1 at
; the even, player 2 at the odd address of each pair) the HUD tiles from
; HudCharTiles, rewritten only for the digit that changed and those to its
; right; $0349 and $034B ask the NMI redraws to draw a player's clock.
;
; Counting up stops at 9:59.9 and finishes both riders; counting down, the
; tick after 0:00.0 is time up (ClockTimeUp), after which every pass finishes
; each rider that is on the ground and not rising fast. The warning cue
; (command $021A) sounds at each whole second from 9:50.0 counting up and
; from 0:05.0 to 0:00.0 counting down.
;
; Race_UpdateLapSplits (m = 1, x = 0): per rider, a crossing of a checkpoint
; (LapLineState 120) shows the lap time at the lap line, or the difference
; to the first arrival of the same lap and checkpoint at the others (the
; first arrival records the clock and gets no line); LapLineState 2 blanks
; the line again. The line's tiles go to the slots of HudLapDigits, the
; request to LapSplitDigits. It returns with x = 0, Y = 4, and m = 1 when
; rider 2's pass computed a split.
;
; All three clock routines and the splits run only in bank $81; every
; variable lies in low work RAM through DB $00, whose upper half shows the
; same ROM as bank $80.

.family RaceClock "race clock and lap splits"

.org $81C697
        .a16
        .i16
.routine Race_UpdateClockLong m0x0 one call
Race_UpdateClockLong:
        jsr $C69B               ; Race_UpdateClock
ClockLong_Return:
        rtl

.routine Race_UpdateClock m0x0 one call
Race_UpdateClock:
        sep #$20
        rep #$10
        jsr $C907               ; Race_UpdateLapSplits
Clock_AfterSplits:
        rep #$20
        jmp Clock_Mode
Clock_Mode:
        lda $0E23               ; ClockMode
        bne Clock_Running
Clock_Waiting:
        lda $11BB               ; RaceClock: the start countdown
        sec
        sbc #$0044
        and #$8000              ; below 68: the clock starts
        bne Clock_Start
Clock_NotStarted:
        jmp Clock_Return
Clock_Start:
        lda $0BF3               ; RaceStartParams: the direction word
        sta $0E23
        jmp Clock_Mode
Clock_Running:
        and #$8000
        bne Clock_Down
Clock_Up:
        jsr $C6D3               ; Race_TickClockUp
Clock_UpDone:
        jmp Clock_Return
Clock_Down:
        jsr $C7E1               ; Race_TickClockDown
Clock_Return:
        rts

.org $81C6D3
        .a16
        .i16
.routine Race_TickClockUp m0x0 one call
Race_TickClockUp:
        ldx #$0000
        lda $0E1F               ; the sub-count
        inc a
        sta $0E1F
        cmp #$0001
        beq Up_FirstPass
Up_NotFirst:
        jmp Up_Sixth
Up_FirstPass:
        lda $0EF7               ; rider 2 finished: no request
        beq Up_Request2
Up_Finished2:
        jmp Up_Return
Up_Request2:
        lda #$0001
        sta $034B
Up_Return:
        rts
Up_Sixth:
        lda $0E1F
        cmp #$0006
        beq Up_Tick
Up_NoTick:
        rts
Up_Tick:
        lda #$0000
        sta $0E1F
        lda $0EF5               ; rider 1 finished: no request
        beq Up_Request1
Up_Finished1:
        jmp Up_Tenths
Up_Request1:
        lda #$0001
        sta $0349
Up_Tenths:
        lda $0E1B
        inc a
        sta $0E1B
        cmp #$000A
        beq Up_Seconds
Up_Step1:
        jmp Up_D4
Up_Seconds:
        stz $0E1B
        lda $0E17
        inc a
        sta $0E17
        cmp #$000A
        beq Up_Tens
Up_Step2:
        jmp Up_Q
Up_Tens:
        stz $0E17
        lda $0E13
        inc a
        sta $0E13
        cmp #$0006
        beq Up_Minutes
Up_Step3:
        jmp Up_D2
Up_Minutes:
        stz $0E13
        lda $0E0F
        inc a
        sta $0E0F
        cmp #$000A
        beq Up_Stop
Up_Step4:
        jmp Up_D1
Up_Stop:
        lda #$0009              ; 9:59.9, and both riders are done
        sta $0E1B
        sta $0E17
        sta $0E0F
        lda #$0005
        sta $0E13
        lda #$0001
        sta $0EF5
        sta $0EF7
Up_D1:
        lda $0BEF               ; ClockTimeUp
        beq Up_D1Glyph
Up_Step5:
        rts
Up_D1Glyph:
        ldy $0E0F
        lda $81F4,y             ; HudCharTiles
        sep #$20
        sta $0E25
        sta $0E27
        rep #$20
Up_D2:
        lda $0BEF
        beq Up_D2Glyph
Up_Step6:
        rts
Up_D2Glyph:
        ldy $0E13
        lda $81F4,y
        sep #$20
        sta $0E29
        sta $0E2B
        rep #$20
Up_Q:
        lda $0E0F               ; the last ten seconds: the warning cue
        cmp #$0009
        bne Up_D3
Up_QTens:
        lda $0E13
        cmp #$0005
        bne Up_D3
Up_Cue:
        lda #$021A
        jsl $828000             ; Snd_QueueCommand
Up_D3:
        lda $0BEF
        beq Up_D3Glyph
Up_Step7:
        rts
Up_D3Glyph:
        ldy $0E17
        lda $81F4,y
        sep #$20
        sta $0E2D
        sta $0E2F
        rep #$20
Up_D4:
        lda $0BEF
        beq Up_D4Glyph
Up_Step8:
        rts
Up_D4Glyph:
        ldy $0E1B
        lda $81F4,y
        sep #$20
        sta $0E31
        sta $0E33
        rep #$20
Up_Done:
        rts

; The down step's display entries run with an 8-bit accumulator: each
; stores the tile byte as it loads it. The tests after a display step read
; ClockTimeUp whole through Y.
.org $81C7E1
        .a16
        .i16
.routine Race_TickClockDown m0x0 one call
Race_TickClockDown:
        sep #$20
        .a8
        lda $0BEF               ; ClockTimeUp, its low byte
        cmp #$00
        bne Down_TimeUp
Down_Count:
        ldy $0E1F
        iny
        sty $0E1F
        cpy #$0006
        beq Down_Tick
Down_NoTick:
        jmp Down_Exit
Down_Tick:
        stz $0E1F               ; the word was 6: its high byte is 0
        lda #$01
        sta $0349               ; both players, finished or not
        sta $034B
        ldy $0E1B               ; each digit less one; below 0 it wraps
        dey
        sty $0E1B
        bmi Down_TenthsWrap
Down_TenthsStep:
        jmp Down_E4
Down_TenthsWrap:
        ldy #$0009
        sty $0E1B
        ldy $0E17
        dey
        sty $0E17
        bmi Down_SecondsWrap
Down_SecondsStep:
        jmp Down_E3
Down_SecondsWrap:
        ldy #$0009
        sty $0E17
        ldy $0E13
        dey
        sty $0E13
        bmi Down_TensWrap
Down_TensStep:
        jmp Down_E2
Down_TensWrap:
        ldy #$0005
        sty $0E13
        ldy $0E0F
        dey
        sty $0E0F
        bpl Down_E1
Down_RanOut:
        ldy #$0000              ; the digits read 0:59.9, the glyphs 0:00.0
        sty $0E0F
Down_TimeUp:
        rep #$20
        .a16
        lda $0545               ; rider 1: contact state 0 or 1 ...
        cmp #$0002
        bpl Down_Rider2
Down_Rider1Speed:
        lda $04BB               ; ... and not rising faster than 256
        cmp #$FF00
        bmi Down_Rider2
Down_Rider1Done:
        lda #$0001
        sta $0EF5
Down_Rider2:
        lda $0547
        cmp #$0002
        bpl Down_TimeIsUp
Down_Rider2Speed:
        lda $04BD
        cmp #$FF00
        bmi Down_TimeIsUp
Down_Rider2Done:
        lda #$0001
        sta $0EF7
Down_TimeIsUp:
        lda #$0001
        sta $0BEF               ; on to the exit through E1's test
        .a8
.live_widths m "time up comes to E1's test with a 16-bit accumulator, the digit steps with an 8-bit one"
Down_E1:
        lda $0BEF
        beq Down_E1Glyph
Down_Step9:
        jmp Down_Exit
Down_E1Glyph:
        ldy $0E0F
        lda $81F4,y             ; HudCharTiles
        sta $0E25
        sta $0E27
        ldy $0BEF               ; the whole word
        bne Down_Exit
Down_Step10:
        bra Down_E2Glyph
Down_E2:
        lda $0BEF
        beq Down_E2Glyph
Down_Step11:
        jmp Down_Exit
Down_E2Glyph:
        ldy $0E13
        lda $81F4,y
        sta $0E29
        sta $0E2B
        ldy $0BEF               ; the whole word
        bne Down_Exit
Down_Step12:
        bra Down_E3Glyph
Down_E3:
        lda $0BEF
        beq Down_E3Glyph
Down_Step13:
        jmp Down_Exit
Down_E3Glyph:
        ldy $0E17
        lda $81F4,y
        sta $0E2D
        sta $0E2F
        ldy $0BEF               ; the whole word
        bne Down_Exit
Down_Step14:
        bra Down_E4Glyph
Down_E4:
        lda $0BEF
        beq Down_E4Glyph
Down_Step15:
        jmp Down_Exit
Down_E4Glyph:
        ldy $0E1B
        lda $81F4,y
        sta $0E31
        sta $0E33
        ldy $0BEF               ; the whole word
        bne Down_Exit
Down_Step16:
        bra Down_CueTest
Down_CueTest:
        lda $0E1B               ; 0:05.0 down to 0:00.0: the warning cue
        ora $0E13
        ora $0E0F
        bne Down_Exit
Down_CueSeconds:
        lda $0E17
        cmp #$06
        bcs Down_Exit
Down_Cue:
        rep #$20
        .a16
        lda #$021A
        jsl $828000             ; Snd_QueueCommand
Down_Exit:
        rep #$30
        rts

.org $81C907
        .a8
        .i16
.routine Race_UpdateLapSplits m1x0 one call
Race_UpdateLapSplits:
        rep #$30
        .a16
        lda #$0000
        sta $0260               ; RaceScratch: the rider offset r
        lda $1221               ; LapSplitsStarted
        bne Splits_Loop
Splits_FirstCall:
        lda #$0001
        sta $1221
        lda #$0000              ; rider 1 is passed over this time
        sta $0FF5
        jmp Splits_Next
Splits_Loop:
        rep #$30
        ldx $0260
        lda $0FF5,x             ; LapLineState
        cmp #$0078
        beq Splits_Crossing
Splits_NotCrossing:
        cmp #$0002
        beq Splits_Blank
Splits_Idle:
        jmp Splits_Next
Splits_Blank:
        ldx $0260
        lda #$FFFF              ; the line's time is up
        sta $0345,x
        jmp Splits_Next
Splits_Crossing:
        ldx $0260
        lda #$0000
        sta $1193               ; SplitSignFlag
        lda #$0001
        sta $0345,x             ; draw the line
        lda $1195,x             ; the checkpoint crossed
        bne Splits_Checkpoint
Splits_ToLapLine:
        jmp Splits_LapLine
Splits_Checkpoint:
        ldx $0260
        lda $0EF1,x             ; the row: the lap counter
        asl a
        asl a
        clc
        adc $1195,x
        tay
        sep #$20
        .a8
        lda $1143,y             ; LapSplitDisplay: bit 7 = nothing recorded
        bpl Splits_Compute
Splits_ToFirst:
        jmp Splits_First
Splits_Compute:
        rep #$20
        .a16
        tya
        asl a
        asl a
        tay                     ; the CheckpointTimes entry
        sep #$20
        .a8
        lda $1003,y
        sta $00
        lda $1004,y
        sta $01
        lda $1005,y
        sta $02
        lda $0E1B               ; tenths
        sec
        sbc $1006,y
        bpl Splits_Tenths
Splits_TenthsBorrow:
        clc
        adc #$0A
        inc $02
Splits_Tenths:
        sta $03
        tay
        lda $81F4,y             ; HudCharTiles
        sta $11AD,x
        lda $0E17               ; seconds
        sec
        sbc $02
        bpl Splits_Seconds
Splits_SecondsBorrow:
        clc
        adc #$0A
        inc $01
Splits_Seconds:
        sta $02
        tay
        lda $81F4,y
        sta $11A9,x
        lda $0E13               ; tens of seconds
        sec
        sbc $01
        bpl Splits_Tens
Splits_TensBorrow:
        clc
        adc #$06
        inc $00
Splits_Tens:
        sta $01
        tay
        lda $81F4,y
        sta $11A5,x
        lda $0E0F               ; minutes
        sec
        sbc $00
        bpl Splits_Minutes
Splits_MinutesNegative:
        eor #$FF
        inc $1193
Splits_Minutes:
        tay
        lda $81F4,y
        sta $11A1,x
        lda $1193
        beq Splits_Ahead
Splits_ToNegative:
        jmp Splits_Negative
Splits_Ahead:
        lda $80821F             ; sign: at or after the recorded time
        sta $11B1,x
        jmp Splits_Next
Splits_Negative:
        lda #$05
        sec
        sbc $01
        tay
        lda $81F4,y
        sta $11A5,x
        lda #$09
        sec
        sbc $02
        tay
        lda $81F4,y
        sta $11A9,x
        lda $03                 ; tenths 0 stay 0
        beq Splits_NegTenths
Splits_NegComplement:
        lda #$0A
        sec
        sbc $03
Splits_NegTenths:
        tay
        lda $81F4,y
        sta $11AD,x
        lda $808220             ; sign: before the recorded time
        sta $11B1,x
        rep #$20
        .a16
        ldx $0260
        lda $0EF1,x             ; the earlier clock replaces the record
        asl a
        asl a
        clc
        adc $1195,x
        asl a
        asl a
        tay
        sep #$20
        .a8
        lda $0E0F
        sta $1003,y
        lda $0E13
        sta $1004,y
        lda $0E17
        sta $1005,y
        lda $0E1B
        sta $1006,y
        jmp Splits_Next
Splits_First:
        lda #$00
        sta $1143,y
        ldx $0260
        lda $8081F4             ; the digit zero throughout
        sta $11A1,x
        lda $8081F4
        sta $11A5,x
        lda $8081F4
        sta $11A9,x
        lda $8081F4
        sta $11AD,x
        lda $80821F
        sta $11B1,x
        rep #$20
        .a16
        lda #$0000              ; the first to arrive gets no line
        sta $0345,x
        lda $0C67               ; RaceFrameFlags
        bne Splits_FirstRider2
Splits_FirstSeen:
        jmp Splits_Record
Splits_FirstRider2:
        cpx #$0002
        beq Splits_BlankRider2
Splits_FirstRider1:
        jmp Splits_Record
Splits_BlankRider2:
        lda #$0002
        sta $0FF7
        lda #$FFFF
        sta $0347
Splits_Record:
        ldx $0260
        lda $0EF1,x
        asl a
        asl a
        clc
        adc $1195,x
        asl a
        asl a
        tay
        sep #$20
        .a8
        lda $0E0F
        sta $1003,y
        lda $0E13
        sta $1004,y
        lda $0E17
        sta $1005,y
        lda $0E1B
        sta $1006,y
        rep #$20
        .a16
        jmp Splits_Next
Splits_LapLine:
        ldx $0260
        lda $0F01,x             ; LapLineSeen
        beq Splits_FirstLapTime
Splits_SeenBefore:
        jmp Splits_LapTime
Splits_FirstLapTime:
        lda #$0001
        sta $0F01,x
Splits_LapTime:
        ldx $0260
        lda $0E39,x             ; LapTimeMarks: minutes
        tax
        lda $8081F4,x
        ldx $0260
        sta $11B1,x
        lda $0E3D,x             ; tens of seconds
        tax
        lda $8081F4,x
        ldx $0260
        sta $11A1,x
        lda $0E41,x             ; seconds
        tax
        lda $8081F4,x
        ldx $0260
        sta $11A5,x
        lda $0E45,x             ; tenths
        tax
        lda $8081F4,x
        ldx $0260
        sta $11A9,x
        lda $0E35,x             ; hundredths
        tax
        lda $8081F4,x
        ldx $0260
        sta $11AD,x
Splits_Next:
        ldy $0260
        iny
        iny
        sty $0260
        cpy #$0004
        beq Splits_Done
Splits_Again:
        jmp Splits_Loop
Splits_Done:
        rts
.end
