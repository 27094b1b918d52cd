; The per-power-on clear of save RAM: Sram_ClearSessionData.
;
; Boot runs it once after the save-RAM check (JSL $83:8B23, m = 1, x = 0):
; SaveVsSessionWins (16 words), SaveGameMode (a word) and SavePromoted (16
; bytes, $77:10FD-$110C; $110D stays) become 0. No checksum is updated, so
; SaveLeagueResultsSum is stale until its next writer. P comes back; A = 0,
; X = $0010, Y = $FFFF.
; name, address, body, m/x, copies, kind

.family SaveSessionData "per-power-on save words"

.org $038B23
        .a8
        .i16
.routine Sram_ClearSessionData m1x0 fastrom call
Sram_ClearSessionData:
          php
          rep #$20
          lda #$0000
          ldx #$0000
          ldy #$000F            ; 16 words
Session_Wins:
          sta $770400,x         ; SaveVsSessionWins
          inx
          inx
          dey
          bpl Session_Wins
Session_Mode:
          lda #$0000
          sta $7710AD           ; SaveGameMode
          ldx #$0000
          ldy #$000F            ; 16 bytes
          sep #$20
Session_Promoted:
          sta $7710FD,x         ; SavePromoted
          inx
          dey
          bpl Session_Promoted
Session_Done:
          plp
          rtl
