; Tilemap and sprite-table uploads (uploads.h): $00:9318-$00:93FA and the two
; long-call stubs of bank $80; the bank $80 copies are the same bytes.
; Entered with m = 1, x = 0. Every label starts a block of the body
; (uploads.cpp).

.org $809314
        .i16
Oam_UploadLong:
        jsr $9318               ; Oam_Upload
OamLong_Return:
        rtl

.org $009318
        .i16
Oam_Upload:
        rep #$20
        stz $2102               ; OAMADDL/H = 0
        lda #$0A00
        sta $4312               ; A1T1: MenuOamBuffer
        lda #$0220
        sta $4315               ; DAS1: 544 bytes
        lda #$0400
        sta $4310               ; DMAP1 = $00, BBAD1 = $04 (OAMDATA)
        sep #$20
        lda #$00
        sta $4314               ; A1B1
        lda #$02
        sta $420B               ; MDMAEN: channel 1
        rts

.org $00937B
        .i16
Vram_UploadTilemapAtA8:
        ldx $A8                 ; BgBackVramAddr
        stx $2116
        ldx #$0200
        stx $4372               ; A1T7: TilemapBuffer
        lda #$00
        sta $4374               ; A1B7
        ldx #$0800
        stx $4375               ; DAS7: 2048 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$01
        sta $4370               ; DMAP7: two registers
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        rts

.org $8093A1
        .i16
Vram_UploadTilemapLong:
        jsr $93A5               ; Vram_UploadTilemap
TilemapLong_Return:
        rtl

.org $0093A5
        .i16
Vram_UploadTilemap:
        ldx $5A                 ; TilemapVramAddr
        stx $2116
        ldx #$0200
        stx $4372
        lda #$00
        sta $4374
        ldx #$0800
        stx $4375
        lda #$18
        sta $4371
        lda #$01
        sta $4370
        lda #$80
        sta $420B
        rts

.org $0093CB
        .i16
Vram_UploadTilemapBottom:
        php
        rep #$20
        clc
        lda $5A                 ; TilemapVramAddr + 22 rows
        adc #$02C0
        sta $2116
        lda #$0780              ; row 22 of TilemapBuffer
        sta $4372
        sep #$20
        lda #$00
        sta $4374
        ldx #$01FF              ; 511 bytes: the last entry's high byte stays
        stx $4375
        lda #$18
        sta $4371
        lda #$01
        sta $4370
        lda #$80
        sta $420B
        plp
        rts
