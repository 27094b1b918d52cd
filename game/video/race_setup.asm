; The race video set-up and the race sprite table (race_setup.h):
; $82:D731-$82:D7F1, FastROM bank $82. Race_InitVideo stands behind its
; long stub; Oam_InitBuffer is called by JSR. The slow-bank copy in bank $02
; serves the resume rows after the stub's JSR, after the long call to
; Vram_Clear_Long and at the sprite loop's head, and Oam_InitBuffer's own
; start there. Every label starts a block of the body (race_setup.cpp).

.org $82D731
        .i16
Race_InitVideo_Long:
        jsr $D735               ; Race_InitVideo
VideoLong_Return:
        rtl
Race_InitVideo:
        sei
        sep #$20
        stz $4200               ; NMITIMEN: NMI, timers and auto-read off
        ldx #$85A4
        lda #$80
        stx $73                 ; DP $73-$75: $80:85A4
        sta $75
        ldx #$B32F
        lda #$82
        stx $4F                 ; ResDirectory: $82:B32F
        sta $51
        ldx #$8610
        lda #$80
        stx $53                 ; NmiVector: $80:8610, NmiHandler_Race
        sta $55
        lda #$80
        sta $2115               ; VMAIN: a word after each high byte
        ldx #$0000
        stx $2116               ; VMADD 0
        stz $420C               ; HDMAEN: all off
        jsl $82D4F6             ; Vram_Clear_Long
Video_AfterVram:
        jsl $82D50E             ; Cgram_Clear_Long
Video_Done:
        rts

Oam_InitBuffer:
        rep #$30
        ldy #$0000
        lda #$00E0
        sta $1381,y             ; sprite 0: X $E0, Y $00
Oam_Loop:
        iny
        iny
        iny
        iny
        sta $1381,y             ; X $E0, Y $E0
        sta $1382,y             ; Y $E0, tile $00
        cpy #$0200
        bne Oam_Loop
Oam_High:
        sep #$30
        lda #$55                ; X bit 8 set, small: off screen
        ldy #$1F
Oam_HighLoop:
        sta $1581,y
        dey
        bpl Oam_HighLoop
Oam_Reserved:
        lda #$00
        sta $150B
        sta $1507
        lda #$88
        sta $150F
        sta $1503
        lda #$26
        sta $150C
        sta $1508
        lda #$28
        sta $1510
        sta $1504
        lda #$60
        sta $1505
        sta $1506
        lda #$65
        sta $1501
        lda #$20
        sta $1502
        lda #$60
        sta $150D
        lda #$20
        sta $150E
        lda $770750             ; SaveRaceMode
        bit #$08
        bne Oam_HighA5
Oam_Kind:
        lda $77074B             ; SaveRaceKind
        and #$FF
        cmp #$01
        bmi Oam_HighA5
Oam_KindOne:
        beq Oam_HighA5
Oam_HighE5:
        lda #$E5                ; sprite 99 off screen too
        sta $1599
        bra Oam_Done
Oam_HighA5:
        lda #$A5
        sta $1599
Oam_Done:
        rep #$30
        rts
