; The track's graphics and data: what the race driver loads once per race,
; between the race video set-up and the race state set-up.
;
; Race_LoadTrackGraphics (m = 1, x = 0; DB reaching work RAM and the I/O
; registers; behind the long stub Race_LoadTrackGraphics_Long, which the
; race driver calls): the graphics set S from the low byte of
; `SaveTrackNumber` reduced by 14 while the difference is not negative
; (signed); on track 42 the `SaveRaceMode` word takes the track's place
; when its bit 3 is set, else S = 14 and the word `BackdropFadeOn` = 1. S
; goes to `TrackGfxSet`; then resources $70 + S to VRAM $1000, $82 + S to
; VRAM $7000, $93 + S to colour $70; six background palettes to colours
; $00-$50: $A6 six times while `BackdropFadeOn` is nonzero, else by the
; set's byte of `GfxSetPaletteGroup` ($A4-$A9 for 0, $B0-$B5 for 1,
; $AA-$AF otherwise); resource $81 to VRAM $0000; 6 + `SaveP1Profile` to
; colour $B0, $16 to $F0, 6 + `SaveP2Profile` to $C0 unless its bit 7 is
; set, $B6 to $80; then Race_LoadTrackData. Every load goes through
; Res_LoadToVram or Res_LoadToCgram (both keep P and DB); the long calls
; and the table read stay in bank $82 whichever copy runs.
;
; Race_LoadTrackData (m = 1, x = 0; DB reaching low work RAM and the I/O
; registers): $7E:20A8-$FFFF zeroed (word stores from the top down), the
; map resource (track + $C2, 8 bits) into `TrackMap` $7F:0000, then the
; tile-set list at `TrackBlockListPtr` (the header word, advanced in place
; as the cursor) to its $FF: per set, Res_Lookup_Long in
; `TrackBlockDirectory`, its 16x16 tiles to VRAM from word $2000 by DMA
; channel 0 (upper half at V, lower half at V + $100, eight tiles a row of
; $200 words; ROM rows of eight tiles, $400 bytes, the lower halves $200
; after the upper ones, a last partial row of r tiles with its lower halves
; r x $40 after), and, while the VRAM address has not passed $6000, its
; collision data (32 bytes a tile, from the pointer at
; `TrackBlockCollisionPtrs` + 4 x the word at `TrackBlockRes`) appended to
; `TrackBlockA` and its property bytes (from `TrackBlockAttrTable`) to
; `TrackBlockB`. Ends with `ResDirectory` = $82:B32F, A = $82, X = $B32F,
; m = 1, x = 0, I set, DB $00 once a set reached the collision copy.
;
; All address arithmetic is the ROM's own: a source that passes $FFFF goes
; on at $8000 of the next bank (the bank cell stepped by a word increment),
; except the row end's + $240, which carries nothing. Nothing is checked: a
; list without $FF runs on through bank $7F, a set under 128 bytes runs the
; tile count round from 0 (every pass polls the frame's deadline, so the
; guest stalls, never the host), copies past $FFFF land in bank $7F.
;
; A zero header word goes on at $E1D7, which has no native code: the body
; hands over to the interpreter there with its return context. Bank $82
; holds the copies the game runs; bank $02 has the same bytes, its starts,
; return rows and every resume point of the track data loader, which is one
; body: where one row's code reaches another's address it goes on inside.
; name, address, body, m/x, copies, kind

.family RaceTrackLoading "track graphics and track data loading"

.org $02DC56
        .i16
.routine Race_LoadTrackGraphics_Long m1x0 fastrom call
Race_LoadTrackGraphics_Long:
        jsr $DC68               ; Race_LoadTrackGraphics
.entry Race_LoadTrackGraphics_Long_DC59 ; the stub's RTL
GfxLong_Return:
        rtl
.end

; $DC5A-$DC67: GfxSetPaletteGroup, one byte per graphics set 0-13 (ROM data).

.org $02DC68
        .a8
        .i16
.routine Race_LoadTrackGraphics m1x0 fastrom call
Race_LoadTrackGraphics:
        rep #$30
        .a16
        lda $77074A             ; SaveTrackNumber (SaveRaceKind above it)
        and #$00FF
        cmp #$002A              ; track 42?
        bne Gfx_Reduce
Gfx_Track42:
        lda $770750             ; SaveRaceMode
        bit #$0008
        bne Gfx_Reduce          ; two riders: the mode word is reduced
Gfx_Set14:
        lda #$0001
        sta $12C7               ; BackdropFadeOn: the fixed palettes
        lda #$000E
        bra Gfx_Store
Gfx_Reduce:
        cmp #$000E
        bmi Gfx_Store           ; the sign of A - 14, not the carry
Gfx_Subtract:
        sec
        sbc #$000E
        bra Gfx_Reduce
Gfx_Store:
        sta $0230               ; TrackGfxSet
        clc
        adc #$0070
        ldx #$1000
        jsl $82B1D8             ; Res_LoadToVram: BG2 characters
.entry Race_LoadTrackGraphics_DCA3 m0x0 ; after load 1
Gfx_Load2:
        lda $0230
        clc
        adc #$0082
        ldx #$7000
        jsl $82B1D8             ; Res_LoadToVram: BG2 tilemap
.entry Race_LoadTrackGraphics_DCB1 m0x0 ; after load 2
Gfx_Load3:
        lda $0230
        clc
        adc #$0093
        ldx #$0070
        jsl $82B180             ; Res_LoadToCgram: background palette 7
Gfx_PaletteTest:
        lda $12C7               ; BackdropFadeOn
        beq Gfx_Group
Gfx_Fixed:
        lda #$00A6
        ldx #$0000
        jsl $82B180
Gfx_Fixed1:
        lda #$00A6
        ldx #$0010
        jsl $82B180
Gfx_Fixed2:
        lda #$00A6
        ldx #$0020
        jsl $82B180
Gfx_Fixed3:
        lda #$00A6
        ldx #$0030
        jsl $82B180
Gfx_Fixed4:
        lda #$00A6
        ldx #$0040
        jsl $82B180
Gfx_Fixed5:
        lda #$00A6
        ldx #$0050
        jsl $82B180
Gfx_FixedDone:
        jmp Gfx_Load10
Gfx_Group:
        ldx $0230
        lda $82DC5A,x           ; GfxSetPaletteGroup, the high byte dropped
        and #$00FF
        cmp #$0001
        bmi Gfx_Group0
Gfx_GroupOne:
        beq Gfx_Group1
Gfx_Group2:
        lda #$00AA
        ldx #$0000
        jsl $82B180
Gfx_Group2b:
        lda #$00AB
        ldx #$0010
        jsl $82B180
Gfx_Group2c:
        lda #$00AC
        ldx #$0020
        jsl $82B180
Gfx_Group2d:
        lda #$00AD
        ldx #$0030
        jsl $82B180
Gfx_Group2e:
        lda #$00AE
        ldx #$0040
        jsl $82B180
Gfx_Group2f:
        lda #$00AF
        ldx #$0050
        jsl $82B180
Gfx_Group2Done:
        bra Gfx_Load10
Gfx_Group1:
        lda #$00B0
        ldx #$0000
        jsl $82B180
Gfx_Group1b:
        lda #$00B1
        ldx #$0010
        jsl $82B180
Gfx_Group1c:
        lda #$00B2
        ldx #$0020
        jsl $82B180
Gfx_Group1d:
        lda #$00B3
        ldx #$0030
        jsl $82B180
Gfx_Group1e:
        lda #$00B4
        ldx #$0040
        jsl $82B180
Gfx_Group1f:
        lda #$00B5
        ldx #$0050
        jsl $82B180
Gfx_Group1Done:
        bra Gfx_Load10
Gfx_Group0:
        lda #$00A4
        ldx #$0000
        jsl $82B180
.entry Race_LoadTrackGraphics_DD9A m0x0 ; after the group's first palette
Gfx_Group0b:
        lda #$00A5
        ldx #$0010
        jsl $82B180
Gfx_Group0c:
        lda #$00A6
        ldx #$0020
        jsl $82B180
Gfx_Group0d:
        lda #$00A7
        ldx #$0030
        jsl $82B180
Gfx_Group0e:
        lda #$00A8
        ldx #$0040
        jsl $82B180
Gfx_Group0f:
        lda #$00A9
        ldx #$0050
        jsl $82B180
Gfx_Load10:
        lda #$0081
        ldx #$0000
        jsl $82B1D8             ; Res_LoadToVram: BG3 characters
.entry Race_LoadTrackGraphics_DDD6 m0x0 ; after load 10
Gfx_Load11:
        sep #$20
        .a8
        ldx #$00B0
        lda $770748             ; SaveP1Profile
        clc
        adc #$06
        jsl $82B180             ; sprite palette 3
.entry Race_LoadTrackGraphics_DDE6 m1x0 ; after load 11
Gfx_Load12:
        sep #$20
        ldx #$00F0
        lda #$06
        clc
        adc #$10                ; the players' base palette + 16
        jsl $82B180             ; sprite palette 7
Gfx_Load13:
        sep #$20
        lda $770749             ; SaveP2Profile
        bmi Gfx_Load14          ; bit 7: no second rider palette
Gfx_Load13Call:
        ldx #$00C0
        clc
        adc #$06
        jsl $82B180             ; sprite palette 4
Gfx_Load14:
        ldx #$0080
        lda #$B6
        jsl $82B180             ; sprite palette 0
Gfx_Data:
        jsr $E165               ; Race_LoadTrackData
.entry Race_LoadTrackGraphics_DE12 m1x0 ; after the track data
Gfx_Return:
        rts
.end

.org $02E165
        .a8
        .i16
.routine Race_LoadTrackData m1x0 fastrom call
Race_LoadTrackData:
        rep #$30
        .a16
        lda #$0000
        ldx #$DF56
.entry Race_LoadTrackData_E16D m0x0 ; the clearing loop: the store
Data_Clear:
        sta $7E20A8,x
.entry Race_LoadTrackData_E171 m0x0 ; the decrement
Data_ClearNext:
        dex
.entry Race_LoadTrackData_E172 m0x0 ; the loop test
Data_ClearTest:
        bne Data_Clear
Data_Map:
        sta $7E20A8,x           ; the last word, at $7E:20A8
        lda $77074A             ; SaveTrackNumber
        and #$00FF
        ldx #$0000
        ldy #$007F              ; the map to $7F:0000
        sep #$20
        .a8
        rep #$10
        clc
        adc #$C2
        jsl $82B2DA             ; Res_LoadToWram: TrackMap
.entry Race_LoadTrackData_E190 m1x0 ; after the map
Data_Setup:
        sep #$20
        rep #$10
        sei
        lda #$80
        sta $2100               ; INIDISP: forced blank
        stz $420C               ; HDMAEN
        stz $420B               ; MDMAEN
        lda #$80
        sta $2115               ; VMAIN: a word after each high byte
        lda #$01
        sta $4300               ; DMAP0: two registers, once each
        lda #$18
        sta $4301               ; BBAD0: VMDATAL
        lda #$00
        sta $4306               ; DAS0H
        ldx #$B7DA
        stx $4F                 ; ResDirectory: TrackBlockDirectory
        lda #$82
        sta $51
        ldx #$0000
        stx $0E89               ; TrackBlockAFill
        stx $0E93               ; TrackBlockTotal
        ldx #$2000
        stx $16E9               ; the VRAM word address of the next tile
        stz $0E8D               ; TrackBlockColumn (its low byte)
        rep #$20
        .a16
        lda $7F000B             ; TrackBlockListPtr
        bne Data_Next
        ; a zero header word goes on at $E1D7 (no native code there)

.org $02E1D9
        .a16
        .i16
Data_Next:
        rep #$20
        lda $7F000B             ; the list cursor
        tax
        inc a
        sta $7F000B             ; advanced before the byte is read
        sep #$20
        .a8
        lda $7F0000,x           ; the next tile-set number
        cmp #$FF
        bne Data_Lookup
Data_ListEnd:
        jmp Data_End
Data_Lookup:
        sta $0E8B               ; TrackBlockRes
        jsl $82B2A9             ; Res_Lookup_Long: A bank, Y address, $4B size
Data_Found:
        sta $15A1               ; the source bank
        sty $1645               ; the source address
.entry Race_LoadTrackData_E1FF m1x0 ; before the tile count
Data_Count:
        rep #$20
        .a16
        lda $4B                 ; the size
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        sta $0E8F               ; TrackBlocksLeft: size / 128
        and #$0007
        sta $0E91               ; TrackLastStripBlocks
        ldy #$0000              ; the source column
Data_Tile:
        sep #$20
        .a8
        lda #$40
        sta $4305               ; DAS0L: 64 bytes
        lda $15A1
.entry Race_LoadTrackData_E220 m1x0 ; the upper half's bank
Data_UpperBank:
        sta $4304               ; A1B0
        rep #$10
        ldx $1645
        stx $4302               ; A1T0
        ldx $16E9
        stx $2116               ; VMADD
        sep #$20
        lda #$01
        sta $420B               ; MDMAEN: the upper half
.entry Race_LoadTrackData_E238 m1x0 ; after the upper half
Data_Lower:
        lda #$40
        sta $4305
        lda $15A1
        sta $4304
        rep #$20
        .a16
        lda $0E8F
.entry Race_LoadTrackData_E248 m0x0 ; tiles left against a row
Data_RowTest:
        cmp #$0008
.entry Race_LoadTrackData_E24B m0x0 ; the branch on it
Data_RowBranch:
        bpl Data_FullRow
.entry Race_LoadTrackData_E24D m0x0 ; fewer than eight left
Data_LastTest:
        sec
        sbc $0E91
        beq Data_LastRow
Data_LastSign:
        bpl Data_FullRow
Data_LastRow:
        rep #$30
        lda $0E91
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a                   ; r x $40
        sta $00
        lda $1645
        clc
        adc $00
        sta $00
        jmp Data_LowerBankTest
.entry Race_LoadTrackData_E26D m0x0 ; a full row: + $200
Data_FullRow:
        lda $1645
.entry Race_LoadTrackData_E270 m0x0
Data_FullClc:
        clc
.entry Race_LoadTrackData_E271 m0x0
Data_FullAdd:
        adc #$0200
Data_LowerStore:
        sta $00                 ; the lower half's source
Data_LowerBankTest:
        cmp #$8000
        bcs Data_LowerSource    ; still in the bank
Data_LowerCarry:
        sep #$20
        .a8
        lda $15A1
        inc a
        sta $4304               ; the next bank, for this transfer only
        rep #$20
        .a16
        lda $00
        sec
        sbc #$8000
.entry Race_LoadTrackData_E28C m0x0 ; the lower half's source
Data_LowerSource:
        sta $4302               ; A1T0
        lda $16E9
.entry Race_LoadTrackData_E292 m0x0
Data_LowerVramClc:
        clc
.entry Race_LoadTrackData_E293 m0x0
Data_LowerVramAdd:
        adc #$0100
        sta $2116               ; VMADD: a tile row lower
        sep #$20
        .a8
        lda #$01
        sta $420B               ; MDMAEN: the lower half
.entry Race_LoadTrackData_E2A0 m1x0 ; after the lower half
Data_Advance:
        rep #$20
        .a16
        cpy #$0007
.entry Race_LoadTrackData_E2A5 m0x0 ; the source column's test
Data_ColumnBranch:
        bne Data_NextColumn
.entry Race_LoadTrackData_E2A7 m0x0 ; the end of a ROM row
Data_RowEnd:
        lda $1645
        clc
        adc #$0240              ; past the row's lower halves, no bank test
        sta $1645
        ldy #$0000
        bra Data_Vram
.entry Race_LoadTrackData_E2B6 m0x0 ; the next source column
Data_NextColumn:
        iny
        lda $1645
        clc
        adc #$0040
        cmp #$8000
        bcs Data_SourceStore
Data_SourceCarry:
        inc $15A1               ; the bank word
        sec
        sbc #$8000
Data_SourceStore:
        sta $1645
.entry Race_LoadTrackData_E2CD m0x0 ; the VRAM column
Data_Vram:
        lda $0E8D
.entry Race_LoadTrackData_E2D0 m0x0
Data_VramTest:
        cmp #$0007
.entry Race_LoadTrackData_E2D3 m0x0
Data_VramBranch:
        bne Data_VramNext
Data_VramRow:
        stz $0E8D
        lda $16E9
        clc
        adc #$0120              ; two tiles and a row of sixteen
        bra Data_VramStore
.entry Race_LoadTrackData_E2E1 m0x0 ; the next VRAM column
Data_VramNext:
        inc $0E8D
        lda $16E9
.entry Race_LoadTrackData_E2E7 m0x0
Data_VramClc:
        clc
        adc #$0020
.entry Race_LoadTrackData_E2EB m0x0 ; the new VRAM address, the count
Data_VramStore:
        sta $16E9
        lda $0E8F
        dec a
        sta $0E8F
        beq Data_Limit
Data_MoreTiles:
        jmp Data_Tile
.entry Race_LoadTrackData_E2FA m0x0 ; the VRAM limit
Data_Limit:
        rep #$20
        lda $16E9
        cmp #$6001
        bmi Data_Collision
Data_Full:
        jmp Data_End            ; past 256 tiles: no more sets
.entry Race_LoadTrackData_E307 m0x0 ; the collision copy
Data_Collision:
        sep #$20
        .a8
        lda #$17
        pha
        plb                     ; DB = $17
        rep #$20
        .a16
        lda $0E8B               ; the set number, with $0E8C
        asl a
        asl a
        tax
        lda $17A000,x           ; TrackBlockCollisionPtrs
        sta $76
        sep #$20
        .a8
        lda $17A002,x
        sta $78
        lda #$00
        pha
        plb                     ; DB = $00
        rep #$20
        .a16
        lda $4B
        lsr a
        lsr a                   ; 32 bytes a tile
        tay
        sta $00
        clc
        adc $0E89
        sta $0E89               ; TrackBlockAFill
        sta $02
        tax
.entry Race_LoadTrackData_E33A m0x0 ; the copy loop
Data_CopyWords:
        dex
        dex
        dey
        dey
.entry Race_LoadTrackData_E33E m0x0 ; its end test
Data_CopyTest:
        bmi Data_Props
.entry Race_LoadTrackData_E340 m0x0 ; the load
Data_CopyLoad:
        lda [$76],y
.entry Race_LoadTrackData_E342 m0x0 ; the store
Data_CopyStore:
        sta $7EA000,x           ; TrackBlockA
        bra Data_CopyWords
Data_Props:
        lda $76
        sec
        sbc #$A0A4
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        clc
        adc #$C4E4              ; TrackBlockAttrTable
        sta $76
        lda $00
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        tay                     ; the set's tiles
        clc
        adc $0E93
        sta $0E93               ; TrackBlockTotal
        lda $02
        lsr a
        lsr a
        lsr a
        lsr a
        lsr a
        tax                     ; the tiles with collision data
        sep #$20
        .a8
        lda #$17
        sta $78
.entry Race_LoadTrackData_E376 m1x0 ; the property copy loop
Data_CopyBytes:
        dex
        dey
        bmi Data_SetDone
Data_CopyByte:
        lda [$76],y
        sta $7EC000,x           ; TrackBlockB
        bra Data_CopyBytes
Data_SetDone:
        ldy #$0000
        jmp Data_Next
Data_End:
        sep #$20
        rep #$10
        ldx #$B32F
        stx $4F                 ; ResDirectory: the race directory again
        lda #$82
        sta $51
        rts
.end

; $E1D7-$E1D8: the bytes a zero header word runs, in the interpreter (here
; a return: nothing is loaded).
.org $02E1D7
        .a16
        .i16
.interpreter "a zero header word: what the two bytes do is not described, so the ROM's own run there"
Data_ZeroHeader:
        rts
.filler "the second byte before the list loop is not described"
        nop
