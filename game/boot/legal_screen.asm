; The legal notice: Boot_ShowLegalScreen, and its hidden tier boost.
;
; One full-screen picture on BG1 in mode 3 (m = 1, x = 0; DB mapping the
; PPU and the ROM table, forced blank, NMI off, NmiVector already the menu
; handler): a boost left from the last showing is undone first (while
; SaveTierBoost is nonzero, SaveProfileTierCopy goes back over
; SaveProfileTier and the flag becomes 0); BG12NBA = $01, TM = $01,
; VMAIN = $80, BGMODE = $03, OBSEL = $63; the notice's palette ($1B to
; CGRAM 0), tilemap ($4E to VRAM 0) and characters ($48 to VRAM $1000);
; NMITIMEN = $81; a fade-in, 111 frames held at brightness 14, a fade-out.
;
; During the hold, each frame's PadState1 is compared with the next word of
; TierBoostSequence (five pad words in the ROM); an equal word advances,
; anything else changes nothing. When the fifth word is matched, the real
; tiers are kept in SaveProfileTierCopy, every profile's tier becomes 3,
; SaveTierBoost = 1 and the confirm cue sounds - once per showing. The
; screen's length never depends on the pads; pad 2 is never looked at.
; Returns in forced blank with NMI and the joypad auto-read on, Y = $FFFF.
;
; The return points of the loads, the fades and the hold's frame wait are
; entries (bank $00); at the hold's entry Y (the count) and X (the match
; offset) are on the stack, X on top.
; name, address, body, m/x, copies, kind

.family BootLegalScreen "legal notice"


.org $00F549
        .a8
        .i16

.routine Boot_ShowLegalScreen m1x0 fastrom call
  F549: lda #$80
        sta $2100
        lda $7710D0
        beq F56B
  F553: rep #$20
        ldx #$0000
  F558: lda $7710E3,x
        sta $7710D3,x
        inx
        inx
        cpx #$0010
        bne F558
  F565: sep #$20
        lda #$00
        sta $7710D0
  F56B: lda #$01
        sta $210B
        sta $212C
        lda #$80
        sta $2115
        lda #$03
        sta $2105
        lda #$63
        sta $2101
        ldx #$0000
        lda #$1B
        jsl $82B180
  F590: ldx #$0000
        lda #$4E
        jsl $82B1D8
.entry Boot_ShowLegalScreen_F599
  F599: ldx #$1000
        lda #$48
        jsl $82B1D8
.entry Boot_ShowLegalScreen_F5A2
  F5A2: lda #$81
        sta $4200
        jsr $9869
.entry Boot_ShowLegalScreen_F5AA
  F5AA: ldx #$0000
        stx $00
        ldy #$006E
  F5B2: phy
        phx
        jsr $FAC9
.entry Boot_ShowLegalScreen_F5B7
  F5B7: jsr $D1DB
  F5BA: plx
        ply
        rep #$20
        lda $72
        cmp $F602,x
        bne F5FB
  F5C6: inx
        inx
        cpx #$000A
        bne F5FB
  F5CD: sep #$20
        phx
        ldx #$0000
  F5D3: lda $7710D3,x
        sta $7710E3,x
        inx
        cpx #$0010
        bne F5D3
  F5E0: ldx #$0000
        lda #$03
  F5E5: sta $7710D3,x
        inx
        cpx #$0010
        bne F5E5
  F5EE: lda #$01
        sta $7710D0
        jsr $B115
  F5F6: plx
  F5FB: sep #$20
        dey
        bpl F5B2
  F5FE: jsr $9885
.entry Boot_ShowLegalScreen_F601
  F601: rts
