; The register and scroll resets around a race.
;
; - Ppu_ResetAllRegisters: SEI, then 84 fixed byte writes to the PPU and
; CPU registers, NMITIMEN, INIDISP ($80, forced blank) and HDMAEN first;
; everything but VMAIN, the VRAM address and data ports, the read-only
; registers and the DMA channels. Leaves A = $0001, m = 0, x = 1, N = Z =
; 0, I set; C, V, D, DB, D and S kept. NMI stays off and the screen
; blank: the next screen's set-up turns them on. Reached by JSR, and by
; JMP from the pause menu: then its RTS returns to the pause menu's
; caller (the jump hands on its return context). Rows M1X0, M0X0 and
; M0X1 in both banks (one body: it sets m at once and reads no index);
; the FastROM callers use only M0X1, but the table would serve the others
; at a bank $83 address through the bank $03 row anyway.
; - Ppu_ResetBgScroll: the menu maps back at VRAM $1000 (shown) and $1400
; (hidden), DP $90 and $92 zero, BG1 and BG2 scrolls zero (two zero bytes
; to each register). JSL, m = 1, x = 0; X ends $1400, A and Y kept.
; name, address, body, m/x, copies, kind

.family ScreenRegisterReset "register and scroll resets"

.org $0389BA
        .a8
        .i16
.routine Ppu_ResetBgScroll m1x0 fastrom call
Ppu_ResetBgScroll:
        rep #$20
        .a16
        ldx #$1000
        stx $AA                 ; BgFrontVramAddr
        ldx #$1400
        stx $A8                 ; BgBackVramAddr
        stz $210D               ; BG1HOFS, BG1VOFS
        stz $210D
        stz $92
        stz $90                 ; PanelScrollX
        stz $210F               ; BG2HOFS, BG2VOFS
        stz $210F
        sep #$20
        .a8
        rtl

.org $03F940
        .a16
        .i8
.routine Ppu_ResetAllRegisters m1x0|m0x0|m0x1 fastrom call
Ppu_ResetAllRegisters:
        sei
        sep #$20
        .a8
        stz $4200               ; NMITIMEN
        lda #$80
        sta $2100               ; INIDISP: forced blank
        stz $420C               ; HDMAEN
        stz $2101               ; OBSEL
        stz $2103               ; OAMADDH first
        stz $2102
        stz $2104               ; OAM bytes 0 and 1
        stz $2104
        stz $2105               ; BGMODE
        stz $2106               ; MOSAIC
        stz $2107               ; BG1SC .. BG34NBA
        stz $2108
        stz $2109
        stz $210A
        stz $210B
        stz $210C
        stz $210D               ; the eight scroll registers, two bytes each
        stz $210D
        stz $210E
        stz $210E
        stz $210F
        stz $210F
        stz $2110
        stz $2110
        stz $2111
        stz $2111
        stz $2112
        stz $2112
        stz $2113
        stz $2113
        stz $2114
        stz $2114
        stz $211A               ; M7SEL
        stz $211B               ; M7A = $0100
        lda #$01
        sta $211B
        stz $211C
        stz $211C
        stz $211D
        stz $211D
        stz $211E               ; M7D = $0100
        sta $211E
        stz $211F
        stz $211F
        stz $2120
        stz $2120
        stz $2121               ; CGADD
        stz $2122               ; colour 0 black
        stz $2122
        stz $2123               ; W12SEL .. TSW
        stz $2124
        stz $2125
        stz $2126
        stz $2127
        stz $2128
        stz $2129
        stz $212A
        stz $212B
        stz $212C
        stz $212D
        stz $212E
        stz $212F
        lda #$30
        sta $2130               ; CGWSEL
        stz $2131               ; CGADSUB
        lda #$E0
        sta $2132               ; COLDATA: black
        stz $2133               ; SETINI
        stz $4200               ; NMITIMEN again
        lda #$FF
        sta $4201               ; WRIO
        stz $4202               ; WRMPYA .. MEMSEL
        stz $4203
        stz $4204
        stz $4205
        stz $4206
        stz $4207
        stz $4208
        stz $4209
        stz $420A
        stz $420B
        stz $420C
        stz $420D               ; MEMSEL: SlowROM from the next fetch on
ResetAll_SlowRom:
        stz $212D               ; TS again
        stz $210E               ; BG1VOFS again
        stz $210E
        stz $210B               ; BG12NBA again
        stz $210C               ; BG34NBA again
        rep #$20
        .a16
        sep #$10
        .i8
        lda #$0001
        rts                     ; $FA50
