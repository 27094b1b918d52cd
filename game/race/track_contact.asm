; Track contact: how the rider being updated meets the track map.
;
; Cyk_FetchMapCells (m = 1, x = 0 at entry; D = 0, DB $00): the map cell
; under RiderWorkX/RiderWorkY ($0405 column, $0407 row, both 0 for a
; negative Y unless MapTallFlag is set) and its right, lower and lower-right
; neighbours, the right ones taken from column 0 of the same rows when the
; rider is in the last column; no vertical wrap, so the last row reads on
; past the grid. Each of the ten probe points (RiderContactPoints, x and y
; offset bytes) picks one of the four cells by the sign of the 8-bit
; difference to the next cell boundary (DP $AF, $B1) and the 16 x 16
; sub-block it falls in; its surface word goes to ProbeCellWords. Every map
; read is a 24-bit bus read, base plus a 16-bit index. Leaves A, X and Y
; 16-bit, A = 0, Y = $FFFE.
;
; Cyk_ProbeCollision (m = 1, x = 0; called once per rider and frame): the
; fetch, then per point, 9 down to 0, the surface word classified: empty
; (contact $A0), a marker (classes 1-6 without shape: the word to $0FAB,
; then as empty), class 7 without shape (contact $7F) or a shaped surface,
; whose position in the sub-block, orientation (0 floor, 1 ceiling, 4 wall,
; 3 flipped wall) and height profile (TrackBlockA, 32 bytes a shape; the
; attribute byte in TrackBlockB) give the penetration c - (h - 1) and the
; slope. Points without shape take the slope at X = word $12C7 with the
; flip word $0202 of the last shaped surface. Leaves A 8-bit, X and Y
; 16-bit, Y = $FFFE.

.family TrackContact "track contact: map cells and the collision probe"

.org $818A4A
        .a8
        .i16
.routine Cyk_FetchMapCells m1x0 one call
Cyk_FetchMapCells:
        rep #$30
        .a16
        lda $0FED               ; MapTallFlag: every Y is a row
        bne Fetch_Coords
Fetch_TestY:
        lda $A7
        bpl Fetch_Coords
Fetch_ClampY:
        stz $0405               ; above the map: the top-left cell
        stz $0407
        bra Fetch_RowOffset
Fetch_Coords:
        lda $A7
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0407
        lda $A5
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0405
Fetch_RowOffset:
        ldx $0407
        ldy $04F1               ; the grid's width in cells
        jsl $81B664             ; Math_Multiply16Long
Fetch_Product:
        asl a
        sta $18                 ; the row's byte offset
        ldx $0405
        inx
        cpx $04F1
        bne Fetch_Inner
Fetch_LastColumn:
        txa                     ; x = column + 1; the column is below 1024
        dec a
        asl a
        adc $18
        tax
        lda $7F000F,x
        sta $0232               ; UL
        txa
        clc
        adc $04F3
        tax
        lda $7F000F,x
        sta $0236               ; LL
        ldx $18
        lda $7F000F,x
        sta $0234               ; UR: column 0 of the row
        txa
        clc
        adc $04F3
        tax
        lda $7F000F,x
        sta $0238               ; LR: column 0 of the next row
        bra Fetch_Boundaries
Fetch_Inner:
        txa
        dec a
        asl a
        adc $18
        tax
        lda $7F000F,x
        sta $0232               ; UL
        inx
        inx
        lda $7F000F,x
        sta $0234               ; UR
        txa
        clc
        adc $04F3
        tax
        lda $7F000F,x
        sta $0238               ; LR
        dex
        dex
        lda $7F000F,x
        sta $0236               ; LL
Fetch_Boundaries:
        sep #$20
        .a8
        lda $A5                 ; units to the next cell boundary, 1-64
        and #$3F
        sta $AF
        lda #$3F
        sec
        sbc $AF
        inc a
        sta $AF
        lda $A7
        and #$3F
        sta $B1
        lda #$3F
        sec
        sbc $B1
        inc a
        sta $B1
        rep #$20
        .a16
        lda $0232               ; the cells as offsets of 32-byte metatiles
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $023A
        lda $0234
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $023C
        lda $0236
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $023E
        lda $0238
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0240
        lda #$0000              ; A's high byte stays 0 through the loop
        ldy #$0012
Fetch_Point:
        sep #$20
        .a8
        lda $0000,y             ; dx: left when dx - $AF is negative
        cmp $AF
        bmi Fetch_Left
Fetch_Right:
        lda $0001,y
        cmp $B1
        bmi Fetch_RightUpper
Fetch_RightLower:
        ldx $0240
        bra Fetch_Cell
Fetch_RightUpper:
        ldx $023C
        bra Fetch_Cell
Fetch_Left:
        lda $0001,y
        cmp $B1
        bmi Fetch_LeftUpper
Fetch_LeftLower:
        ldx $023E
        bra Fetch_Cell
Fetch_LeftUpper:
        ldx $023A
Fetch_Cell:
        stx $0238
        lda $A5
        clc
        adc $0000,y
        and #$30
        lsr a
        lsr a
        sta $0246               ; 4 x the sub-block column
        lda $A7
        clc
        adc $0001,y
        and #$30
        clc
        adc $0246
        lsr a                   ; 2 x (4 x row + column)
        rep #$20
        .a16
        clc
        adc $0238
        tax
        lda $7F800F,x           ; the metatile's surface word
        sta $0260,y             ; ProbeCellWords
        lda #$0000
        dey
        dey
        bpl Fetch_Point
Fetch_Return:
        rts

.routine Cyk_ProbeCollision m1x0 one call
Cyk_ProbeCollision:
        jsr $8A4A               ; Cyk_FetchMapCells
Probe_Setup:
        rep #$30
        .a16
        lda #$0007
        sta $12C5               ; the lowest surface class met
        lda $A5
        and #$000F
        sta $02A6
        lda $A7
        and #$000F
        sta $02A8
        stz $0EEF               ; ProbeContactFlag
        ldy #$0012
Probe_Point:
        rep #$20
Probe_Load:
        lda $0260,y
        sta $02C0,y             ; ProbeSurfaces
        sta $18
        ldx $12C7               ; backdrop effects on: keep the lowest class
        beq Probe_ShapeTest
Probe_Class:
        xba
        and #$001C
        lsr a
        lsr a
        cmp $12C5
        bpl Probe_ClassKept
Probe_ClassLower:
        sta $12C5
Probe_ClassKept:
        lda $18
Probe_ShapeTest:
        bit #$03FF
        bne Probe_Shaped
Probe_NoShape:
        and #$1C00
        beq Probe_Empty
Probe_NotEmpty:
        cmp #$1C00
        beq Probe_Class7
Probe_Marker:
        lda $18
        sta $0FAB               ; the marker met
Probe_Empty:
        lda #$0000
        sta $02C0,y
        sep #$20
        .a8
        lda #$A0
        sta $0230,y             ; no surface
        jmp Probe_Slope
Probe_Class7:
        .a16
        sep #$20
        .a8
        lda #$7F
        sta $0230,y
        jmp Probe_Slope
Probe_Shaped:
        .a16
        and #$8000
        sta $0200               ; vertical flip
        lda $18
        and #$4000
        sta $0202               ; horizontal flip
        lda $18
        and #$000F
        lsr a
        sta $14
        lda $18
        and #$03F0
        lsr a
        lsr a
        clc
        adc $14
        tax                     ; the shape, 0-259
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $14                 ; its height profile's offset
        sep #$20
        .a8
        lda $7EC000,x           ; TrackBlockB: bit 0 = wall
        lsr a
        bcc Probe_Floor
Probe_Wall:
        lda $0000,y             ; c = px, mirrored by the horizontal flip
        clc
        adc $02A6
        and #$0F
        sta $0231,y
        lda #$04
        sta $0290,y
        lda $0203
        beq Probe_WallColumn
Probe_WallFlip:
        lda $0231,y
        eor #$0F
        sta $0231,y
        lda #$03
        sta $0290,y
Probe_WallColumn:
        lda $0001,y             ; v = py whatever the vertical flip
        clc
        adc $02A8
        and #$0F
        sta $0230,y
        bra Probe_Profile

.org $818C80
        .a8
        .i16
Probe_Floor:
        lda $0001,y             ; c = py, mirrored by the vertical flip
        clc
        adc $02A8
        and #$0F
        sta $0231,y
        lda #$00
        sta $0290,y
        lda $0201
        beq Probe_FloorColumn
Probe_Ceiling:
        lda $0231,y
        eor #$0F
        sta $0231,y
        lda #$01
        sta $0290,y
Probe_FloorColumn:
        lda $0000,y             ; v = px, mirrored by the horizontal flip
        clc
        adc $02A6
        and #$0F
        sta $0230,y
        lda $0203
        beq Probe_Profile
Probe_FloorFlip:
        lda $0230,y
        eor #$0F
        sta $0230,y
        bra Probe_Profile

.org $818CCC
        .a8
        .i16
Probe_Profile:
        lda $0230,y
        rep #$20
        .a16
        and #$007F
        asl a
        clc
        adc $14
        tax
        sep #$20
        .a8
        lda $7EA000,x           ; TrackBlockA: the column's height h
        cmp #$A0
        bne Probe_Depth
Probe_NoSurface:
        sta $0230,y
        bra Probe_Slope
Probe_Depth:
        dec a
        sta $0216
        lda $0231,y
        sec
        sbc $0216               ; c - (h - 1): inside from 0 up
        sta $0230,y
        bmi Probe_Slope
Probe_Inside:
        lda #$01
        sta $0EEF
Probe_Slope:
        lda $7EA001,x           ; the column's slope, negated when flipped
        ldx $0202
        beq Probe_SlopeStore
Probe_SlopeNegate:
        eor #$FF
        inc a
Probe_SlopeStore:
        sta $0231,y
        dey
        dey
        bmi Probe_Return
Probe_Next:
        jmp Probe_Point
Probe_Return:
        rts
