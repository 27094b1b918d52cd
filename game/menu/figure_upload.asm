; The figure tile upload (figure_upload.h): $00:F802
; Dma_UploadTilemapRows with its long stub at $80:F7FE, and $00:F859
; Dma_UploadVramC0; the bank $80 copies are the same bytes. Every label
; starts a block of a body (figure_upload.cpp).

.org $00F7FE
        .a8
        .i16
Dma_UploadTilemapRowsLong:
        jsr $F802               ; Dma_UploadTilemapRows of this bank
Dma_UploadTilemapRowsLong_F801:
        rtl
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
