; The boot's save-RAM check: Sram_ValidateOrInit, $00:8C4E; the bank $80
; copy is the same bytes.
;
; Once per boot (m = 1, x = 0; D = 0; P saved and restored): TilemapBuffer
; is blanked (Vram_ClearRegions with A = 4, no VRAM written) and
; TilemapVramAddr = BgFrontVramAddr on every call. Then the six words of
; SaveSignature are compared with the six words at $83:8000 of the ROM; when
; all are equal nothing in save RAM is written (the checksums are not
; looked at). On the first difference the whole save RAM is rebuilt from
; the ROM's defaults (rebuild.inc): cleared, CurPlayer, CurLeague, CurTrack
; and CurTour zero, every block initialised, signature written, checksums
; recomputed.
;
; The return points of the rebuild's first call, of Sram_InitLeagues and of
; the checksum update are entries of the bank $00 copy (m = 0, x = 0, the
; saved P on the stack).

.family SaveValidation "save-RAM check"
.seam $838B51                   ; Vram_ClearRegions: tests stand in for it
.seam $839983                   ; Track_SetCurrentLong: tests stand in for it

.org $008C4E
        .a8
        .i16

.routine Sram_ValidateOrInit m1x0 fastrom call
.entry Sram_ValidateOrInit_8C78 m0x0 @Rebuild_04  ; after Sram_ClearAllL
.entry Sram_ValidateOrInit_8CAD m0x0 @Rebuild_39  ; after Sram_InitLeagues
  L8C4E: php
        sep #$20
        lda #$04
        jsl $838B51
  L8C57: ldx $AA
        stx $5A
        rep #$20
        ldx #$0000
        ldy #$0005
  loop: lda $770000,x
        cmp $838000,x
        bne Rebuild
  next: inx
        inx
        dey
        bpl loop
  keep: plp
        rts
        .include "rebuild.inc"
.entry Sram_ValidateOrInit_8CC6 m0x0              ; after the checksum update
  L8CC6: plp
        rts
