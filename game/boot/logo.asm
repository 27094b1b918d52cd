; The power-on logo: Boot_ShowLogo.
;
; One still picture on BG2 (m = 1, x = 0; forced blank, NMI off and the
; menu video mode as Menu_InitVideo leaves them): a frame wait, the menu
; background colours (Pal_UploadBgPalettes), the cursor block reset, then
; in forced blank BG2SC = $13, BG12NBA = $23, the logo palette (resource
; $1F to CGRAM 0), tilemap ($50 to VRAM $1000) and characters ($4A to VRAM
; $2000), TM = $02, TS = 0; a fade-in, a hold of 111 frame waits at
; brightness 14 and a fade-out. 127 vertical blanks in all, whatever the
; pads do. Returns in forced blank with Y = $FFFF.
;
; The return point of every call is an entry (bank $00): a frame's deadline
; falls inside the waits, and the logo goes on natively after them.
; name, address, body, m/x, copies, kind

.family BootLogo "boot logo"


.org $00B07D
        .a8
        .i16

.routine Boot_ShowLogo m1x0 fastrom call
  B07D: sep #$20
        jsr $FAC9
.entry Boot_ShowLogo_B082
  B082: jsr $A899
.entry Boot_ShowLogo_B085
  B085: jsl $8399F6
  B089: lda #$80
        sta $2100
        lda #$13
        sta $2108
        lda #$23
        sta $210B
        ldx #$0000
        lda #$1F
        jsl $82B180
  B0A1: ldx #$1000
        lda #$50
        jsl $82B1D8
.entry Boot_ShowLogo_B0AA
  B0AA: ldx #$2000
        lda #$4A
        jsl $82B1D8
.entry Boot_ShowLogo_B0B3
  B0B3: lda #$02
        sta $212C
        lda #$00
        sta $212D
        jsr $9869
.entry Boot_ShowLogo_B0C0
  B0C0: ldy #$006E
  B0C3: jsr $FAC9
.entry Boot_ShowLogo_B0C6
  B0C6: dey
        bpl B0C3
  B0C9: jsr $9885
.entry Boot_ShowLogo_B0CC
  B0CC: rts
