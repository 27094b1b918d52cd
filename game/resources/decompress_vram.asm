; The VRAM decompressor: packed resources straight into VRAM.
;
; The twin of the work-RAM decompressor (decompress.asm: the stream format
; is the same), with its own copies of the four subroutines and its
; variables three bytes lower in `DecompWork`. Every output byte goes to a
; ring of $8000 bytes at `DecompVramRing` ($00:03A0 + position) first and
; then to VMDATA; matches copy out of the ring, never out of VRAM. Words
; are output whole on the even lane (one ring word store, one 16-bit
; VMDATA store); single bytes go through the lane pattern (DP $A0, $55 at
; the start): shifted left, a 0 sends the byte to VMDATAL, a 1 to VMDATAH
; (and the pattern is incremented). Copies run in chunks that end where a
; ring position reaches $7FFF or the source its bank's end, so the ring
; wraps and a raw run continues at $8000 of the next bank.
;
; Only ring positions $0000-$1C5F are work RAM; higher positions are the
; bank $00 addresses $2000-$839F (hardware registers, then ROM), stored to
; and read from through the bus as the ROM routine does.
;
; Routines (m = 0, x = 0, D = 0):
; - Decomp_ToVram (JSL $81:BB89): the source bank (S+4) and address (S+6)
; above the return address; VMADD and VMAIN set by the caller. DB is $00
; during the call and the caller's again at the RTL; Y = 0.
; - Decomp_ReadBitsVram, Decomp_FetchWordVram, Decomp_BuildHuffTableVram,
; Decomp_DecodeSymbolVram: as their twins, with the window at DP $8C,
; pending bits $8E, count $90; tables addressed as $00:Y (Y = $0220,
; $02A0, $0320), the code-length list at $00:0000; masks and value bases
; from DecompVramMasks and DecompVramValueBases.
; name, address, body, m/x, copies, kind

.family ResourceDecompressVram "VRAM decompressor"

.org $81BB89
        .a16
        .i16
.routine Decomp_ToVram m0x0 one call
Decomp_ToVram:
          rep #$39              ; 16-bit A, X, Y; decimal off; carry clear
          lda $04,s
          sta $84               ; source bank (word)
          lda $06,s
          sta $82               ; source address
          phb
          pea $0000
          plb
          plb                   ; DB = $00
          lda $82               ; skip the 17 leading bytes
          adc #$0011
          bcc V_SkipStored
V_SkipCarry:
          ora #$8000
          inc $84
V_SkipStored:
          sta $82
          lda [$82]
          and #$00FF
          sta $8A               ; blocks
          inc $82
          bne V_BitsStart
V_CountWrap:
          lda #$8000
          sta $82
          inc $84
V_BitsStart:
          jsr $BE99             ; first stream word
V_BitsWindow:
          sta $8C
          stz $90
          lda #$0002
          jsr $BD9F             ; two ignored bits
V_OutputStart:
          lda #$5555            ; lane pattern, even lane
          sta $A0
          stz $86               ; ring position 0
V_BlockTables:
          ldy #$0220
          jsr $BE01
V_Table2:
          ldy #$02A0
          jsr $BE01
V_Table3:
          ldy #$0320
          jsr $BE01
V_SeqCount:
          lda #$0010
          jsr $BD9F
V_SeqStored:
          sta $88
          jmp V_RawLength

V_MatchCodes:
          ldy #$02A0            ; distance - 1
          jsr $BD48
V_MatchSource:
          sta $9C
          lda $86
          clc
          sbc $9C
          bcs V_SourceStored
V_SourceWrap:
          adc #$8000
V_SourceStored:
          pha
          ldy #$0320            ; length - 2
          jsr $BD48
V_MatchLength:
          inc a
          inc a
          sta $98
          ply
V_MatchChunk:
          ldx $86               ; next chunk
          lda $9F
          bmi V_MatchByte       ; odd lane: one byte first
V_MatchSize:
          tya
          cmp $86
          bcs V_MatchFar
V_MatchNear:
          lda $86
V_MatchFar:
          eor #$FFFF
          sec
          adc #$8000            ; $8000 - the larger position
          cmp $98
          bcc V_MatchFit
V_MatchAll:
          lda $98
V_MatchFit:
          lsr a
          php                   ; odd byte in the carry
          sta $9A               ; words
          beq V_MatchTail
V_MatchWords:
          asl a
          eor #$FFFF
          sec
          adc $98
          sta $98               ; bytes left less the words
          lda $9C
          bne V_CopyLoop
V_FillWord:
          sep #$20              ; distance 1: the last byte, twice
          lda $03A0,y
          xba
          lda $03A0,y
          rep #$20
V_FillLoop:
          sta $03A0,x
          sta $002118
          inx
          inx
          dec $9A
          bne V_FillLoop
V_FillDone:
          txy
          dey
          bra V_MatchTail
V_CopyLoop:
          lda $03A0,y
          sta $03A0,x
          sta $002118
          inx
          inx
          iny
          iny
          dec $9A
          bne V_CopyLoop
V_MatchTail:
          plp
          bcc V_MatchNext
V_MatchByte:
          sep #$20              ; one byte through the lane pattern
          lda $03A0,y
          sta $03A0,x
          asl $A0
          bcs V_MatchHigh
V_MatchLow:
          sta $002118
          bra V_MatchByted
V_MatchHigh:
          inc $A0
          sta $002119
V_MatchByted:
          rep #$20
          inx
          iny
          dec $98
V_MatchNext:
          tya
          and #$7FFF
          tay
          txa
          and #$7FFF
          sta $86
          lda $98
          beq V_RawLength
V_MatchMore:
          jmp V_MatchChunk

V_RawLength:
          ldy #$0220
          jsr $BD48
V_RawCount:
          tax
          bne V_RawChunk
V_RawNone:
          jmp V_SeqEnd
V_RawChunk:
          sta $98               ; bytes left
          ldx $86
          ldy #$0000
          lda $9F
          bmi V_RawByte         ; odd lane: one byte first
V_RawSize:
          lda #$8000
          sec
          sbc $86
          cmp $98
          bcc V_RawRing
V_RawWhole:
          lda $98
V_RawRing:
          sta $9A
          lda #$0000
          sec
          sbc $82               ; bytes left in the source bank
          cmp $9A
          bcc V_RawFit
V_RawAll:
          lda $9A
V_RawFit:
          lsr a
          php                   ; odd byte in the carry
          sta $9A               ; words
          beq V_RawTail
V_RawLoop:
          lda [$82],y
          sta $03A0,x
          sta $002118
          inx
          inx
          iny
          iny
          dec $9A
          bne V_RawLoop
V_RawTail:
          plp
          bcc V_RawAdvance
V_RawByte:
          sep #$20
          lda [$82],y
          sta $03A0,x
          asl $A0
          bcs V_RawHigh
V_RawLow:
          sta $002118
          bra V_RawByted
V_RawHigh:
          inc $A0
          sta $002119
V_RawByted:
          rep #$21
          inx
          iny
V_RawAdvance:
          tya                   ; carry clear
          adc $82
          bcc V_RawSource
V_RawCarry:
          ora #$8000
          inc $84
V_RawSource:
          sta $82
          txa
          and #$7FFF
          sta $86
          sty $9A
          lda $98
          sec
          sbc $9A
          bne V_RawChunk
V_Resync:
          lda $90               ; k
          tay
          asl a
          tax
          stz $8E
          jsr $BE99
V_ResyncWord:
          cpy #$0000
          beq V_ResyncMerge
V_ResyncShift:
          asl a
          rol $8E
          dey
          bne V_ResyncShift
V_ResyncMerge:
          sta $98
          lda $81BDDF,x
          and $8C
          ora $98
          sta $8C
V_SeqEnd:
          dec $88
          beq V_BlockEnd
V_SeqNext:
          jmp V_MatchCodes
V_BlockEnd:
          dec $8A
          beq V_Exit
V_BlockNext:
          jmp V_BlockTables
V_Exit:
          plb
          rtl

.org $81BD48
        .a16
        .i16
.routine Decomp_DecodeSymbolVram m0x0 one call
Decomp_DecodeSymbolVram:        ; Y = table address
          ldx $8C
          bra VCode_Test
VCode_Next:
          iny
          iny
VCode_Test:
          txa
          and $0000,y
          iny
          iny
          cmp $0000,y
          bne VCode_Next
VCode_Found:
          tya
          adc #$003D
          tay
          lda $0000,y
          pha
          xba
          and #$00FF
          jsr $BD9F
VCode_Symbol:
          pla
          and #$00FF
          cmp #$0002
          bcc VCode_Done
VCode_Extra:
          dec a
          asl a
          pha
          lsr a
          jsr $BD9F
VCode_Base:
          plx
          ora $81BD7F,x
VCode_Done:
          rts

.org $81BD9F
        .a16
        .i16
.routine Decomp_ReadBitsVram m0x0 one call
Decomp_ReadBitsVram:            ; A = n, 1..16
          tay
          asl a
          tax
          lda $81BDDF,x
          and $8C
          pha
          lda $8E
          ldx $90
          beq VBits_Refill
VBits_Shift:
          lsr a
          ror $8C
          dey
          beq VBits_Done
VBits_Count:
          dex
          beq VBits_Refill
VBits_Shift2:
          lsr a
          ror $8C
          dey
          beq VBits_Done
VBits_Count2:
          dex
          bne VBits_Shift
VBits_Refill:
          clc
          lda $82
          adc #$0002
          bcc VBits_Address
VBits_Bank:
          ora #$8000
          inc $84
VBits_Address:
          sta $82
          jsr $BE99
VBits_Word:
          ldx #$0010
          bra VBits_Shift
VBits_Done:
          dex
          stx $90
          sta $8E
          pla
          rts

.org $81BE01
        .a16
        .i16
.routine Decomp_BuildHuffTableVram m0x0 one call
Decomp_BuildHuffTableVram:      ; Y = table address
          sty $9E
          lda #$0005
          jsr $BD9F
VHuff_Count:
          beq $BDDE             ; n = 0: the bit reader's RTS
VHuff_Lengths:
          sta $98
          sta $9A
          ldy #$0000
VHuff_Length:
          phy
          lda #$0004
          jsr $BD9F
VHuff_LengthRead:
          ply
          sta $0000,y
          iny
          iny
          dec $9A
          bne VHuff_Length
VHuff_Setup:
          stz $94
          lda #$8000
          sta $96
          lda #$0001
          sta $92
VHuff_Pass:
          lda $92
          ldx $98
          ldy #$0000
VHuff_Scan:
          cmp $0000,y
          bne VHuff_Skip
VHuff_Assign:
          phx
          sty $9C
          asl a
          tax
          lda $81BDDF,x
          ldy $9E
          sta $0000,y
          iny
          iny
          lda #$0010
          sec
          sbc $92
          pha
          lda $94
          sta $9A
          ldx $92
VHuff_Reverse:
          asl $9A
          ror a
          dex
          bne VHuff_Reverse
VHuff_Align:
          plx
          beq VHuff_Store
VHuff_Right:
          lsr a
          dex
          bne VHuff_Right
VHuff_Store:
          sta $0000,y
          iny
          iny
          sty $9E
          tya
          clc
          adc #$003C
          tay
          lda $92
          xba
          sep #$20
          lda $9C
          lsr a
          rep #$20
          sta $0000,y
          lda $96
          adc $94
          sta $94
          lda $92
          ldy $9C
          plx
VHuff_Skip:
          iny
          iny
          dex
          bne VHuff_Scan
VHuff_NextLength:
          lsr $96
          inc $92
          cmp #$0010
          bne VHuff_Pass
VHuff_Done:
          rts

.routine Decomp_FetchWordVram m0x0 one call
Decomp_FetchWordVram:           ; $BE99
          lda [$82]
          inc $82
          bne VFetch_Restore
VFetch_Straddle:
          sec
          ror $82
          inc $84
          xba
          sep #$20
          lda [$82]
          xba
          rep #$20
          dec $84
          stz $82
VFetch_Restore:
          dec $82
          rts
