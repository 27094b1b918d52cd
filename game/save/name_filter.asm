; The player-name word filter: is any of the ROM's listed words anywhere in
; a name?
;
; - Name_CheckProfanity (m = 1, x = 0; X = the name's offset, the name
; $FF-ended in the low 8 KB of work RAM): tries all 71 words of
; ProfanityWordTable at position 0, then at position 1 ..., reading both
; through DB = $83; the first word that matches ends the search. Z set:
; found (DP $04 = the position, DP $06 = the word); else P exactly as at
; the call. DB = $80 on both exits, A's low byte $80; DpScratch $00-$07
; written. No bound but the name's $FF (polled at every block).
; Name_CheckProfanityLong: its long stub, the keyboard's call.
; - Str_MatchPrefix (m = 0, x = 0; X = a word, Y = a position, in DB):
; Z set when every byte of the word before its $FF equals the byte at the
; same distance from Y. Y, A and every other flag come back; X is left at
; the word's $FF or its first differing byte.
;
; Bank $83 only: there are no bank $03 copies.
; name, address, body, m/x, copies, kind

.family SaveNameFilter "player-name word filter"

.org $8384D9
        .a8
        .i16
.routine Name_CheckProfanityLong m1x0 one call
Name_CheckProfanityLong:
          jsr Name_CheckProfanity
ProfLong_Return:
          rtl
.routine Name_CheckProfanity m1x0 one call
Name_CheckProfanity:
          php
          rep #$20
          stx $00               ; the name
          sta $02
          sep #$20
          lda #$83
          pha
          plb                   ; DB = $83
          rep #$20
          stz $04               ; position 0
Prof_Position:
          lda $00
          clc
          adc $04
          tay
          sep #$20
          lda $0000,y
          cmp #$FF
          beq Prof_NotFound
Prof_Words:
          rep #$20
          stz $06               ; word 0
Prof_Word:
          lda $06
          asl a
          tax
          lda $8537,x           ; ProfanityWordTable
          tax
          jsr Str_MatchPrefix
Prof_Tested:
          beq Prof_Found
Prof_NextWord:
          lda $06
          inc a
          cmp #$0047            ; 71 words
          bcs Prof_NextPosition
Prof_SameWord:
          sta $06
          bra Prof_Word
Prof_NextPosition:
          inc $04
          bra Prof_Position
Prof_Found:
          sep #$20
          lda #$80
          pha
          plb
          plp
          sep #$02              ; Z: found
          rts
Prof_NotFound:
          lda #$80
          pha
          plb
          plp
          rts

.org $838779
        .a16
        .i16
.routine Str_MatchPrefix m0x0 one call
Str_MatchPrefix:
          php
          sep #$20
          pha
          phy
Match_Byte:
          lda $0000,x
          cmp #$FF
          beq Match_Yes
Match_Compare:
          cmp $0000,y
          bne Match_No
Match_Next:
          inx
          iny
          bra Match_Byte
Match_Yes:
          ply
          pla
          plp
          sep #$02
          rts
Match_No:
          ply
          pla
          plp
          rep #$02
          rts
