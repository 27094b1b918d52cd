; Tilemap and sprite-table uploads: the menu buffers in work RAM to the PPU
; by one general-purpose DMA each, at once (the caller has waited for
; vertical blank or blanked the screen).
;
; All run with m = 1, x = 0, D = 0 and a DB that reaches the registers, and
; take nothing in registers; none writes VMAIN (the video set-up leaves $80).
; - Vram_UploadTilemap: the 2048 bytes of `TilemapBuffer` to VRAM at
; `TilemapVramAddr` on channel 7; returns A low byte $80, X = $0800.
; - Vram_UploadTilemapAtA8: the same to `BgBackVramAddr`, the hidden map.
; - Vram_UploadTilemapBottom: rows 22-29 to `TilemapVramAddr` + $02C0, 511
; bytes (the last entry's high byte stays); A = $0780, X = $01FF, P kept.
; - Oam_Upload: the 544 bytes of `MenuOamBuffer` to OAM from address 0 on
; channel 1, whatever OAMADD held; returns A = $0402, m = 1.
; - Oam_UploadLong, Vram_UploadTilemapLong: long-call stubs in bank $80
; (JSR, RTL), with their return as an entry of its own.
; name, address, body, m/x, copies, kind

.family ScreenUploads "tilemap and sprite-table uploads"

.org $809314
        .i16
.routine Oam_UploadLong m1x0 one call
Oam_UploadLong:
        jsr $9318               ; Oam_Upload
.entry Oam_UploadLong_9317              ; after the JSR
OamLong_Return:
        rtl

.org $009318
        .i16
.routine Oam_Upload m1x0 fastrom call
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
.routine Vram_UploadTilemapAtA8 m1x0 fastrom call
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
.routine Vram_UploadTilemapLong m1x0 one call
Vram_UploadTilemapLong:
        jsr $93A5               ; Vram_UploadTilemap
.entry Vram_UploadTilemapLong_93A4      ; after the JSR
TilemapLong_Return:
        rtl

.org $0093A5
        .i16
.routine Vram_UploadTilemap m1x0 fastrom call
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
.routine Vram_UploadTilemapBottom m1x0 fastrom call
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
