; The save checksums and the signature (checksums.h): $03:90F4-$91CB and
; $03:94A5-$94CF; the bank $83 copies are the same bytes. Every label starts
; a block of the bodies (checksums.cpp).

.org $0390F4
        .a16
        .i16
Sram_UpdateChecksumsLong:
          jsr Sram_UpdateChecksums
SumsLong_Return:
          rtl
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
Sum8_Loop:
          clc
          adc $7705E8,x
          inx
          inx
          dey
          bpl Sum8_Loop
Sum8_Store:
          sta $77073C            ; SaveLeaguesSum
Sum9:                          ; SavePlayerBests
          lda #$0000
          ldx #$0000
          ldy #$031F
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
