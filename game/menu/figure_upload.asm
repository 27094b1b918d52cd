; The figure tile upload: Dma_UploadTilemapRows and Dma_UploadVramC0.
;
; Five strips of FigureTileBuffer go to VRAM by general DMA on channel 7:
; strip k, the first $C0 bytes of the row at $0CF0 + k x $200, to VRAM from
; word (DP $0A) + k x $100 (a 6 x 5 tile figure from sprite tile $100 with
; DP $0A = $7000). Dma_UploadVramC0 sends one strip (X the VRAM word
; address, A1T7 the source, VMAIN $80 left by the screen set-up); the upload
; calls it for strips 0-3 and runs on into it for strip 4, whose RTS ends
; the call. No wait: the caller is in a vertical or forced blank. Returns
; with m = 1, A's low byte $80, X = $00C0; DP $0A, Y, D and DB unchanged.
; Dma_UploadTilemapRowsLong ($80:F7FE) is the JSL stub, for 8- or 16-bit A;
; both copies take either width (the first instruction sets 16-bit A).
; name, address, body, m/x, copies, kind

.family MenuFigureUpload "figure tile upload"

.org $00F7FE
        .a8
        .i16
.routine Dma_UploadTilemapRowsLong m0x0|m1x0 one call $80F7FE
Dma_UploadTilemapRowsLong:
        jsr $F802               ; Dma_UploadTilemapRows of this bank
Dma_UploadTilemapRowsLong_F801:
        rtl
.routine Dma_UploadTilemapRows m0x0|m1x0 fastrom call
Dma_UploadTilemapRows:
        rep #$20                ; strip 0
        ldx #$0CF0
        stx $4372               ; A1T7: the source in bank $00
        lda $0A                 ; VRAM word address + the strip's offset
        clc
        adc #$0000
        tax
        jsr $F859
Figure_Strip1:
        rep #$20
        ldx #$0EF0
        stx $4372
        lda $0A
        clc
        adc #$0100
        tax
        jsr $F859
Figure_Strip2:
        rep #$20
        ldx #$10F0
        stx $4372
        lda $0A
        clc
        adc #$0200
        tax
        jsr $F859
Figure_Strip3:
        rep #$20
        ldx #$12F0
        stx $4372
        lda $0A
        clc
        adc #$0300
        tax
        jsr $F859
Figure_Strip4:
        rep #$20                ; strip 4: on into the DMA step
        ldx #$14F0
        stx $4372
        lda $0A
        clc
        adc #$0400
        tax
.routine Dma_UploadVramC0 m0x0 fastrom call
Dma_UploadVramC0:
        sep #$20
        stx $2116               ; VMADD
        stz $4374               ; A1B7: bank $00
        ldx #$00C0
        stx $4375               ; DAS7: 192 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$01
        sta $4370               ; DMAP7: $2118 and $2119 in turn
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        rts
