; The per-power-on clear (session_data.h): $03:8B23-$8B50; the bank $83
; copy is the same bytes. Every label starts a block of the body
; (session_data.cpp).

.org $038B23
        .a8
        .i16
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
