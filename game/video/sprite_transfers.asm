; The race sprite table's NMI-time transfers (sprite_transfers.h):
; $82:D2D4-$82:D37C, FastROM bank $82, each routine a single block behind
; its long stub (sprite_transfers.cpp).

.org $82D2D4
        .i16
Nmi_UploadReservedSprites_Long:
        jsr $D2D8               ; Nmi_UploadReservedSprites
ReservedLong_Return:
        rtl
Nmi_UploadReservedSprites:
        rep #$20
        lda #$00C0
        sta $2102               ; OAMADD: sprite 96
        sep #$20
        lda $1501
        sta $2104
        lda $1502
        sta $2104
        lda $1503
        sta $2104
        lda $1504
        sta $2104
        lda $1505
        sta $2104
        lda $1506
        sta $2104
        lda $1507
        sta $2104
        lda $1508
        sta $2104
        lda $1509
        sta $2104
        lda $150A
        sta $2104
        lda $150B
        sta $2104
        lda $150C
        sta $2104
        lda $150D
        sta $2104
        lda $150E
        sta $2104
        lda $150F
        sta $2104
        lda $1510
        sta $2104
        rep #$20
        lda #$010C
        sta $2102               ; OAMADD: high-table byte 24
        sep #$20
        lda $1599
        sta $2104
        rts

Nmi_DmaOamBuffer_Long:
        jsr $D357               ; Nmi_DmaOamBuffer
OamLong_Return:
        rtl
Nmi_DmaOamBuffer:
        rep #$20
        stz $2102               ; OAMADD 0
        lda #$1381
        sta $4302               ; A1T0: RaceOamBuffer
        lda #$0220
        sta $4305               ; DAS0: 544 bytes
        lda #$0400
        sta $4300               ; DMAP0 $00, BBAD0 $04: OAMDATA
        sep #$20
        lda #$00
        sta $4304               ; A1B0: bank $00
        lda #$01
        sta $420B               ; MDMAEN: channel 0
        rts
