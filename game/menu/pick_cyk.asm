; The vehicle picker: PickCyk_Open and its loop PickCyk_Loop, one body.
;
; The screen offers the sixteen player profiles as a grid of eight rows by
; two columns, entry e = 2 x row + column. PickCyk_Open (JSR, m = 1, x = 0,
; X = the caller's title text in bank DB) draws the grid and the title into
; the hidden map, uploads it, decodes the first preview frame ($12EE) into
; FigureTileBuffer ($0CF0) and sends it to VRAM word $7000 before the panel
; slides (ScreenResult 2: forward, any other value: back). It then puts the
; cursor on MenuP1Profile's low four bits: target X $0680 (left, the sprite
; mirrored) or $0780 (right), target Y (24 x row + 41) x 16, the attribute
; byte of sprite 119 ($0BDF) priority 3 and palette e AND 7; the word stores
; clear $0BE0 as well. MenuChoice takes the whole low byte, MenuMoveLatch
; 0, TransitionStep $25DC, and the set-up runs on into the loop with m = 0.
;
; PickCyk_Loop (JSR with m = 1, or run into with m = 0): the row in DP $0E is
; MenuChoice / 2 at the width in force, so with m = 0 bit 0 of $9C lands in
; the row's bit 7. Once a frame: the preview frame (the opening sequence
; counts TransitionStep up to $2616 and shows TransitionStep / 2; then
; PreviewLoopStep counts $27 down to 0 and shows word (step / 2) of
; PreviewFrameTable, read through DB) decoded, the frame wait, $0C1F = $55
; (sprites 124-127 off the left edge), the pad latch, the sprite palettes,
; the tilemap to TilemapVramAddr, the palette HDMA re-armed (channel 0:
; CGADD from PickHdmaAddrTable, channel 1: CGDATA from PickHdmaColourTable;
; never switched off here), the preview strips to $7000. Then Left and Right
; change the column (only from the other one), Up and Down the row once
; per press (MenuMoveLatch bits 3 and 2, set also when the edge refuses the
; move); each move plays the cursor sound. After a Down move the frame ends;
; otherwise Confirm or Cancel ends the loop unless DP $10 bit 0 asks for a
; release first (cleared in a frame with neither held). The result in
; MenuChoice's low byte: 2 x row + (1 if target X is $0780), OR $80 while
; Cancel is held. Returns m = 1, x = 0; the HDMA stays on.
;
; $CB4C-$CB50 are bytes the screen is known to do nothing with: no-ops
; here (the ROM guard withdraws the routine where a cartridge differs).
; name, address, body, m/x, copies, kind

.family PickCyk "vehicle picker"

.org $00CAF3
        .a8
        .i16
.routine PickCyk_Open m1x0 fastrom call
PickCyk_Open:
        sep #$20
        phx                     ; the title text, pulled before DrawText
        lda $017D               ; MenuP1Profile: the entry to start on
        sta $9B                 ; MenuChoice
        stz $8F                 ; MenuMoveLatch: nothing held
        jsr $FAC9               ; WaitVBlank
.entry PickCyk_Open_CB00                ; after the first wait
PickCyk_Open_CB00:
        jsr $9318               ; Oam_Upload
Open_Grid:
        jsr $95AB               ; Menu_DrawTrackNameGrid
.entry PickCyk_Open_CB06                ; after the grid
PickCyk_Open_CB06:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        plx                     ; the title text
        jsr $C3AB               ; DrawText
.entry PickCyk_Open_CB0E                ; after the title
PickCyk_Open_CB0E:
        jsr $FAC9               ; WaitVBlank
.entry PickCyk_Open_CB11                ; after the second wait
PickCyk_Open_CB11:
        jsr $9318               ; Oam_Upload
Open_Upload:
        jsr $937B               ; Vram_UploadTilemapAtA8: the hidden map
Open_Hide:
        jsr $98A4               ; Menu_HideCursor
Open_Decode:
        ldx #$0CF0              ; FigureTileBuffer for the decoder
        stx $87
        ldx #$12EE              ; the first preview frame
        jsl $838E3A             ; Anim_DecodeFrame
Open_DecodeWait:
        jsr $FAC9               ; WaitVBlank
.entry PickCyk_Open_CB29                ; after the third wait
PickCyk_Open_CB29:
        ldx #$7000              ; the preview tiles to VRAM word $7000
        stx $0A
        jsr $F802               ; Dma_UploadTilemapRows
Open_Slide:
        lda $AC                 ; ScreenResult 2: forward
        cmp #$02
        beq Open_Forward
Open_Back:
        jsr $E268               ; Slide_Back
Open_BackDone:
        bra PickCyk_Open_CB3F
Open_Forward:
        jsr $E21D               ; Slide_Forward
.entry PickCyk_Open_CB3F                ; after either slide
PickCyk_Open_CB3F:
        lda #$3E                ; the cursor: priority 3, palette 7
        sta $0BDF
        lda #$55                ; sprites 124-127 off the left edge, small
        sta $0C1F
        jsr $9625               ; Menu_SetupTrackGridSprites
Open_Pad:
        nop
        nop
        nop
        nop
        nop
Open_Column:
        rep #$20
        .a16
        lda $017D               ; MenuP1Profile bit 0: the column
        and #$0001
        beq Open_Left
Open_Right:
        lda $0BDF               ; unflipped, palette bit 0 set; $0BE0 = 0
        and #$00BF
        ora #$0002
        sta $0BDF
        ldx #$0780
        bra Open_TargetX
Open_Left:
        lda $0BDF               ; flipped, palette bit 0 clear; $0BE0 = 0
        ora #$0040
        and #$00FD
        sta $0BDF
        ldx #$0680
Open_TargetX:
        stx $0C62               ; MenuCursor target X
        sep #$20
        .a8
        lda $017D               ; palette = entry AND 7
        and #$07
        asl a
        sta $00
        lda $0BDF
        and #$F1
        ora $00
        sta $0BDF
        rep #$20
        .a16
        lda $017D               ; target Y = (24 x row + 41) x 16
        and #$000E
        asl a
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0029
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
        ldx #$25DC              ; the preview's opening sequence
        stx $76                 ; TransitionStep
.live_widths m "the set-up runs in with 16-bit A, the callers with 8-bit A: the row is shifted at the width in force"
.entry PickCyk_Loop m1x0|m0x0 fastrom   ; on from the set-up with m = 0
PickCyk_Loop:
        lda $9B                 ; the row: MenuChoice / 2
        lsr a
        sta $0E
Loop_Head:
        rep #$20
        .a16
        lda $76                 ; TransitionStep: the opening sequence
        beq Loop_Cycle
Loop_Opening:
        inc a
        cmp #$2616
        bcc Loop_OpeningFrame
Loop_OpeningEnd:
        stz $76
        sep #$20
        .a8
        stz $0190               ; PreviewLoopStep
Loop_Cycle:
        sep #$20
        dec $0190               ; PreviewLoopStep: $27 down to 0
        bpl Loop_CycleFrame
Loop_CycleWrap:
        lda #$27
        sta $0190
Loop_CycleFrame:
        lda $0190
        rep #$20
        .a16
        lsr a                   ; word (step / 2) of PreviewFrameTable
        and #$001F
        asl a
        tax
        lda $CD4B,x
        tax
        bra Loop_Decode
Loop_OpeningFrame:
        sta $76
        lsr a                   ; frame TransitionStep / 2
        tax
Loop_Decode:
        rep #$20
        lda #$0CF0              ; FigureTileBuffer for the decoder
        sta $87
        sep #$20
        .a8
        jsl $838E3A             ; Anim_DecodeFrame
Loop_Wait:
        jsr $FAC9               ; WaitVBlank
.entry PickCyk_Loop_CBFB                ; after the frame wait
PickCyk_Loop_CBFB:
        lda #$55                ; sprites 124-127 off the left edge, small
        sta $0C1F
        jsr $D1DB               ; Input_ReadPads
Loop_Palettes:
        jsr $A6F6               ; Pal_UploadSpritePalettes
Loop_Tilemap:
        jsr $93A5               ; Vram_UploadTilemap
Loop_Hdma:
        lda #$80                ; CGADD: the sprite colours
        sta $2121
        lda #$00                ; channel 0: one byte to CGADD
        sta $4300
        lda #$21
        sta $4301
        ldx #$CD36              ; PickHdmaAddrTable
        stx $4302
        stz $4304
        lda #$02                ; channel 1: two bytes to CGDATA
        sta $4310
        lda #$22
        sta $4311
        ldx #$CD73              ; PickHdmaColourTable
        stx $4312
        stz $4314
        lda #$03                ; HDMAEN: channels 0 and 1
        sta $420C
        ldx #$7000              ; the preview tiles to VRAM word $7000
        stx $0A
        jsr $F802               ; Dma_UploadTilemapRows
Loop_Left:
        jsr $B7A4               ; Input_IsLeftHeld
Loop_LeftTest:
        beq Loop_Right
Loop_LeftColumn:
        lda $0BDF               ; already left (flipped): nothing
        and #$40
        bne Loop_Right
Loop_LeftSound:
        jsr $B169               ; Snd_PlayCursor
Loop_LeftMove:
        lda $0BDF
        ora #$40
        and #$FD
        sta $0BDF
        ldx #$0680
        stx $0C62
        bra Loop_Right
Loop_Right:
        jsr $B7C9               ; Input_IsRightHeld
Loop_RightTest:
        beq Loop_Up
Loop_RightColumn:
        lda $0BDF               ; already right (unflipped): nothing
        and #$40
        beq Loop_Up
Loop_RightSound:
        jsr $B169               ; Snd_PlayCursor
Loop_RightMove:
        lda $0BDF
        and #$BF
        ora #$02
        sta $0BDF
        ldx #$0780
        stx $0C62
Loop_Up:
        jsr $B7EE               ; Input_IsUpHeld2
Loop_UpTest:
        beq Loop_UpReleased
Loop_UpLatch:
        lda $8F                 ; MenuMoveLatch bit 3: taken already
        bit #$08
        bne Loop_Down
Loop_UpTake:
        lda #$08
        tsb $8F
        jsr $B169               ; Snd_PlayCursor
Loop_UpStep:
        lda $0E                 ; the row above, none above row 0
        dec a
        bmi Loop_Down
Loop_UpMove:
        sta $0E
        and #$03                ; palette bits 2-3: row AND 3
        asl a
        asl a
        sta $00
        lda $0BDF
        and #$F3
        ora $00
        sta $0BDF
        rep #$20
        .a16
        lda $0C6A
        sec
        sbc #$0180
        sta $0C6A
        sep #$20
        .a8
        jmp Loop_Exits
Loop_UpReleased:
        lda $8F
        and #$F7
        sta $8F
Loop_Down:
        jsr $B81B               ; Input_IsDownHeld
Loop_DownTest:
        beq Loop_DownReleased
Loop_DownLatch:
        lda $8F                 ; MenuMoveLatch bit 2: taken already
        bit #$04
        bne Loop_Exits
Loop_DownTake:
        lda #$04
        tsb $8F
        jsr $B169               ; Snd_PlayCursor
Loop_DownStep:
        lda $0E                 ; the row below, none below row 7
        inc a
        cmp #$08
        bcs Loop_Exits
Loop_DownMove:
        sta $0E
        and #$03
        asl a
        asl a
        sta $00
        lda $0BDF
        and #$F3
        ora $00
        sta $0BDF
        rep #$20
        .a16
        lda $0C6A
        clc
        adc #$0180
        sta $0C6A
        sep #$20
        .a8
        jmp Loop_Head           ; the frame ends here
Loop_DownReleased:
        lda $8F
        and #$FB
        sta $8F
Loop_Exits:
        jsr $B708               ; Input_IsConfirmHeld
Loop_ConfirmTest:
        bne Loop_Guard
Loop_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Loop_CancelTest:
        bne Loop_Guard
Loop_Released:
        lda $10                 ; neither held: the release is seen
        and #$FE
        sta $10
Loop_Again:
        jmp Loop_Head
Loop_Guard:
        lda $10                 ; DP $10 bit 0: wait for a release first
        and #$01
        bne Loop_Again
Loop_Choice:
        lda $0E                 ; 2 x row + the column of target X
        asl a
        ldx $0C62
        cpx #$0780
        bne Loop_Store
Loop_RightChoice:
        inc a
Loop_Store:
        sta $9B                 ; MenuChoice
        jsr $B735               ; Input_IsCancelHeld
Loop_CancelMark:
        beq Loop_Return
Loop_Cancelled:
        lda $9B                 ; bit 7: cancelled
        ora #$80
        sta $9B
Loop_Return:
        rts
.end
