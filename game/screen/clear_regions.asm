; The screen-region clearing (clear_regions.h): $83:8B51 Vram_ClearRegions
; and $83:8B9D Vram_FillBlank2K, bank $83 only. Entered with m = 1, x = 0.
; Every label starts a block of the bodies (clear_regions.cpp).

.org $838B51
        .a8
        .i16
Vram_ClearRegions:
        lsr a                   ; bit 0: VRAM $0000
        bcs Clear_Area0
Clear_Test1:
        lsr a                   ; bit 1: VRAM $1000
        bcs Clear_Area1
Clear_Test2:
        lsr a                   ; bit 2: TilemapBuffer
        bcc Clear_Test5
Clear_Buffer:
        pha
        rep #$20
        .a16
        lda #$004C              ; the empty cell
        ldx #$0200
        ldy #$03FF
Clear_BufferLoop:
        sta $0000,x
        inx
        inx
        dey
        bpl Clear_BufferLoop
Clear_BufferDone:
        sep #$20
        .a8
        pla
Clear_Test5:
        lsr a                   ; bits 3 and 4 fall out
        lsr a
        lsr a                   ; bit 5: VRAM $1400
        bcs Clear_Area5
Clear_Done:
        rtl
Clear_Area0:
        ldx #$0000
        stx $2116               ; VMADD
        jsr Vram_FillBlank2K
Clear_Area0Done:
        bra Clear_Test1
Clear_Area1:
        ldx #$1000
        stx $2116
        jsr Vram_FillBlank2K
Clear_Area1Done:
        bra Clear_Test2
Clear_Area5:
        ldx #$1400
        stx $2116
        jsr Vram_FillBlank2K
Clear_Area5Done:
        rtl

.org $838B9D
        .a8
        .i16
Vram_FillBlank2K:
        pha
        jsl $80FAC5             ; WaitVBlankLong
FillBlank_Dma:
        ldx #$004C              ; the DMA's one source byte
        stx $00
        ldx #$0000
        stx $4372               ; A1T7: $00:0000
        lda #$00
        sta $4374               ; A1B7
        ldx #$07FF
        stx $4375               ; DAS7: 2047 bytes
        lda #$18
        sta $4371               ; BBAD7: VMDATAL
        lda #$09
        sta $4370               ; DMAP7: fixed source, two registers
        lda #$80
        sta $420B               ; MDMAEN: channel 7
        pla
        rts
