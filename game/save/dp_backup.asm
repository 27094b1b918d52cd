; The race's direct-page backup (dp_backup.h): $03:987D-$98AA; the bank $83
; copy is the same bytes. Every label starts a block of the bodies
; (dp_backup.cpp).

.org $03987D
        .a8
        .i16
Sram_RestoreDirectPage:
          php
          rep #$20
          ldx #$0000
          ldy #$00CE            ; 207 words
Restore_Loop:
          lda $770E6B,x
          sta $0000,x
          inx
          inx
          dey
          bpl Restore_Loop
Restore_Done:
          plp
          rtl
Sram_SaveDirectPage:
          php
          rep #$20
          ldx #$0000
          ldy #$00CE
Save_Loop:
          lda $0000,x
          sta $770E6B,x
          inx
          inx
          dey
          bpl Save_Loop
Save_Done:
          plp
          rtl
