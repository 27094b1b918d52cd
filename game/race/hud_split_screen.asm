; The two-player race HUD redraw, run in vertical blank: NmiHandler_Race
; calls Hud_UpdateSplitScreenNmi with a JSL when RaceScreenMode's low byte is
; non-zero (m = 1, x = 0, DB = D = 0). It returns with 16-bit registers.
;
; View 1 (rider 1) has its cells in rows 1-13 of the HUD tilemap at VRAM
; $1800, view 2 (rider 2) the same cells 14 rows lower, but for the up
; arrow, 13 rows lower. A call steps HudFrameCount (0-7) and, when that
; wraps, HudArrowPhase (0-3); then view 1's hint-arrow pass, only on
; race-loop passes where RaceLoopState word 1 ($0302) is non-zero, and view
; 2's pass on every call. A pass erases the cells of the arrow its view drew
; last (HintArrowDrawn $0FCF/$0FD1: 1 left, other positive right, $FFFF
; down, other negative up - the up arrow's segments 2-3 only while the view's
; HudSplitShown $0D13/$0D15 is not 1) with $3859, works out HintArrowLength
; from the other rider's progress less its own (signed tests against 10 and
; 20, shortened by the phase), and unless the view's suppress word
; ($0FC7/$0FC9) is non-zero or its HintArrowState is negative draws the form
; of HintArrowState bits 1-0 (right, left, up, down), farthest segment first
; (the up form's segments 2-3 left out while the split shows).
;
; Last it serves at most one pending element, in this order, clearing its
; request word: the lap counters of both views in one go (FINISH where the
; view's LapCount is 0, nothing where HudLapNumberOff is set - the request is
; cleared all the same), view 1's and view 2's clocks ($0349/$034B: positive
; draws, negative blanks), their split times ($0345/$0347: positive draws in
; the layout of $1195/$1197, negative blanks once the view's RaceTimer word
; is 0, else waits while later elements are served), their stunt scores
; ($12BF/$12C1: packed from column 2, a digit dropped by StuntTotals' bit 15,
; through HudScoreCursors $0527/$0529) and their stunt names ($0EDD/$0EDF).
;
; Every glyph is a cell pair: $3800 | tile above and that + $10 below, the
; tile from HudGlyphTable (FINISH, the lap digits - through bank $00 - and
; the separator) or a work-RAM byte. Lap numbers of 20 or more select
; entries past the digits, as the game does.
;
; Only the bank-$81 copy has rows; the routine ends at the RTL at $81:E8D8.

.family HudSplitScreen "two-player HUD redraw"

.org $81D86E
        .a8
        .i16
.routine Hud_UpdateSplitScreenNmi m1x0 one call
Hud_UpdateSplitScreenNmi:
        lda #$80
        sta $2115               ; VMAIN: step after the high byte
        rep #$30
        .a16
        .i16
        lda $124D               ; HudFrameCount
        inc a
        and #$0007
        sta $124D
        bne HudS_LoopGate
HudS_Phase:
        lda $124B               ; HudArrowPhase
        inc a
        and #$0003
        sta $124B
HudS_LoopGate:
        lda $0302               ; RaceLoopState word 1
        bne HudS_V1Erase
HudS_NoPass:
        jmp HudS_V2Erase
HudS_V1Erase:
        lda $0FCF               ; HintArrowDrawn, view 1
        stz $0FCF
        cmp #$0000
        bne HudS_V1EraseCode
HudS_V1EraseNone:
        jmp HudS_V1Length
HudS_V1EraseCode:
        bmi HudS_V1EraseVertical
HudS_V1EraseSide:
        cmp #$0001
        bne HudS_V1EraseRight
HudS_V1EraseLeft:
        ldx #$18C5
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        ldx #$18E5
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V1Length
HudS_V1EraseRight:
        ldx #$18DA
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        ldx #$18FA
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V1Length
HudS_V1EraseVertical:
        cmp #$FFFF
        bne HudS_V1EraseUp
HudS_V1EraseDown:
        ldx #$196F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$198F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$19AF
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        jmp HudS_V1Length
HudS_V1EraseUp:
        ldx #$184F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        lda $0D13               ; HudSplitShown, view 1
        cmp #$0001
        beq HudS_V1Length
HudS_V1EraseUpRows:
        ldx #$186F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$188F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
HudS_V1Length:
        lda $0FC5               ; the other rider's progress
        sec
        sbc $0FC3               ; less this view's rider's
        tax
        sec
        sbc #$000A
        bpl HudS_V1Length10
HudS_V1Length1:
        lda #$0001
        bra HudS_V1LengthStore
HudS_V1Length10:
        txa
        sec
        sbc #$0014
        bpl HudS_V1Length20
HudS_V1LengthMid:
        lda #$0002
        sec
        sbc $124B               ; HudArrowPhase
        bpl HudS_V1LengthStore
HudS_V1LengthWrap:
        and #$0001
        inc a
        bra HudS_V1LengthStore
HudS_V1Length20:
        lda #$0003
        sec
        sbc $124B
HudS_V1LengthStore:
        sta $1249               ; HintArrowLength
        lda $0FC7               ; RiderGauge: this view's suppress word
        beq HudS_V1StateGate
HudS_V1Gated:
        jmp HudS_V2Erase
HudS_V1StateGate:
        lda $0FCB               ; HintArrowState, view 1
        bpl HudS_V1Form
HudS_V1NoArrow:
        jmp HudS_V2Erase
HudS_V1Form:
        and #$0003
        bne HudS_V1FormLeftTest
HudS_V1FormRight:
        jmp HudS_V1Right
HudS_V1FormLeftTest:
        cmp #$0001
        bne HudS_V1FormUpTest
HudS_V1FormLeft:
        jmp HudS_V1Left
HudS_V1FormUpTest:
        cmp #$0002
        bne HudS_V1FormDown
HudS_V1FormUp:
        jmp HudS_V1Up
HudS_V1FormDown:
        jmp HudS_V1Down
HudS_V1Right:
        lda #$0002
        sta $0FCF               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V1RightSome
HudS_V1RightNone:
        jmp HudS_V2Erase
HudS_V1RightSome:
        beq HudS_V1RightSeg1
HudS_V1RightTwo:
        cmp #$0001
        beq HudS_V1RightSeg2
HudS_V1RightSeg3:
        lda #$3847
        ldx #$18DA
        stx $2116
        sta $2118
        lda #$3857
        ldx #$18FA
        stx $2116
        sta $2118
HudS_V1RightSeg2:
        lda #$3847
        ldx #$18DB
        stx $2116
        sta $2118
        lda #$3857
        ldx #$18FB
        stx $2116
        sta $2118
HudS_V1RightSeg1:
        lda #$3847
        ldx #$18DC
        stx $2116
        sta $2118
        lda #$3857
        ldx #$18FC
        stx $2116
        sta $2118
        jmp HudS_V2Erase
HudS_V1Left:
        lda #$0001
        sta $0FCF               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V1LeftSome
HudS_V1LeftNone:
        jmp HudS_V2Erase
HudS_V1LeftSome:
        beq HudS_V1LeftSeg1
HudS_V1LeftTwo:
        cmp #$0001
        beq HudS_V1LeftSeg2
HudS_V1LeftSeg3:
        lda #$3846
        ldx #$18C7
        stx $2116
        sta $2118
        lda #$3856
        ldx #$18E7
        stx $2116
        sta $2118
HudS_V1LeftSeg2:
        lda #$3846
        ldx #$18C6
        stx $2116
        sta $2118
        lda #$3856
        ldx #$18E6
        stx $2116
        sta $2118
HudS_V1LeftSeg1:
        lda #$3846
        ldx #$18C5
        stx $2116
        sta $2118
        lda #$3856
        ldx #$18E5
        stx $2116
        sta $2118
        jmp HudS_V2Erase
HudS_V1Up:
        lda #$FFFE
        sta $0FCF               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V1UpSome
HudS_V1UpNone:
        jmp HudS_V2Erase
HudS_V1UpSome:
        beq HudS_V1UpSeg1
HudS_V1UpSplit:
        ldx $0D13               ; HudSplitShown: the split's rows
        bne HudS_V1UpSeg1
HudS_V1UpTwo:
        cmp #$0001
        beq HudS_V1UpSeg2
HudS_V1UpSeg3:
        lda #$3848
        ldx #$188F
        stx $2116
        sta $2118
        lda #$3849
        ldx #$1890
        stx $2116
        sta $2118
HudS_V1UpSeg2:
        lda #$3848
        ldx #$186F
        stx $2116
        sta $2118
        lda #$3849
        ldx #$1870
        stx $2116
        sta $2118
HudS_V1UpSeg1:
        lda #$3848
        ldx #$184F
        stx $2116
        sta $2118
        lda #$3849
        ldx #$1850
        stx $2116
        sta $2118
        jmp HudS_V2Erase
HudS_V1Down:
        lda #$FFFF
        sta $0FCF               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V1DownSome
HudS_V1DownNone:
        jmp HudS_V2Erase
HudS_V1DownSome:
        beq HudS_V1DownSeg1
HudS_V1DownTwo:
        cmp #$0001
        beq HudS_V1DownSeg2
HudS_V1DownSeg3:
        lda #$384A
        ldx #$19AF
        stx $2116
        sta $2118
        lda #$384B
        ldx #$19B0
        stx $2116
        sta $2118
HudS_V1DownSeg2:
        lda #$384A
        ldx #$198F
        stx $2116
        sta $2118
        lda #$384B
        ldx #$1990
        stx $2116
        sta $2118
HudS_V1DownSeg1:
        lda #$384A
        ldx #$196F
        stx $2116
        sta $2118
        lda #$384B
        ldx #$1970
        stx $2116
        sta $2118
        jmp HudS_V2Erase
HudS_V2Erase:
        lda $0FD1               ; HintArrowDrawn, view 2
        stz $0FD1
        cmp #$0000
        bne HudS_V2EraseCode
HudS_V2EraseNone:
        jmp HudS_V2Length
HudS_V2EraseCode:
        bmi HudS_V2EraseVertical
HudS_V2EraseSide:
        cmp #$0001
        bne HudS_V2EraseRight
HudS_V2EraseLeft:
        ldx #$1A85
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        ldx #$1AA5
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V2Length
HudS_V2EraseRight:
        ldx #$1A9A
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        ldx #$1ABA
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V2Length
HudS_V2EraseVertical:
        cmp #$FFFF
        bne HudS_V2EraseUp
HudS_V2EraseDown:
        ldx #$1B2F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$1B4F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$1B6F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        jmp HudS_V2Length
HudS_V2EraseUp:
        ldx #$19EF
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        lda $0D15               ; HudSplitShown, view 2
        cmp #$0001
        beq HudS_V2Length
HudS_V2EraseUpRows:
        ldx #$1A0F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
        ldx #$1A2F
        stx $2116
        lda #$3859
        sta $2118
        sta $2118
HudS_V2Length:
        lda $0FC3               ; the other rider's progress
        sec
        sbc $0FC5               ; less this view's rider's
        tax
        sec
        sbc #$000A
        bpl HudS_V2Length10
HudS_V2Length1:
        lda #$0001
        bra HudS_V2LengthStore
HudS_V2Length10:
        txa
        sec
        sbc #$0014
        bpl HudS_V2Length20
HudS_V2LengthMid:
        lda #$0002
        sec
        sbc $124B               ; HudArrowPhase
        bpl HudS_V2LengthStore
HudS_V2LengthWrap:
        and #$0001
        inc a
        bra HudS_V2LengthStore
HudS_V2Length20:
        lda #$0003
        sec
        sbc $124B
HudS_V2LengthStore:
        sta $1249               ; HintArrowLength
        lda $0FC9               ; RiderGauge: this view's suppress word
        beq HudS_V2StateGate
HudS_V2Gated:
        jmp HudS_Chain
HudS_V2StateGate:
        lda $0FCD               ; HintArrowState, view 2
        bpl HudS_V2Form
HudS_V2NoArrow:
        jmp HudS_Chain
HudS_V2Form:
        and #$0003
        bne HudS_V2FormLeftTest
HudS_V2FormRight:
        jmp HudS_V2Right
HudS_V2FormLeftTest:
        cmp #$0001
        bne HudS_V2FormUpTest
HudS_V2FormLeft:
        jmp HudS_V2Left
HudS_V2FormUpTest:
        cmp #$0002
        bne HudS_V2FormDown
HudS_V2FormUp:
        jmp HudS_V2Up
HudS_V2FormDown:
        jmp HudS_V2Down
HudS_V2Right:
        lda #$0002
        sta $0FD1               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V2RightSome
HudS_V2RightNone:
        jmp HudS_Chain
HudS_V2RightSome:
        beq HudS_V2RightSeg1
HudS_V2RightTwo:
        cmp #$0001
        beq HudS_V2RightSeg2
HudS_V2RightSeg3:
        lda #$3847
        ldx #$1A9A
        stx $2116
        sta $2118
        lda #$3857
        ldx #$1ABA
        stx $2116
        sta $2118
HudS_V2RightSeg2:
        lda #$3847
        ldx #$1A9B
        stx $2116
        sta $2118
        lda #$3857
        ldx #$1ABB
        stx $2116
        sta $2118
HudS_V2RightSeg1:
        lda #$3847
        ldx #$1A9C
        stx $2116
        sta $2118
        lda #$3857
        ldx #$1ABC
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_V2Left:
        lda #$0001
        sta $0FD1               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V2LeftSome
HudS_V2LeftNone:
        jmp HudS_Chain
HudS_V2LeftSome:
        beq HudS_V2LeftSeg1
HudS_V2LeftTwo:
        cmp #$0001
        beq HudS_V2LeftSeg2
HudS_V2LeftSeg3:
        lda #$3846
        ldx #$1A87
        stx $2116
        sta $2118
        lda #$3856
        ldx #$1AA7
        stx $2116
        sta $2118
HudS_V2LeftSeg2:
        lda #$3846
        ldx #$1A86
        stx $2116
        sta $2118
        lda #$3856
        ldx #$1AA6
        stx $2116
        sta $2118
HudS_V2LeftSeg1:
        lda #$3846
        ldx #$1A85
        stx $2116
        sta $2118
        lda #$3856
        ldx #$1AA5
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_V2Up:
        lda #$FFFE
        sta $0FD1               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V2UpSome
HudS_V2UpNone:
        jmp HudS_Chain
HudS_V2UpSome:
        beq HudS_V2UpSeg1
HudS_V2UpSplit:
        ldx $0D15               ; HudSplitShown: the split's rows
        bne HudS_V2UpSeg1
HudS_V2UpTwo:
        cmp #$0001
        beq HudS_V2UpSeg2
HudS_V2UpSeg3:
        lda #$3848
        ldx #$1A2F
        stx $2116
        sta $2118
        lda #$3849
        ldx #$1A30
        stx $2116
        sta $2118
HudS_V2UpSeg2:
        lda #$3848
        ldx #$1A0F
        stx $2116
        sta $2118
        lda #$3849
        ldx #$1A10
        stx $2116
        sta $2118
HudS_V2UpSeg1:
        lda #$3848
        ldx #$19EF
        stx $2116
        sta $2118
        lda #$3849
        ldx #$19F0
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_V2Down:
        lda #$FFFF
        sta $0FD1               ; HintArrowDrawn
        lda $1249               ; HintArrowLength
        sec
        sbc #$0001
        bpl HudS_V2DownSome
HudS_V2DownNone:
        jmp HudS_Chain
HudS_V2DownSome:
        beq HudS_V2DownSeg1
HudS_V2DownTwo:
        cmp #$0001
        beq HudS_V2DownSeg2
HudS_V2DownSeg3:
        lda #$384A
        ldx #$1B6F
        stx $2116
        sta $2118
        lda #$384B
        ldx #$1B70
        stx $2116
        sta $2118
HudS_V2DownSeg2:
        lda #$384A
        ldx #$1B4F
        stx $2116
        sta $2118
        lda #$384B
        ldx #$1B50
        stx $2116
        sta $2118
HudS_V2DownSeg1:
        lda #$384A
        ldx #$1B2F
        stx $2116
        sta $2118
        lda #$384B
        ldx #$1B30
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_Chain:
        lda $0D11               ; LapDisplay word 1: the lap request
        bne HudS_Lap1
HudS_LapIdle:
        jmp HudS_Clock1
HudS_Lap1:
        lda $0EF1               ; LapCount, view 1
        beq HudS_Lap1Finish
HudS_Lap1OffTest:
        lda $053B               ; HudLapNumberOff
        beq HudS_Lap1Number
HudS_Lap1Off:
        jmp HudS_Lap2
HudS_Lap1Number:
        lda $0D0F               ; LapDisplay word 0: the lap base
        sec
        sbc $0EF1
        tay
        sec
        sbc #$000A
        bpl HudS_Lap1Units
HudS_Lap1Below10:
        tya
HudS_Lap1Units:
        tax
        lda $81F4,x             ; HudGlyphTable through bank $00
        and #$00FF
        ora #$3800
        ldx #$1822
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1842
        stx $2116
        sta $2118
        tya
        sec
        sbc #$000A
        bmi HudS_Lap1Done
HudS_Lap1Tens:
        lda $81F5               ; HudGlyphTable entry 1
        and #$00FF
        ora #$3800
        ldx #$1821
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1841
        stx $2116
        sta $2118
HudS_Lap1Done:
        jmp HudS_Lap2
HudS_Lap1Finish:
        lda $808203             ; HudGlyphTable entry 15
        and #$00FF
        ora #$3800
        ldx #$1821
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1841
        stx $2116
        sta $2118
HudS_Lap1Finish1:
        lda $808206             ; HudGlyphTable entry 18
        and #$00FF
        ora #$3800
        ldx #$1822
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1842
        stx $2116
        sta $2118
HudS_Lap1Finish2:
        lda $80820B             ; HudGlyphTable entry 23
        and #$00FF
        ora #$3800
        ldx #$1823
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1843
        stx $2116
        sta $2118
HudS_Lap1Finish3:
        lda $808206             ; HudGlyphTable entry 18
        and #$00FF
        ora #$3800
        ldx #$1824
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1844
        stx $2116
        sta $2118
HudS_Lap1Finish4:
        lda $808210             ; HudGlyphTable entry 28
        and #$00FF
        ora #$3800
        ldx #$1825
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1845
        stx $2116
        sta $2118
HudS_Lap1Finish5:
        lda $808205             ; HudGlyphTable entry 17
        and #$00FF
        ora #$3800
        ldx #$1826
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1846
        stx $2116
        sta $2118
        jmp HudS_Lap2
HudS_Lap2:
        lda $0EF3               ; LapCount, view 2
        beq HudS_Lap2Finish
HudS_Lap2OffTest:
        lda $053B               ; HudLapNumberOff
        beq HudS_Lap2Number
HudS_Lap2Off:
        jmp HudS_LapDone
HudS_Lap2Number:
        lda $0D0F               ; LapDisplay word 0: the lap base
        sec
        sbc $0EF3
        tay
        sec
        sbc #$000A
        bpl HudS_Lap2Units
HudS_Lap2Below10:
        tya
HudS_Lap2Units:
        tax
        lda $81F4,x             ; HudGlyphTable through bank $00
        and #$00FF
        ora #$3800
        ldx #$19E2
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A02
        stx $2116
        sta $2118
        tya
        sec
        sbc #$000A
        bmi HudS_Lap2Done
HudS_Lap2Tens:
        lda $81F5               ; HudGlyphTable entry 1
        and #$00FF
        ora #$3800
        ldx #$19E1
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A01
        stx $2116
        sta $2118
HudS_Lap2Done:
        jmp HudS_LapDone
HudS_Lap2Finish:
        lda $808203             ; HudGlyphTable entry 15
        and #$00FF
        ora #$3800
        ldx #$19E1
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A01
        stx $2116
        sta $2118
HudS_Lap2Finish1:
        lda $808206             ; HudGlyphTable entry 18
        and #$00FF
        ora #$3800
        ldx #$19E2
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A02
        stx $2116
        sta $2118
HudS_Lap2Finish2:
        lda $80820B             ; HudGlyphTable entry 23
        and #$00FF
        ora #$3800
        ldx #$19E3
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A03
        stx $2116
        sta $2118
HudS_Lap2Finish3:
        lda $808206             ; HudGlyphTable entry 18
        and #$00FF
        ora #$3800
        ldx #$19E4
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A04
        stx $2116
        sta $2118
HudS_Lap2Finish4:
        lda $808210             ; HudGlyphTable entry 28
        and #$00FF
        ora #$3800
        ldx #$19E5
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A05
        stx $2116
        sta $2118
HudS_Lap2Finish5:
        lda $808205             ; HudGlyphTable entry 17
        and #$00FF
        ora #$3800
        ldx #$19E6
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A06
        stx $2116
        sta $2118
        jmp HudS_LapDone
HudS_LapDone:
        stz $0D11
        jmp HudS_Return
HudS_Clock1:
        lda $0349               ; HudRequestWords word 2: view 1's clock
        bne HudS_Clock1Due
HudS_Clock1Idle:
        jmp HudS_Clock2
HudS_Clock1Due:
        bpl HudS_Clock1Draw
HudS_Clock1Blank:
        ldx #$1838
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        ldx #$1858
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        stz $0349
        jmp HudS_Return
HudS_Clock1Draw:
        lda $0E25               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$1838
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1858
        stx $2116
        sta $2118
        lda $0E29               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$183A
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$185A
        stx $2116
        sta $2118
        lda $0E2D               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$183B
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$185B
        stx $2116
        sta $2118
        lda $0E31               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$183D
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$185D
        stx $2116
        sta $2118
        stz $0349
        jmp HudS_Return
HudS_Clock2:
        lda $034B               ; HudRequestWords word 3: view 2's clock
        bne HudS_Clock2Due
HudS_Clock2Idle:
        jmp HudS_Split1
HudS_Clock2Due:
        bpl HudS_Clock2Draw
HudS_Clock2Blank:
        ldx #$19F8
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        ldx #$1A18
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        stz $034B
        jmp HudS_Return
HudS_Clock2Draw:
        lda $0E27               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$19F8
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A18
        stx $2116
        sta $2118
        lda $0E2B               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$19FA
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A1A
        stx $2116
        sta $2118
        lda $0E2F               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$19FB
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A1B
        stx $2116
        sta $2118
        lda $0E33               ; RaceClockDigits
        and #$00FF
        ora #$3800
        ldx #$19FD
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A1D
        stx $2116
        sta $2118
        stz $034B
        jmp HudS_Return
HudS_Split1:
        lda $0345               ; HudRequestWords word 0: view 1's split
        bne HudS_Split1Due
HudS_Split1Idle:
        jmp HudS_Split2
HudS_Split1Due:
        bpl HudS_Split1Draw
HudS_Split1BlankTest:
        lda $0EF5               ; RaceTimer, view 1
        beq HudS_Split1Blank
HudS_Split1Waits:
        jmp HudS_Split2
HudS_Split1Blank:
        ldx #$186D
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        ldx #$188D
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        stz $0345
        stz $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split1Draw:
        lda $1195               ; HudLapDigits: the layout selector
        beq HudS_Split1B
HudS_Split1ToA:
        jmp HudS_Split1A
HudS_Split1B:
        lda $11B1               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$186D
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188D
        stx $2116
        sta $2118
        lda $11A1               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$186F
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188F
        stx $2116
        sta $2118
        lda $11A5               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1870
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1890
        stx $2116
        sta $2118
        lda $11A9               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1872
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1892
        stx $2116
        sta $2118
        lda $11AD               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1873
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1893
        stx $2116
        sta $2118
        lda $808218             ; HudGlyphTable entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$186E
        stx $2116
        sta $2118
        ldx #$1871
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188E
        stx $2116
        sta $2118
        ldx #$1891
        stx $2116
        sta $2118
        stz $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split1A:
        lda $11B1               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$186D
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188D
        stx $2116
        sta $2118
        lda $11A1               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$186E
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188E
        stx $2116
        sta $2118
        lda $11A5               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1870
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1890
        stx $2116
        sta $2118
        lda $11A9               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1871
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1891
        stx $2116
        sta $2118
        lda $11AD               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1873
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1893
        stx $2116
        sta $2118
        lda $808218             ; HudGlyphTable entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$186F
        stx $2116
        sta $2118
        ldx #$1872
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$188F
        stx $2116
        sta $2118
        ldx #$1892
        stx $2116
        sta $2118
        stz $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split2:
        lda $0347               ; HudRequestWords word 1: view 2's split
        bne HudS_Split2Due
HudS_Split2Idle:
        jmp HudS_Score1
HudS_Split2Due:
        bpl HudS_Split2Draw
HudS_Split2BlankTest:
        lda $0EF7               ; RaceTimer, view 2
        beq HudS_Split2Blank
HudS_Split2Waits:
        jmp HudS_Score1
HudS_Split2Blank:
        ldx #$1A2D
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        ldx #$1A4D
        stx $2116
        lda #$3880
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        sta $2118
        stz $0347
        stz $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Split2Draw:
        lda $1197               ; HudLapDigits: the layout selector
        beq HudS_Split2B
HudS_Split2ToA:
        jmp HudS_Split2A
HudS_Split2B:
        lda $11B3               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A2D
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4D
        stx $2116
        sta $2118
        lda $11A3               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A2F
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4F
        stx $2116
        sta $2118
        lda $11A7               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A30
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A50
        stx $2116
        sta $2118
        lda $11AB               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A32
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A52
        stx $2116
        sta $2118
        lda $11AF               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A33
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A53
        stx $2116
        sta $2118
        lda $808218             ; HudGlyphTable entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$1A2E
        stx $2116
        sta $2118
        ldx #$1A31
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4E
        stx $2116
        sta $2118
        ldx #$1A51
        stx $2116
        sta $2118
        stz $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Split2A:
        lda $11B3               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A2D
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4D
        stx $2116
        sta $2118
        lda $11A3               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A2E
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4E
        stx $2116
        sta $2118
        lda $11A7               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A30
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A50
        stx $2116
        sta $2118
        lda $11AB               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A31
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A51
        stx $2116
        sta $2118
        lda $11AF               ; HudLapDigits
        and #$00FF
        ora #$3800
        ldx #$1A33
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A53
        stx $2116
        sta $2118
        lda $808218             ; HudGlyphTable entry 36: the separator
        and #$00FF
        ora #$3800
        ldx #$1A2F
        stx $2116
        sta $2118
        ldx #$1A32
        stx $2116
        sta $2118
        clc
        adc #$0010
        ldx #$1A4F
        stx $2116
        sta $2118
        ldx #$1A52
        stx $2116
        sta $2118
        stz $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Score1:
        lda $12BF               ; StuntScoreDigits: view 1's score request
        bne HudS_Score1Due
HudS_Score1Idle:
        jmp HudS_Score2
HudS_Score1Due:
        lda #$1962
        sta $0527
        lda #$1982
        sta $0529
        lda $12F1               ; StuntTotals: bit 15, no hundreds
        bmi HudS_Score1TensTest
HudS_Score1Hundreds:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12B3               ; StuntScoreDigits: hundreds
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
HudS_Score1TensTest:
        lda $12ED               ; StuntTotals: bit 15, no tens
        bmi HudS_Score1Units
HudS_Score1Tens:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12B7               ; StuntScoreDigits: tens
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
HudS_Score1Units:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12BB               ; StuntScoreDigits: units
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
        stz $12BF
        jmp HudS_Return
HudS_Score2:
        lda $12C1               ; StuntScoreDigits: view 2's score request
        bne HudS_Score2Due
HudS_Score2Idle:
        jmp HudS_Name1
HudS_Score2Due:
        lda #$1B22
        sta $0527
        lda #$1B42
        sta $0529
        lda $12F3               ; StuntTotals: bit 15, no hundreds
        bmi HudS_Score2TensTest
HudS_Score2Hundreds:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12B5               ; StuntScoreDigits: hundreds
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
HudS_Score2TensTest:
        lda $12EF               ; StuntTotals: bit 15, no tens
        bmi HudS_Score2Units
HudS_Score2Tens:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12B9               ; StuntScoreDigits: tens
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
HudS_Score2Units:
        ldx $0527               ; HudScoreCursors: upper
        stx $2116
        inx
        stx $0527
        lda $12BD               ; StuntScoreDigits: units
        and #$00FF
        ora #$3800
        sta $2118
        ldx $0529               ; HudScoreCursors: lower
        stx $2116
        inx
        stx $0529
        clc
        adc #$0010
        sta $2118
        stz $12C1
        jmp HudS_Return
HudS_Name1:
        lda $0EDD               ; StuntNameText: view 1's ready word
        bne HudS_Name1Due
HudS_Name1Idle:
        jmp HudS_Name2
HudS_Name1Due:
        ldx #$0000
        ldy #$18A8
HudS_Name1Upper:
        lda $0E9D,x             ; StuntNameText, view 1
        and #$00FF
        ora #$3800
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudS_Name1Upper
HudS_Name1LowerStart:
        ldx #$0000
        ldy #$18C8
HudS_Name1Lower:
        lda $0E9D,x
        and #$00FF
        ora #$3800
        clc
        adc #$0010
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudS_Name1Lower
HudS_Name1Done:
        stz $0EDD
        jmp HudS_Return
HudS_Name2:
        lda $0EDF               ; StuntNameText: view 2's ready word
        bne HudS_Name2Due
HudS_Name2Idle:
        jmp HudS_Return
HudS_Name2Due:
        ldx #$0000
        ldy #$1A68
HudS_Name2Upper:
        lda $0EBD,x             ; StuntNameText, view 2
        and #$00FF
        ora #$3800
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudS_Name2Upper
HudS_Name2LowerStart:
        ldx #$0000
        ldy #$1A88
HudS_Name2Lower:
        lda $0EBD,x
        and #$00FF
        ora #$3800
        clc
        adc #$0010
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudS_Name2Lower
HudS_Name2Done:
        stz $0EDF
        jmp HudS_Return
.org $81E8D8
HudS_Return:
        rtl
.end
