; The Cyks on the screen: Race_UpdateCykScreenPos (behind its long stub, once
; a race frame, m = x = 0; calls nothing) places each rider's sprite in the
; race OAM shadow against each view's camera.
;
; A placement: DY = RiderPosY - CameraY must leave bit 15 of DY - $FFD7
; clear and of DY - L set (L $00E1 in one view, $0070 in split screen); DX =
; RiderPosX - CameraX shifted left MapWrapShift times (S) must lie within
; ScreenXRangeLow and ScreenXRangeHigh by the same sign tests. Then DP $02 =
; DY, DP $06 = S, DP $00 = DX AND MapScrollLimit; the X byte is DP $00's low
; byte, the Y byte DP $02's plus the view's offset (0 or $70); the facing
; word's low byte flips the sprite, and a negative S (the left margin) sets
; the placement's marks. Otherwise the sprite is hidden at its hidden value
; with its hidden marks.
;
; Entries: 98 rider 1 in view 1, 99 rider 2 in view 1 (one view only while
; RaceFrameFlags is nonzero), 96 rider 2 in view 2, 97 rider 1 in view 2.
; RiderScreenState is set for rider 1 by his view-1 placement, for rider 2
; by his view-2 placement; RiderScreenBand (one view) from DP $02 as it
; stands: 1 above -32, 2 from 208, else 0. In split screen the view-2
; entries near the split line are shifted by 16 pixels a side with their
; shifted tiles; bit 3 of SaveRaceMode picks the tiles by $7E:2054. With
; RaceScreenMode's low byte zero and its high byte nonzero the one-view
; placement of rider 1 is followed by the split-screen placements of rider 2
; in view 1 and of both riders in view 2 (no split-line fix-up).

.family CykSprites "Cyk screen positions and sprites"

.org $82ACA1
        .a16
        .i16
.routine Race_UpdateCykScreenPosLong m0x0 one call
Race_UpdateCykScreenPosLong:
        jsr $ACA5               ; Race_UpdateCykScreenPos
CykScreenLong_Return:
        rtl

.routine Race_UpdateCykScreenPos m0x0 one call
Race_UpdateCykScreenPos:
        sep #$20
        stz $121B               ; RiderScreenState, low bytes
        stz $121D
        lda $150C               ; no flip for entries 98 and 99
        and #$BF
        sta $150C
        lda $1510
        and #$BF
        sta $1510
        lda $0DDB               ; RaceScreenMode, low byte
        beq Cyk_OneView
Cyk_SplitStart:
        jmp Cyk_Split
Cyk_OneView:
        lda $1599
        and #$EF                ; entry 98's X bit 8
        sta $1599
        rep #$30
Cyk_P1One:
        lda $0415               ; RiderPosY
        sec
        sbc $041D               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P1One_Hidden
Cyk_P1One_Low:
        cpy #$00E1
        bpl Cyk_P1One_Hidden
Cyk_P1One_Across:
        sty $02                 ; DY
        lda $0411               ; RiderPosX
        sec
        sbc $0419               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P1One_Scaled
Cyk_P1One_Shift:
        asl a
        dey
        bne Cyk_P1One_Shift
Cyk_P1One_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P1One_Hidden
Cyk_P1One_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P1One_Hidden
Cyk_P1One_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA1               ; RiderFacing, low byte
        beq Cyk_P1One_Margin
Cyk_P1One_Flip:
        lda #$40                ; horizontal flip
        tsb $150C
Cyk_P1One_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P1One_Position
Cyk_P1One_Marks:
        lda $7E20A2
        ora #$10              ; ViewOamHighByte, view 1
        sta $7E20A2
        lda #$30
        tsb $1599
        inc $121B               ; RiderScreenState: 1 (0 since the start)
Cyk_P1One_Position:
        lda $00
        sta $1509
        lda $02
        sta $150A
        rep #$20
        bra Cyk_BandOne1
Cyk_P1One_Hidden:
        sep #$20
        lda #$70
        sta $1509
        sta $150A
        inc $121B               ; RiderScreenState: 1 (0 since the start)
        lda $0DDB               ; RaceScreenMode, low byte
        bne Cyk_P1One_MarksDone
Cyk_P1One_OneViewMarks:
        lda #$30
        tsb $1599
Cyk_P1One_MarksDone:
Cyk_P1One_HiddenDone:
        rep #$20
Cyk_BandOne1:
        stz $0C83               ; RiderScreenBand: inside
        lda $02
        cmp #$FFE0
        bmi Cyk_BandOne1_Above
Cyk_BandOne1_Inside:
        cmp #$00D0
        bmi Cyk_BandOne1_Done
Cyk_BandOne1_Below:
        lda #$0002
        sta $0C83
        bra Cyk_BandOne1_Done
Cyk_BandOne1_Above:
        lda #$0001
        sta $0C83
Cyk_BandOne1_Done:
        lda $0DDB               ; the whole word
        beq Cyk_Rider2Test
Cyk_Mixed:
        jmp Cyk_P3
Cyk_Rider2Test:
        lda $0C67               ; RaceFrameFlags
        bne Cyk_Rider2
Cyk_Rider2Off:
        jmp Cyk_Step3
Cyk_Rider2:
        sep #$20
        lda $1599
        and #$BF                ; entry 99's X bit 8
        sta $1599
        rep #$20
Cyk_P2:
        lda $0417               ; RiderPosY
        sec
        sbc $041D               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P2_Hidden
Cyk_P2_Low:
        cpy #$00E1
        bpl Cyk_P2_Hidden
Cyk_P2_Across:
        sty $02                 ; DY
        lda $0413               ; RiderPosX
        sec
        sbc $0419               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P2_Scaled
Cyk_P2_Shift:
        asl a
        dey
        bne Cyk_P2_Shift
Cyk_P2_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P2_Hidden
Cyk_P2_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P2_Hidden
Cyk_P2_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA3               ; RiderFacing, low byte
        beq Cyk_P2_Margin
Cyk_P2_Flip:
        lda #$40                ; horizontal flip
        tsb $1510
Cyk_P2_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P2_Position
Cyk_P2_Marks:
        lda #$60
        tsb $1599
Cyk_P2_Position:
        lda $00
        sta $150D
        lda $02
        sta $150E
        rep #$20
        bra Cyk_BandOne2
Cyk_P2_Hidden:
        sep #$20
        lda #$70
        sta $150D
        sta $150E
        lda #$C0
        tsb $1599
Cyk_P2_HiddenDone:
        rep #$20
Cyk_BandOne2:
        stz $0C85               ; RiderScreenBand: inside
        lda $02
        cmp #$FFE0
        bmi Cyk_BandOne2_Above
Cyk_BandOne2_Inside:
        cmp #$00D0
        bmi Cyk_BandOne2_Done
Cyk_BandOne2_Below:
        lda #$0002
        sta $0C85
        bra Cyk_BandOne2_Done
Cyk_BandOne2_Above:
        lda #$0001
        sta $0C85
Cyk_BandOne2_Done:
        jmp Cyk_Step3
        .a8
Cyk_Split:
        lda #$A5
        sta $7E20A2             ; ViewOamHighByte, view 1
        rep #$30
Cyk_P1Split:
        lda $0415               ; RiderPosY
        sec
        sbc $041D               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P1Split_Hidden
Cyk_P1Split_Low:
        cpy #$0070
        bpl Cyk_P1Split_Hidden
Cyk_P1Split_Across:
        sty $02                 ; DY
        lda $0411               ; RiderPosX
        sec
        sbc $0419               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P1Split_Scaled
Cyk_P1Split_Shift:
        asl a
        dey
        bne Cyk_P1Split_Shift
Cyk_P1Split_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P1Split_Hidden
Cyk_P1Split_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P1Split_Hidden
Cyk_P1Split_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA1               ; RiderFacing, low byte
        beq Cyk_P1Split_Margin
Cyk_P1Split_Flip:
        lda #$40                ; horizontal flip
        tsb $150C
Cyk_P1Split_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P1Split_Position
Cyk_P1Split_Marks:
        lda $7E20A2
        ora #$10              ; ViewOamHighByte, view 1
        sta $7E20A2
        lda #$30
        tsb $1599
        inc $121B               ; RiderScreenState: 1 (0 since the start)
Cyk_P1Split_Position:
        lda $00
        sta $1509
        lda $02
        sta $150A
        rep #$20
        bra Cyk_P3
Cyk_P1Split_Hidden:
        sep #$20
        lda #$70
        sta $1509
        sta $150A
        inc $121B               ; RiderScreenState: 1 (0 since the start)
        lda $0DDB               ; RaceScreenMode, low byte
        bne Cyk_P1Split_MarksDone
Cyk_P1Split_OneViewMarks:
        lda #$30
        tsb $1599
Cyk_P1Split_MarksDone:
Cyk_P1Split_HiddenDone:
        rep #$20
Cyk_P3:
        lda $0417               ; RiderPosY
        sec
        sbc $041D               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P3_Hidden
Cyk_P3_Low:
        cpy #$0070
        bpl Cyk_P3_Hidden
Cyk_P3_Across:
        sty $02                 ; DY
        lda $0413               ; RiderPosX
        sec
        sbc $0419               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P3_Scaled
Cyk_P3_Shift:
        asl a
        dey
        bne Cyk_P3_Shift
Cyk_P3_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P3_Hidden
Cyk_P3_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P3_Hidden
Cyk_P3_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA3               ; RiderFacing, low byte
        beq Cyk_P3_Margin
Cyk_P3_Flip:
        lda #$40                ; horizontal flip
        tsb $1510
Cyk_P3_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P3_Position
Cyk_P3_Marks:
        lda $7E20A2
        ora #$40
        sta $7E20A2
Cyk_P3_Position:
        lda $00
        sta $150D
        lda $02
        sta $150E
        rep #$20
        bra Cyk_AfterP3
Cyk_P3_Hidden:
        sep #$20
        lda #$70
        sta $150D
        sta $150E
        lda $0DDB               ; RaceScreenMode, low byte
        bne Cyk_P3_MarksDone
Cyk_P3_OneViewMarks:
        lda #$C0
        tsb $1599
Cyk_P3_MarksDone:
Cyk_P3_HiddenDone:
        rep #$20
Cyk_AfterP3:
        sep #$20
        lda $0DDB               ; low byte: split screen
        rep #$20
        bne Cyk_View2
Cyk_BandMixed:
        stz $0C85               ; RiderScreenBand: inside
        lda $02
        cmp #$FFE0
        bmi Cyk_BandMixed_Above
Cyk_BandMixed_Inside:
        cmp #$00D0
        bmi Cyk_BandMixed_Done
Cyk_BandMixed_Below:
        lda #$0002
        sta $0C85
        bra Cyk_BandMixed_Done
Cyk_BandMixed_Above:
        lda #$0001
        sta $0C85
Cyk_BandMixed_Done:
        lda $0DDB               ; the whole word
        bne Cyk_View2
Cyk_MixedOff:
        jmp Cyk_Step3
Cyk_View2:
        sep #$20
        lda $1508               ; no flip for entries 97 and 96
        and #$BF
        sta $1508
        lda $1504
        and #$BF
        sta $1504
        lda #$5A
        sta $7E20A3             ; ViewOamHighByte, view 2
        rep #$20
Cyk_P4:
        lda $0417               ; RiderPosY
        sec
        sbc $041F               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P4_Hidden
Cyk_P4_Low:
        cpy #$0070
        bpl Cyk_P4_Hidden
Cyk_P4_Across:
        sty $02                 ; DY
        lda $0413               ; RiderPosX
        sec
        sbc $041B               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P4_Scaled
Cyk_P4_Shift:
        asl a
        dey
        bne Cyk_P4_Shift
Cyk_P4_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P4_Hidden
Cyk_P4_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P4_Hidden
Cyk_P4_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA3               ; RiderFacing, low byte
        beq Cyk_P4_Margin
Cyk_P4_Flip:
        lda #$40                ; horizontal flip
        tsb $1504
Cyk_P4_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P4_Position
Cyk_P4_Marks:
        lda $7E20A3
        ora #$01
        sta $7E20A3
        lda #$03
        tsb $1599
        inc $121D               ; RiderScreenState: 1 (0 since the start)
Cyk_P4_Position:
        lda $00
        sta $1501
        lda $02
        clc
        adc #$70
        sta $1502
        rep #$20
        bra Cyk_Band2Clear1
Cyk_P4_Hidden:
        sep #$20
        lda #$30
        sta $1501
        sta $1502
        inc $121D               ; RiderScreenState: 1 (0 since the start)
Cyk_P4_HiddenDone:
        rep #$20
Cyk_Band2Clear1:
        sep #$20
        stz $0C83               ; RiderScreenBand, low byte
        rep #$20
Cyk_P5:
        lda $0415               ; RiderPosY
        sec
        sbc $041F               ; CameraY: DY
        tay
        cmp #$FFD7              ; -41
        bmi Cyk_P5_Hidden
Cyk_P5_Low:
        cpy #$0070
        bpl Cyk_P5_Hidden
Cyk_P5_Across:
        sty $02                 ; DY
        lda $0411               ; RiderPosX
        sec
        sbc $041B               ; CameraX: DX
        tax
        ldy $03ED               ; MapWrapShift
        beq Cyk_P5_Scaled
Cyk_P5_Shift:
        asl a
        dey
        bne Cyk_P5_Shift
Cyk_P5_Scaled:
        tay                     ; S
        cmp $0421               ; ScreenXRangeLow
        bmi Cyk_P5_Hidden
Cyk_P5_High:
        cpy $0423               ; ScreenXRangeHigh
        bpl Cyk_P5_Hidden
Cyk_P5_Placed:
        sty $06
        txa
        and $0D49               ; MapScrollLimit
        sta $00
        sep #$20
        lda $0BA1               ; RiderFacing, low byte
        beq Cyk_P5_Margin
Cyk_P5_Flip:
        lda #$40                ; horizontal flip
        tsb $1508
Cyk_P5_Margin:
        cpy #$8000              ; S negative: the left margin
        bcc Cyk_P5_Position
Cyk_P5_Marks:
        lda $7E20A3
        ora #$04
        sta $7E20A3
        lda #$0C
        tsb $1599
Cyk_P5_Position:
        lda $00
        sta $1505
        lda $02
        clc
        adc #$70
        sta $1506
        rep #$20
        bra Cyk_Band2Clear2
Cyk_P5_Hidden:
        sep #$20
        lda #$30
        sta $1505
        sta $1506
Cyk_P5_HiddenDone:
        rep #$20
Cyk_Band2Clear2:
        sep #$20
        stz $0C85
        rep #$20
Cyk_Step3:
        sep #$20
        lda $0DDB               ; low byte
        bne Cyk_FixUp
Cyk_OneViewAttr:
        lda $0C67               ; RaceFrameFlags, low byte
        beq Cyk_Attr88
Cyk_OneViewTiles:
        jmp Cyk_Tiles
Cyk_Attr88:
        lda #$88
        sta $1510
        sta $1504
        jmp Cyk_Tiles
Cyk_FixUp:
        lda #$00
        sta $1507
        lda #$88
        sta $1503
Cyk_Fix97:
        lda $1505
        beq Cyk_Fix97_Line
Cyk_Fix97_Right:
        cmp #$F1
        bcc Cyk_Fix97_Done
Cyk_Fix97_Edge:
        lda $7E20A3
        and #$04
        bne Cyk_Fix97_Line
Cyk_Fix97_Reset:
        lda #$30
        sta $1505
        sta $1506
        bra Cyk_Fix97_Done
Cyk_Fix97_Line:
        lda $1506
        cmp #$71
        bcs Cyk_Fix97_Done
Cyk_Fix97_Facing:
        rep #$20
        lda $0BA1               ; the whole facing word
        sep #$20
        beq Cyk_Fix97_ShiftRight
Cyk_Fix97_ShiftLeft:
        lda $1505
        sec
        sbc #$10
        sta $1505
        lda #$02
        sta $1507
        lda $7E20A3
        ora #$04
        sta $7E20A3
        bra Cyk_Fix97_Done
Cyk_Fix97_ShiftRight:
        lda $1505
        clc
        adc #$10
        sta $1505
        lda #$02
        sta $1507
        lda $7E20A3
        and #$FB
        sta $7E20A3
Cyk_Fix97_Done:
Cyk_Fix96:
        lda $1501
        beq Cyk_Fix96_Line
Cyk_Fix96_Right:
        cmp #$F1
        bcc Cyk_Fix96_Done
Cyk_Fix96_Edge:
        lda $7E20A3
        and #$01
        bne Cyk_Fix96_Line
Cyk_Fix96_Reset:
        lda #$1E
        sta $1501
        sta $1502
        bra Cyk_Fix96_Done
Cyk_Fix96_Line:
        lda $1502
        cmp #$71
        bcs Cyk_Fix96_Done
Cyk_Fix96_Facing:
        rep #$20
        lda $0BA3               ; the whole facing word
        sep #$20
        beq Cyk_Fix96_ShiftRight
Cyk_Fix96_ShiftLeft:
        lda $1501
        sec
        sbc #$10
        sta $1501
        lda #$8A
        sta $1503
        lda $7E20A3
        ora #$01
        sta $7E20A3
        bra Cyk_Fix96_Done
Cyk_Fix96_ShiftRight:
        lda $1501
        clc
        adc #$10
        sta $1501
        lda #$8A
        sta $1503
        lda $7E20A3
        and #$FE
        sta $7E20A3
Cyk_Fix96_Done:
Cyk_Tiles:
        lda $770750             ; SaveRaceMode
        and #$08
        beq Cyk_Return
Cyk_TileSet:
        lda $7E2054
        bne Cyk_TilesAlt
Cyk_TilesPlain:
        lda #$00
        sta $150B
        lda #$88
        sta $150F
        bra Cyk_Return
Cyk_TilesAlt:
        lda #$80
        sta $1503
        sta $150F
        lda #$08
        sta $1507
        sta $150B
Cyk_Return:
        rep #$30
        rts
