; The screen-region clearing: Vram_ClearRegions clears the areas its mask
; (A, 8-bit) selects, in this order:
;
; | bit | area | how |
; | 0 | VRAM words $0000-$03FF | Vram_FillBlank2K after a frame wait |
; | 1 | VRAM words $1000-$13FF | Vram_FillBlank2K after a frame wait |
; | 2 | TilemapBuffer, DB:$0200-$09FF | 1024 CPU word stores of $004C |
; | 5 | VRAM words $1400-$17FF | Vram_FillBlank2K after a frame wait |
;
; Bits 3, 4, 6 and 7 select nothing. Vram_FillBlank2K waits for the blank
; (WaitVBlankLong) and sends 2047 copies of the byte at $00:0000 (DP $00 =
; $4C) to VMDATAL/VMDATAH by DMA channel 7, so an area's last word keeps its
; old high byte, as on the console. A's low byte comes back as the mask
; shifted right six times (its high byte $00 after the buffer path); X and
; Y are what the last path left. Every caller of the game passes $04. DB
; must show the low work RAM and the I/O registers. Bank $83 only; m = 1,
; x = 0.
; name, address, body, m/x, copies, kind

.family ScreenClearRegions "screen-region clearing"

.org $838B51
        .a8
        .i16
.routine Vram_ClearRegions m1x0 one call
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
.routine Vram_FillBlank2K m1x0 one call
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
