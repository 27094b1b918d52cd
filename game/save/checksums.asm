; The save RAM's seal: the nine checksum words and the two signatures.
;
; - Sram_UpdateChecksums (JSR; m = 0 or 1, x = 0): each checksum word
; becomes the 16-bit sum (carries dropped) of the words of its block, in
; the order SaveNames, SavePlayerStats, SaveLeagueDefs, $77:02C0-$041F,
; SaveLeagueMembers, the three track-record tables, the three holder
; tables, $77:05E8-$073B, SavePlayerBests (whose words start at the odd
; offset $0829). Nobody reads the sums back. P comes back; A = the last
; sum, X = $0640, Y = $FFFF. Sram_UpdateChecksumsLong: its long stub,
; which every writer of a summed block calls.
; - Sram_WriteSignature (JSL): SaveSignature from the six words at
; $83:8000, SaveSignature2 from the four at $83:847C. P comes back; A =
; the last word, X = 8, Y = $FFFF.
;
; Other banks call the bank $83 copies; the bank $03 copies and the rows
; inside the sum loops are for the dispatch table alone (both copies take
; either accumulator width: the table's mirror rule offers the bank $83
; copy's widths at the bank $03 address too). A yield inside the bank $83
; copy resumes at the bank $03 row of the same offset.
; name, address, body, m/x, copies, kind

.family SaveChecksums "save checksums and signature"

.org $0390F4
        .a16
        .i16
.routine Sram_UpdateChecksumsLong m0x0|m1x0 fastrom call
Sram_UpdateChecksumsLong:
          jsr Sram_UpdateChecksums
.entry Sram_UpdateChecksumsLong_90F7
SumsLong_Return:
          rtl
.routine Sram_UpdateChecksums m0x0|m1x0 fastrom call
Sram_UpdateChecksums:
          php
          rep #$20
Sum1:                          ; SaveNames
          lda #$0000
          ldx #$0000
          ldy #$00AF
Sum1_Loop:
          clc
          adc $77000C,x
          inx
          inx
          dey
          bpl Sum1_Loop
Sum1_Store:
          sta $77016C            ; SaveNamesSum
Sum2:                          ; SavePlayerStats
          lda #$0000
          ldx #$0000
          ldy #$003F
Sum2_Loop:
          clc
          adc $770230,x
          inx
          inx
          dey
          bpl Sum2_Loop
Sum2_Store:
          sta $7702B0            ; SavePlayerStatsSum
Sum3:                          ; SaveLeagueDefs
          lda #$0000
          ldx #$0000
          ldy #$005F
Sum3_Loop:
          clc
          adc $77016E,x
          inx
          inx
          dey
          bpl Sum3_Loop
Sum3_Store:
          sta $77022E            ; SaveLeagueDefsSum
Sum4:                          ; SaveLeagueResults
          lda #$0000
          ldx #$0000
          ldy #$00AF
.entry Sram_UpdateChecksums_9149 m0x0
Sum4_Loop:
          clc
          adc $7702C0,x
          inx
          inx
          dey
          bpl Sum4_Loop
Sum4_Store:
          sta $770420            ; SaveLeagueResultsSum
Sum5:                          ; SaveLeagueMembers
          lda #$0000
          ldx #$0000
          ldy #$0005
Sum5_Loop:
          clc
          adc $7702B2,x
          inx
          inx
          dey
          bpl Sum5_Loop
Sum5_Store:
          sta $7702BE            ; SaveLeagueMembersSum
Sum6:                          ; SaveTrackRecord1
          lda #$0000
          ldx #$0000
          ldy #$0095
.entry Sram_UpdateChecksums_9177 m0x0
Sum6_Loop:
          clc
          adc $770422,x
          inx
          inx
          dey
          bpl Sum6_Loop
Sum6_Store:
          sta $77054E            ; SaveTrackRecordsSum
Sum7:                          ; SaveRecordHolder1
          lda #$0000
          ldx #$0000
          ldy #$004A
Sum7_Loop:
          clc
          adc $770550,x
          inx
          inx
          dey
          bpl Sum7_Loop
Sum7_Store:
          sta $7705E6            ; SaveRecordHoldersSum
Sum8:                          ; SaveLeagueRosters
          lda #$0000
          ldx #$0000
          ldy #$00A9
.entry Sram_UpdateChecksums_91A5 m0x0
Sum8_Loop:
          clc
          adc $7705E8,x
          inx
          inx
          dey
          bpl Sum8_Loop
.entry Sram_UpdateChecksums_91AF m0x0
Sum8_Store:
          sta $77073C            ; SaveLeaguesSum
Sum9:                          ; SavePlayerBests
          lda #$0000
          ldx #$0000
          ldy #$031F
.entry Sram_UpdateChecksums_91BC m0x0
Sum9_Loop:
          clc
          adc $770829,x
          inx
          inx
          dey
          bpl Sum9_Loop
Sum9_Store:
          sta $770E69            ; SavePlayerBestsSum
          plp
          rts

.org $0394A5
        .a16
        .i16
.routine Sram_WriteSignature m0x0|m1x0 fastrom call
Sram_WriteSignature:
          php
          rep #$20
          ldx #$0000
          ldy #$0005            ; six words
Sig_Loop:
          lda $838000,x
          sta $770000,x
          inx
          inx
          dey
          bpl Sig_Loop
Sig_Second:
          ldx #$0000
          ldy #$0003            ; four words
Sig2_Loop:
          lda $83847C,x
          sta $771118,x
          inx
          inx
          dey
          bpl Sig2_Loop
Sig_Done:
          plp
          rtl
