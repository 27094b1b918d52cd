; The menu NMI handler and the panel requests.
;
; While the menus run, NmiVector names NmiHandler_Menu ($80:F60C, put there
; by Sys_InitVars) and every vertical blank does two small jobs in it:
; - the panel: bit 1 of SaveFlags asks for it open. Each NMI moves
; PanelScrollY two lines towards open (below 80) or closed (bit 7 clear)
; and writes it to BG1VOFS (then $00), only when it changes: from 0 the
; panel rests at 78 open and 0 closed, after a snap to 79 at 79 and 1.
; - the colour cycle, at $80:FA4A (Vs_ShowChampions_FA4A, despite its name
; the menu NMI's colour step): NmiPaletteSub's countdown ($C8) runs 6 down
; to 0; when it wraps, the phase k ($C9) steps 3, 2, 1, 0, 3 ... and
; colours $6F, $6E, $6D, $6C take PaletteCycleTable words k to k + 3
; (CGADD ends at $6D). Then the shared NMI exit (Nmi_Exit) restores the
; interrupted registers.
; The handler runs with what I_NMI leaves (m = 1, x = 0, DB = 0, D = 0) and
; touches nothing the main flow shares but SaveFlags (read only), CGADD and
; the scroll latch. The bank $00 copy is the same code; nothing installs it.
;
; The main flow only flips the request bit: Menu_RequestPanelOpen and
; Menu_RequestPanelClose (16-bit read-modify-write of SaveFlags, bit 1 only;
; P, X and Y kept, A the new word). Menu_SnapPanelOpen also puts the panel
; at 79 at once (A's low byte $4F on return); Menu_SnapPanelOpenLong
; ($80:F525) is its JSL stub.
; name, address, body, m/x, copies, kind

.family MenuNmi "menu NMI handler and panel requests"

.org $00F505
        .a8
        .i16
.routine Menu_RequestPanelOpen m1x0 fastrom call
Menu_RequestPanelOpen:
        php
        rep #$20
        lda $770742             ; SaveFlags: bit 1 asks for the panel open
        ora #$0002
        sta $770742
        plp
        rts
.routine Menu_RequestPanelClose m1x0 fastrom call
Menu_RequestPanelClose:
        php
        rep #$20
        lda $770742
        and #$FFFD
        sta $770742
        plp
        rts
.routine Menu_SnapPanelOpenLong m1x0 one call $80F525
Menu_SnapPanelOpenLong:
        jsr $F529               ; Menu_SnapPanelOpen of this bank
Menu_SnapPanelOpenLong_F528:
        rtl
.routine Menu_SnapPanelOpen m1x0 fastrom call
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
.routine NmiHandler_Menu m1x0 fastrom call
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
.routine Vs_ShowChampions_FA4A m1x0 one call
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
