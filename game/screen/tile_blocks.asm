; The fixed tile-block uploads (tile_blocks.h): $94D0
; Gfx_UploadTiles7A00A and $94FF Gfx_UploadTiles7A00B, in banks $03 and
; $83 (the same bytes). Entered with x = 0. Every label starts a block of
; the body (tile_blocks.cpp).

.org $0394D0
        .a8
        .i16
Gfx_UploadTiles7A00A:
        php
        sep #$20
        jsl $80FAC5             ; WaitVBlankLong
Gfx_UploadTiles7A00A_94D7:
        ldx #$7A00
        stx $2116               ; VMADD
        ldx #$F1D8
        stx $4372               ; A1T7: block A
        lda #$07
        sta $4374               ; A1B7
        ldx #$0C00
        stx $4375               ; DAS7: 3 KB
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$01
        sta $4370               ; DMAP7: two registers
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        plp
        rtl
Gfx_UploadTiles7A00B:
        php
        sep #$20
        jsl $80FAC5             ; WaitVBlankLong
Gfx_UploadTiles7A00B_9506:
        ldx #$7A00
        stx $2116
        ldx #$E5D8
        stx $4372               ; A1T7: block B
        lda #$07
        sta $4374
        ldx #$0C00
        stx $4375
        lda #$18
        sta $4371
        lda #$01
        sta $4370
        lda #$80
        sta $420B
        plp
        rtl
