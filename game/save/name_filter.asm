; The player-name word filter (name_filter.h): $83:84D9-$852D and
; $83:8779-$8796 (bank $83 only). Every label starts a block of the bodies
; (name_filter.cpp).

.org $8384D9
        .a8
        .i16
Name_CheckProfanityLong:
          jsr Name_CheckProfanity
ProfLong_Return:
          rtl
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
