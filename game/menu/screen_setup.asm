; The menu screen set-up: Menu_InitScreen.
;
; Builds the standard menu screen from nothing, in a fixed sequence: a frame
; wait, the menu background colours (Pal_UploadBgPalettes), forced blank,
; Sys_InitVars, thirteen PPU registers (mode 3, BG1 and BG2 maps and
; characters, main screen BG1 + BG2 + sprites, sub screen sprites, colour
; math adding the sub screen at half, no windows, VMAIN $80, OBSEL $63),
; palette resources 1 at $70, the player colour (Pal_LoadPlayerColorLong) and
; $1C at $D0, six VRAM resources ($59 $6000, $5B $7D00, $4D $0000, $46 $2000,
; $44 $31A0, $45 $3D80), then on into Oam_ResetMenuSprites (no call: its RTS
; returns from here), which leaves NMI and the pads' auto-read on. The
; display stays blanked. m = 1, x = 0 at entry; the loads run with m = 0,
; so the return points after them are M0X0 entries.
; name, address, body, m/x, copies, kind

.family MenuScreenSetup "menu screen set-up"

.org $00D1FD
        .a8
        .i16
.routine Menu_InitScreen m1x0 fastrom call
Menu_InitScreen:
        jsr $FAC9               ; WaitVBlank
.entry Menu_InitScreen_D200             ; after the wait
Menu_InitScreen_D200:
        jsr $A899               ; Pal_UploadBgPalettes
.entry Menu_InitScreen_D203             ; after the colours
Menu_InitScreen_D203:
        lda #$80
        sta $2100               ; INIDISP: forced blank
        jsr $A15B               ; Sys_InitVars
Setup_Registers:
        lda #$02
        sta $2107               ; BG1SC
        lda #$13
        sta $2108               ; BG2SC
        lda #$23
        sta $210B               ; BG12NBA
        lda #$13
        sta $212C               ; TM
        lda #$80
        sta $2115               ; VMAIN
        lda #$03
        sta $2105               ; BGMODE
        lda #$63
        sta $2101               ; OBSEL
        lda #$10
        sta $212D               ; TS
        lda #$02
        sta $2130               ; CGWSEL
        lda #$7F
        sta $2131               ; CGADSUB
        stz $2123               ; W12SEL
        stz $2124               ; W34SEL
        stz $2125               ; WOBJSEL
        rep #$30
        .a16
        lda #$0001              ; palette resource 1 from colour $70
        ldx #$0070
        jsl $82B180             ; Res_LoadToCgram
Setup_PlayerColour:
        jsl $8391F7             ; Pal_LoadPlayerColorLong
Setup_SpritePalette:
        ldx #$00D0              ; palette resource $1C from colour $D0
        lda #$001C
        jsl $82B180
Setup_Graphics:
        ldx #$6000              ; sprite characters
        lda #$0059
        jsl $82B1D8             ; Res_LoadToVram
.entry Menu_InitScreen_D26A m0x0        ; after load $59
Menu_InitScreen_D26A:
        ldx #$7D00              ; sprite characters, second name table
        lda #$005B
        jsl $82B1D8
.entry Menu_InitScreen_D274 m0x0        ; after load $5B
Menu_InitScreen_D274:
        ldx #$0000              ; BG1 tilemap
        lda #$004D
        jsl $82B1D8
.entry Menu_InitScreen_D27E m0x0        ; after load $4D
Menu_InitScreen_D27E:
        ldx #$2000              ; BG2 characters
        lda #$0046
        jsl $82B1D8
.entry Menu_InitScreen_D288 m0x0        ; after load $46
Menu_InitScreen_D288:
        ldx #$31A0              ; BG1 characters from tile 13
        lda #$0044
        jsl $82B1D8
.entry Menu_InitScreen_D292 m0x0        ; after load $44
Menu_InitScreen_D292:
        ldx #$3D80              ; BG1 characters from tile 108
        lda #$0045
        jsl $82B1D8
.entry Menu_InitScreen_D29C m0x0        ; after load $45
Menu_InitScreen_D29C:
        sep #$20
        .a8
        bra $D2B0               ; on into Oam_ResetMenuSprites
