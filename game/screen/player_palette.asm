; The player colour palette (player_palette.h): $91F7
; Pal_LoadPlayerColorLong and $91FB Pal_LoadPlayerColor, in banks $03 and
; $83 (the same bytes). Entered with x = 0. Every label starts a block of
; the bodies (player_palette.cpp).

.org $0391F7
        .a8
        .i16
Pal_LoadPlayerColorLong:
        jsr $91FB               ; Pal_LoadPlayerColor
PalLong_Return:
        rtl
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
        jsl $82B180             ; Res_LoadToCgram
Pal_DefaultDone:
        plp
        rts
Pal_OnePlayer:
        lda $017D               ; MenuP1Profile
        clc
        adc #$0006              ; its palette
        ldx #$00F0
        jsl $82B180             ; Res_LoadToCgram
Pal_OnePlayerDone:
        plp
        rts
