; The fixed tile-block uploads: 3 KB of sprite tiles from the ROM to VRAM
; words $7A00-$7FFF (sprite tiles $1A0-$1FF under OBSEL $63), by DMA
; channel 7 at the start of the next vertical blank.
;
; | routine | source (game/rom_tables.h) | used by |
; | Gfx_UploadTiles7A00A | TileBlockA, $07:F1D8 | the tour list, the results, the track picker on its way out |
; | Gfx_UploadTiles7A00B | TileBlockB, $07:E5D8 | the track picker on opening |
;
; Each: PHP, 8-bit A, WaitVBlankLong, then VMADD, channel 7's source,
; count, B-bus address ($18) and mode (1: VMDATAL/VMDATAH pairs) and
; MDMAEN = $80; PLP, RTL. VMAIN is not written: the menus keep $80. P comes
; back whole; X ends $0C00 and A's low byte $80. JSL, x = 0, m either. The
; game calls the bank $83 copies; the bank $03 copies and their rows after
; the wait ($94D7, $9506; m = 1, P on the stack) come through the table.
; name, address, body, m/x, copies, kind

.family ScreenTileBlocks "fixed tile-block uploads"

.org $0394D0
        .a8
        .i16
.routine Gfx_UploadTiles7A00A m1x0 fastrom call
Gfx_UploadTiles7A00A:
        php
        sep #$20
        jsl $80FAC5             ; WaitVBlankLong
.entry Gfx_UploadTiles7A00A_94D7        ; after the wait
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
.routine Gfx_UploadTiles7A00B m1x0 fastrom call
Gfx_UploadTiles7A00B:
        php
        sep #$20
        jsl $80FAC5             ; WaitVBlankLong
.entry Gfx_UploadTiles7A00B_9506        ; after the wait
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
