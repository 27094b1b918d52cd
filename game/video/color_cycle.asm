; Race colour cycling (color_cycle.h): $82:D3CC-$82:D4E4, FastROM bank $82.
; The sixteen colour pairs of CGRAM $60-$6F and colour 0 are written one
; after another, without a loop, from the rows of the table at $80:82AB
; (17 rows of 16 phase words). Every label starts a block of the body
; (color_cycle.cpp).

.org $82D3CC
        .i16
Pal_CycleRaceColors_Long:
        jsr $D3D0               ; Pal_CycleRaceColors
CycleLong_Return:
        rtl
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
