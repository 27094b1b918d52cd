; Menu video set-up: the picture processor and the sound processor brought
; into the menus' state, at boot, after the title sequence and after every
; race.
;
; Menu_InitVideo (m = 1, x = 0, D = 0, DB reaching the registers; A, X, Y
; not kept): forced blank; bit 1 of `SaveFlags` (the panel-open request)
; cleared; $0185 = $03; all 128 sprites of `MenuOamBuffer` to X = 1, Y = 1
; with X bit 8 set and the small size (high table $55), tile and attribute
; bytes kept; NMITIMEN = 0; sprite palette resource $05 from colour $E0 and
; sprite tiles resource $58 at VRAM $7000 (under the VMAIN in force at
; entry); words $0181 = $003E, $0183 = $8000; sound-data blocks $32, $35,
; $39 and the block list at $03:FBD5 to the sound processor; the commands
; $0102, $08FF, $077F queued; then the menu video mode in 13 register writes
; (VMAIN = $80 among them). It draws nothing and leaves NMI off.
;
; Every call's return address is an entry of its own (the sound uploads
; wait on the sound processor), and so is the head of the sprite loop.
; name, address, body, m/x, copies, kind

.family ScreenMenuVideo "menu video set-up"

.org $00A08B
        .i16
.routine Menu_InitVideo m1x0 fastrom call
Menu_InitVideo:
        lda #$80
        sta $2100               ; forced blank
        lda $770742             ; SaveFlags: the panel-open request off
        and #$FD
        sta $770742
        lda #$03
        sta $0185
        lda #$01                ; every sprite at X = $101, Y = 1
        ldx #$0000
        ldy #$007F
.entry Menu_InitVideo_A0A7              ; sprite loop head
HideLoop:
        sta $0A00,x
        sta $0A01,x
        inx
        inx
        inx
        inx
        dey
        bpl HideLoop
HighTable:
        lda #$55
        ldx #$0000
        ldy #$001F
HighLoop:
        sta $0C00,x
        inx
        dey
        bpl HighLoop
Loads:
        lda #$00
        sta $4200               ; NMITIMEN: NMI, IRQ, auto-read off
        ldx #$00E0
        lda #$05
        jsl $82B180             ; Res_LoadToCgram: sprite palette from colour $E0
AfterCgram:
        ldx #$7000
        lda #$58
        jsl $82B1D8             ; Res_LoadToVram: sprite tiles at $7000
.entry Menu_InitVideo_A0DA              ; after the tiles
AfterVram:
        rep #$30
        .a16
        lda #$003E
        sta $0181
        lda #$8000
        sta $0183
        rep #$30
        ldx #$0032
        jsl $82807E             ; Snd_UploadBlockLong
.entry Menu_InitVideo_A0F1 m0x0         ; after block $32
AfterBlock32:
        rep #$30
        ldx #$0035
        jsl $82807E
.entry Menu_InitVideo_A0FA m0x0         ; after block $35
AfterBlock35:
        rep #$30
        ldx #$0039
        jsl $82807E
.entry Menu_InitVideo_A103 m0x0         ; after block $39
AfterBlock39:
        ldx #$FBD5
        jsl $8282A5             ; Snd_UploadBlockListLong
.entry Menu_InitVideo_A10A m0x0         ; after the list
AfterList:
        lda #$0102
        jsl $828000             ; Snd_QueueCommand
AfterCommand1:
        lda #$08FF
        jsl $828000
.entry Menu_InitVideo_A118 m0x0         ; after command 2
AfterCommand2:
        lda #$077F
        jsl $828000
AfterCommand3:
        sep #$20
        .a8
        lda #$02
        sta $2107               ; BG1SC
        lda #$13
        sta $2108               ; BG2SC
        lda #$23
        sta $210B               ; BG12NBA
        lda #$11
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
        stz $2131               ; CGADSUB
        stz $2123               ; W12SEL
        stz $2124               ; W34SEL
        stz $2125               ; WOBJSEL
        rts
