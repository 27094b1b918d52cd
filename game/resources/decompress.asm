; The work-RAM decompressor: packed resources into memory of one bank.
;
; A packed resource is an LZ77 stream with canonical Huffman codes, read
; from the ROM in the LoROM way (a bank's bytes continue at $8000 of the
; next bank):
; - offsets 0-16 are skipped, byte 17 is the block count B, the bit stream
;   starts at offset 18: 16-bit little-endian words, bits taken from bit 0;
;   2 ignored bits, then B blocks;
; - a block: three table descriptions (raw counts, distances, lengths; each
;   5 bits n, 0 = keep the previous block's table, then n 4-bit code
;   lengths), a 16-bit sequence count Q, then Q sequences;
; - a sequence: a raw count r and r raw bytes, then (except in a block's
;   last sequence) distance - 1 and length - 2; the match copies byte by
;   byte from distance bytes back;
; - a coded value: a Huffman symbol s (code bits most significant first);
;   s < 2 is the value, else s - 1 extra bits ORed into the value base
;   s - 1 (ROM words at DecompValueBases);
; - raw bytes lie in the byte stream at the word position E where the next
;   stream word would begin; E moves past them.
;
; Routines (m = 0, x = 0, D = 0, entered by JSR from bank $81 except the
; decompressor):
; - Decomp_ToRam (JSL $81:B8F1): four stack words above the return
;   address - destination bank (S+4), destination address (S+6), source
;   bank (S+8), source address (S+10, the resource's offset 0). Writes the
;   output through DB = the destination bank, keeps its state in
;   `DecompWork` ($82-$A2) and `DecompTables` ($0200-$039F), and returns
;   by RTL with the caller's DB, m = x = 0, decimal off.
; - Decomp_ReadBits (A = n, 1..16): A = the next n bits (N, Z from A),
;   X = the new pending count, Y = 0, carry = bit n - 1.
; - Decomp_FetchWord: A = the word at $84:$82 (its second byte from $8000
;   of the next bank when the first lies at $FFFF); $82/$84 unchanged.
; - Decomp_BuildHuffTable (Y = table offset $20, $A0, $120): reads one
;   table description and builds the canonical table (mask, reversed code;
;   64 bytes on: length << 8 | symbol), or keeps it when n = 0.
; - Decomp_DecodeSymbol (Y = table offset): A = the decoded value, Y = 0.
;
; Nothing is checked: a stream outside the format's limits gives whatever
; these steps produce (an unmatched window searches on without bound, a bit
; count outside 1..16 shifts on or reads past the mask table), polled at
; every block like any other loop.
;
; The game runs the FastROM copies in bank $81; the bank $01 copies of the
; four subroutines are the same bytes. The decompressor's resume rows
; (Decomp_ToRam_HHHH, bank $01, reached for bank $81 through the mirror rule
; with PB left at $81 and no return frame) enter its one body at any block
; start or inside a block (`inside`), where the entry's own first block runs
; from its address to the block's end; jumps back stay inside the body (no
; nesting), polling at every block start of the body. Two run with an 8-bit
; accumulator: $B99D and $B9D5.
;
; The subroutines' bank $01 rows (Decomp_ReadBits_HHHH ...) resume them in
; the middle. Where such a row's code branches back to another row's
; address it goes on through that row (`via`: a tail continuation, at most
; two deep). Every label stays a block start in every row, also where only
; a jump from outside the row's reach starts it (Code_Test in $BA2A,
; Code_Done in $BA4D and $BA54, Huff_Skip in $BB14, $BB30, $BB36 and $BB39):
; a deadline there stops the interpreter at the label, so the row polls there
; too.
;
; The bytes: $01:B8F1-$BA59, $BA7A-$BAB9 and $BADC-$BB88; the bank $81
; copies are the same bytes. The value bases at $BA5A and the masks at $BABA
; lie between the segments (the user's ROM). Every label starts a block.

.family ResourceDecompress "work-RAM decompressor"

.org $01B8F1
        .a16
        .i16
.routine Decomp_ToRam m0x0 one call $81B8F1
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
.entry Decomp_ToRam_B93D
Block_Tables:
          ldy #$0020            ; R5
          jsr $BADC
.entry Decomp_ToRam_B943
Table2:
          ldy #$00A0
          jsr $BADC
.entry Decomp_ToRam_B949
Table3:
          ldy #$0120
          jsr $BADC
.entry Decomp_ToRam_B94F
Seq_Count:
          lda #$0010            ; R6
          jsr $BA7A
Seq_Stored:
          sta $8B
          jmp Raw_Length
.entry Decomp_ToRam_B95A
Match_Codes:
          ldy #$00A0            ; R7: distance - 1
          jsr $BA26
.entry Decomp_ToRam_B960
Match_Source:
          sta $9D
.entry Decomp_ToRam_B962 inside
          lda $86
          clc
.entry Decomp_ToRam_B965 inside
          sbc $9D
          sta $9F
          ldy #$0120            ; length - 2
          jsr $BA26
.entry Decomp_ToRam_B96F
Match_Setup:
          inc a                 ; R8
.entry Decomp_ToRam_B970 inside
          inc a
          lsr a
          tax
.entry Decomp_ToRam_B973 inside
          ldy #$0000
.entry Decomp_ToRam_B976 inside
          lda $9D
.entry Decomp_ToRam_B978 inside
          bne Match_Copy
Fill_Word:
          sep #$20              ; R9: distance 1
          lda ($9F),y
          xba
          lda ($9F),y
          rep #$20
.entry Decomp_ToRam_B983
Fill_Loop:
          sta ($86),y
.entry Decomp_ToRam_B985 inside
          iny
.entry Decomp_ToRam_B986 inside
          iny
.entry Decomp_ToRam_B987 inside
          dex
.entry Decomp_ToRam_B988 inside
          bne Fill_Loop
Fill_Done:
          bra Match_Tail
.entry Decomp_ToRam_B98C
Match_Copy:
          lda ($9F),y           ; R10
.entry Decomp_ToRam_B98E inside
          sta ($86),y
.entry Decomp_ToRam_B990 inside
          iny
.entry Decomp_ToRam_B991 inside
          iny
.entry Decomp_ToRam_B992 inside
          dex
.entry Decomp_ToRam_B993 inside
          bne Match_Copy
.entry Decomp_ToRam_B995
Match_Tail:
          bcc Match_Advance     ; R11: odd length?
.entry Decomp_ToRam_B997
Match_Odd:
          sep #$20
          lda ($9F),y
          sta ($86),y
.entry Decomp_ToRam_B99D inside m1x0
          iny
          rep #$21
.entry Decomp_ToRam_B9A0
Match_Advance:
          tya
          adc $86
          sta $86
.entry Decomp_ToRam_B9A5
Raw_Length:
          ldy #$0020            ; R12
          jsr $BA26
.entry Decomp_ToRam_B9AB
Raw_Count:
          tax
.entry Decomp_ToRam_B9AC inside
          bne Raw_Chunk
.entry Decomp_ToRam_B9AE
Raw_None:
          jmp Seq_End
.entry Decomp_ToRam_B9B1
Raw_Chunk:
          sta $9B               ; R13
          lda #$0000
          sec
          sbc $82
          cmp $9B
          bcc Raw_Split
.entry Decomp_ToRam_B9BD
Raw_Whole:
          lda $9B
.entry Decomp_ToRam_B9BF
Raw_Split:
          ldy #$0000
          lsr a
.entry Decomp_ToRam_B9C3 inside
          beq Raw_Odd
.entry Decomp_ToRam_B9C5
Raw_Words:
          tax                   ; R14
Raw_Loop:
          lda [$82],y
.entry Decomp_ToRam_B9C8 inside
          sta ($86),y
.entry Decomp_ToRam_B9CA inside
          iny
          iny
.entry Decomp_ToRam_B9CC inside
          dex
          bne Raw_Loop
.entry Decomp_ToRam_B9CF
Raw_Odd:
          bcc Raw_Advance
Raw_Byte:
          sep #$20
          lda [$82],y
.entry Decomp_ToRam_B9D5 inside m1x0
          sta ($86),y
          rep #$21
          iny
.entry Decomp_ToRam_B9DA
Raw_Advance:
          tya                   ; R15
          adc $82
          bcc Raw_Source
Raw_Bank:
          ora #$8000
          inc $84
          clc
.entry Decomp_ToRam_B9E5
Raw_Source:
          sta $82
          tya
          adc $86
          sta $86
          sty $9D
          lda $9B
          sec
          sbc $9D
.entry Decomp_ToRam_B9F3 inside
          bne Raw_Chunk
.entry Decomp_ToRam_B9F5
Resync:
          stz $91               ; R16
.entry Decomp_ToRam_B9F7 inside
          lda $93
          tay
          asl a
          tax
          jsr $BB6F
.entry Decomp_ToRam_B9FF
Resync_Word:
          cpy #$0000
          beq Resync_Merge
.entry Decomp_ToRam_BA04
Resync_Shift:
          asl a
.entry Decomp_ToRam_BA05 inside
          rol $91
.entry Decomp_ToRam_BA07 inside
          dey
.entry Decomp_ToRam_BA08 inside
          bne Resync_Shift
.entry Decomp_ToRam_BA0A
Resync_Merge:
          sta $9B
          lda $81BABA,x
          and $8F
          ora $9B
          sta $8F
.entry Decomp_ToRam_BA16
Seq_End:
          dec $8B               ; R17
.entry Decomp_ToRam_BA18 inside
          beq Block_End
.entry Decomp_ToRam_BA1A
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

.routine Decomp_DecodeSymbol m0x0 fastrom call
Decomp_DecodeSymbol:            ; $BA26, Y = table offset
          ldx $8F               ; D1: the code search
          bra Code_Test
.entry Decomp_DecodeSymbol_BA2A
Code_Next:
          iny
          iny
.entry Decomp_DecodeSymbol_BA2C via Code_Next
Code_Test:
          txa
          and [$88],y
          iny
          iny
          cmp [$88],y
          bne Code_Next
.entry Decomp_DecodeSymbol_BA35
Code_Found:
          tya                   ; D2: consume the code (carry set: + $3E)
          adc #$003D
          tay
          lda [$88],y
          pha
          xba
          and #$00FF
          jsr $BA7A
.entry Decomp_DecodeSymbol_BA44
Code_Symbol:
          pla                   ; D3
          and #$00FF
          cmp #$0002
          bcc Code_Done
.entry Decomp_DecodeSymbol_BA4D
Code_Extra:
          dec a                 ; D4: s - 1 extra bits
          asl a
          pha
          lsr a
          jsr $BA7A
.entry Decomp_DecodeSymbol_BA54
Code_Base:
          plx
          ora $81BA5A,x
.entry Decomp_DecodeSymbol_BA59
Code_Done:
          rts

.org $01BA7A
        .a16
        .i16
.routine Decomp_ReadBits m0x0 fastrom call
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
.entry Decomp_ReadBits_BA8A via Bits_Done
Bits_Shift:
          lsr a                 ; B2
          ror $8F
          dey
          beq Bits_Done
.entry Decomp_ReadBits_BA90 via Bits_Shift via Bits_Done
Bits_Count:
          dex
          beq Bits_Refill
.entry Decomp_ReadBits_BA93 via Bits_Shift via Bits_Done
Bits_Shift2:
          lsr a
          ror $8F
          dey
          beq Bits_Done
.entry Decomp_ReadBits_BA99 via Bits_Shift
Bits_Count2:
          dex
          bne Bits_Shift
.entry Decomp_ReadBits_BA9C via Bits_Shift
Bits_Refill:
          clc                   ; B3
          lda $82
          adc #$0002
          bcc Bits_Address
Bits_Bank:
          ora #$8000
          inc $84
.entry Decomp_ReadBits_BAA9 via Bits_Shift
Bits_Address:
          sta $82
          jsr $BB6F
.entry Decomp_ReadBits_BAAE via Bits_Shift
Bits_Word:
          ldx #$0010
          bra Bits_Shift
.entry Decomp_ReadBits_BAB3
Bits_Done:
          dex                   ; B4
          stx $93
          sta $91
          pla
          rts

.org $01BADC
        .a16
        .i16
.routine Decomp_BuildHuffTable m0x0 fastrom call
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
.entry Decomp_BuildHuffTable_BAED
Huff_Length:
          phy
          lda #$0004
          jsr $BA7A
.entry Decomp_BuildHuffTable_BAF4 via Huff_Length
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
.entry Decomp_BuildHuffTable_BB09
Huff_Pass:
          lda $95               ; T4
          ldx $9B
          ldy #$0000
.entry Decomp_BuildHuffTable_BB10 via Huff_Pass
Huff_Scan:
          cmp [$88],y           ; T5
          bne Huff_Skip
.entry Decomp_BuildHuffTable_BB14 via Huff_Scan via Huff_Pass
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
.entry Decomp_BuildHuffTable_BB30 via Huff_Scan via Huff_Pass
Huff_Reverse:
          asl $9D
          ror a
          dex
          bne Huff_Reverse
.entry Decomp_BuildHuffTable_BB36 via Huff_Scan via Huff_Pass
Huff_Align:
          plx
          beq Huff_Store
.entry Decomp_BuildHuffTable_BB39 via Huff_Scan via Huff_Pass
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
.entry Decomp_BuildHuffTable_BB60 via Huff_Scan via Huff_Pass
Huff_Skip:
          iny                   ; T5
          iny
          dex
          bne Huff_Scan
.entry Decomp_BuildHuffTable_BB65 via Huff_Pass
Huff_NextLength:
          lsr $99               ; T7
          inc $95
          cmp #$0010
          bne Huff_Pass
Huff_Done:
          rts

.routine Decomp_FetchWord m0x0 fastrom call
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
.entry Decomp_FetchWord_BB86
Fetch_Restore:
          dec $82               ; F3
          rts
