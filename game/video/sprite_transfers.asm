; The race sprite table's NMI-time transfers to OAM, each behind its long
; stub (the race and podium NMI handlers call the stubs in vertical blank).
;
; Nmi_DmaOamBuffer (m = 1 or 0, x = 0; DB reaching the I/O registers): OAMADD
; := 0, then DMA channel 0 copies all of `RaceOamBuffer` ($00:1381, 544
; bytes: the 128 entries and the high table) to OAMDATA. Returns with
; m = 1, x = 0, A = $0401 and channel 0 left set up.
;
; Nmi_UploadReservedSprites (m = 1, x = 0; DB reaching work RAM): the 16
; bytes of sprites 96-99 (`RaceReservedSprites`) through OAMDATA from OAM
; address $00C0, then OAMADD $010C and their high-table byte
; `RaceReservedHigh`. The OAM address stays on that byte, which the race's
; HDMA channel 1 rewrites for each view. Returns with m = 1, x = 0.
;
; Each routine is one block: a yield can only come at its start.
; name, address, body, m/x, copies, kind

.family VideoSpriteTransfers "race sprite transfers"

.org $82D2D4
        .i16
.routine Nmi_UploadReservedSprites_Long m1x0 one call
Nmi_UploadReservedSprites_Long:
        jsr $D2D8               ; Nmi_UploadReservedSprites
ReservedLong_Return:
        rtl
.routine Nmi_UploadReservedSprites m1x0 one call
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

.routine Nmi_DmaOamBuffer_Long m0x0|m1x0 one call
Nmi_DmaOamBuffer_Long:
        jsr $D357               ; Nmi_DmaOamBuffer
OamLong_Return:
        rtl
.routine Nmi_DmaOamBuffer m0x0|m1x0 one call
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
