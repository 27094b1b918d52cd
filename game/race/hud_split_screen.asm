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
; Every glyph is a cell pair: $3800 | tile above and that + $10 below.
; HudGlyphTable entries (FINISH, the lap digits - through bank $00 - and the
; separator) are masked into $3800; work-RAM codes go into the low byte of
; A, which holds $3800 from the element's start, so a code of $F0 or more
; carries into the high byte of the glyphs after it, as the game does. Lap
; numbers of 20 or more select entries past the digits, also as the game
; does. Only the arrow erase writes runs of cells after one VMADD store;
; every other cell is addressed on its own.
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
HudS_Tick:
        inc $124D               ; HudFrameCount
        lda $124D
        and #$0007
        sta $124D
        bne HudS_LoopGate
HudS_Phase:
        lda $124B               ; HudArrowPhase
        inc a
        and #$0003
        sta $124B
HudS_LoopGate:
        lda $0302               ; RaceLoopState word 1: view 1's arrow every other pass
        bne HudS_V1Erase
HudS_LoopGateToV2Erase:
        jmp HudS_V2Erase
; View 1.
; Erase the cells of the arrow drawn last.
HudS_V1Erase:
        lda $0FCF               ; HintArrowDrawn
        stz $0FCF
        cmp #$0000
        bne HudS_V1EraseCode
HudS_V1EraseToV1Length:
        jmp HudS_V1Length
HudS_V1EraseCode:
        bmi HudS_V1EraseVertical; negative: up or down
HudS_V1EraseCodeNext:
        cmp #$0001
        bne HudS_V1EraseRight   ; other positive codes: right
HudS_V1EraseLeft:
        ldx #$18C5
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$18E5
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V1Length
HudS_V1EraseRight:
        ldx #$18DA
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$18FA
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        bra HudS_V1Length
HudS_V1EraseVertical:
        cmp #$FFFF
        bne HudS_V1EraseUp      ; other negative codes: up
HudS_V1EraseDown:
        ldx #$196F
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$198F
        stx $2116
        sta $2118
        sta $2118
        ldx #$19AF
        stx $2116
        sta $2118
        sta $2118
        bra HudS_V1Length
HudS_V1EraseUp:
        ldx #$184F              ; segment 1
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        lda $0D13               ; HudSplitShown: segments 2-3 stay while it is 1
        cmp #$0001
        beq HudS_V1Length
HudS_V1EraseUpNext:
        ldx #$186F
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$188F
        stx $2116
        sta $2118
        sta $2118
; The other rider's progress less the own, against 10 and 20.
HudS_V1Length:
        lda $0FC5               ; RiderGauge progress
        sec
        sbc $0FC3
        cmp #$000A
        bmi HudS_V1Length1
HudS_V1LengthNext:
        cmp #$0014
        bmi HudS_V1Length10
HudS_V1Length20:
        lda #$0003              ; 3 - HudArrowPhase
        sec
        sbc $124B
        sta $1249               ; HintArrowLength
        bra HudS_V1Gates
HudS_V1Length10:
        lda #$0002              ; 2 - HudArrowPhase
        sec
        sbc $124B
        bpl HudS_V1LengthStore
HudS_V1LengthPhase3:
        and #$0001              ; phase 3: (-1 AND 1) + 1 = 2
        inc a
        bra HudS_V1LengthStore
HudS_V1Length1:
        lda #$0001
HudS_V1LengthStore:
        sta $1249               ; HintArrowLength
HudS_V1Gates:
        lda $0FC7               ; RiderGauge: non-zero suppresses the arrow
        beq HudS_V1StateGate
HudS_V1GatesToV2Erase:
        jmp HudS_V2Erase
HudS_V1StateGate:
        lda $0FCB               ; HintArrowState: negative, no arrow
        bpl HudS_V1Form
HudS_V1StateGateToV2Erase:
        jmp HudS_V2Erase
; Bits 1-0: 0 right, 1 left, 2 up, 3 down.
HudS_V1Form:
        and #$0003
        cmp #$0001
        bne HudS_V1FormNotLeft
HudS_V1FormToV1Left:
        jmp HudS_V1Left
HudS_V1FormNotLeft:
        bcs HudS_V1Vertical
HudS_V1Right:
        lda #$0002
        sta $0FCF               ; HintArrowDrawn: the code, whatever the length
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V1RightSome
HudS_V1RightToV2Erase:
        jmp HudS_V2Erase
HudS_V1RightSome:
        beq HudS_V1RightSeg1
HudS_V1RightSomeNext:
        cmp #$0002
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
        lda #$3847              ; segment 1 at the edge
        ldx #$18DC
        stx $2116
        sta $2118
        lda #$3857
        ldx #$18FC
        stx $2116
        sta $2118
        jmp HudS_V2Erase
HudS_V1Vertical:
        lsr a                   ; form 2 or 3
        bcc HudS_V1Up
HudS_V1VerticalToV1Down:
        jmp HudS_V1Down
HudS_V1Up:
        lda #$FFFE
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V1UpSome
HudS_V1UpToV2Erase:
        jmp HudS_V2Erase
HudS_V1UpSome:
        beq HudS_V1UpSeg1
HudS_V1UpSomeNext:
        cmp #$0002
        beq HudS_V1UpSeg2
HudS_V1UpSeg3:
        lda $0D13               ; HudSplitShown: segments 3 and 2 left out
        bne HudS_V1UpSeg1
HudS_V1UpSeg3Next:
        lda #$3848
        ldx #$188F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudS_V1UpSeg2:
        lda $0D13
        bne HudS_V1UpSeg1
HudS_V1UpSeg2Next:
        lda #$3848
        ldx #$186F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudS_V1UpSeg1:
        lda #$3848
        ldx #$184F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
        bra HudS_V1LeftDone
HudS_V1Left:
        lda #$0001
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V1LeftSome
HudS_V1LeftToV2Erase:
        jmp HudS_V2Erase
HudS_V1LeftSome:
        beq HudS_V1LeftSeg1
HudS_V1LeftSomeNext:
        cmp #$0002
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
        lda #$3846              ; segment 1 at the edge
        ldx #$18C5
        stx $2116
        sta $2118
        lda #$3856
        ldx #$18E5
        stx $2116
        sta $2118
HudS_V1LeftDone:
        bra HudS_V2Erase
HudS_V1Down:
        lda #$FFFF
        sta $0FCF
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V1DownSome
HudS_V1DownToV2Erase:
        jmp HudS_V2Erase
HudS_V1DownSome:
        beq HudS_V1DownSeg1
HudS_V1DownSomeNext:
        cmp #$0002
        beq HudS_V1DownSeg2
HudS_V1DownSeg3:
        lda #$384A
        ldx #$19AF
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudS_V1DownSeg2:
        lda #$384A
        ldx #$198F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudS_V1DownSeg1:
        lda #$384A
        ldx #$196F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
; View 2, on every call.
; Erase the cells of the arrow drawn last.
HudS_V2Erase:
        lda $0FD1               ; HintArrowDrawn
        stz $0FD1
        cmp #$0000
        bne HudS_V2EraseCode
HudS_V2EraseToV2Length:
        jmp HudS_V2Length
HudS_V2EraseCode:
        bmi HudS_V2EraseVertical; negative: up or down
HudS_V2EraseCodeNext:
        cmp #$0001
        bne HudS_V2EraseRight   ; other positive codes: right
HudS_V2EraseLeft:
        ldx #$1A85
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$1AA5
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        jmp HudS_V2Length
HudS_V2EraseRight:
        ldx #$1A9A
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        sta $2118
        ldx #$1ABA
        stx $2116
        sta $2118
        sta $2118
        sta $2118
        bra HudS_V2Length
HudS_V2EraseVertical:
        cmp #$FFFF
        bne HudS_V2EraseUp      ; other negative codes: up
HudS_V2EraseDown:
        ldx #$1B2F
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$1B4F
        stx $2116
        sta $2118
        sta $2118
        ldx #$1B6F
        stx $2116
        sta $2118
        sta $2118
        bra HudS_V2Length
HudS_V2EraseUp:
        ldx #$19EF              ; segment 1
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        lda $0D15               ; HudSplitShown: segments 2-3 stay while it is 1
        cmp #$0001
        beq HudS_V2Length
HudS_V2EraseUpNext:
        ldx #$1A0F
        stx $2116
        lda #$3859              ; the arrow areas' blank
        sta $2118
        sta $2118
        ldx #$1A2F
        stx $2116
        sta $2118
        sta $2118
; The other rider's progress less the own, against 10 and 20.
HudS_V2Length:
        lda $0FC3               ; RiderGauge progress
        sec
        sbc $0FC5
        cmp #$000A
        bmi HudS_V2Length1
HudS_V2LengthNext:
        cmp #$0014
        bmi HudS_V2Length10
HudS_V2Length20:
        lda #$0003              ; 3 - HudArrowPhase
        sec
        sbc $124B
        sta $1249               ; HintArrowLength
        bra HudS_V2Gates
HudS_V2Length10:
        lda #$0002              ; 2 - HudArrowPhase
        sec
        sbc $124B
        bpl HudS_V2LengthStore
HudS_V2LengthPhase3:
        and #$0001              ; phase 3: (-1 AND 1) + 1 = 2
        inc a
        bra HudS_V2LengthStore
HudS_V2Length1:
        lda #$0001
HudS_V2LengthStore:
        sta $1249               ; HintArrowLength
HudS_V2Gates:
        lda $0FC9               ; RiderGauge: non-zero suppresses the arrow
        beq HudS_V2StateGate
HudS_V2GatesToChain:
        jmp HudS_Chain
HudS_V2StateGate:
        lda $0FCD               ; HintArrowState: negative, no arrow
        bpl HudS_V2Form
HudS_V2StateGateToChain:
        jmp HudS_Chain
; Bits 1-0: 0 right, 1 left, 2 up, 3 down.
HudS_V2Form:
        and #$0003
        cmp #$0001
        bne HudS_V2FormNotLeft
HudS_V2FormToV2Left:
        jmp HudS_V2Left
HudS_V2FormNotLeft:
        bcs HudS_V2Vertical
HudS_V2Right:
        lda #$0002
        sta $0FD1               ; HintArrowDrawn: the code, whatever the length
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V2RightSome
HudS_V2RightToChain:
        jmp HudS_Chain
HudS_V2RightSome:
        beq HudS_V2RightSeg1
HudS_V2RightSomeNext:
        cmp #$0002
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
        lda #$3847              ; segment 1 at the edge
        ldx #$1A9C
        stx $2116
        sta $2118
        lda #$3857
        ldx #$1ABC
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_V2Vertical:
        lsr a                   ; form 2 or 3
        bcc HudS_V2Up
HudS_V2VerticalToV2Down:
        jmp HudS_V2Down
HudS_V2Up:
        lda #$FFFE
        sta $0FD1
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V2UpSome
HudS_V2UpToChain:
        jmp HudS_Chain
HudS_V2UpSome:
        beq HudS_V2UpSeg1
HudS_V2UpSomeNext:
        cmp #$0002
        beq HudS_V2UpSeg2
HudS_V2UpSeg3:
        lda $0D15               ; HudSplitShown: segments 3 and 2 left out
        bne HudS_V2UpSeg1
HudS_V2UpSeg3Next:
        lda #$3848
        ldx #$1A2F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudS_V2UpSeg2:
        lda $0D15
        bne HudS_V2UpSeg1
HudS_V2UpSeg2Next:
        lda #$3848
        ldx #$1A0F
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
HudS_V2UpSeg1:
        lda #$3848
        ldx #$19EF
        stx $2116
        sta $2118
        lda #$3849
        inx
        stx $2116
        sta $2118
        jmp HudS_Chain
HudS_V2Left:
        lda #$0001
        sta $0FD1
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V2LeftSome
HudS_V2LeftToChain:
        jmp HudS_Chain
HudS_V2LeftSome:
        beq HudS_V2LeftSeg1
HudS_V2LeftSomeNext:
        cmp #$0002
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
        lda #$3846              ; segment 1 at the edge
        ldx #$1A85
        stx $2116
        sta $2118
        lda #$3856
        ldx #$1AA5
        stx $2116
        sta $2118
HudS_V2LeftDone:
        bra HudS_Chain
HudS_V2Down:
        lda #$FFFF
        sta $0FD1
        lda $1249               ; HintArrowLength
        cmp #$0001              ; length 0 draws nothing
        bpl HudS_V2DownSome
HudS_V2DownToChain:
        jmp HudS_Chain
HudS_V2DownSome:
        beq HudS_V2DownSeg1
HudS_V2DownSomeNext:
        cmp #$0002
        beq HudS_V2DownSeg2
HudS_V2DownSeg3:
        lda #$384A
        ldx #$1B6F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudS_V2DownSeg2:
        lda #$384A
        ldx #$1B4F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudS_V2DownSeg1:
        lda #$384A
        ldx #$1B2F
        stx $2116
        sta $2118
        lda #$384B
        inx
        stx $2116
        sta $2118
HudS_Chain:
        lda $0D11               ; LapDisplay word 1: the lap request
        bne HudS_Lap1
HudS_ChainToClock1:
        jmp HudS_Clock1
HudS_Lap1:
        lda $0EF1               ; LapCount, view 1
        beq HudS_Lap1Finish
HudS_Lap1OffTest:
        lda $053B               ; HudLapNumberOff: nothing for this view
        beq HudS_Lap1Number
HudS_Lap1OffTestToLap2:
        jmp HudS_Lap2
HudS_Lap1Number:
        lda $0D0F               ; LapDisplay word 0: the lap base
        sec
        sbc $0EF1
        jmp HudS_Lap1Digits
HudS_Lap1Finish:
        lda $808203             ; HudCharTiles entry 15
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
        lda $808206             ; HudCharTiles entry 18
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
        lda $80820B             ; HudCharTiles entry 23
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
        lda $808206             ; HudCharTiles entry 18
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
        lda $808210             ; HudCharTiles entry 28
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
        lda $808205             ; HudCharTiles entry 17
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
HudS_Lap1Digits:
        tay                     ; n
        tax
        cmp #$000A
        bmi HudS_Lap1Units      ; below 10: the units index is n
HudS_Lap1TensIndex:
        txa                     ; else n - 10
        sec
        sbc #$000A
        tax
HudS_Lap1Units:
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
        cmp #$000A
        bmi HudS_Lap1Done       ; the tens cells are left alone below 10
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
HudS_Lap2:
        lda $0EF3               ; LapCount, view 2
        beq HudS_Lap2Finish
HudS_Lap2OffTest:
        lda $053B               ; HudLapNumberOff
        beq HudS_Lap2Draw
HudS_Lap2OffTestToLapDone:
        jmp HudS_LapDone
HudS_Lap2Draw:
        jmp HudS_Lap2Number
HudS_Lap2Finish:
        lda $808203             ; HudCharTiles entry 15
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
        lda $808206             ; HudCharTiles entry 18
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
        lda $80820B             ; HudCharTiles entry 23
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
        lda $808206             ; HudCharTiles entry 18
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
        lda $808210             ; HudCharTiles entry 28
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
        lda $808205             ; HudCharTiles entry 17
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
        stz $0D11
        jmp HudS_Return
HudS_Lap2Number:
        lda $0D0F
        sec
        sbc $0EF3
HudS_Lap2Digits:
        tay                     ; n
        tax
        cmp #$000A
        bmi HudS_Lap2Units      ; below 10: the units index is n
HudS_Lap2TensIndex:
        txa                     ; else n - 10
        sec
        sbc #$000A
        tax
HudS_Lap2Units:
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
        cmp #$000A
        bmi HudS_Lap2Done       ; the tens cells are left alone below 10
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
HudS_LapDone:
        stz $0D11               ; cleared also when HudLapNumberOff kept both views
        jmp HudS_Return
HudS_Clock1:
        lda $0349               ; HudRequestWords word 2: view 1's clock
        bne HudS_Clock1Due
HudS_Clock1ToClock2:
        jmp HudS_Clock2
HudS_Clock1Due:
        bmi HudS_Clock1Blank
HudS_Clock1DueToClock1Draw:
        jmp HudS_Clock1Draw
HudS_Clock1Blank:
        lda #$3880              ; the blank tile
        ldx #$1838
        stx $2116
        sta $2118
        ldx #$1839
        stx $2116
        sta $2118
        ldx #$183A
        stx $2116
        sta $2118
        ldx #$183B
        stx $2116
        sta $2118
        ldx #$183C
        stx $2116
        sta $2118
        ldx #$183D
        stx $2116
        sta $2118
        ldx #$183E
        stx $2116
        sta $2118
        lda #$3880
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
        lda #$0000
        sta $0349
        jmp HudS_Return
HudS_Clock1Draw:
        lda #$3800
        sep #$20
        .a8
        lda $0E25               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$1838
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1858
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E29               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$183A
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$185A
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E2D               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$183B
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$185B
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E31               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$183D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$185D
        stx $2116
        sta $2118
        lda #$0000
        sta $0349
        jmp HudS_Return
HudS_Clock2:
        lda $034B               ; HudRequestWords word 3: view 2's clock
        bne HudS_Clock2Due
HudS_Clock2ToSplit1:
        jmp HudS_Split1
HudS_Clock2Due:
        bmi HudS_Clock2Blank
HudS_Clock2DueToClock2Draw:
        jmp HudS_Clock2Draw
HudS_Clock2Blank:
        lda #$3880              ; the blank tile
        ldx #$19F8
        stx $2116
        sta $2118
        ldx #$19F9
        stx $2116
        sta $2118
        ldx #$19FA
        stx $2116
        sta $2118
        ldx #$19FB
        stx $2116
        sta $2118
        ldx #$19FC
        stx $2116
        sta $2118
        ldx #$19FD
        stx $2116
        sta $2118
        ldx #$19FE
        stx $2116
        sta $2118
        lda #$3880
        ldx #$1A18
        stx $2116
        sta $2118
        ldx #$1A19
        stx $2116
        sta $2118
        ldx #$1A1A
        stx $2116
        sta $2118
        ldx #$1A1B
        stx $2116
        sta $2118
        ldx #$1A1C
        stx $2116
        sta $2118
        ldx #$1A1D
        stx $2116
        sta $2118
        ldx #$1A1E
        stx $2116
        sta $2118
        lda #$0000
        sta $034B
        jmp HudS_Return
HudS_Clock2Draw:
        lda #$3800
        sep #$20
        .a8
        lda $0E27               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$19F8
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A18
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E2B               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$19FA
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A1A
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E2F               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$19FB
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A1B
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $0E33               ; RaceClockDigits
        rep #$20
        .a16
        ldx #$19FD
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A1D
        stx $2116
        sta $2118
        lda #$0000
        sta $034B
        jmp HudS_Return
HudS_Split1:
        lda $0345               ; HudRequestWords word 0: view 1's split time
        bne HudS_Split1Due
HudS_Split1ToSplit2:
        jmp HudS_Split2
HudS_Split1Due:
        bmi HudS_Split1BlankTest
HudS_Split1DueToSplit1Draw:
        jmp HudS_Split1Draw
HudS_Split1Gap:
.filler 4 "the bytes before the negative request's RaceTimer test are not described"
        nop
        nop
        nop
        nop
HudS_Split1BlankTest:
        lda $0EF5               ; RaceTimer: the blank waits while it is non-zero
        beq HudS_Split1Blank
HudS_Split1BlankTestToSplit2:
        jmp HudS_Split2
HudS_Split1Blank:
        lda #$3880              ; the blank tile
        ldx #$186D
        stx $2116
        sta $2118
        ldx #$186E
        stx $2116
        sta $2118
        ldx #$186F
        stx $2116
        sta $2118
        ldx #$1870
        stx $2116
        sta $2118
        ldx #$1871
        stx $2116
        sta $2118
        ldx #$1872
        stx $2116
        sta $2118
        ldx #$1873
        stx $2116
        sta $2118
        lda #$3880
        ldx #$188D
        stx $2116
        sta $2118
        ldx #$188E
        stx $2116
        sta $2118
        ldx #$188F
        stx $2116
        sta $2118
        ldx #$1890
        stx $2116
        sta $2118
        ldx #$1891
        stx $2116
        sta $2118
        ldx #$1892
        stx $2116
        sta $2118
        ldx #$1893
        stx $2116
        sta $2118
        lda #$0000
        sta $0345
        sta $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split1Draw:
        lda $1195               ; HudLapDigits: the layout selector
        beq HudS_Split1B
HudS_Split1DrawToSplit1A:
        jmp HudS_Split1A
HudS_Split1B:
        lda #$3800
        sep #$20
        .a8
        lda $11B1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$186D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$188D
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$186F
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$188F
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A5               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1870
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1890
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A9               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1872
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1892
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AD               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1873
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1893
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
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
        lda #$0000
        sta $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split1A:
        lda #$3800
        sep #$20
        .a8
        lda $11B1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$186D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$188D
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A1               ; HudLapDigits
        rep #$20
        .a16
        ldx #$186E
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$188E
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A5               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1870
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1890
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A9               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1871
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1891
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AD               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1873
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1893
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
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
        lda #$0000
        sta $0345
        lda #$0001
        sta $0D13               ; HudSplitShown
        jmp HudS_Return
HudS_Split2:
        lda $0347               ; HudRequestWords word 1: view 2's split time
        bne HudS_Split2Due
HudS_Split2ToScore1:
        jmp HudS_Score1
HudS_Split2Due:
        bmi HudS_Split2BlankTest
HudS_Split2DueToSplit2Draw:
        jmp HudS_Split2Draw
HudS_Split2BlankTest:
        lda $0EF7               ; RaceTimer: the blank waits while it is non-zero
        beq HudS_Split2Blank
HudS_Split2BlankTestToScore1:
        jmp HudS_Score1
HudS_Split2Blank:
        lda #$3880              ; the blank tile
        ldx #$1A2D
        stx $2116
        sta $2118
        ldx #$1A2E
        stx $2116
        sta $2118
        ldx #$1A2F
        stx $2116
        sta $2118
        ldx #$1A30
        stx $2116
        sta $2118
        ldx #$1A31
        stx $2116
        sta $2118
        ldx #$1A32
        stx $2116
        sta $2118
        ldx #$1A33
        stx $2116
        sta $2118
        lda #$3880
        ldx #$1A4D
        stx $2116
        sta $2118
        ldx #$1A4E
        stx $2116
        sta $2118
        ldx #$1A4F
        stx $2116
        sta $2118
        ldx #$1A50
        stx $2116
        sta $2118
        ldx #$1A51
        stx $2116
        sta $2118
        ldx #$1A52
        stx $2116
        sta $2118
        ldx #$1A53
        stx $2116
        sta $2118
        lda #$0000
        sta $0347
        sta $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Split2Draw:
        lda $1197               ; HudLapDigits: the layout selector
        beq HudS_Split2B
HudS_Split2DrawToSplit2A:
        jmp HudS_Split2A
HudS_Split2B:
        lda #$3800
        sep #$20
        .a8
        lda $11B3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A2D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A4D
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A2F
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A4F
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A7               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A30
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A50
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AB               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A32
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A52
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AF               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A33
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A53
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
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
        lda #$0000
        sta $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Split2A:
        lda #$3800
        sep #$20
        .a8
        lda $11B3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A2D
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A4D
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A3               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A2E
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A4E
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11A7               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A30
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A50
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AB               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A31
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A51
        stx $2116
        sta $2118
        sep #$20
        .a8
        lda $11AF               ; HudLapDigits
        rep #$20
        .a16
        ldx #$1A33
        stx $2116
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx #$1A53
        stx $2116
        sta $2118
        lda $808218             ; HudCharTiles entry 36: the separator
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
        lda #$0000
        sta $0347
        lda #$0001
        sta $0D15               ; HudSplitShown
        jmp HudS_Return
HudS_Score1:
        lda $12BF               ; StuntScoreDigits: view 1's score request
        bne HudS_Score1Due
HudS_Score1ToScore2:
        jmp HudS_Score2
HudS_Score1Due:
        ldx #$1962              ; the digits packed from column 2
        stx $0527
        ldx #$1982
        stx $0529
        lda #$3800
        ldy $12F1               ; StuntTotals: bit 15 drops the hundreds
        bmi HudS_Score1Tens
HudS_Score1Hundreds:
        sep #$20
        .a8
        lda $12B3               ; StuntScoreDigits: hundreds
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
HudS_Score1Tens:
        ldy $12ED               ; StuntTotals: bit 15 drops the tens
        bmi HudS_Score1Units
HudS_Score1TensDraw:
        sep #$20
        .a8
        lda $12B7               ; StuntScoreDigits: tens
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
HudS_Score1Units:
        sep #$20
        .a8
        lda $12BB               ; StuntScoreDigits: units
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
        stz $12BF
        jmp HudS_Return
HudS_Score2:
        lda $12C1               ; StuntScoreDigits: view 2's score request
        bne HudS_Score2Due
HudS_Score2ToName1:
        jmp HudS_Name1
HudS_Score2Due:
        ldx #$1B22              ; the digits packed from column 2
        stx $0527
        ldx #$1B42
        stx $0529
        lda #$3800
        ldy $12F3               ; StuntTotals: bit 15 drops the hundreds
        bmi HudS_Score2Tens
HudS_Score2Hundreds:
        sep #$20
        .a8
        lda $12B5               ; StuntScoreDigits: hundreds
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
HudS_Score2Tens:
        ldy $12EF               ; StuntTotals: bit 15 drops the tens
        bmi HudS_Score2Units
HudS_Score2TensDraw:
        sep #$20
        .a8
        lda $12B9               ; StuntScoreDigits: tens
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
HudS_Score2Units:
        sep #$20
        .a8
        lda $12BD               ; StuntScoreDigits: units
        rep #$20
        .a16
        ldx $0527               ; HudScoreCursors: the upper cell
        stx $2116
        inx
        stx $0527
        sta $2118
        clc
        adc #$0010              ; a carry stays for the next
        ldx $0529               ; the lower cell
        stx $2116
        inx
        stx $0529
        sta $2118
        stz $12C1
        jmp HudS_Return
HudS_Name1:
        lda $0EDD               ; StuntNameText: view 1's ready word
        beq HudS_Name2
HudS_Name1Due:
        lda #$3800
        ldx #$0000
        ldy #$18A8
        sty $2116               ; the row's first cell
HudS_Name1Upper:
        sep #$20
        .a8
        lda $0E9D,x             ; StuntNameText, view 1
        rep #$20
        .a16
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
        bne HudS_Name1Lower
HudS_Name1Done:
        lda #$0000
        sta $0EDD
        bra HudS_Return
HudS_Name2:
        lda $0EDF               ; StuntNameText: view 2's ready word
        beq HudS_Return
HudS_Name2Due:
        lda #$3800
        ldx #$0000
        ldy #$1A68
        sty $2116               ; the row's first cell
.filler 3 "the bytes before the second name's upper row are not described"
        nop
        nop
        nop
HudS_Name2Upper:
        sep #$20
        .a8
        lda $0EBD,x             ; StuntNameText, view 2
        rep #$20
        .a16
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
        sep #$20
        .a8
        lda $0EBD,x
        rep #$20
        .a16
        clc
        adc #$0010              ; a carry stays for the next
        sty $2116
        sta $2118
        iny
        inx
        cpx #$0010
        bne HudS_Name2Lower
HudS_Name2Done:
        lda #$0000
        sta $0EDF
HudS_Return:
        rtl
.end
