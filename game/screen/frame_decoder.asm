; The animation frame decoder: one frame of an animated figure (6 x 5
; tiles) from the ROM into AnimTileBuffer, cell (r, c) at AnimBufferBase +
; 512 r + 32 c; the strip upload sends it in the next blank.
;
; - Anim_DecodeFrame (JSL, x = 0; X = the frame): AnimFrameTable[X] names
; the frame's record (address word, bank byte + $23 mod 256), which
; becomes DB. Its first four bytes are the cell mask, taken bit by bit
; from bit 7 of the first (cells 0-29; the last two bits never looked
; at); each set bit takes the next tile word (high byte first), each
; clear one the word $0000. Every cell is copied, row by row. Nothing is
; checked: a frame past the table or a tile past the ROM read what the
; bus gives. DB, X and DP $00-$0B, $84-$85, $95-$96 come back; A = $FFFF,
; Y = DP $84's word on entry, m = 1, AnimCellColumn 0, AnimCellRow 5, DP
; $86 the last tile's bank.
; - Gfx_CopyRomTileToWram (JSL, m = 1, x = 0; A's 16 bits = the tile word
; b:t, 6:10 bits): the 32 bytes at bank $27 + b, $8000 + 32 t
; (AnimTileSource) to the current cell (DP $08), through the work-RAM
; block-move stub after its bank bytes are set; DB kept around it.
;
; Banks $03 and $83 (the decoder with m either in both: the table would
; serve a bank $03 call with m = 0 through the bank $83 row anyway); the
; bank $03 copy of the decoder also calls the bank $83 copier (a JSL to
; $83:8484).
; name, address, body, m/x, copies, kind

.family ScreenFrameDecoder "animation frame decoder"

.org $038484
        .a8
        .i16
.routine Gfx_CopyRomTileToWram m1x0 fastrom call
Gfx_CopyRomTileToWram:
        phb
        rep #$20
        .a16
        tax                     ; the tile word
        xba
        lsr a
        lsr a
        and #$003F
        clc
        adc #$0027              ; its bank
        sep #$20
        .a8
        sta $86
        rep #$20
        .a16
        txa
        and #$03FF
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$8000              ; its address
        sta $84
        lda $82                 ; AnimCellRow x 512
        xba
        asl a
        sta $08
        lda $80                 ; AnimCellColumn x 32
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc $08
        clc
        adc $87                 ; AnimBufferBase
        sta $08                 ; the cell
        sep #$20
        .a8
        lda $86
        sta $019B               ; the block move's source bank
        stz $019A               ; its destination bank
        rep #$20
        .a16
        lda #$001F              ; 32 bytes
        ldx $84
        ldy $08
        jsl $000199             ; Ram_MvnTrampoline
CopyTile_Done:
        plb
        sep #$20
        .a8
        rtl

.org $038E3A
        .a8
        .i16
.routine Anim_DecodeFrame m1x0|m0x0 fastrom call
Anim_DecodeFrame:
        phb
        phx
        ldy $84
        phy
        ldy $00
        phy
        ldy $02
        phy
        ldy $04
        phy
        ldy $06
        phy
        ldy $08
        phy
        ldy $0A
        phy
        ldy $95
        phy
        rep #$20
        .a16
        stx $00
        txa
        asl a
        clc
        adc $00                 ; 3 x the frame
        tax
        lda $208000,x           ; AnimFrameTable: the record
        tay
        sep #$20
        .a8
        lda $208002,x
        clc
        adc #$23                ; its bank
        pha
        plb
        rep #$20
        .a16
        lda $0000,y             ; the four mask bytes
        sta $02
        lda $0002,y
        sta $04
        iny
        iny
        iny
        iny
        sep #$20
        .a8
        lda #$03
        sta $95                 ; AnimMaskBytesLeft
        ldx #$0000
        stx $80                 ; AnimCellColumn
        stx $82                 ; AnimCellRow
Decode_Byte:
        lda #$07
        sta $06                 ; eight bits
        lda #$03
        sec
        sbc $95
        rep #$20
        .a16
        and #$00FF
        tax
        sep #$20
        .a8
        lda $02,x               ; mask byte 3 - AnimMaskBytesLeft
        sta $00
Decode_Bit:
        asl $00
        bcc Decode_Empty
Decode_Present:
        rep #$20
        .a16
        lda $0000,y             ; the tile word, high byte first
        xba
        iny
        iny
        sep #$20
        .a8
        bra Decode_Copy
Decode_Empty:
        rep #$20
        .a16
        lda #$0000
        sep #$20
        .a8
Decode_Copy:
        phy
        jsl $838484             ; Gfx_CopyRomTileToWram
Decode_Next:
        ply
        inc $80
        ldx $80
        cpx #$0006
        bne Decode_Count
Decode_Row:
        ldx #$0000
        stx $80
        inc $82
        ldx $82
        cpx #$0005
        beq Decode_Done
Decode_Count:
        dec $06
        bpl Decode_Bit
Decode_NextByte:
        dec $95
        bra Decode_Byte
Decode_Done:
        ply
        sty $95
        ply
        sty $0A
        ply
        sty $08
        ply
        sty $06
        ply
        sty $04
        ply
        sty $02
        ply
        sty $00
        ply
        sty $84
        plx
        plb
        rtl
