; The player colour palette: a palette resource into CGRAM from colour $F0
; (the last sprite palette) through Res_LoadToCgram.
;
; | SaveGameMode (16-bit) | resource |
; | 1 (one-player race) | MenuP1Profile + 6, its low byte (6-21 for profiles 0-15) |
; | anything else, $0101 too | 2 |
;
; PHP, 16-bit A, the load with A and X 16-bit, PLP: P comes back whole; A,
; X and Y are what the loader leaves. No wait, no blank: the caller times
; it. Pal_LoadPlayerColor (JSR, x = 0, m either) and its long stub
; Pal_LoadPlayerColorLong (JSR, RTL), which the menus call; the bank $03
; copies come through the table only (with m = 0 it would serve them
; through the bank $83 rows anyway, so both banks' rows carry it).
; name, address, body, m/x, copies, kind

.family ScreenPlayerPalette "player colour palette"

.org $0391F7
        .a8
        .i16
.routine Pal_LoadPlayerColorLong m1x0|m0x0 fastrom call
Pal_LoadPlayerColorLong:
        jsr $91FB               ; Pal_LoadPlayerColor
PalLong_Return:
        rtl
.routine Pal_LoadPlayerColor m1x0|m0x0 fastrom call
Pal_LoadPlayerColor:
        php
        rep #$20
        .a16
        lda $7710AD             ; SaveGameMode
        cmp #$0001
        beq Pal_OnePlayer
Pal_Default:
        ldx #$00F0
        lda #$0002              ; the fixed palette
.filler 3 "the bytes before the load are not described"
        nop
        nop
        nop
        jsl $82B180             ; Res_LoadToCgram
Pal_DefaultDone:
        plp
        rts
Pal_OnePlayer:
        lda $017D               ; MenuP1Profile
        clc
        adc #$0006              ; its palette
        ldx #$00F0
.filler 3 "the bytes before the load are not described"
        nop
        nop
        nop
        jsl $82B180             ; Res_LoadToCgram
Pal_OnePlayerDone:
        plp
        rts
