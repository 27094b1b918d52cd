; The race's direct-page backup: work RAM $0000-$019D (the direct page and
; the page above it), which the menus and the race driver use for different
; variables, kept in SaveDpBackup over a race.
;
; - Sram_SaveDirectPage (JSL $83:9894, m = 1, x = 0): the 207 words at
; DB:$0000 + X into SaveDpBackup (DB must show the low 8 KB of work RAM).
; - Sram_RestoreDirectPage (JSL $83:987D, bank $03 copy in the dispatch
; table): the same words back to DB:$0000.
; Both keep P; A = the last word copied, X = $019E, Y = $FFFF.
; name, address, body, m/x, copies, kind

.family SaveDpBackupFamily "race direct-page backup"

.org $03987D
        .a8
        .i16
.routine Sram_RestoreDirectPage m1x0 fastrom call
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
.routine Sram_SaveDirectPage m1x0 one call $839894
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
