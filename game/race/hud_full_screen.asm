; The one-player race HUD redraw, run in vertical blank: NmiHandler_Race
; calls Hud_UpdateFullScreenNmi with a JSL when RaceScreenMode's low byte is
; zero (m = 1, x = 0, DB = D = 0). It returns with 16-bit registers.
;
; A call steps HudFrameCount (0-7) and, when that wraps, HudArrowPhase
; (0-3); then, on race-loop passes where RaceLoopState word 1 ($0302) is
; non-zero, the hint-arrow pass: erase the cells of the arrow drawn last
; (HintArrowDrawn $0FCF: 1 left, other positive right, $FFFF down, other
; negative up - rows 5-6 of the up arrow only while HudSplitShown $0D13 is
; not 1) with $3859, work out HintArrowLength from the progress difference
; ($0FC5 - $0FC3, signed tests against 10 and 20, shortened by the phase),
; and unless rider 1's $0FC7 is non-zero or HintArrowState is negative draw
; the form of HintArrowState bits 1-0 (right, left, up, down), farthest
; segment first (the up form's rows 5-6 left out while the split shows).
; Last it serves at most one pending element, in this order: the lap counter
; (FINISH when LapCount is 0; left pending while HudLapNumberOff is set), the
; clock ($0349: positive draws, negative blanks), rider 1's and rider 2's
; split lines ($0345/$0347: positive draws in the layout of $1195/$1197,
; negative blanks once the rider's RaceTimer word is 0, else waits), the
; stunt score ($12BF; leading digits dropped by StuntTotals' bit 15) and the
; stunt name ($0EDD; HudScoreIdle $12D3 := 1 before its test), clearing the
; element's request word.
;
; Only the arrow erase writes runs of cells after one VMADD store; every
; other cell is addressed on its own.
;
; Glyph words: HudCharTiles entries (FINISH, the lap digits - through bank
; $00 - and the separator) give $3800 | tile; work-RAM codes go into the
; low byte of A, which holds $3800 from the element's start, and the lower
; cell takes A + $10, so a code of $F0 or more carries into the high byte of
; the glyphs after it, as the game does. Lap numbers of 20 or more select
; entries past the digits, also as the game does.
;
; The bank-$01 copy has its row at $01:E8D9; the game's calls reach the

.family HudFullScreen "one-player HUD redraw"

.org $81E8D9
        .a8
        .i16
.routine Hud_UpdateFullScreenNmi m1x0 fastrom call $01E8D9
Hud_UpdateFullScreenNmi:
        lda #$80
        sta $2115               ; VMAIN: step after the high byte
        rep #$30
        .a16
        .i16
HudF_Tick:
        inc $124D               ; HudFrameCount
        lda $124D
        and #$0007
        sta $124D
        bne HudF_LoopGate
HudF_Phase:
        lda $124B               ; HudArrowPhase
        inc a
        and #$0003
        sta $124B
HudF_LoopGate:
        lda $0302               ; RaceLoopState word 1: the arrow every other pass
        bne HudF_Erase
HudF_LoopGateToChain:
        jmp HudF_Chain
; Erase the cells of the arrow drawn last.
HudF_Erase:
        lda $0FCF               ; HintArrowDrawn
        stz $0FCF
        cmp #$0000
        bne HudF_EraseCode
HudF_EraseToLength:
        jmp HudF_Length
HudF_EraseCode:
        bmi HudF_EraseVertical  ; negative: up or down
HudF_EraseCodeNext:
        cmp #$0001
        bne HudF_EraseRight     ; other positive codes: right
HudF_EraseLeft:
        ldx #$19C5
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$19E5
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        jmp HudF_Length
HudF_EraseRight:
        ldx #$19DA
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$19FA
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        bra HudF_Length
HudF_EraseVertical:
        cmp #$FFFF
        bne HudF_EraseUp        ; other negative codes: up
HudF_EraseDown:
        ldx #$1B0F
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$1B2F
        stx $2116
        sta $2118
        sta $2118
        ldx #$1B4F
        stx $2116
        sta $2118
        sta $2118
        bra HudF_Length
HudF_EraseUp:
        ldx #$188F              ; segment 1
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        lda $0D13               ; HudSplitShown: segments 2-3 stay while it is 1
        cmp #$0001
        beq HudF_Length
HudF_EraseUpNext:
        ldx #$18AF
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$18CF
        stx $2116
        sta $2118
        sta $2118
; The other rider's progress less the own, against 10 and 20.
HudF_Length:
        lda $0FC5               ; RiderGauge progress
        sec
        sbc $0FC3
        cmp #$000A
        bmi HudF_Length1
HudF_LengthNext:
        cmp #$0014
        bmi HudF_Length10
HudF_Length20:
        lda #$0003              ; 3 - HudArrowPhase
        sec
        sbc $124B
        sta $1249               ; HintArrowLength
        bra HudF_Gates
HudF_Length10:
        lda #$0002              ; 2 - HudArrowPhase
        sec
        sbc $124B
        bpl HudF_LengthStore
HudF_LengthPhase3:
        and #$0001              ; phase 3: (-1 AND 1) + 1 = 2
        inc a
        bra HudF_LengthStore
HudF_Length1:
        lda #$0001
HudF_LengthStore:
        sta $1249               ; HintArrowLength
HudF_Gates:
        lda $0FC7               ; RiderGauge: non-zero suppresses the arrow
        beq HudF_StateGate
HudF_GatesToChain:
        jmp HudF_Chain
HudF_StateGate:
        lda $0FCB               ; HintArrowState: negative, no arrow
        bpl HudF_Form
HudF_StateGateToChain:
        jmp HudF_Chain
; Bits 1-0: 0 right, 1 left, 2 up, 3 down.
HudF_Form:
        and #$0003
        cmp #$0001
        bne HudF_FormNotLeft
HudF_FormToLeft:
        jmp HudF_Left
HudF_FormNotLeft:
        bcs HudF_Vertical
HudF_Right:
        lda #$0002
        sta $0FCF               ; HintArrowDrawn: the code, whatever the length
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudF_RightSome
HudF_RightToChain:
        jmp HudF_Chain
HudF_RightSome:
        beq HudF_RightSeg1
HudF_RightSomeNext:
        cmp #$0002
        beq HudF_RightSeg2
HudF_RightSeg3:
        lda #$3847
        ldx #$19DA
        stx $2116
        sta $2118
        lda #$3857
        ldx #$19FA
        stx $2116
        sta $2118
HudF_RightSeg2:
        lda #$3847
        ldx #$19DB
        stx $2116
        sta $2118
        lda #$3857
        ldx #$19FB
        stx $2116
        sta $2118
HudF_RightSeg1:
        lda #$3847              ; segment 1 at the edge
        ldx #$19DC
        stx $2116
        sta $2118
        lda #$3857
        ldx #$19FC
        stx $2116
        sta $2118
        jmp HudF_Chain
HudF_Vertical:
        lsr a                   ; form 2 or 3
        bcc HudF_Up
HudF_VerticalToDown:
        jmp HudF_Down
HudF_Up:
        lda #$FFFE
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudF_UpSome
HudF_UpToChain:
        jmp HudF_Chain
HudF_UpSome:
        beq HudF_UpSeg1
HudF_UpSomeNext:
        cmp #$0002
        beq HudF_UpSeg2
HudF_UpSeg3:
        lda $0D13               ; HudSplitShown: segments 3 and 2 left out
        bne HudF_UpSeg1
HudF_UpSeg3Next:
        lda #$3848
        ldx #$18CF
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudF_UpSeg2:
        lda $0D13
        bne HudF_UpSeg1
HudF_UpSeg2Next:
        lda #$3848
        ldx #$18AF
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudF_UpSeg1:
        lda #$3848
        ldx #$188F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
        bra HudF_LeftDone
HudF_Left:
        lda #$0001
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudF_LeftSome
HudF_LeftToChain:
        jmp HudF_Chain
HudF_LeftSome:
        beq HudF_LeftSeg1
HudF_LeftSomeNext:
        cmp #$0002
        beq HudF_LeftSeg2
HudF_LeftSeg3:
        lda #$3846
        ldx #$19C7
        stx $2116
        sta $2118
        lda #$3856
        ldx #$19E7
        stx $2116
        sta $2118
HudF_LeftSeg2:
        lda #$3846
        ldx #$19C6
        stx $2116
        sta $2118
        lda #$3856
        ldx #$19E6
        stx $2116
        sta $2118
HudF_LeftSeg1:
        lda #$3846              ; segment 1 at the edge
        ldx #$19C5
        stx $2116
        sta $2118
        lda #$3856
        ldx #$19E5
        stx $2116
        sta $2118
HudF_LeftDone:
        bra HudF_Chain
HudF_Down:
        lda #$FFFF
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudF_DownSome
HudF_DownToChain:
        jmp HudF_Chain
HudF_DownSome:
        beq HudF_DownSeg1
HudF_DownSomeNext:
        cmp #$0002
        beq HudF_DownSeg2
HudF_DownSeg3:
        lda #$384A
        ldx #$1B4F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudF_DownSeg2:
        lda #$384A
        ldx #$1B2F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudF_DownSeg1:
        lda #$384A
        ldx #$1B0F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudF_Chain:
        lda $0D11               ; LapDisplay word 1: the lap request
        bne HudF_LapDue
HudF_ChainToClock:
        jmp HudF_Clock
HudF_LapDue:
        lda $0EF1               ; LapCount, rider 1
        beq HudF_Finish
HudF_LapOffTest:
        lda $053B               ; HudLapNumberOff: the request waits
        beq HudF_LapDraw
HudF_LapOffTestToClock:
        jmp HudF_Clock
HudF_LapDraw:
        jmp HudF_LapNumber
HudF_Finish:
        lda $808203             ; HudCharTiles entry 15
        and #$00FF
        ora #$3800
        ldx #$1841
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1861
        stx $2116
        sta $2118
HudF_Finish1:
        lda $808206             ; HudCharTiles entry 18
        and #$00FF
        ora #$3800
        ldx #$1842
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1862
        stx $2116
        sta $2118
HudF_Finish2:
        lda $80820B             ; HudCharTiles entry 23
        and #$00FF
        ora #$3800
        ldx #$1843
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1863
        stx $2116
        sta $2118
HudF_Finish3:
        lda $808206             ; HudCharTiles entry 18
        and #$00FF
        ora #$3800
        ldx #$1844
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1864
        stx $2116
        sta $2118
HudF_Finish4:
        lda $808210             ; HudCharTiles entry 28
        and #$00FF
        ora #$3800
        ldx #$1845
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1865
        stx $2116
        sta $2118
HudF_Finish5:
        lda $808205             ; HudCharTiles entry 17
        and #$00FF
        ora #$3800
        ldx #$1846
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1866
        stx $2116
        sta $2118
        jmp HudF_LapDone
HudF_LapNumber:
        lda $0D0F               ; LapDisplay word 0: the lap base
        sec
        sbc $0EF1
        tay                     ; n
        tax
        cmp #$000A
        bmi HudF_LapUnits       ; below 10: the units index is n
HudF_LapTensIndex:
        txa                     ; else n - 10
        sec
        sbc #$000A
        tax
HudF_LapUnits:
        lda $81F4,x             ; HudCharTiles through bank $00
        and #$00FF
        ora #$3800
        ldx #$1842
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1862
        stx $2116
        sta $2118
        tya
        cmp #$000A
        bmi HudF_LapDone        ; the tens cell is left alone below 10
HudF_LapTens:
        lda $81F5               ; HudCharTiles entry 1
        and #$00FF
        ora #$3800
        ldx #$1841
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1861
        stx $2116
        sta $2118
HudF_LapDone:
        lda #$0000
        sta $0D11
        jmp HudF_Return
HudF_Clock:
        lda $0349               ; HudRequestWords word 2: the clock
        bne HudF_ClockDue
HudF_ClockToSplit1:
        jmp HudF_Split1
HudF_ClockDue:
        bmi HudF_ClockBlank
HudF_ClockDueToClockDraw:
        jmp HudF_ClockDraw
HudF_ClockBlank:
        lda #$3880              ; the blank tile
        ldx #$1858
        stx $2116
        sta $2118
        ldx #$1859
        stx $2116
        sta $2118
        ldx #$185A
        stx $2116
        sta $2118
        ldx #$185B
        stx $2116
        sta $2118
        ldx #$185C
        stx $2116
        sta $2118
        ldx #$185D
        stx $2116
        sta $2118
        ldx #$185E
        stx $2116
        sta $2118
        lda #$3880
        ldx #$1878
        stx $2116
        sta $2118
        ldx #$1879
        stx $2116
        sta $2118
        ldx #$187A
        stx $2116
        sta $2118
        ldx #$187B
        stx $2116
        sta $2118
        ldx #$187C
        stx $2116
        sta $2118
        ldx #$187D
        stx $2116
        sta $2118
        ldx #$187E
        stx $2116
        sta $2118
        lda #$0000
        sta $0349
        jmp HudF_Return
HudF_ClockDraw:
        lda #$3800
        sep #$20
        .a8
        lda $0E25               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$1858
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1878
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E29               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$185A
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$187A
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E2D               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$185B
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$187B
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E31               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$185D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$187D
        stx $2116
        sta $2118
        lda #$0000
        sta $0349
        jmp HudF_Return
HudF_Split1:
        lda $0345               ; HudRequestWords word 0: rider 1's split line
        bne HudF_Split1Due
HudF_Split1ToSplit2:
        jmp HudF_Split2
HudF_Split1Due:
        bmi HudF_Split1BlankTest
HudF_Split1DueToSplit1Draw:
        jmp HudF_Split1Draw
HudF_Split1BlankTest:
        lda $0EF5               ; RaceTimer: the blank waits while it is non-zero
        beq HudF_Split1Blank
HudF_Split1BlankTestToSplit2:
        jmp HudF_Split2
HudF_Split1Blank:
        lda #$3880              ; the blank tile
        ldx #$18AD
        stx $2116
        sta $2118
        ldx #$18AE
        stx $2116
        sta $2118
        ldx #$18AF
        stx $2116
        sta $2118
        ldx #$18B0
        stx $2116
        sta $2118
        ldx #$18B1
        stx $2116
        sta $2118
        ldx #$18B2
        stx $2116
        sta $2118
        ldx #$18B3
        stx $2116
        sta $2118
        lda #$3880
        ldx #$18CD
        stx $2116
        sta $2118
        ldx #$18CE
        stx $2116
        sta $2118
        ldx #$18CF
        stx $2116
        sta $2118
        ldx #$18D0
        stx $2116
        sta $2118
        ldx #$18D1
        stx $2116
        sta $2118
        ldx #$18D2
        stx $2116
        sta $2118
        ldx #$18D3
        stx $2116
        sta $2118
        lda #$0000
        sta $0345
        sta $0D13               ; HudSplitShown
        jmp HudF_Return
HudF_Split1Draw:
        lda $1195               ; HudLapDigits: the layout selector
        beq HudF_Split1B
HudF_Split1DrawToSplit1A:
        jmp HudF_Split1A
HudF_Split1B:
        lda #$3800
        sep #$20
        .a8
        lda $11B1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18AD
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18CD
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18AF
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18CF
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A5               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B0
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D0
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A9               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B2
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D2
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AD               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D3
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$18AE
        stx $2116
        sta $2118
        ldx #$18B1
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$18CE
        stx $2116
        sta $2118
        ldx #$18D1
        stx $2116
        sta $2118
        lda #$0000
        sta $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudF_Return
HudF_Split1A:
        lda #$3800
        sep #$20
        .a8
        lda $11B1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18AD
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18CD
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18AE
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18CE
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A5               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B0
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D0
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A9               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B1
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D1
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AD               ; HudLapDigits
        rep #$20
        .a16
        ldx #$18B3
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$18D3
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$18AF
        stx $2116
        sta $2118
        ldx #$18B2
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$18CF
        stx $2116
        sta $2118
        ldx #$18D2
        stx $2116
        sta $2118
        lda #$0000
        sta $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudF_Return
HudF_Split2:
        lda $0347               ; HudRequestWords word 1: rider 2's split line
        bne HudF_Split2Due
HudF_Split2ToScore:
        jmp HudF_Score
HudF_Split2Due:
        bmi HudF_Split2BlankTest
HudF_Split2DueToSplit2Draw:
        jmp HudF_Split2Draw
HudF_Split2BlankTest:
        lda $0EF7               ; RaceTimer: the blank waits while it is non-zero
        beq HudF_Split2Blank
HudF_Split2BlankTestToScore:
        jmp HudF_Score
HudF_Split2Blank:
        lda #$3880              ; the blank tile
        ldx #$1A8D
        stx $2116
        sta $2118
        ldx #$1A8E
        stx $2116
        sta $2118
        ldx #$1A8F
        stx $2116
        sta $2118
        ldx #$1A90
        stx $2116
        sta $2118
        ldx #$1A91
        stx $2116
        sta $2118
        ldx #$1A92
        stx $2116
        sta $2118
        ldx #$1A93
        stx $2116
        sta $2118
        lda #$3880
        ldx #$1AAD
        stx $2116
        sta $2118
        ldx #$1AAE
        stx $2116
        sta $2118
        ldx #$1AAF
        stx $2116
        sta $2118
        ldx #$1AB0
        stx $2116
        sta $2118
        ldx #$1AB1
        stx $2116
        sta $2118
        ldx #$1AB2
        stx $2116
        sta $2118
        ldx #$1AB3
        stx $2116
        sta $2118
        lda #$0000
        sta $0347
        sta $0D15               ; HudSplitShown
        jmp HudF_Return
HudF_Split2Draw:
        lda $1197               ; HudLapDigits: the layout selector
        beq HudF_Split2B
HudF_Split2DrawToSplit2A:
        jmp HudF_Split2A
HudF_Split2B:
        lda #$3800
        sep #$20
        .a8
        lda $11B3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A8D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AAD
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A8F
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AAF
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A7               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A90
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB0
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AB               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A92
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB2
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AF               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A93
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB3
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$1A8E
        stx $2116
        sta $2118
        ldx #$1A91
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1AAE
        stx $2116
        sta $2118
        ldx #$1AB1
        stx $2116
        sta $2118
        lda #$0000
        sta $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudF_Return
HudF_Split2A:
        lda #$3800
        sep #$20
        .a8
        lda $808220             ; HudCharTiles entry 44
        rep #$20
        .a16
        ldx #$1A8D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AAD
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A8E
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AAE
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A7               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A90
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB0
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AB               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A91
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB1
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AF               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A93
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1AB3
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$1A8F
        stx $2116
        sta $2118
        ldx #$1A92
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1AAF
        stx $2116
        sta $2118
        ldx #$1AB2
        stx $2116
        sta $2118
        lda #$0000
        sta $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudF_Return
HudF_Score:
        lda $12BF               ; StuntScoreDigits word 6: the score request
        beq HudF_Name
HudF_ScoreDue:
        lda #$3800
        ldx $12F1               ; StuntTotals: bit 15 drops the hundreds
        bmi HudF_ScoreTens
HudF_ScoreDueNext:
        sep #$20
        .a8
        lda $12B3               ; StuntScoreDigits: hundreds
        rep #$20
        .a16
        ldx #$1B17
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B37
        stx $2116
        sta $2118
HudF_ScoreTens:
        ldx $12ED               ; StuntTotals: bit 15 drops the tens
        bmi HudF_ScoreUnits
HudF_ScoreTensNext:
        sep #$20
        .a8
        lda $12B7               ; StuntScoreDigits: tens
        rep #$20
        .a16
        ldx #$1B18
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B38
        stx $2116
        sta $2118
HudF_ScoreUnits:
        sep #$20
        .a8
        lda $12BB               ; StuntScoreDigits: units
        rep #$20
        .a16
        ldx #$1B19
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1B39
        stx $2116
        sta $2118
        stz $12BF
        jmp HudF_Return
HudF_Name:
        lda #$0001
        sta $12D3               ; HudScoreIdle
        lda $0EDD               ; StuntNameText: rider 1's ready word
        beq HudF_Return
HudF_NameDue:
        lda #$3800
        ldx #$0000
        ldy #$1948
        sty $2116               ; the row's first cell
HudF_NameUpper:
        sep #$20
        .a8
        lda $0E9D,x             ; StuntNameText, rider 1
        rep #$20
        .a16
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudF_NameUpper
HudF_NameLowerStart:
        ldx #$0000
        ldy #$1968
HudF_NameLower:
        sep #$20
        .a8
        lda $0E9D,x
        rep #$20
        .a16
        clc
        adc #$0010              ; a carry stays for the next
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudF_NameLower
HudF_NameDone:
        lda #$0000
        sta $0EDD
        bra HudF_Return
HudF_Return:
        rtl
.end
