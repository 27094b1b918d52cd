; The race video set-up and the race sprite table.
;
; Race_InitVideo (m = 1, x = 0; DB reaching the I/O registers; behind the
; long stub Race_InitVideo_Long, which the race driver calls when a race
; begins): SEI, NMITIMEN 0 (NMI, timers and auto-read off, not turned on
; again here), the race's direct-page long pointers - DP $73-$75 :=
; $80:85A4, `ResDirectory` := $82:B32F, `NmiVector` := $80:8610 (the race
; NMI handler) - VMAIN $80, VMADD 0, HDMAEN 0, then Vram_Clear_Long and
; Cgram_Clear_Long. Returns with m = 1, x = 0, I set, N = 0 and Z = 1 (from
; the VMADD value; both clears keep P), C, V and D as at entry, A's low
; byte $80, X = Y = 0.
;
; Oam_InitBuffer (m = 0, x = 1 or m = 1, x = 0; DB reaching work RAM; by
; JSR from the race state set-up and the podium scene): `RaceOamBuffer`
; with every sprite off screen - sprite 0 X $E0, Y $00; sprites 1-127 X
; $E0, Y $E0, tile $00, attributes kept; every high-table byte $55 (X bit
; 8, small) - then the reserved sprites 96-99 at their starting places and
; their high-table byte `RaceReservedHigh`: $A5, or $E5 (sprite 99 off
; screen too) when bit 3 of `SaveRaceMode` is clear and `SaveRaceKind` is
; 2-$80. Returns with m = 0, x = 0, A = $00A5 or $00E5, Y = $00FF.
;
; Oam_InitBuffer has a row in both banks: $82:D76D (Oam_InitBuffer_FastRom)
; for the race code and $02:D76D for the bank-$02 race state set-up (the
; dispatch lookup gives that row the m = 1, x = 0 variant of its FastROM
; twin in any case). The slow-bank copy in bank $02 also has resume rows:
; the stub's RTL, the return from the VRAM clear and the sprite loop. A yield anywhere else
; inside these routines goes on in the interpreter.
; name, address, body, m/x, copies, kind

.family VideoRaceSetup "race video set-up and sprite table"

.org $82D731
        .i16
.routine Race_InitVideo_Long m1x0 one call
Race_InitVideo_Long:
        jsr $D735               ; Race_InitVideo
.entry Race_InitVideo_Long_D734 $02D734 ; the stub's RTL
VideoLong_Return:
        rtl
.routine Race_InitVideo m1x0 one call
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
.entry Race_InitVideo_D768 $02D768      ; after the VRAM clear
Video_AfterVram:
        jsl $82D50E             ; Cgram_Clear_Long
Video_Done:
        rts

.routine Oam_InitBuffer m0x1|m1x0 fastrom call $02D76D
Oam_InitBuffer:
        rep #$30
        ldy #$0000
        lda #$00E0
        sta $1381,y             ; sprite 0: X $E0, Y $00
.entry Oam_InitBuffer_D778 $02D778 m0x0 ; the sprite loop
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
