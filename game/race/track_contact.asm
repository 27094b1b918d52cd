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

; Cyk_ResolveTrackContact (m = 1, x = 0; right after the probe): the probe's
; ten results turned into the rider's contact response. Point 0 and then
; points 1-9: the running maximum of the penetrations ($02C0, byte ranking
; by the sign of the 8-bit difference), the contact surface word ($0F09, a
; word with bit 0 set wins), its slope ($02BE) and flip byte ($02EC), the
; deepest vertical-group (DP $28, $20) and horizontal-group (DP $2C, $24)
; penetrations. The surface word remapped through SurfaceRemapTable when
; its bit 0 is set, the attribute byte into TrackContactCode and effect
; codes 2, 24 and 26; the class-7 contact (no push-out), no contact, the
; overhang stop, a steep surface (the horizontal speed quartered) each
; counting RiderContactState up to 9. A rideable surface goes to the ground
; response ($962A) below the landing limit (2 with the first-pair flag, 9
; without) and to the landing response ($92F3) at it; every path but the
; class-7 one ends in the push-out along the deeper axis ($97FE). Leaves A
; 16-bit, X and Y 8-bit.
;
; The landing response: ContactEventFlag, then (not on code 8 or a slope
; of 28 or more) Rider_CalcMotionAngle, the direction difference modulo 62
; between the motion and the slope, the tilt and spin words, the hard
; landing sound after 120 frames in the air, and the velocity turned by the
; coefficient record RotationTableSel + 8i (read through the bus, DB $00;
; a whole byte, else the fraction byte in 1/128) with Math_MulS16x8Long.
;
; The ground response: the counts cleared, the tilt words cleared every
; second frame, the speed transfer T(v, m) (ROM slope tables at $00:822B,
; $824B, $826B, $828B by $0F19: shift k, then f additions) from the
; horizontal speed to the vertical one on gentle slopes and back on the
; slope of 28 (trimmed by 10), and the downhill push of half the slope.

.org $818FB8
        .a8
        .i16
.routine Cyk_ResolveTrackContact m1x0 one call
Cyk_ResolveTrackContact:
        rep #$30
        .a16
        lda $0F29               ; RiderContactState as on entry
        sta $0F45
        stz $126F               ; ContactEventFlag
        stz $0DE1               ; TrackContactCode
        stz $0F09
        stz $28
        stz $2C
        stz $20
        stz $24
        stz $02E8
        stz $02EC
        lda #$FFE0
        sta $2A                 ; ContactSlope
        sta $02BE
        stz $0F53
        sep #$30
        .a8
        .i8
        lda #$FF
        sta $02C0               ; the running maximum
        lda #$01
        sta $0F21               ; in the air until a rideable contact
        ldy #$00
        lda $0230               ; point 0's penetration
        cmp #$A0
        beq Resolve_Point0Empty
Resolve_Point0Max:
        sta $02C0
        bit #$80
        beq Resolve_Point0
Resolve_Point0Empty:
        jmp Resolve_ScanLoop

.org $81900F
        .a8
        .i8
.entry Cyk_ResolveTrackContact_900F m1x1
Resolve_Point0:
        lda #$01
        sta $0F53               ; the first pair makes the contact
        sta $02E8
        lda $0290               ; orientation: 2 and above horizontal
        cmp #$02
        bmi Resolve_Point0Vertical
Resolve_Point0Horizontal:
        lda $0230
        sta $2C
        lda $0231               ; its slope against $02BE
        cmp $02BE
        bmi Resolve_Point0HOrient
Resolve_Point0HSlope:
        sta $02BE
        rep #$20
        .a16
        lda $0260               ; ProbeCellWords entry 0
        sta $0F09
        sep #$20
        .a8
        lda $0261
        sta $02EC
Resolve_Point0HOrient:
        lda $0290
        sta $24
        jmp Resolve_ScanLoop
Resolve_Point0Vertical:
        lda $0230
        sta $28
        lda $0231
        cmp $02BE
        bmi Resolve_Point0VOrient
Resolve_Point0VSlope:
        sta $02BE
        rep #$20
        .a16
        lda $0260
        sta $0F09
        sep #$20
        .a8
        lda $0261
        sta $02EC
Resolve_Point0VOrient:
        lda $0290
        sta $20
        bra Resolve_ScanLoop

.org $81907A
        .a8
        .i8
.entry Cyk_ResolveTrackContact_907A m1x1
Resolve_ScanLoop:
        iny
        iny
        cpy #$14
        bne Resolve_ScanPoint
Resolve_ScanDone:
        jmp Resolve_Surface
Resolve_ScanPoint:
        lda $0230,y             ; p
        cmp #$A0
        bne Resolve_ScanRank
Resolve_ScanEmpty:
        rep #$20                ; no surface: its word may still name one
        .a16
        lda $0F09
        bne Resolve_ScanEmptyDone
Resolve_ScanEmptyWord:
        lda $02C0,y
        and #$01FF
        beq Resolve_ScanEmptyDone
Resolve_ScanEmptyTake:
        lda $02C0,y
        sta $0F09
Resolve_ScanEmptyDone:
        sep #$20
        .a8
        bra Resolve_ScanLoop
Resolve_ScanRank:
        cmp $02C0               ; at or above the running maximum
        bpl Resolve_NewMax
Resolve_ScanBelow:
        bra Resolve_ScanInside

.org $8190B0
        .a8
        .i8
.entry Cyk_ResolveTrackContact_90B0 m1x1
Resolve_NewMax:
        sta $02C0
        stz $0F53
        rep #$20
        .a16
        lda $02C0,y             ; ProbeSurfaces entry n
        bit #$0001
        bne Resolve_NewMaxTake
Resolve_NewMaxNone:
        lda $0F09
        bne Resolve_NewMaxKept
Resolve_NewMaxReload:
        lda $02C0,y
Resolve_NewMaxTake:
        sta $0F09
Resolve_NewMaxKept:
        sep #$20
        .a8
        cpy #$02
        bne Resolve_NewMaxSlope
Resolve_NewMaxPoint1:
        lda $02C0
        bmi Resolve_NewMaxSlope
Resolve_NewMaxFirst:
        lda #$01
        sta $0F53
Resolve_NewMaxSlope:
        lda $0231,y
        cmp $02BE
        bmi Resolve_NewMaxSlopeStore
Resolve_NewMaxFlip:
        ldx $02C1,y             ; the high byte of the surface word
        stx $02EC
Resolve_NewMaxSlopeStore:
        sta $02BE
        bra Resolve_ScanInside

.org $819103
        .a8
        .i8
Resolve_ScanInside:
        lda $0230,y
        bpl Resolve_Group
Resolve_ScanNext:
        jmp Resolve_ScanLoop

.org $81910D
        .a8
        .i8
.entry Cyk_ResolveTrackContact_910D m1x1
Resolve_Group:
        lda #$01
        sta $02E8
        lda $0290,y
        cmp #$02
        bmi Resolve_GroupVertical
Resolve_GroupHorizontal:
        lda $0230,y
        cmp $2C
        bmi Resolve_GroupNext
Resolve_GroupHDeeper:
        sta $2C
        lda $0290,y
        sta $24
        jmp Resolve_ScanLoop
Resolve_GroupVertical:
        lda $0230,y
        cmp $28
        bmi Resolve_GroupNext
Resolve_GroupVDeeper:
        sta $28
        lda $0290,y
        sta $20
Resolve_GroupNext:
        jmp Resolve_ScanLoop

.org $819152
        .a8
        .i8
.entry Cyk_ResolveTrackContact_9152 m1x1
Resolve_Surface:
        rep #$20
        .a16
        lda $02EC
        sta $0F27
        lda $0F09
        sta $0FA9               ; the word as the scan chose it
        and #$0001
        beq Resolve_Effect
.entry Cyk_ResolveTrackContact_9165 m0x1
Resolve_Remap:
        lda $0F09               ; bits 5-7 to 4-6, bits 1-3 kept
        and #$00E0
        lsr a
        pha
        lda $0F09
        and #$000E
        ora $01,s
        tax
        pla
        lda $7E2132,x           ; SurfaceRemapTable, stored high byte first
        xba
        sta $0F09
        bra Resolve_Effect

.org $819183
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9183 m0x1
Resolve_Effect:
        lda $0F09               ; the shape, its low 8 bits
        lsr a
        and #$0007
        pha
        lda $0F09
        lsr a
        lsr a
        and #$00FC
        clc
        adc $01,s
        tax
        pla
        lda $7EC000,x           ; TrackBlockB: the attribute byte
        and #$00FF
        sta $0DE1
        and #$00FE
        cmp #$0002
        bne Resolve_Effect26
Resolve_Effect2:
        lda #$0001
        sta $0F2F
        sta $0F37
        bra Resolve_Class7
Resolve_Effect26:
        cmp #$001A
        bne Resolve_Effect24
Resolve_Effect26Carry:
        ldx $0FEF               ; CurRider
        lda $0351,x             ; the carry counter
        cmp #$0009
        bne Resolve_Class7
Resolve_Effect26Hold:
        stz $28                 ; no push-out
        stz $2C
        bra Resolve_Class7
Resolve_Effect24:
        cmp #$0018
        bne Resolve_Class7
Resolve_Effect24Clear:
        stz $0F29
        stz $0FB5
        bra Resolve_Class7

.org $8191F1
        .a16
        .i8
.entry Cyk_ResolveTrackContact_91F1 m0x1
Resolve_Class7:
        sep #$20
        .a8
        lda $02BE
        sta $2A                 ; ContactSlope
        lda $02E8
        bne Resolve_Class7Marks
Resolve_Class7Off:
        stz $0EE7
Resolve_Class7Marks:
        lda $2C
        cmp #$7F
        beq Resolve_Class7Set
Resolve_Class7Vertical:
        lda $28
        cmp #$7F
        bne Resolve_Class7Test
Resolve_Class7Set:
        lda #$01
        sta $0EE7
Resolve_Class7Test:
        lda $0EE7
        cmp #$01
        bne Resolve_SignExtend
Resolve_Class7Go:
        bra Resolve_Class7Contact

.org $81921B
        .a8
        .i8
.entry Cyk_ResolveTrackContact_921B m1x1
Resolve_Class7Contact:
        inc $0FB5               ; its low byte
        lda $0F29
        inc a
        cmp #$0A
        bpl Resolve_Class7Leave
Resolve_Class7Count:
        sta $0F29
Resolve_Class7Leave:
        stz $0F53
        jmp Resolve_Return

.org $81922F
        .a8
        .i8
.entry Cyk_ResolveTrackContact_922F m1x1
Resolve_SignExtend:
        lda $28
        bpl Resolve_Sign28Plus
Resolve_Sign28Minus:
        lda #$FF
        bra Resolve_Sign28
Resolve_Sign28Plus:
        lda #$00
Resolve_Sign28:
        sta $29
        lda $2A
        bpl Resolve_Sign2APlus
Resolve_Sign2AMinus:
        lda #$FF
        bra Resolve_Sign2A
Resolve_Sign2APlus:
        lda #$00
Resolve_Sign2A:
        sta $2B
        lda $2C
        bpl Resolve_Sign2CPlus
Resolve_Sign2CMinus:
        lda #$FF
        bra Resolve_Sign2C
Resolve_Sign2CPlus:
        lda #$00
Resolve_Sign2C:
        sta $2D
        lda $02C0               ; no point inside: the maximum is negative
        rep #$20
        .a16
        bmi Resolve_NoContact
Resolve_SomeContact:
        bra Resolve_Overhang

.org $81925C
        .a16
        .i8
.entry Cyk_ResolveTrackContact_925C m0x1
Resolve_NoContact:
        inc $0FB5
        lda $0F29
        inc a
        cmp #$000A
        bpl Resolve_NoContactOut
Resolve_NoContactCount:
        sta $0F29
Resolve_NoContactOut:
        jmp Resolve_PushOut

.org $81926E
        .a16
        .i8
.entry Cyk_ResolveTrackContact_926E m0x1
Resolve_Overhang:
        lda $0FA1               ; moving up
        bpl Resolve_Slope
Resolve_OverhangUp:
        lda $02EC               ; under a vertically flipped surface
        bit #$0080
        beq Resolve_Slope
Resolve_OverhangFlip:
        bit #$0040
        beq Resolve_OverhangRight
Resolve_OverhangLeft:
        lda $0F9F
        bpl Resolve_Slope
Resolve_OverhangStopLeft:
        stz $0F9F
        bra Resolve_Slope
Resolve_OverhangRight:
        lda $0F9F
        bmi Resolve_Slope
Resolve_OverhangStopRight:
        stz $0F9F
        bra Resolve_Slope

.org $819298
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9298 m0x1
Resolve_Slope:
        lda $2A
        sta $0F0D
        bpl Resolve_SlopeAbs
Resolve_SlopeNegative:
        eor #$FFFF
        inc a
Resolve_SlopeAbs:
        tay                     ; m
        cmp #$001F
        bpl Resolve_Steep
Resolve_SlopeRideable:
        bra Resolve_Rideable

.entry Cyk_ResolveTrackContact_92AB m0x1
Resolve_Steep:
        lda $0F9F               ; quartered, the floor for a negative speed
        bpl Resolve_SteepRight
Resolve_SteepLeft:
        sec
        ror a
        sec
        ror a
        bra Resolve_SteepStore
Resolve_SteepRight:
        lsr a
        lsr a
Resolve_SteepStore:
        sta $0F9F
        inc $0FB5
        lda $0F29
        inc a
        cmp #$000A
        bpl Resolve_SteepOut
Resolve_SteepCount:
        sta $0F29
Resolve_SteepOut:
        jmp Resolve_PushOut

.org $8192D2
        .a16
        .i8
Resolve_Rideable:
        sep #$20
        .a8
        stz $0F21               ; on the ground
.entry Cyk_ResolveTrackContact_92D7 m1x1
Resolve_Choice:
        rep #$20
        .a16
        lda $0F53               ; the landing limit: 2 or 9
        beq Resolve_ChoiceNine
Resolve_ChoiceTwo:
        lda $0F29
        cmp #$0002
        bra Resolve_ChoiceTest
Resolve_ChoiceNine:
        lda $0F29
        cmp #$0009
Resolve_ChoiceTest:
        bpl Land_Start
Resolve_ChoiceGround:
        jmp Ground_Start

; ---- the landing response
.org $8192F3
        .a16
        .i8
.entry Cyk_ResolveTrackContact_92F3 m0x1
Land_Start:
        lda #$0001
        sta $126F               ; ContactEventFlag
        lda $0DE1
        and #$00FE
        cmp #$0008
        beq Land_Clear
Land_Slope:
        cpy #$1C                ; m
        bmi Land_Motion
Land_Clear:
        stz $0FB5
        stz $0F29
        jmp Resolve_PushOut

.org $819326
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9326 m0x1
Land_Motion:
        jsr $983B               ; Rider_CalcMotionAngle
.entry Cyk_ResolveTrackContact_9329 m0x0
Land_Angles:
        sep #$10
        .i8
        lda $2A                 ; the slope, normalised to 0-61
        bpl Land_SlopeNormal
Land_SlopeWrap:
        clc
        adc #$003E
Land_SlopeNormal:
        sta $0250
        lda $0F7B               ; the rotation step
        and #$003F
        sta $0FB3
        lda $0F47               ; facing right: counted the other way
        beq Land_FacingLeft
Land_FacingRight:
        lda #$0040
        sec
        sbc $0FB3
        cmp #$0040
        bne Land_Rotation
Land_RotationZero:
        lda #$0000
        bra Land_Rotation
Land_FacingLeft:
        lda $0FB3
Land_Rotation:
        sta $0256
        lda $0254               ; MotionAngle, normalised
        bpl Land_MotionNormal
Land_MotionWrap:
        clc
        adc #$003E
Land_MotionNormal:
        sta $0252
        bra Land_Direction

.org $819381
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9381 m0x1
Land_Direction:
        lda $0252
        cmp $0250
        beq Land_Along
Land_Difference:
        sec
        sbc $0250
        bpl Land_DifferenceTest
Land_DifferenceWrap:
        clc
        adc #$003E
Land_DifferenceTest:
        cmp #$001F
        beq Land_Along
Land_DifferenceSide:
        bmi Land_TiltPositive
Land_DifferenceAbove:
        bra Land_TiltNegative
Land_Along:
        jmp Land_Decay

.org $8193AB
        .a16
        .i8
.entry Cyk_ResolveTrackContact_93AB m0x1
Land_TiltNegative:
        rep #$10
        .i16
        ldx $0F69               ; the measured speed v
        cpx #$0003
        bpl Land_NegativeSpeed
Land_NegativeSlow:
        lda $0256
        cmp #$0020
        bpl Land_NegativeSpeed
Land_NegativeOne:
        lda #$FFFF
        bra Land_TiltStore
Land_NegativeSpeed:
        cpx #$0001
        bpl Land_NegativeFast
Land_NegativeStill:
        lda #$0001
        bra Land_TiltStore
Land_NegativeFast:
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        eor #$FFFF
        cmp #$FFFE
        bpl Land_TiltStore
Land_NegativeTwo:
        lda #$FFFE
        bra Land_TiltStore

.org $8193E0
        .a16
        .i8
.entry Cyk_ResolveTrackContact_93E0 m0x1
Land_TiltPositive:
        rep #$10
        .i16
        ldx $0F69
        cpx #$0003
        bpl Land_PositiveSpeed
Land_PositiveSlow:
        lda $0256
        cmp #$0021
        bpl Land_PositiveOne
Land_PositiveSpeed:
        cpx #$0001
        bpl Land_PositiveFast
Land_PositiveOne:
        lda #$0001
        bra Land_TiltStore
Land_PositiveFast:
        txa
        lsr a
        lsr a
        lsr a
        lsr a
        inc a
        cmp #$0003
        bmi Land_TiltStore
Land_PositiveTwo:
        lda #$0002
        bra Land_TiltStore

.org $819413
        .a16
        .i16
.entry Cyk_ResolveTrackContact_9413 m0x0
Land_TiltStore:
        sta $0F4B               ; the tilt
        lda $0F27
        bit #$0080
        beq Land_TiltKept
Land_TiltFlipped:
        stz $0F4B
Land_TiltKept:
        lda $0F53
        beq Land_Spin
Land_TiltFirstPair:
        jmp Land_Reorient
.entry Cyk_ResolveTrackContact_9429 m0x0
Land_Spin:
        lda $0F69               ; the spin: v / 4 + 1, signed as the tilt
        lsr a
        lsr a
        inc a
        ldx $0F4B
        beq Land_SoundTest
Land_SpinSign:
        bpl Land_SpinStore
Land_SpinNegative:
        eor #$FFFF
        inc a
Land_SpinStore:
        sta $0FA3
        bra Land_SoundTest

.org $819445
        .a16
        .i16
.entry Cyk_ResolveTrackContact_9445 m0x0
Land_SoundTest:
        lda $0F19
        bne Land_Quiet
Land_Flight:
        lda $0FB5               ; 120 frames in the air or more
        cmp #$0078
        bpl Land_Sound
Land_Quiet:
        stz $0F4B
        jmp Land_Reorient

.org $81945E
        .a16
        .i16
.entry Cyk_ResolveTrackContact_945E m0x0
Land_Sound:
        lda #$0217              ; the hard landing
        jsl $828000             ; Snd_QueueCommand
Land_SoundQueued:
        lda $0F4B               ; the tilt reversed to one step
        bmi Land_SoundUp
Land_SoundDown:
        lda #$FFFF
        bra Land_SoundTilt
Land_SoundUp:
        lda #$0001
Land_SoundTilt:
        sta $0F4B
        lda $0256
        cmp #$0020
        bmi Land_SoundFlat
Land_SoundTable:
        lda #$095C
        sta $A3                 ; RotationTableSel
        jmp Land_Reorient
Land_SoundFlat:
        stz $0F4B
        jmp Land_Reorient

.org $819493
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9493 m0x1
Land_Decay:
        lda $0F4B               ; along the surface: both words a step to 0
        beq Land_DecayTwist
Land_DecayTilt:
        bpl Land_DecayTiltDown
Land_DecayTiltUp:
        inc a
        inc a
Land_DecayTiltDown:
        dec a
        sta $0F4B
Land_DecayTwist:
        lda $0F4D
        beq Land_Reorient
Land_DecayTwistSign:
        bpl Land_DecayTwistDown
Land_DecayTwistUp:
        inc a
        inc a
Land_DecayTwistDown:
        dec a
        sta $0F4D
        bra Land_Reorient

.entry Cyk_ResolveTrackContact_94AF m0x0|m0x1
Land_Reorient:
        sep #$10
        .i8
        lda $02EC               ; a flipped surface turns the slope
        bit #$0080
        beq Land_Mode
Land_ReorientFlip:
        lda $2A
        eor #$FFFF
        inc a
        sta $2A
Land_Mode:
        lda $770750             ; SaveRaceMode bit 3, or rider 1
        bit #$0008
        bne Land_FxTable
Land_ModeRider:
        ldx $0FEF               ; CurRider
        bne Land_RecordTest
Land_FxTable:
        lda $1321
        beq Land_RecordTest
Land_FxTableSet:
        lda #$056C
        sta $A3
        bra Land_RecordTest

.org $8194DD
        .a16
        .i8
.entry Cyk_ResolveTrackContact_94DD m0x1
Land_RecordTest:
        lda $A3                 ; no record table: counts only
        bpl Land_Steering
Land_NoRecord:
        stz $0FB5
        stz $0F29
        jmp Resolve_PushOut
.entry Cyk_ResolveTrackContact_94EA m0x1
Land_Steering:
        lda $0F9F
        beq Land_Record
Land_SteeringMoving:
        bmi Land_SteeringRight
Land_SteeringLeft:
        ldx $0F17               ; left held against a rightward speed
        bne Land_Record
Land_SteeringDown:
        lda $2A
        sec
        sbc #$0005
        cmp #$FFE1
        bpl Land_SteeringLeftSet
Land_SteeringLeftClamp:
        lda #$FFE1
Land_SteeringLeftSet:
        sta $2A
        bra Land_SteeringTable
Land_SteeringRight:
        ldx $0F17               ; right held against a leftward speed
        cpx #$02
        bne Land_Record
Land_SteeringUp:
        lda $2A
        clc
        adc #$0005
        cmp #$0020
        bmi Land_SteeringRightSet
Land_SteeringRightClamp:
        lda #$001F
Land_SteeringRightSet:
        sta $2A
Land_SteeringTable:
        lda #$095C
        sta $A3
        bra Land_Record
.entry Cyk_ResolveTrackContact_9526 m0x1
Land_Record:
        lda $2A                 ; the record's offset 8i
        bpl Land_RecordPlus
Land_RecordMinus:
        eor #$FFFF
        inc a
        asl a
        asl a
        asl a
        clc
        adc #$00F8
        bra Land_RecordSet
Land_RecordPlus:
        asl a
        asl a
        asl a
Land_RecordSet:
        rep #$10
        .i16
        tay
.entry Cyk_ResolveTrackContact_953D m0x0
Land_Coefficients:
        sep #$20
        .a8
        ldx #$0000
Land_CoefficientLoop:
        iny
        lda ($A3),y             ; the whole byte
        beq Land_CoefficientFraction
Land_CoefficientWhole:
        sta $02C0,x
        stz $02C1,x
        bra Land_CoefficientNext
Land_CoefficientFraction:
        dey
        lda ($A3),y             ; the fraction byte, in 1/128
        iny
        sta $02C0,x
        lda #$01
        sta $02C1,x
Land_CoefficientNext:
        iny
        inx
        inx
        cpx #$0008
        bne Land_CoefficientLoop
Land_CoefficientsDone:
        rep #$20
        .a16
        sep #$10
        .i8
        bra Land_Product0

.org $819592
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9592 m0x1
Land_Product0:
        ldx $02C0               ; vertical speed x c0
        lda $0FA1
        jsl $81B68B             ; Math_MulS16x8Long
Land_Product0Back:
        sep #$10
        lda $055F               ; MulResult: the whole product
        ldy $02C1
        beq Land_Product0Sum
Land_Product0Scaled:
        lda $0560               ; or its bits 8-23, doubled
        asl a
Land_Product0Sum:
        sta $02CC
        bra Land_Product1

; Each product below is summed where the next block starts (A carries it).
.org $8195B3
        .a16
        .i8
.entry Cyk_ResolveTrackContact_95B3 m0x1
Land_Product1:
        ldx $02C2               ; horizontal speed x c1
        lda $0F9F
        jsl $81B68B
Land_Product1Back:
        sep #$10
        lda $055F
        ldy $02C3
        beq Land_Product2
Land_Product1Scaled:
        lda $0560
        asl a
        bra Land_Product2

.org $8195D0
        .a16
        .i8
.entry Cyk_ResolveTrackContact_95D0 m0x1
Land_Product2:
        clc
        adc $02CC
        sta $02CC               ; the vertical sum
        ldx $02C4               ; vertical speed x c2
        lda $0FA1
        jsl $81B68B
Land_Product2Back:
        sep #$10
        lda $055F
        ldy $02C5
        beq Land_Product3
Land_Product2Scaled:
        lda $0560
        asl a
        bra Land_Product3
.entry Cyk_ResolveTrackContact_95F1 m0x1
Land_Product3:
        sta $02CE
        ldx $02C6               ; horizontal speed x c3
        lda $0F9F
        jsl $81B68B
Land_Product3Back:
        sep #$10
        lda $055F
        ldy $02C7
        beq Land_Velocity
Land_Product3Scaled:
        lda $0560
        asl a
        bra Land_Velocity
.entry Cyk_ResolveTrackContact_960E m0x1
Land_Velocity:
        clc
        adc $02CE
        sta $02CE               ; the horizontal sum
        sta $0F9F               ; the turned velocity
        lda $02CC
        sta $0FA1
        stz $0F29
        stz $0FB5
        jmp Resolve_PushOut
Land_EndGap:
.filler 3 "the landing response runs to $9629; these bytes are not described"
        nop
        nop
        nop

; ---- the ground response
.org $81962A
        .a16
        .i8
.entry Cyk_ResolveTrackContact_962A m0x1
Ground_Start:
        lda $0F53               ; every second frame the tilt words go
        bne Ground_Counters
Ground_Point0:
        lda $02C0               ; high byte: point 0's surface, bit 15 flip
        bmi Ground_Counters
Ground_Frame:
        lda $0300               ; RaceLoopState
        bne Ground_Counters
Ground_TiltClear:
        stz $0F4B
        stz $0F4D
        bra Ground_Counters

.org $81966A
        .a16
        .i8
.entry Cyk_ResolveTrackContact_966A m0x1
Ground_Counters:
        stz $0F29
        stz $0FB5
        lda $0F53
        beq Ground_SlopeBand
Ground_FirstPair:
        jmp Ground_SlopeRetest

.org $81967B
        .a16
        .i8
.entry Cyk_ResolveTrackContact_967B m0x1
Ground_SlopeBand:
        cpy #$1A                ; m of 26 or more: no transfer
        bmi Ground_Gentle
Ground_NoTransfer:
        jmp Ground_SlopeRetest

.org $8196B0
        .a16
        .i8
.entry Cyk_ResolveTrackContact_96B0 m0x1
Ground_Gentle:
        lda $0F19               ; the table pair
        bne Ground_GentleB
Ground_GentleA:
        lda $824B,y             ; SlopeFactorTableA
        ldx $822B,y             ; SlopeShiftTableA
        bra Ground_GentleFactor
Ground_GentleB:
        lda $828B,y             ; SlopeFactorTableB
        ldx $826B,y             ; SlopeShiftTableB
Ground_GentleFactor:
        tay                     ; f
        lda $0F9F               ; the horizontal speed
        bra Ground_GentleShift

.org $8196D0
        .a16
        .i8
.entry Cyk_ResolveTrackContact_96D0 m0x1
Ground_GentleShift:
        cpx #$00
        beq Ground_GentleShifted
Ground_GentleSign:
        cmp #$0000
        bmi Ground_GentleFloor
Ground_GentleHalve:
        lsr a
        dex
        bne Ground_GentleHalve
Ground_GentleHalved:
        bra Ground_GentleShifted
Ground_GentleFloor:
        sec
        ror a
        dex
        bne Ground_GentleFloor
Ground_GentleShifted:
        sta $02D4
.entry Cyk_ResolveTrackContact_96E7 m0x1
Ground_GentleMultiply:
        lda #$0000              ; f additions
        cpy #$00
        beq Ground_GentleSign2
Ground_GentleAdd:
        clc
        adc $02D4
        dey
        bne Ground_GentleAdd
Ground_GentleAdded:
        bra Ground_GentleSign2

.org $8196F8
        .a16
        .i8
.entry Cyk_ResolveTrackContact_96F8 m0x1
Ground_GentleSign2:
        rep #$10
        .i16
        tax                     ; r
        lda $2A
        bpl Ground_GentleFlip
Ground_GentleUphill:
        txa                     ; 1 - r
        eor #$FFFF
        inc a
        inc a
        tax
Ground_GentleFlip:
        lda $02EC
        bit #$0080
        beq Ground_GentleCode
Ground_GentleFlipped:
        txa
        eor #$FFFF
        inc a
        tax
Ground_GentleCode:
        lda $0F19               ; code 8 under the second tables: no store
        beq Ground_GentleStore
Ground_GentleCode8:
        lda $0DE1
        and #$00FE
        cmp #$0008
        beq Ground_SlopeRetest
.entry Cyk_ResolveTrackContact_9724 m0x0
Ground_GentleStore:
        txa
        sta $0FA1               ; the vertical speed
.entry Cyk_ResolveTrackContact_9728 m0x0|m0x1
Ground_SlopeRetest:
        sep #$10
        .i8
        lda $2A
        bpl Ground_SlopeMagnitude
Ground_SlopeNegative:
        eor #$FFFF
        inc a
Ground_SlopeMagnitude:
        cmp #$001C
        bmi Ground_SlopePush
Ground_Slope28:
        beq Ground_Steep
Ground_SlopeNone:
        jmp Resolve_PushOut
Ground_SlopePush:
        jmp Ground_Downhill

.org $819743
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9743 m0x1
Ground_Steep:
        lda $0F19               ; index 28 of the table pair
        bne Ground_SteepB
Ground_SteepA:
        lda $8267               ; SlopeFactorTableA + 28
        ldx $8247               ; SlopeShiftTableA + 28
        bra Ground_SteepFactor
Ground_SteepB:
        lda $82A7               ; SlopeFactorTableB + 28
        ldx $8287               ; SlopeShiftTableB + 28
Ground_SteepFactor:
        tay
        lda $0FA1               ; the vertical speed
        bra Ground_SteepShift

.org $819763
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9763 m0x1
Ground_SteepShift:
        cpx #$00
        beq Ground_SteepShifted
Ground_SteepSign:
        cmp #$0000
        bmi Ground_SteepFloor
Ground_SteepHalve:
        lsr a
        dex
        bne Ground_SteepHalve
Ground_SteepHalved:
        bra Ground_SteepShifted
Ground_SteepFloor:
        sec
        ror a
        dex
        bne Ground_SteepFloor
Ground_SteepShifted:
        sta $02D4
.entry Cyk_ResolveTrackContact_977A m0x1
Ground_SteepMultiply:
        lda #$0000
        cpy #$00
        beq Ground_SteepSign2
Ground_SteepAdd:
        clc
        adc $02D4
        dey
        bne Ground_SteepAdd
Ground_SteepAdded:
        bra Ground_SteepSign2

.org $81978B
        .a16
        .i8
Ground_SteepSign2:
        rep #$10
        .i16
        ldx $2A
        bpl Ground_SteepTrim
Ground_SteepUphill:
        eor #$FFFF              ; 1 - r
        inc a
        inc a
        bra Ground_SteepTrim

.org $819799
        .a16
        .i16
.entry Cyk_ResolveTrackContact_9799 m0x0
Ground_SteepTrim:
        tax                     ; 10 toward the axis
        bmi Ground_SteepTrimMinus
Ground_SteepTrimPlus:
        sec
        sbc #$000A
        bpl Ground_SteepTrimmed
Ground_SteepTrimSmall:
        txa
        bra Ground_SteepTrimmed
Ground_SteepTrimGap:
.filler 6 "the bytes up to the negative trim are not described"
        nop
        nop
        nop
        nop
        nop
        nop
Ground_SteepTrimMinus:
        clc
        adc #$000A
        bpl Ground_SteepTrimmed
Ground_SteepTrimLarge:
        txa
Ground_SteepTrimmed:
        ldx $0F53
        beq Ground_SteepStore
Ground_SteepFirstPair:
        jmp Resolve_PushOut

.org $8197BA
        .a16
        .i16
.entry Cyk_ResolveTrackContact_97BA m0x0
Ground_SteepStore:
        tax                     ; the horizontal speed, negated when flipped
        lda $02EC
        bit #$0080
        beq Ground_SteepSet
Ground_SteepFlipped:
        txa
        eor #$FFFF
        inc a
        tax
Ground_SteepSet:
        stx $0F9F
        jmp Resolve_PushOut

.org $8197D1
        .a16
        .i8
.entry Cyk_ResolveTrackContact_97D1 m0x1
Ground_Downhill:
        lda $2A                 ; half the slope, toward zero
        bpl Ground_DownhillHalf
Ground_DownhillMinus:
        eor #$FFFF
        inc a
        lsr a
        eor #$FFFF
        inc a
        bra Ground_DownhillSet
Ground_DownhillHalf:
        lsr a
Ground_DownhillSet:
        sta $26
        lda $02EC
        bit #$0080
        bne Ground_DownhillDone
Ground_DownhillFirst:
        lda $0F53
        bne Ground_DownhillDone
Ground_DownhillPush:
        lda $26
        clc
        adc $0F9F
        sta $0F9F
Ground_DownhillDone:
        bra Resolve_PushOut
Ground_EndGap:
.filler 3 "the ground response runs to $97FD; these bytes are not described"
        nop
        nop
        nop

; ---- the push-out along the deeper axis
.org $8197FE
        .a16
        .i8
.entry Cyk_ResolveTrackContact_97FE m0x0|m0x1
Resolve_PushOut:
        sep #$10
        .i8
        lda $28                 ; vertical at least as deep: pushed up or down
        cmp $2C
        bmi Resolve_PushX
Resolve_PushY:
        stz $2C
        lda $A7                 ; RiderWorkY
        sta $0EE5               ; MotionRefY
        ldx $20
        bne Resolve_PushDown
Resolve_PushUp:
        sec
        sbc $28
        sta $A7
        bra Resolve_PushX
Resolve_PushDown:
        clc
        adc $28
        sta $A7
Resolve_PushX:
        lda $A5                 ; RiderWorkX
        sta $0EE3               ; MotionRefX
        ldx $24
        cpx #$03
        bmi Resolve_Return
Resolve_PushWall:
        beq Resolve_PushRight
Resolve_PushLeft:
        sec
        sbc $2C
        sta $A5
        bra Resolve_Return
Resolve_PushRight:
        clc
        adc $2C
        sta $A5
        bra Resolve_Return

.org $819838
        .a16
        .i8
.entry Cyk_ResolveTrackContact_9838 m0x1|m1x1
Resolve_Return:
        rep #$20
        .a16
        rts
