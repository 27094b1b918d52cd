; The work-RAM decompressor and its bit reader, Huffman tables and word
; fetch (decompress.h): $01:B8F1-$BA59, $BA7A-$BAB9 and $BADC-$BB88; the
; bank $81 copies are the same bytes. The value bases at $BA5A and the masks
; at $BABA lie between the segments (the user's ROM). Every label starts a
; block of the bodies (decompress.cpp).

.org $01B8F1
        .a16
        .i16
Decomp_ToRam:
          rep #$39              ; R1: 16-bit A, X, Y; decimal off; carry clear
          lda $06,s
          sta $86               ; destination address
          lda $08,s
          sta $84               ; source bank (word)
          lda $0A,s
          sta $82               ; source address
          lda $04,s
          phb
          xba
          pha
          plb
          plb                   ; DB = the destination bank
          lda #$0200            ; R2: table pointer $00:0200
          sta $88
          lda #$0000
          sta $8A
          lda $82               ; R3: skip the 17 leading bytes
          adc #$0011
          bcc Skip_Stored
Skip_Carry:
          ora #$8000
          inc $84
Skip_Stored:
          sta $82
          lda [$82]
          and #$00FF
          sta $8D               ; blocks
          inc $82
          bne Bits_Start
Count_Wrap:
          lda #$8000
          sta $82
          inc $84
Bits_Start:
          jsr $BB6F             ; R4: first stream word
Bits_Window:
          sta $8F
          stz $93
          lda #$0002
          jsr $BA7A             ; two ignored bits
Block_Tables:
          ldy #$0020            ; R5
          jsr $BADC
Table2:
          ldy #$00A0
          jsr $BADC
Table3:
          ldy #$0120
          jsr $BADC
Seq_Count:
          lda #$0010            ; R6
          jsr $BA7A
Seq_Stored:
          sta $8B
          jmp Raw_Length
Match_Codes:
          ldy #$00A0            ; R7: distance - 1
          jsr $BA26
Match_Source:
          sta $9D
          lda $86
          clc
          sbc $9D
          sta $9F
          ldy #$0120            ; length - 2
          jsr $BA26
Match_Setup:
          inc a                 ; R8
          inc a
          lsr a
          tax
          ldy #$0000
          lda $9D
          bne Match_Copy
Fill_Word:
          sep #$20              ; R9: distance 1
          lda ($9F),y
          xba
          lda ($9F),y
          rep #$20
Fill_Loop:
          sta ($86),y
          iny
          iny
          dex
          bne Fill_Loop
Fill_Done:
          bra Match_Tail
Match_Copy:
          lda ($9F),y           ; R10
          sta ($86),y
          iny
          iny
          dex
          bne Match_Copy
Match_Tail:
          bcc Match_Advance     ; R11: odd length?
Match_Odd:
          sep #$20
          lda ($9F),y
          sta ($86),y
          iny
          rep #$21
Match_Advance:
          tya
          adc $86
          sta $86
Raw_Length:
          ldy #$0020            ; R12
          jsr $BA26
Raw_Count:
          tax
          bne Raw_Chunk
Raw_None:
          jmp Seq_End
Raw_Chunk:
          sta $9B               ; R13
          lda #$0000
          sec
          sbc $82
          cmp $9B
          bcc Raw_Split
Raw_Whole:
          lda $9B
Raw_Split:
          ldy #$0000
          lsr a
          beq Raw_Odd
Raw_Words:
          tax                   ; R14
Raw_Loop:
          lda [$82],y
          sta ($86),y
          iny
          iny
          dex
          bne Raw_Loop
Raw_Odd:
          bcc Raw_Advance
Raw_Byte:
          sep #$20
          lda [$82],y
          sta ($86),y
          rep #$21
          iny
Raw_Advance:
          tya                   ; R15
          adc $82
          bcc Raw_Source
Raw_Bank:
          ora #$8000
          inc $84
          clc
Raw_Source:
          sta $82
          tya
          adc $86
          sta $86
          sty $9D
          lda $9B
          sec
          sbc $9D
          bne Raw_Chunk
Resync:
          stz $91               ; R16
          lda $93
          tay
          asl a
          tax
          jsr $BB6F
Resync_Word:
          cpy #$0000
          beq Resync_Merge
Resync_Shift:
          asl a
          rol $91
          dey
          bne Resync_Shift
Resync_Merge:
          sta $9B
          lda $81BABA,x
          and $8F
          ora $9B
          sta $8F
Seq_End:
          dec $8B               ; R17
          beq Block_End
Seq_Next:
          jmp Match_Codes
Block_End:
          dec $8D               ; R18
          beq Decomp_Exit
Block_Next:
          jmp Block_Tables
Decomp_Exit:
          plb                   ; R19
          rtl

Decomp_DecodeSymbol:            ; $BA26, Y = table offset
          ldx $8F               ; D1: the code search
          bra Code_Test
Code_Next:
          iny
          iny
Code_Test:
          txa
          and [$88],y
          iny
          iny
          cmp [$88],y
          bne Code_Next
Code_Found:
          tya                   ; D2: consume the code (carry set: + $3E)
          adc #$003D
          tay
          lda [$88],y
          pha
          xba
          and #$00FF
          jsr $BA7A
Code_Symbol:
          pla                   ; D3
          and #$00FF
          cmp #$0002
          bcc Code_Done
Code_Extra:
          dec a                 ; D4: s - 1 extra bits
          asl a
          pha
          lsr a
          jsr $BA7A
Code_Base:
          plx
          ora $81BA5A,x
Code_Done:
          rts

.org $01BA7A
        .a16
        .i16
Decomp_ReadBits:                ; A = n, 1..16
          tay                   ; B1
          asl a
          tax
          lda $81BABA,x
          and $8F
          pha
          lda $91
          ldx $93
          beq Bits_Refill
Bits_Shift:
          lsr a                 ; B2
          ror $8F
          dey
          beq Bits_Done
Bits_Count:
          dex
          beq Bits_Refill
Bits_Shift2:
          lsr a
          ror $8F
          dey
          beq Bits_Done
Bits_Count2:
          dex
          bne Bits_Shift
Bits_Refill:
          clc                   ; B3
          lda $82
          adc #$0002
          bcc Bits_Address
Bits_Bank:
          ora #$8000
          inc $84
Bits_Address:
          sta $82
          jsr $BB6F
Bits_Word:
          ldx #$0010
          bra Bits_Shift
Bits_Done:
          dex                   ; B4
          stx $93
          sta $91
          pla
          rts

.org $01BADC
        .a16
        .i16
Decomp_BuildHuffTable:          ; Y = table offset
          sty $A1               ; T1
          lda #$0005
          jsr $BA7A
Huff_Count:
          beq $BAB9             ; n = 0: the bit reader's RTS
Huff_Lengths:
          sta $9B               ; T2
          sta $9D
          ldy #$0000
Huff_Length:
          phy
          lda #$0004
          jsr $BA7A
Huff_LengthRead:
          ply
          sta [$88],y
          iny
          iny
          dec $9D
          bne Huff_Length
Huff_Setup:
          stz $97               ; T3
          lda #$8000
          sta $99
          lda #$0001
          sta $95
Huff_Pass:
          lda $95               ; T4
          ldx $9B
          ldy #$0000
Huff_Scan:
          cmp [$88],y           ; T5
          bne Huff_Skip
Huff_Assign:
          phx                   ; T6
          sty $9F
          asl a
          tax
          lda $81BABA,x
          ldy $A1
          sta [$88],y
          iny
          iny
          lda #$0010
          sec
          sbc $95
          pha
          lda $97
          sta $9D
          ldx $95
Huff_Reverse:
          asl $9D
          ror a
          dex
          bne Huff_Reverse
Huff_Align:
          plx
          beq Huff_Store
Huff_Right:
          lsr a
          dex
          bne Huff_Right
Huff_Store:
          sta [$88],y
          iny
          iny
          sty $A1
          tya
          clc
          adc #$003C
          tay
          lda $95
          xba
          sep #$20
          lda $9F
          lsr a
          rep #$20
          sta [$88],y
          lda $99
          adc $97
          sta $97
          lda $95
          ldy $9F
          plx
Huff_Skip:
          iny                   ; T5
          iny
          dex
          bne Huff_Scan
Huff_NextLength:
          lsr $99               ; T7
          inc $95
          cmp #$0010
          bne Huff_Pass
Huff_Done:
          rts

Decomp_FetchWord:               ; $BB6F
          lda [$82]             ; F1
          inc $82
          bne Fetch_Restore
Fetch_Straddle:
          sec                   ; F2: the word's second byte is at $8000 of the next bank
          ror $82
          inc $84
          xba
          sep #$20
          lda [$82]
          xba
          rep #$20
          dec $84
          stz $82
Fetch_Restore:
          dec $82               ; F3
          rts
