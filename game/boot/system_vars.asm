; The menu side's start state: Sys_InitVars.
;
; One straight pass of stores, no reads (m = 1, x = 0, D = 0, DB mapping
; low work RAM): the menu background map addresses ($1000 shown, $1400
; hidden), the menu NMI handler $80:F60C in NmiVector (low word first, then
; the bank), the default panel slide steps, the two opcode bytes of the
; work-RAM block-move stub (MVN at $0199, RTL at $019C), the menu cursor's
; two position words, four work values, and zero in about thirty direct-page
; variables the menus, the text engine, the decompressor and the pad reading
; share. MenuChoice, MenuItemTable, CurPlayer, CurTour, CurLeague's high
; byte, ResDirectory, ResPointer and the stub's bank bytes keep their values.
; Returns with X = 0; running it twice leaves what running it once does.
; name, address, body, m/x, copies, kind

.family BootSystemVars "system variables"


.org $00A15B
        .a8
        .i16

.routine Sys_InitVars m1x0 fastrom call
  A15B: ldx #$1000
        stx $AA
        ldx #$1400
        stx $A8
        ldx #$F60C
        stx $53
        lda #$80
        sta $55
        ldx #$E286
        stx $58
        ldx #$E23B
        stx $56
        lda #$54
        sta $0199
        lda #$6B
        sta $019C
        ldx #$04FD
        stx $0C62
        ldx #$0580
        stx $0C6A
        lda #$84
        sta $9F
        ldx #$044C
        stx $A2
        ldx #$01FD
        stx $A4
        lda #$FF
        sta $7B
        ldx #$0000
        stx $CE
        stx $5A
        stz $5C
        stx $5D
        stz $5F
        stx $60
        stz $62
        stx $72
        stx $74
        stz $7A
        stx $76
        stx $78
        stx $7C
        stx $7E
        stx $80
        stx $82
        stx $84
        stz $86
        stx $87
        stx $89
        stx $8D
        stz $8F
        stx $90
        stx $92
        stz $94
        stz $95
        stx $98
        stz $CC
        stz $C8
        stz $C9
        rts
