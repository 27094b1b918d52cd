; The power-on path and the main loop: from the reset vector to the main
; menu, and the loop that runs the game's modes from it. The reset stub and
; the boot call list at $00:8858, the mode switch at $00:91D1, the register
; set-up and work-RAM clear at $80:91DC.
;
; All of it is one stretch of code that the game enters at many points:
; - I_RESET ($00:8858, reset state m = x = 1, emulation mode): the stub
;   jumps to the mode switch ($00:91D1: SEI, native mode, m = 1, x = 0),
;   which jumps long into the FastROM mirror at Boot_91DC ($80:91DC).
; - Boot_91DC: S = $01FE, D = 0, DB = $80, every PPU and CPU control
;   register to its start value (MEMSEL written $01 first and $00 last, so
;   the menus run at SlowROM speed), the work-RAM clear (Boot_ClearWRAM,
;   $92F2), ResDirectory = $82:B32F, then the boot call list at $885B:
;   Vram_ClearAll, Menu_InitVideo, Boot_ShowLogo, Sys_InitVars,
;   Boot_ShowLegalScreen, Menu_InitScreen, Sram_ValidateOrInit,
;   Sram_ClearSessionData (JSL $83:8B23), MainMenu_Draw, Video_FadeIn,
;   WaitVBlank - and on into the main loop at $8881. It never returns.
; - The main loop ($8881): MainMenu_Draw; MenuItemTable = $88BE; when bit 4
;   of SaveFlags is set it is cleared and Menu_ResetSlideHooks runs;
;   MainMenu_Run; then with m = 0 the routine named by the mode table word
;   2 x MenuChoice ($88B2) is called through JumpVector (return address
;   $88AD pushed, so it returns to $88AE), and the next pass begins.
;
; Every entry runs the one body: the boot code in bank $80 calls the FastROM
; copies of its callees, the bank $00 entries (the return points of the call
; list and of the loop, the work-RAM clear's loop) the bank $00 copies. The
; two FastROM entries of the work-RAM clear hand the rest of the boot after
; the loop to the dispatch table at $80:9302, which has no entry of its own
; there: the interpreter runs on from it.
;
; A mode table word that names none of the six mode routines (another ROM)
; is called through the dispatch table - natively where the table knows the
; address, else in the interpreter - and said so on standard error once.
;
; The four bytes at $886D-$8870 (the NOPs below stand in for them) are no
; part of the routine's description: the interpreter runs them from the
; user's ROM and charges them itself.

.family BootReset "power-on path and main loop"

.org $008858
        .a8
        .i16

.routine I_RESET m1x1 one call hand "the bytes at $886D-$8870 run in the interpreter, the work-RAM clear entered alone leaves the rest to the dispatch table, a mode table word naming no mode routine is reported"
  reset: jmp $91D1
  L885B: jsr $B5FD
.entry I_RESET_885E m1x0
  L885E: jsr $A08B
.entry I_RESET_8861 m1x0
  L8861: jsr $B07D
.entry I_RESET_8864 m1x0
  L8864: jsr $A15B
  L8867: jsr $F549
.entry I_RESET_886A m1x0
  L886A: jsr $D1FD
.entry I_RESET_886D m1x0
  L886D: nop
        nop
        nop
        nop
L8871:
        jsr $8C4E
.entry I_RESET_8874 m1x0
  L8874: jsl $838B23
  L8878: jsr $ACC6
.entry I_RESET_887B m1x0
  L887B: jsr $9869
.entry I_RESET_887E m1x0
  L887E: jsr $FAC9
.entry MainLoop m1x0
  L8881: jsr $ACC6
.entry MainLoop_8884 m1x0
  L8884: ldx #$88BE
        stx $AE
        lda $770742
        bit #$10
        beq L889A
  L8891: and #$EF
        sta $770742
        jsr $D4F6
  L889A: jsr $ABB9
.entry MainLoop_889D m1x0
  L889D: rep #$20
        lda $9B
        asl a
        tay
        lda $88B2,y
        sta $5D
        pea $88AD
        jmp ($005D)
.entry MainLoop_88AE m1x0
  L88AE: sep #$20
        bra L8881


.org $0091D1
        .a8
        .i8

  L91D1: sei
        clc
        xce
        sep #$20
        rep #$10
        jml $8091DC


.org $8091DC
        .a8
        .i16

.entry Boot_91DC m1x0
  stack: ldx #$01FE
        txs
        pea $0000
        pld
        lda #$80
        pha
        plb
        lda #$01
        sta $420D
  regs_fast: lda #$80
        sta $2115
        ldx #$0000
        stx $2116
        lda #$80
        sta $2100
        stz $2101
        stz $2103
        stz $2102
        stz $2104
        stz $2104
        stz $2105
        stz $2106
        stz $2107
        stz $2108
        stz $2109
        stz $210A
        stz $210B
        stz $210C
        stz $210D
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
        stz $211A
        stz $211B
        lda #$01
        sta $211B
        stz $211C
        stz $211C
        stz $211D
        stz $211D
        stz $211E
        lda #$01
        sta $211E
        stz $211F
        stz $211F
        stz $2120
        stz $2120
        stz $2121
        stz $2122
        stz $2122
        stz $2123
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
        sta $2130
        lda #$00
        sta $2131
        lda #$E0
        sta $2132
        stz $2133
        stz $4200
        lda #$FF
        sta $4201
        lda #$00
        sta $4202
        sta $4203
        sta $4204
        sta $4205
        sta $4206
        sta $4207
        sta $4208
        sta $4209
        sta $420A
        sta $420B
        sta $420C
        sta $420D
  regs_slow: stz $212D
.entry Boot_ClearWRAM m1x0
  clear: lda #$00
        ldx #$0000
.entry Boot_ClearWRAM_92F7 m1x0 $0092F7
.entry Boot_ClearWRAM_92F7_FastRom m1x0
  c92F7: sta $7E0000,x
        sta $7F0000,x
.entry Boot_ClearWRAM_92FF m1x0 $0092FF
  c92FF: dex
.entry Boot_ClearWRAM_9300 m1x0 $009300
  c9300: bne c92F7
.entry Boot_ClearWRAM_9302 m1x0 $009302
  c9302: ldx #$B32F
        stx $4F
        lda #$82
        sta $51
        jmp $885B
