; Race colour cycling: one phase of the race palette's animated colours per
; call, in vertical blank (the race NMI handler calls the long stub).
;
; Pal_CycleRaceColors (m = 1, x = 0; DB reaching work RAM and the I/O
; registers): with `ColorCycleEnable` 0 it returns at once, writing nothing
; (A = 0, Z set). Otherwise it writes CGRAM colours $60-$6F from rows 0-15
; and colour 0 from row 16 of the ROM table `RaceCycleColors`, each the
; word of phase `ColorCyclePhase` (X = 2 x phase, 8 bits: a phase of 16 or
; more reads past its row, as the ROM does), then stores (phase + 1) AND
; $0F. Returns with m = 1, x = 1; when cycling, A = the new phase,
; X = 2 x the phase used, Y = $10, CGADD standing at colour 1.
; name, address, body, m/x, copies, kind

.family VideoColorCycle "race colour cycling"

.org $82D3CC
        .i16
.routine Pal_CycleRaceColors_Long m1x0 one call
Pal_CycleRaceColors_Long:
        jsr $D3D0               ; Pal_CycleRaceColors
CycleLong_Return:
        rtl
.routine Pal_CycleRaceColors m1x0 one call
Pal_CycleRaceColors:
        sep #$30
        lda $0B8C               ; ColorCycleEnable
        bne Cycle_On
Cycle_Off:
        jmp Cycle_Return
Cycle_On:
        lda #$60
        sta $2121               ; CGADD: colour $60
        ldx #$00
        lda $0B7E               ; ColorCyclePhase
        asl a
        tax
        ldy #$10
        lda $8082AB,x
        sta $2122
        lda $8082AC,x
        sta $2122
        lda $8082CB,x
        sta $2122
        lda $8082CC,x
        sta $2122
        lda $8082EB,x
        sta $2122
        lda $8082EC,x
        sta $2122
        lda $80830B,x
        sta $2122
        lda $80830C,x
        sta $2122
        lda $80832B,x
        sta $2122
        lda $80832C,x
        sta $2122
        lda $80834B,x
        sta $2122
        lda $80834C,x
        sta $2122
        lda $80836B,x
        sta $2122
        lda $80836C,x
        sta $2122
        lda $80838B,x
        sta $2122
        lda $80838C,x
        sta $2122
        lda $8083AB,x
        sta $2122
        lda $8083AC,x
        sta $2122
        lda $8083CB,x
        sta $2122
        lda $8083CC,x
        sta $2122
        lda $8083EB,x
        sta $2122
        lda $8083EC,x
        sta $2122
        lda $80840B,x
        sta $2122
        lda $80840C,x
        sta $2122
        lda $80842B,x
        sta $2122
        lda $80842C,x
        sta $2122
        lda $80844B,x
        sta $2122
        lda $80844C,x
        sta $2122
        lda $80846B,x
        sta $2122
        lda $80846C,x
        sta $2122
        lda $80848B,x
        sta $2122
        lda $80848C,x
        sta $2122
        lda #$00
        sta $2121               ; CGADD: colour 0
        lda $8084AB,x           ; row 16
        sta $2122
        lda $8084AC,x
        sta $2122
        lda $0B7E
        inc a
        and #$0F
        sta $0B7E
Cycle_Return:
        rts
