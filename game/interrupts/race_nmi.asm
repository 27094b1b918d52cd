; The race's vertical-blank work: NmiHandler_Race.
;
; Installed by the race video set-up ($80:8610 in NmiVector) and entered
; from I_NMI once per frame with m = 1, x = 0, D = 0, DB = $00. It waits for
; horizontal blank, blanks the screen (keeping the upper view's INIDISP
; table byte in $11D9 first), sets NmiFlag = $FF and RaceMainWords = 1, puts
; BG1, BG2, BG3 and the sprites on the main screen (BG1 left off while the
; word NmiFxValues is nonzero), and then works by the display level L, the
; byte NmiRaceFlags:
; - L 5-132: the full work - race sprites 96-99 and the tile transfer list,
; OAMADD $0100, the upper view's scrolls into the HDMA tables, channel
; 6's table address from Hdma6TablePtr; in split screen (RaceScreenMode
; nonzero) the lower view's entries too (its BG1 vertical scroll less
; 112), in full screen channel 4 aimed at the flip table or its own table;
; HDMAEN from the layout (channel 6 on for one frame when Hdma6TablePtr
; names a table, after which it is $DB4E again), the surface colour math
; when the word BackdropFadeOn is nonzero, CGWSEL $02, the VRAM DMA
; slots, the pads into RacePadBytes, the HUD redraw of the layout (it
; comes back with 16-bit registers, so m = 1, x = 0 are set again), and
; the colour cycle while the byte BackdropFadeOn is zero;
; - L 3 or 4: the race sprite table to OAM only;
; - L 0-2 and 133-255: nothing more.
; Every level then steps the mosaic (while the byte at NmiFxValues + 2 is
; nonzero) or clears it, writes the brightness L - 15 (0 when negative) to
; INIDISP and both INIDISP table bytes, and leaves through Nmi_Exit.
;
; Both copies run the one body; the bank $00 copy is reached only through
; the dispatch table. Each entry yields at once when the frame's deadline has
; passed or a polling scheduler runs.
; name, address, body, m/x, copies, kind

.family RaceNmi "race NMI handler"


.org $808610
        .a8
        .i16

.routine NmiHandler_Race m1x0 fastrom poll $008610
  L8610: sep #$20
        rep #$10
  hwait: lda $4212
        and #$40
        beq hwait
  blank: lda $7E2065
        sta $11D9
        lda #$80
        sta $2100
        sta $7E2065
        lda #$01
        sta $1233
        lda #$FF
        sta $57
        lda $0557
        ora $0558
        bne tm16
  tm17: lda #$17
        bra tm
  tm16: lda #$16
  tm: sta $212C
        lda $0FE7
        sec
        sbc #$05
        bpl full
  lvl: lda $0FE7
        cmp #$03
        beq oam
  lvl4: cmp #$04
        beq oam
  skip: jmp mosaic
  oam: rep #$20
        jsl $82D353
  oamret: sep #$20
        jmp mosaic
  full: jsl $82D2D4
  full2: jsl $82B8A7
  oamadd: lda #$00
        sta $2102
        lda #$01
        sta $2103
        rep #$20
        .a16
        lda $7E2026
        sta $7E2047
        lda $7E202A
        sta $7E2049
        lda $7E202E
        sta $7E2059
        lda $7E2032
        sta $7E205B
        lda $11F3
        sta $4362
        sep #$20
        .a8
        lda $11F5
        sta $4364
        lda $0DDB
        beq fullscr
  split: lda #$01
        sta $7E204B
        sta $7E205D
        sta $7E2081
        rep #$20
        .a16
        lda $7E2036
        sta $7E204C
        lda $7E203A
        sec
        sbc #$0070
        sta $7E204E
        lda $7E203E
        sta $7E205E
        lda $7E2042
        sta $7E2060
        sep #$20
        .a8
        lda $7E20A2
        sta $7E206D
        lda $7E20A3
        sta $7E206F
        lda $11F3
        cmp #$4E
        bne s6
  s6hi: lda $11F4
        cmp #$DB
        bne s6
  s5: lda #$BE
        jmp mask
  s6: lda #$4E
        sta $11F3
        lda #$DB
        sta $11F4
        lda #$FE
        jmp mask
  fullscr: lda #$00
        sta $7E204B
        sta $7E205D
        sta $7E2081
        lda $7E2054
        beq own
  flip: lda $7E26BE
        beq flip1
  flip2: ldx #$24F8
        bra flipsel
  flip1: ldx #$2332
  flipsel: stx $4342
        lda #$7E
        sta $4344
        lda #$02
        sta $4340
        lda #$0E
        sta $4341
        lda $7E2026
        sta $210D
        lda $7E2027
        sta $210D
        bra copy
  own: lda #$7E
        sta $4344
        ldx #$2046
        stx $4342
        lda #$03
        sta $4340
        lda #$0D
        sta $4341
        lda $7E2056
        beq copy
  ended: lda #$26
        sta $150C
        lda #$28
        sta $1510
  copy: lda $7E2054
        sta $7E2056
        lda $11F3
        cmp #$4E
        bne f6
  f6hi: lda $11F4
        cmp #$DB
        bne f6
  f5: lda #$3C
        bra mask
  f6: lda #$4E
        sta $11F3
        lda #$DB
        sta $11F4
        lda #$7C
  mask: ldx $12C7
        beq plain
  surf: and #$DF
        sta $420C
        lda #$92
        sta $2131
        lda #$02
        sta $212D
        lda #$15
        sta $212C
        lda #$00
        sta $2121
        sta $2122
        sta $2122
        lda #$71
        sta $2121
        lda $12CB
        sta $2122
        lda $12CC
        sta $2122
        bra cgw
  plain: sta $420C
  cgw: lda #$02
        sta $2130
        jsl $82D197
  pads: sep #$20
        rep #$10
        lda $4218
        sta $030D
        lda $4219
        sta $030F
        lda $421A
        sta $030E
        lda $421B
        sta $0310
        lda $0DDB
        beq hudf
  huds: jsl $81D86E
  hudsret: bra hudret
  hudf: jsl $81E8D9
  hudret: sep #$20
        rep #$10
  pal: lda $12C7
        bne mosaic
  cycle: jsl $82D3CC
  mosaic: lda $0559
        beq nomos
  mos: inc $055D
        lda $055D
        and #$07
        asl a
        asl a
        asl a
        asl a
        ora #$03
        sta $2106
        bra bright
  nomos: lda #$00
        sta $2106
  bright: lda $0FE7
        sec
        sbc #$0F
        bpl store
  zero: lda #$00
  store: sta $2100
        sta $7E2065
        sta $7E2069
        jml $80B0E1
