; The boot's VRAM clear: all 64 KB of video RAM to zero.
;
; Vram_ClearAll (m = 1, x = 0 on entry; DB reaching the PPU; forced blank
; and VMAIN = $80 as the boot leaves them): saves P, goes 16-bit, points
; VMADD at word 0 and stores the word 0 to VMDATA 32768 times by the CPU
; (no DMA; CGRAM and OAM untouched), then restores P. Returns with A and Y
; as they were and X = 0.
;
; The loop's three instructions are entries of their own (bank $00 only,
; m = 0, x = 0, the saved P on the stack): a frame's deadline usually falls
; inside the loop, and the clear goes on natively from there.
; name, address, body, m/x, copies, kind

.family BootVramClear "VRAM clear"


.org $00B5FD
        .a8
        .i16

.routine Vram_ClearAll m1x0 fastrom call
  B5FD: php
        rep #$30
        ldx #$0000
        stx $2116
        ldx #$8000
.entry Vram_ClearAll_B609 m0x0
  B609: stz $2118
.entry Vram_ClearAll_B60C m0x0
  B60C: dex
.entry Vram_ClearAll_B60D m0x0
  B60D: bne B609
  B60F: plp
        rts
