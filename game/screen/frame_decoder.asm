; The animation frame decoder (frame_decoder.h): $8484
; Gfx_CopyRomTileToWram and $8E3A Anim_DecodeFrame, in banks $03 and $83
; (the same bytes). Entered with x = 0. Every label starts a block of the
; bodies (frame_decoder.cpp).

.org $038484
        .a8
        .i16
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
