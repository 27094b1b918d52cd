; The race backgrounds: the tilemap edge streaming, the strip queue, the
; map strip fetch, the strip tile building and the scroll updates.
;
; Bg_StreamTilemapEdges (once a race frame, from the camera pass): the
; scroll update of the layout (Bg_UpdateScroll1P with ViewHeight $00E0, or
; Bg_UpdateScroll2P with $0070), then per view (view 2 only in split screen)
; the row strip (below the view when CameraVelY is zero or positive, at its
; top when negative) and the column strip (only while CameraVelX is nonzero:
; right of the 256-pixel view, wrapped by MapScrollLimit, or at CameraX)
; built into the view's half of EdgeStripBuffer ($0433 / $0475): the split
; of MapPointX/Y, the five cells of the strip, their tilemap words.
;
; Bg_QueueEdgeStripDma: one VRAM slot per built part (slots 0-3 view 1, 4-7
; view 2; rows +1 a word, columns +32), sources following the buffer's
; layout. After slot 3 the mode test reads one byte of RaceScreenMode (the
; 8-bit widths Dma_QueueVramEntry leaves); it returns 8-bit after slot 3 or
; slot 7. Dma_QueueVramEntry: A the VRAM address, X the slot (+$0100 for a
; column), Y the count; the pending byte is written last.
;
; Bg_SplitCoordToMetatile: MapPointX/Y to MapCellCoord and MapCellSubCoord
; (a negative Y folded into map row 0 unless the map is the tall one).
; Bg_FetchMapStrip: the first cell's offset (the row through
; Math_Multiply16) and the five cells into StripCells (DP $00-$09, stored
; through DB:$000A + Y with the bank carry): a row wraps within its map row
; and is blank above or below a flat map; a column starts with
; StripFetchClip blank cells and runs blank off the map's bottom.
;
; Bg_BuildStripTiles: 17 words for a row, 16 for a column (8 in split
; screen, the last piece from cell 2), cut from the cells' metatiles at
; $7F:800F (32 bytes each, the cell word shifted left five times) and
; appended at StripBufPtr by Bg_CopyMetatileTiles, which also sets the
; column and step marks for a row strip.
;
; Bg_UpdateScroll1P / Bg_UpdateScroll2P: the views' ring positions
; (modulo 512), the scroll words (BG2 at half speed, or crossed while the
; FxState word $131D is nonzero), and the row and column requests in one or
; two pieces, each edge's last offset remembered. A one-view frame marks
; view 2's two first offsets empty.

.family BgStreaming "background edge streaming and scroll"

.org $81A59E
        .a16
        .i16
.routine Bg_StreamTilemapEdges m0x0 one call
Bg_StreamTilemapEdges:
        rep #$30
        ldy #$0433              ; view 1's half of EdgeStripBuffer
        sty $0339               ; StripBufPtr
        ldy $0DDB               ; RaceScreenMode
        bne Stream_Split
Stream_OneView:
        lda #$00E0
        sta $0DD9               ; ViewHeight
        jsr $AE59               ; Bg_UpdateScroll1P
Stream_AfterScroll1P:
        bra Stream_View1
Stream_Split:
        lda #$0070
        sta $0DD9
        jsr $AFC3               ; Bg_UpdateScroll2P
Stream_View1:
        lda #$0000
        sta $0FEF               ; CurRider
        lda #$0C00
        sta $0DD1               ; ViewTilemapBase
        lda $0533               ; EdgeRowCount
        beq Stream_Col1
Stream_RowDir1:
        lda $04F9               ; CameraVelY
        bmi Stream_RowUp1
Stream_RowDown1:
        lda $0419               ; CameraX
        sta $0260               ; MapPointX
        lda $041D               ; CameraY
        clc
        adc $0DD9               ; the first line below the view
        sta $0262               ; MapPointY
        jsr $ADB6               ; Bg_SplitCoordToMetatile
Stream_RowDownFetch1:
        lda $041D
        sta $0204               ; StripFetchClip
        ldy #$0001
        jsr $ACFB               ; Bg_FetchMapStrip
Stream_RowDownBuild1:
        lda $050D               ; EdgeRowVramOfs
        sta $7E212E             ; StripBuildVramOfs
        lda $050D
        and #$FFE0
        clc
        adc #$001F
        eor #$FFFF
        sta $023C               ; StripRowLimit
        ldy #$0000
        jsr $B27F               ; Bg_BuildStripTiles
Stream_RowDownDone1:
        bra Stream_Col1
Stream_RowUp1:
        lda $0419
        sta $0260
        lda $041D
        sta $0262               ; the view's top line
        sta $0204
        jsr $ADB6
Stream_RowUpFetch1:
        lda $041D
        sta $0204
        ldy #$FFFF
        jsr $ACFB
Stream_RowUpBuild1:
        lda $050D
        sta $7E212E
        lda $050D
        and #$FFE0
        clc
        adc #$001F
        eor #$FFFF
        sta $023C
        ldy #$0000
        jsr $B27F
Stream_Col1:
        lda $052B               ; EdgeColCount
        beq Stream_View2Test
Stream_ColVel1:
        lda $04F5               ; CameraVelX: no column while it is zero
        beq Stream_View2Test
Stream_ColDir1:
        bmi Stream_ColLeft1
Stream_ColRight1:
        lda $0419
        clc
        adc #$0100              ; right of the 256-pixel view
        and $0D49               ; MapScrollLimit
        sta $0260
        lda $041D
        sta $0262
        jsr $ADB6
Stream_ColRightFetch1:
        lda $0BE9               ; CameraTopOverhang
        sta $0204
        ldy #$0000
        jsr $ACFB
Stream_ColRightBuild1:
        lda $0505               ; EdgeColVramOfs
        sta $7E212E
        ldy #$0001
        jsr $B27F
Stream_ColRightDone1:
        bra Stream_View2Test
Stream_ColLeft1:
        lda $0419
        sta $0260
        lda $041D
        sta $0262
        jsr $ADB6
Stream_ColLeftFetch1:
        lda $0BE9
        sta $0204
        ldy #$0000
        jsr $ACFB
Stream_ColLeftBuild1:
        lda $0505
        sta $7E212E
        ldy #$0001
        jsr $B27F
Stream_View2Test:
        lda $0DDB               ; the whole word
        bne Stream_View2
Stream_OneViewDone:
        jmp Stream_Return
Stream_View2:
        lda #$0002
        sta $0FEF
        lda #$1C00
        sta $0DD1
        ldy #$0475              ; view 2's half
        sty $0339
Stream_Row2:
        lda $0535
        beq Stream_Col2
Stream_RowDir2:
        lda $04FB
        bmi Stream_RowUp2
Stream_RowDown2:
        lda $041B
        sta $0260
        lda $041F
        clc
        adc $0DD9
        sta $0262
        jsr $ADB6
Stream_RowDownFetch2:
        lda $041F
        sta $0204
        ldy #$0001
        jsr $ACFB
Stream_RowDownBuild2:
        lda $050F
        sta $7E212E
        lda $050F
        and #$FFE0
        clc
        adc #$001F
        eor #$FFFF
        sta $023C
        ldy #$0000
        jsr $B27F
Stream_RowDownDone2:
        bra Stream_Col2
Stream_RowUp2:
        lda $041B
        sta $0260
        lda $041F
        sta $0262
        sta $0204
        jsr $ADB6
Stream_RowUpFetch2:
        lda $041F
        sta $0204
        ldy #$FFFF
        jsr $ACFB
Stream_RowUpBuild2:
        lda $050F
        sta $7E212E
        lda $050F
        and #$FFE0
        clc
        adc #$001F
        eor #$FFFF
        sta $023C
        ldy #$0000
        jsr $B27F
Stream_Col2:
        lda $052D
        beq Stream_Return
Stream_ColVel2:
        lda $04F7
        beq Stream_Return
Stream_ColDir2:
        bmi Stream_ColLeft2
Stream_ColRight2:
        lda $041B
        clc
        adc #$0100
        and $0D49
        sta $0260
        lda $041F
        sta $0262
        jsr $ADB6
Stream_ColRightFetch2:
        lda $0BEB
        sta $0204
        ldy #$0000
        jsr $ACFB
Stream_ColRightBuild2:
        lda $0507
        sta $7E212E
        ldy #$0001
        jsr $B27F
Stream_ColRightDone2:
        bra Stream_Return
Stream_ColLeft2:
        lda $041B
        sta $0260
        lda $041F
        sta $0262
        jsr $ADB6
Stream_ColLeftFetch2:
        lda $0BEB
        sta $0204
        ldy #$0000
        jsr $ACFB
Stream_ColLeftBuild2:
        lda $0507
        sta $7E212E
        ldy #$0001
        jsr $B27F
Stream_Return:
        rts

.org $81AB88
        .a16
        .i16
.routine Bg_QueueEdgeStripDma m0x0 one call
Bg_QueueEdgeStripDma:
        sep #$20
        .a8
        lda #$00
        sta $0230               ; VramDmaSource bank
        rep #$20
        .a16
        lda #$0433
        sta $0231               ; VramDmaSource address: view 1's half
        lda $0533               ; EdgeRowCount
        beq Queue_Col1
Queue_Row1:
        tay
        asl a
        sta $0200               ; StripByteCount
        ldx #$0000
        lda #$0C00
        clc
        adc $050D               ; EdgeRowVramOfs
        jsr $ACB1               ; Dma_QueueVramEntry
Queue_AfterRow1:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
        lda $0537               ; EdgeRowCount2
        beq Queue_Col1
Queue_Row1Part2:
        tay
        asl a
        sta $0200
        ldx #$0001
        lda #$0C00
        clc
        adc $0511               ; EdgeRowVramOfs2
        jsr $ACB1
Queue_AfterRow1Part2:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
Queue_Col1:
        lda $052B               ; EdgeColCount
        beq Queue_ModeTest
Queue_Col1Part1:
        tay
        asl a
        sta $0200
        ldx #$0102
        lda #$0C00
        clc
        adc $0505               ; EdgeColVramOfs
        jsr $ACB1
Queue_AfterCol1:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
        lda $052F               ; EdgeColCount2
        beq Queue_ModeTest
Queue_Col1Part2:
        tay
        asl a
        sta $0200
        ldx #$0103
        lda #$0C00
        clc
        adc $0509               ; EdgeColVramOfs2
        jsr $ACB1
.live_widths m "reached with 16-bit A, or after slot 3 with the 8-bit A the slot call leaves: a byte read then, one cycle less"
Queue_ModeTest:
        lda $0DDB               ; a byte after slot 3, else the word
        bne Queue_View2
Queue_OneViewDone:
        jmp Queue_Return
Queue_View2:
        sep #$20
        rep #$10
Queue_View2Source:
        .a8
        lda #$00
        sta $0230
        rep #$20
        .a16
        lda #$0475
        sta $0231               ; view 2's half
        lda $0535
        beq Queue_Col2
Queue_Row2:
        tay
        asl a
        sta $0200
        ldx #$0004
        lda #$1C00
        clc
        adc $050F
        jsr $ACB1
Queue_AfterRow2:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
        lda $0539
        beq Queue_Col2
Queue_Row2Part2:
        tay
        asl a
        sta $0200
        ldx #$0005
        lda #$1C00
        clc
        adc $0513
        jsr $ACB1
Queue_AfterRow2Part2:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
Queue_Col2:
        lda $052D
        beq Queue_Return
Queue_Col2Part1:
        tay
        asl a
        sta $0200
        ldx #$0106
        lda #$1C00
        clc
        adc $0507
        jsr $ACB1
Queue_AfterCol2:
        rep #$30
        lda $0231
        clc
        adc $0200
        sta $0231
        lda $0531
        beq Queue_Return
Queue_Col2Part2:
        tay
        asl a
        sta $0200
        ldx #$0107
        lda #$1C00
        clc
        adc $050B
        jsr $ACB1
Queue_Return:
        rts

.routine Dma_QueueVramEntry m0x0 one call
Dma_QueueVramEntry:
        rep #$30
        sta $00                 ; the VRAM address
        sep #$20
        .a8
        cpx #$00FF              ; $00FF-$80FE: a column part
        bpl Entry_Column
Entry_Row:
        lda #$80                ; +1 word
        sta $04
        bra Entry_Fill
Entry_Column:
        lda #$81                ; +32 words
        sta $04
Entry_Fill:
        sep #$10
        .i8
        sty $02                 ; the count's low byte
        txa
        asl a
        tax                     ; the slot's byte offset
        rep #$20
        .a16
        lda $00
        sta $03C9,x             ; VRAM address
        sep #$20
        .a8
        lda $04
        sta $03D9,x             ; increment
        lda $0230
        sta $0379,x             ; source bank
        lda $0232
        sta $039A,x             ; source address, high byte
        lda $0231
        sta $0399,x             ; and low byte
        lda $02
        asl a
        sta $03A9,x             ; length: 2 x words, low byte
        lda #$01
        sta $03B9,x             ; pending, written last
        rts

.org $81ACFB
        .a16
        .i16
.routine Bg_FetchMapStrip m0x0 one call
Bg_FetchMapStrip:
        sty $02                 ; the direction
        ldx $0407               ; MapCellCoord row
        ldy $04F1               ; MapSizeLimits: W
        jsr $B668               ; Math_Multiply16
FetchStrip_Offsets:
        txa
        asl a
        sta $0200               ; StripCellOffset: the row's start
        clc
        adc $04F3               ; bytes a map row
        sta $08                 ; the next row's start
        lda $0405               ; MapCellCoord column
        and $0D4B               ; MapColumnMask
        asl a
        clc
        adc $0200
        sta $0200
        lda $02
        beq FetchStrip_Column
FetchStrip_Row:
        jsr $AD2C               ; Bg_FetchMapRow
FetchStrip_RowDone:
        rts
FetchStrip_Column:
        jsr $AD7A               ; Bg_FetchMapColumn
FetchStrip_ColumnDone:
        rts

.org $81AD2C
        .a16
        .i16
.routine Bg_FetchMapRow m0x0 one call
Bg_FetchMapRow:
        lda $0FED               ; MapTallFlag: no vertical checks
        bne Row_Fetch
Row_Checks:
        lda $0204               ; StripFetchClip
        clc
        adc $0DD9               ; ViewHeight
        sec
        sbc $0D47               ; MapHeightLimit
        bpl Row_Blank
Row_ClipSign:
        lda $0204
        bpl Row_Fetch
Row_Direction:
        lda $02
        bmi Row_Blank
Row_Below:
        lda $0204
        clc
        adc #$00E0              ; 224 in both layouts
        bpl Row_Fetch
Row_Blank:
        stz $00
        stz $02
        stz $04
        stz $06
        stz $08
        rts
Row_Fetch:
        ldx $0200
        ldy #$FFF6
Row_Loop:
        cpx $08
        bne Row_Read
Row_Wrap:
        lda $08                 ; back to the map row's first cell
        sec
        sbc $04F3
        tax
Row_Read:
        lda $7F000F,x
        sta $000A,y             ; DB:$000A + Y: DP $00-$09 under DB $82
        inx
        inx
        iny
        iny
        bne Row_Loop
Row_Done:
        rts

.org $81AD7A
        .a16
        .i16
.routine Bg_FetchMapColumn m0x0 one call
Bg_FetchMapColumn:
        ldx $0200
        ldy #$FFF6
Col_Loop:
        lda $0FED
        bne Col_Cell
Col_Clip:
        lda $0204               ; rows still above the map's top
        dec a
        bmi Col_Cell
Col_Lead:
        sta $0204
        lda #$0000
        bra Col_Store
Col_Cell:
        txa
        sec
        sbc $0553               ; MapPlaneBytes
        bmi Col_Read
Col_Below:
        lda #$0000
        bra Col_Step
Col_Read:
        lda $7F000F,x
Col_Step:
        sta $000A,y
        txa
        clc
        adc $04F3               ; one map row down
        tax
        bra Col_Next
Col_Store:
        sta $000A,y
Col_Next:
        iny
        iny
        bne Col_Loop
Col_Done:
        rts

.org $81ADB6
        .a16
        .i16
.routine Bg_SplitCoordToMetatile m0x0 one call
Bg_SplitCoordToMetatile:
        lda $0FED
        bne Split_Coords
Split_Flat:
        lda $0262               ; MapPointY
        bpl Split_Coords
Split_Fold:
        and #$003F              ; above the top: inside map row 0
        sta $0262
Split_Coords:
        lda $0260               ; MapPointX
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0405               ; cell column
        lda $0260
        lsr a
        lsr a
        lsr a
        lsr a
        and #$0003
        sta $0409               ; tile column in the cell
        lda $0262
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0407               ; cell row
        lda $0262
        lsr a
        lsr a
        lsr a
        lsr a
        and #$0003
        sta $040B               ; tile row in the cell
        rts

.org $81AE59
        .a16
        .i16
.routine Bg_UpdateScroll1P m0x0 one call
Bg_UpdateScroll1P:
        lda $04F9               ; CameraVelY
        beq Scroll1_PosX
Scroll1_MoveY:
        lda $04F9
        clc
        adc $0501               ; BgTilemapPosY
        and #$01FF
        sta $0501
Scroll1_PosX:
        lda $04F5               ; CameraVelX
        beq Scroll1_Words
Scroll1_MoveX:
        lda $04F5
        clc
        adc $04FD               ; BgTilemapPosX
        and #$01FF
        sta $04FD
Scroll1_Words:
        lda $7E202A             ; BG1 vertical
        clc
        adc $04F9
        sta $7E202A
        lsr a
        sta $7E2032             ; BG2 vertical, half speed
        lda $7E2026             ; BG1 horizontal
        clc
        adc $04F5
        sta $7E2026
        lsr a
        sta $7E202E             ; BG2 horizontal
        lda $131D               ; FxState word: BG2 crossed
        beq Scroll1_TopLeft
Scroll1_Cross:
        lda $7E2026
        sta $7E2032
        lda $7E202A
        sta $7E202E
Scroll1_TopLeft:
        lda $0501
        asl a
        and #$FFE0
        sta $00
        lda $04FD
        lsr a
        lsr a
        lsr a
        lsr a
        clc
        adc $00
        sta $00                 ; tile row x 32 + tile column
        ldy $04F9
        beq Scroll1_NoRow
Scroll1_RowSign:
        bmi Scroll1_RowUp
Scroll1_RowDown:
        clc
        adc #$01C0              ; 14 rows down
        and #$03FF
        cmp $0515               ; EdgeLastBottomRow
        beq Scroll1_NoRow
Scroll1_RowDownNew:
        sta $0515
        bra Scroll1_Row
Scroll1_RowUp:
        cmp $0519               ; EdgeLastTopRow
        beq Scroll1_NoRow
Scroll1_RowUpNew:
        sta $0519
Scroll1_Row:
        sta $050D               ; EdgeRowVramOfs
        bit #$0010
        beq Scroll1_RowWhole
Scroll1_RowSplit:
        and #$FFE0
        sta $0511               ; EdgeRowVramOfs2: column 0
        lda $050D
        and #$000F
        sta $02
        lda #$0010
        sec
        sbc $02
        sta $0533               ; EdgeRowCount
        lda #$0011
        sec
        sbc $0533
        sta $0537               ; EdgeRowCount2
        bra Scroll1_Column
Scroll1_RowWhole:
        lda #$0011
        sta $0533
        lda #$FFFF
        sta $0511
        lda #$0000
        sta $0537
        bra Scroll1_Column
Scroll1_NoRow:
        lda #$FFFF
        sta $050D
        sta $0511
        lda #$0000
        sta $0533
        sta $0537
Scroll1_Column:
        lda $00
        ldy $04F5
        beq Scroll1_NoCol
Scroll1_ColSign:
        bmi Scroll1_ColLeft
Scroll1_ColRight:
        bit #$0010              ; 16 columns to the right, modulo 32
        beq Scroll1_ColAdd
Scroll1_ColSub:
        sec
        sbc #$0010
        sta $00
        bra Scroll1_ColRightTest
Scroll1_ColAdd:
        clc
        adc #$0010
        sta $00
Scroll1_ColRightTest:
        cmp $0521               ; EdgeLastRightCol
        beq Scroll1_NoCol
Scroll1_ColRightNew:
        sta $0521
        bra Scroll1_Col
Scroll1_ColLeft:
        cmp $051D               ; EdgeLastLeftCol
        beq Scroll1_NoCol
Scroll1_ColLeftNew:
        sta $051D
Scroll1_Col:
        sta $0505               ; EdgeColVramOfs
        cmp #$0220              ; row 17
        bmi Scroll1_ColWhole
Scroll1_ColSplit:
        lda $0505
        and #$001F
        sta $0509               ; EdgeColVramOfs2: row 0
        lda $0505
        and #$01E0
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $052F               ; EdgeColCount2: the first row - 16
        lda #$0010
        sec
        sbc $052F
        sta $052B               ; EdgeColCount
        bra Scroll1_View2
Scroll1_ColWhole:
        lda #$0010
        sta $052B
        lda #$FFFF
        sta $0509
        lda #$0000
        sta $052F
        bra Scroll1_View2
Scroll1_NoCol:
        lda #$FFFF
        sta $0505
        sta $0509
        lda #$0000
        sta $052B
        sta $052F
Scroll1_View2:
        lda #$FFFF              ; no strips for view 2
        sta $050F
        sta $0507
        rts

.routine Bg_UpdateScroll2P m0x0 one call
Bg_UpdateScroll2P:
        lda $04F9
        beq Scroll2_PosX1
Scroll2_MoveY1:
        lda $04F9
        clc
        adc $0501
        and #$01FF
        sta $0501
Scroll2_PosX1:
        lda $04F5
        beq Scroll2_Words1
Scroll2_MoveX1:
        lda $04F5
        clc
        adc $04FD
        and #$01FF
        sta $04FD
Scroll2_Words1:
        lda $7E202A
        clc
        adc $04F9
        sta $7E202A
        lsr a
        sta $7E2032
        lda $7E2026
        clc
        adc $04F5
        sta $7E2026
        lsr a
        sta $7E202E
        lda $04FB               ; view 2
        beq Scroll2_PosX2
Scroll2_MoveY2:
        lda $04FB
        clc
        adc $0503
        and #$01FF
        sta $0503
Scroll2_PosX2:
        lda $04F7
        beq Scroll2_Words2
Scroll2_MoveX2:
        lda $04F7
        clc
        adc $04FF
        and #$01FF
        sta $04FF
Scroll2_Words2:
        lda $7E203A
        clc
        adc $04FB
        sta $7E203A
        lsr a
        sta $7E2042
        lda $7E2036
        clc
        adc $04F7
        sta $7E2036
        lsr a
        sta $7E203E
        lda $131D
        beq Scroll2_TopLeft1
Scroll2_Cross:
        lda $7E2026
        sta $7E2032
        lda $7E202A
        sta $7E202E
        lda $7E2036
        sta $7E2042
        lda $7E203A
        sta $7E203E
Scroll2_TopLeft1:
        lda $0501
        asl a
        and #$FFE0
        sta $00
        lda $04FD
        lsr a
        lsr a
        lsr a
        lsr a
        clc
        adc $00
        sta $00
        ldy $04F9
        beq Scroll2_NoRow1
Scroll2_RowSign1:
        bmi Scroll2_RowUp1
Scroll2_RowDown1:
        clc
        adc #$00E0              ; 7 rows down
        and #$03FF
        cmp $0515
        beq Scroll2_NoRow1
Scroll2_RowDownNew1:
        sta $0515
        bra Scroll2_Row1
Scroll2_RowUp1:
        cmp $0519
        beq Scroll2_NoRow1
Scroll2_RowUpNew1:
        sta $0519
Scroll2_Row1:
        sta $050D
        bit #$0010
        beq Scroll2_RowWhole1
Scroll2_RowSplit1:
        and #$FFE0
        sta $0511
        lda $050D
        and #$000F
        sta $02
        lda #$0010
        sec
        sbc $02
        sta $0533
        lda #$0011
        sec
        sbc $0533
        sta $0537
        bra Scroll2_Column1
Scroll2_RowWhole1:
        lda #$0011
        sta $0533
        lda #$FFFF
        sta $0511
        lda #$0000
        sta $0537
        bra Scroll2_Column1
Scroll2_NoRow1:
        lda #$FFFF
        sta $050D
        sta $0511
        lda #$0000
        sta $0533
        sta $0537
Scroll2_Column1:
        lda $00
        ldy $04F5
        beq Scroll2_NoCol1
Scroll2_ColSign1:
        bmi Scroll2_ColLeft1
Scroll2_ColRight1:
        bit #$0010
        beq Scroll2_ColAdd1
Scroll2_ColSub1:
        sec
        sbc #$0010
        sta $00
        bra Scroll2_ColRightTest1
Scroll2_ColAdd1:
        clc
        adc #$0010
        sta $00
Scroll2_ColRightTest1:
        cmp $0521
        beq Scroll2_NoCol1
Scroll2_ColRightNew1:
        sta $0521
        bra Scroll2_Col1
Scroll2_ColLeft1:
        cmp $051D
        beq Scroll2_NoCol1
Scroll2_ColLeftNew1:
        sta $051D
Scroll2_Col1:
        sta $0505
        cmp #$0320              ; row 25
        bmi Scroll2_ColWhole1
Scroll2_ColSplit1:
        lda $0505
        and #$001F
        sta $0509
        lda $0505
        and #$00F0
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $052F               ; the first row - 24
        lda #$0008
        sec
        sbc $052F
        sta $052B
        bra Scroll2_TopLeft2
Scroll2_ColWhole1:
        lda #$0008
        sta $052B
        lda #$FFFF
        sta $0509
        lda #$0000
        sta $052F
        bra Scroll2_TopLeft2
Scroll2_NoCol1:
        lda #$FFFF
        sta $0505
        sta $0509
        lda #$0000
        sta $052B
        sta $052F
Scroll2_TopLeft2:
        lda $0503
        asl a
        and #$FFE0
        sta $00
        lda $04FF
        lsr a
        lsr a
        lsr a
        lsr a
        clc
        adc $00
        sta $00
        ldy $04FB
        beq Scroll2_NoRow2
Scroll2_RowSign2:
        bmi Scroll2_RowUp2
Scroll2_RowDown2:
        clc
        adc #$00E0
        and #$03FF
        cmp $0517
        beq Scroll2_NoRow2
Scroll2_RowDownNew2:
        sta $0517
        bra Scroll2_Row2
Scroll2_RowUp2:
        cmp $051B
        beq Scroll2_NoRow2
Scroll2_RowUpNew2:
        sta $051B
Scroll2_Row2:
        sta $050F
        bit #$0010
        beq Scroll2_RowWhole2
Scroll2_RowSplit2:
        and #$FFE0
        sta $0513
        lda $050F
        and #$000F
        sta $02
        lda #$0010
        sec
        sbc $02
        sta $0535
        lda #$0011
        sec
        sbc $0535
        sta $0539
        bra Scroll2_Column2
Scroll2_RowWhole2:
        lda #$0011
        sta $0535
        lda #$FFFF
        sta $0513
        lda #$0000
        sta $0539
        bra Scroll2_Column2
Scroll2_NoRow2:
        lda #$FFFF
        sta $050F
        sta $0513
        lda #$0000
        sta $0535
        sta $0539
Scroll2_Column2:
        lda $00
        ldy $04F7
        beq Scroll2_NoCol2
Scroll2_ColSign2:
        bmi Scroll2_ColLeft2
Scroll2_ColRight2:
        bit #$0010
        beq Scroll2_ColAdd2
Scroll2_ColSub2:
        sec
        sbc #$0010
        sta $00
        bra Scroll2_ColRightTest2
Scroll2_ColAdd2:
        clc
        adc #$0010
        sta $00
Scroll2_ColRightTest2:
        cmp $0523
        beq Scroll2_NoCol2
Scroll2_ColRightNew2:
        sta $0523
        bra Scroll2_Col2
Scroll2_ColLeft2:
        cmp $051F
        beq Scroll2_NoCol2
Scroll2_ColLeftNew2:
        sta $051F
Scroll2_Col2:
        sta $0507
        cmp #$0320
        bmi Scroll2_ColWhole2
Scroll2_ColSplit2:
        lda $0507
        and #$001F
        sta $050B
        lda $0507
        and #$00F0
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0531
        lda #$0008
        sec
        sbc $0531
        sta $052D
        bra Scroll2_Return
Scroll2_ColWhole2:
        lda #$0008
        sta $052D
        lda #$FFFF
        sta $050B
        lda #$0000
        sta $0531
        bra Scroll2_Return
Scroll2_NoCol2:
        lda #$FFFF
        sta $0507
        sta $050B
        lda #$0000
        sta $052D
        sta $0531
Scroll2_Return:
        rts

.routine Bg_BuildStripTiles m0x0 one call
Bg_BuildStripTiles:
        rep #$30
        sty $0238               ; StripFirstTileIndex: the kind for now
        lda $0409               ; c
        asl a
        sta $0232               ; StripFirstTileOfs = 2c
        lda $040B               ; r
        asl a
        asl a
        asl a
        sta $0234               ; StripNextTileOfs = 8r
        clc
        adc $0232               ; 8r + 2c
        ldy $0238
        bne Build_Column
Build_Row:
        ldy $0409
        sty $0238               ; c
        sta $0232
        ldy #$0002
        sty $0236               ; StripTileStep
        ldy #$0001
        sty $023A               ; StripVramStep
        sty $0240               ; StripLastExtra
        ldy #$0020
        sty $0242               ; StripVramSpan
        bra Build_Piece1
Build_Column:
        ldy $0232               ; 2c
        sta $0232
        sty $0234
        ldy $040B
        sty $0238               ; r
        ldy #$0008
        sty $0236
        ldy #$0020
        sty $023A
        ldy #$0400
        sty $023C               ; StripRowLimit
        sty $0242
        ldy #$0000
        sty $0240
Build_Piece1:
        lda $00                 ; cell 0
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0232
        clc
        adc $0553               ; MapPlaneBytes: into MetatileTable
        tax
        lda #$0004
        sec
        sbc $0238
        tay
        jsr $B375               ; Bg_CopyMetatileTiles
Build_Piece2:
        lda $02
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0234
        clc
        adc $0553
        tax
        ldy #$0004
        jsr $B375
Build_SplitTest:
        lda $0DDB
        beq Build_Piece3
Build_SplitKind:
        lda $0236
        cmp #$0008
        bne Build_Piece3
Build_SplitColumn:
        lda $04                 ; the last piece from cell 2
        sta $08
        bra Build_Last
Build_Piece3:
        lda $04
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0234
        clc
        adc $0553
        tax
        ldy #$0004
        jsr $B375
Build_Piece4:
        lda $06
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0234
        clc
        adc $0553
        tax
        ldy #$0004
        jsr $B375
Build_Last:
        lda $08
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $0234
        clc
        adc $0553
        tax
        lda $0238
        clc
        adc $0240
        tay
        beq Build_Done
Build_LastCopy:
        jsr $B375
Build_Done:
        rts

.org $81B375
        .a16
        .i16
.routine Bg_CopyMetatileTiles m0x0 one call
Bg_CopyMetatileTiles:
        rep #$20
        lda #$FFFF
        sta $0E0B               ; StripColumnMark
        sta $0E0D               ; StripStepMark
        lda $023A
        cmp #$0001              ; a row strip
        bne Copy_Start
Copy_View:
        lda $0FEF               ; CurRider
        bne Copy_View2
Copy_View1:
        lda $0505
        bmi Copy_Start
Copy_ColumnMark1:
        and #$001F
        sta $0E0B
        lda $04F5
        bmi Copy_Start
Copy_StepMark1:
        clc
        adc #$000F
        and #$001F
        sta $0E0D
        bra Copy_Start
Copy_View2:
        lda $0507
        bmi Copy_Start
Copy_ColumnMark2:
        and #$001F
        sta $0E0B
        lda $04F7
        bmi Copy_Start
Copy_StepMark2:
        clc
        adc #$000F
        and #$001F
        sta $0E0D
Copy_Start:
        dey
        sty $76                 ; TransitionStep: words left - 1
        stx $023E               ; StripSourceOfs
        ldy $0339               ; StripBufPtr
Copy_Loop:
        lda $7F000F,x
        sta $0000,y
        iny
        iny
        lda $023E
        clc
        adc $0236               ; StripTileStep
        sta $023E
        tax
        dec $76
        bpl Copy_Loop
Copy_Done:
        sty $0339
        rep #$20
        rts
