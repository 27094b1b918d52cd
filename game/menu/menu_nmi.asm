; The menu NMI handler and the panel requests (menu_nmi.h): $00:F505
; Menu_RequestPanelOpen, $00:F515 Menu_RequestPanelClose, $80:F525
; Menu_SnapPanelOpenLong, $00:F529 Menu_SnapPanelOpen, $00:F60C
; NmiHandler_Menu and its colour step at $80:FA4A; the bank $80 copies are
; the same bytes. Entered with m = 1, x = 0. Every label starts a block of a
; body (menu_nmi.cpp).

.org $00F505
        .a8
        .i16
Menu_RequestPanelOpen:
        php
        rep #$20
        lda $770742             ; SaveFlags: bit 1 asks for the panel open
        ora #$0002
        sta $770742
        plp
        rts
Menu_RequestPanelClose:
        php
        rep #$20
        lda $770742
        and #$FFFD
        sta $770742
        plp
        rts
Menu_SnapPanelOpenLong:
        jsr $F529               ; Menu_SnapPanelOpen of this bank
Menu_SnapPanelOpenLong_F528:
        rtl
Menu_SnapPanelOpen:
        php
        rep #$20
        lda $770742
        ora #$0002
        sta $770742
        sep #$20
        lda #$4F                ; the panel at 79 at once
        sta $AD                 ; PanelScrollY
        sta $210E               ; BG1VOFS
        stz $210E
        plp
        rts

.org $00F60C
        .a8
        .i16
NmiHandler_Menu:
        sep #$20
        lda $770742
        bit #$02
        bne Panel_Opening
Panel_Closing:
        lda $AD
        dec a
        dec a
        bmi Panel_Done          ; closed: 0 or 1
Panel_CloseStore:
        bra Panel_Store
Panel_Opening:
        lda $AD
        inc a
        inc a
        cmp #$50
        bcs Panel_Done          ; open: 78 or 79
Panel_Store:
        sta $AD
        sta $210E               ; BG1VOFS, then its high byte
        stz $210E
Panel_Done:
        jml $80FA4A             ; the colour step

.org $80FA4A
        .a8
        .i16
Vs_ShowChampions_FA4A:
        sep #$20
        dec $C8                 ; NmiPaletteSub: six NMIs of seven do nothing
        bpl Colour_Exit
Colour_NextPhase:
        lda #$06
        sta $C8
        dec $C9                 ; the phase: 3, 2, 1, 0, 3 ...
        bpl Colour_Step
Colour_PhaseWrap:
        lda #$03
        sta $C9
Colour_Step:
        lda #$6F
        sta $2121               ; CGADD
        rep #$20
        lda $C9
        and #$00FF
        asl a
        tax
        lda $00FAB7,x           ; PaletteCycleTable word k
        sep #$20
        sta $2122               ; CGDATA
        xba
        sta $2122
        lda #$6E
        sta $2121
        rep #$20
        lda $00FAB9,x           ; word k + 1
        sep #$20
        sta $2122
        xba
        sta $2122
        lda #$6D
        sta $2121
        rep #$20
        lda $00FABB,x           ; word k + 2
        sep #$20
        sta $2122
        xba
        sta $2122
        lda #$6C
        sta $2121
        rep #$20
        lda $00FABD,x           ; word k + 3
        sep #$20
        sta $2122
        xba
        sta $2122
Colour_Exit:
        jml $80B0E1             ; Nmi_Exit
