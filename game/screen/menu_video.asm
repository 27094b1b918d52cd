; Menu video set-up (menu_video.h): $00:A08B-$00:A15A; the bank $80 copy is
; the same bytes. Entered with m = 1, x = 0. Every label starts a block of
; the body (menu_video.cpp).

.org $00A08B
        .i16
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
AfterBlock32:
        rep #$30
        ldx #$0035
        jsl $82807E
AfterBlock35:
        rep #$30
        ldx #$0039
        jsl $82807E
AfterBlock39:
        ldx #$FBD5
        jsl $8282A5             ; Snd_UploadBlockListLong
AfterList:
        lda #$0102
        jsl $828000             ; Snd_QueueCommand
AfterCommand1:
        lda #$08FF
        jsl $828000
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
