; The name-entry keyboard: Text_NameEntry.
;
; The calling screen has drawn the keyboard (KeyboardText) and a prompt into
; TilemapBuffer and left TextCursor on the name field's first cell; this
; routine runs its own frame loop (WaitVBlank, Vram_UploadTilemap,
; Input_ReadPads) until a name is accepted. A box sprite (sprite 123,
; KeyCursorSprite) frames one key of 13 columns by 4 rows; the pad moves it
; (Left and Right repeat after 18 frames, then every 6; Up and Down once a
; press; each edge wraps), B or A presses the key under it, Y or X deletes
; the last character, Start finishes. Buttons are tested in the order left,
; right, up, down, Start, cancel, confirm, and only the first held one acts;
; each group's lock bit (NameEntryHeld) opens on a frame with none held.
;
; - A key code from KeyRowTable: $40 finishes, $3C deletes, any other is
; typed: $20 as $60, $41-$5A as $61-$7A, $16-$1F as $30-$39, the rest as
; it is, stored at NameEntryDest + NameEntryLength and drawn at TextCursor
; (a one-character string at DP $02). A name of NameEntryLimit - 1
; characters takes no more (the toggle cue still sounds).
; - Delete: the $2E mark over the last cell, TextCursor one cell back, the
; length one less; the byte itself stays in the buffer.
; - Finish: two $FF behind the name, NameEntryDone = 1, the word check
; (Name_CheckProfanityLong, which leaves DB = $80). A rejected name gets
; NameRejectedText (TextCursor kept) and editing goes on; an accepted one
; returns after one more frame with the box off screen (bit 6 of $0C1E).
; - An empty name finishes or deletes with the error cue only.
; - Left and Right also step MenuChoice: +1 wrapping 39 to 0, -1 wrapping
; below 0 to 39.
; - The set-up store to $0C1E takes bits 0-5 from $0C00 (sprites 0-2's high
; bits), as the ROM does, and clears sprite 123's two.
;
; m = 1, x = 0, D = 0, DB $00 or $80; X = the name buffer, which must hold
; NameEntryLimit + 1 bytes. The two returns of WaitVBlank are entries (bank
; $00 rows, serving the FastROM copy through the mirror rule).
; name, address, body, m/x, copies, kind

.family TextNameEntry "name-entry keyboard"

.org $00A1E3
        .a8
        .i16
.routine Text_NameEntry m1x0 fastrom call
Text_NameEntry:
        stx $87                 ; NameEntryDest
        lda #$10                ; NameEntryHeld: confirm locked
        sta $8F
        ldx #$0000              ; TransitionStep
        stx $76
        ldx #$FFA0              ; NameEntryColumn: column 6
        stx $7C
        ldx #$FFE8              ; NameEntryRow: row 1
        stx $7E
        stz $9B                 ; MenuChoice low byte
        stz $94                 ; NameEntryDone
        stz $8D                 ; NameEntryLength
        stz $89                 ; MenuIdleTimer low byte
        jsr $FAC9               ; WaitVBlank
.entry Text_NameEntry_A203              ; after the first wait
Text_NameEntry_A203:
        lda #$5F                ; KeyCursorSprite at its set-up place
        sta $0BEC
        lda #$03
        sta $0BED
        lda #$0C
        sta $0BEE
        lda #$0B
        sta $0BEF
        lda $0C00               ; sprites 0-2's high bits as 120-122's, 123's cleared
        and #$3F
        sta $0C1E
        jsr $D1DB               ; Input_ReadPads
Loop:
        jsr $FAC9               ; WaitVBlank
.entry Text_NameEntry_A225              ; after the loop's wait
Text_NameEntry_A225:
        jsr $93A5               ; Vram_UploadTilemap
Loop_Uploaded:
        sep #$20
        jsr $D1DB               ; Input_ReadPads
Loop_Place:
        lda #$18                ; X = 24 + 16 x column
        sec
        sbc $7C
        sta $0BEC
        lda #$17                ; Y = 23 + 24 x row
        sec
        sbc $7E
        sta $0BED
        lda $94                 ; NameEntryDone?
        beq Loop_Editing
Loop_ToDone:
        jmp Done
Loop_Editing:
        jmp TestLeft
Done:
        lda $0C1E               ; the key box off screen
        ora #$40
        sta $0C1E
        rts
TestLeft:
        jsr $B7A4               ; Input_IsLeftHeld
TestLeft_Branch:
        beq TestRight
TestLeft_Jump:
        jmp Left
TestRight:
        jsr $B7C9               ; Input_IsRightHeld
TestRight_Branch:
        beq TestUp
TestRight_Jump:
        jmp Right
TestUp:
        jsr $B7EE               ; Input_IsUpHeld2
TestUp_Branch:
        beq TestDown
TestUp_Jump:
        jmp Up
TestDown:
        jsr $B81B               ; Input_IsDownHeld
TestDown_Branch:
        beq TestStart
TestDown_Jump:
        jmp Down
TestStart:
        jsr $B901               ; Input_IsStartHeld
TestStart_Branch:
        beq TestCancel
TestStart_Jump:
        jmp Finish
TestCancel:
        jsr $B735               ; Input_IsCancelHeld
TestCancel_Branch:
        beq TestConfirm
TestCancel_Jump:
        jmp Cancel
TestConfirm:
        jsr $B708               ; Input_IsConfirmHeld
TestConfirm_Branch:
        beq NoButton
TestConfirm_Jump:
        jmp Confirm
NoButton:
        ldx #$0000              ; every lock open, the repeat stopped
        stx $76
        stz $8F
ToLoop:
        bra Loop

Left:
        lda $8F
        and #$01
        beq Left_First
Left_Repeat:
        dec $76                 ; the repeat's count, low byte
        bpl ToLoop
Left_Again:
        ldx #$0006
        stx $76
        bra Left_Move
Left_First:
        lda #$01
        tsb $8F
        ldx #$0012
        stx $76
Left_Move:
        jsr $B169               ; Snd_PlayCursor
Left_Step:
        rep #$20
        lda $7C
        clc
        adc #$0010
        cmp #$0010
        bne Left_Store
Left_Wrap:
        lda #$FF40              ; column 0 to column 12
Left_Store:
        sta $7C
        sep #$20
        lda $9B                 ; MenuChoice + 1, 39 on becoming 0
        inc a
        cmp #$27
        bcc Left_Choice
Left_ChoiceWrap:
        lda #$00
Left_Choice:
        sta $9B
        jmp Loop

Right:
        lda $8F
        and #$02
        beq Right_First
Right_Repeat:
        dec $76
        bpl ToLoopFar
Right_Again:
        ldx #$0006
        stx $76
        bra Right_Move
Right_First:
        lda #$02
        tsb $8F
        ldx #$0012
        stx $76
Right_Move:
        jsr $B169               ; Snd_PlayCursor
Right_Step:
        rep #$20
        lda $7C
        sec
        sbc #$0010
        cmp #$FF30
        bne Right_Store
Right_Wrap:
        lda #$0000              ; column 12 to column 0
Right_Store:
        sta $7C
        sep #$20
        lda $9B                 ; MenuChoice - 1, below 0 becoming 39
        dec a
        bpl Right_Choice
Right_ChoiceWrap:
        lda #$27
Right_Choice:
        sta $9B
        jmp Loop

Down:
        lda $8F
        and #$04
        bne ToLoopFar
Down_Press:
        lda #$04
        tsb $8F
        jsr $B169               ; Snd_PlayCursor
Down_Step:
        rep #$20
        lda $7E
        sec
        sbc #$0018
        cmp #$FFA0
        bne Down_Store
Down_Wrap:
        lda #$0000              ; row 3 to row 0
Down_Store:
        sta $7E
        sep #$20
        jmp Loop

Up:
        lda $8F
        and #$08
        bne ToLoopFar
Up_Press:
        lda #$08
        tsb $8F
        jsr $B169               ; Snd_PlayCursor
Up_Step:
        rep #$20
        lda $7E
        clc
        adc #$0018
        cmp #$0018
        bne Up_Store
Up_Wrap:
        lda #$FFB8              ; row 0 to row 3
Up_Store:
        sta $7E
        sep #$20
ToLoopFar:
        jmp Loop

Cancel:
        lda $8F
        and #$20
        bne ToLoopFar
Cancel_Press:
        lda #$20
        tsb $8F
        ldx #$0100              ; the pointer to the name field
        stx $0C62
        ldx #$04E0
        stx $0C6A
        jmp Delete

.org $00A38B
        .a8
        .i16
Confirm:
        lda $8F
        and #$10
        bne ToLoopFar
Confirm_Press:
        rep #$20
        lda $7C                 ; the pointer to the key: 256 x column
        eor #$FFFF
        inc a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
        lda $7E                 ; 16 x (31 + 24 x row)
        eor #$FFFF
        clc
        adc #$0020
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
        sep #$20
        lda #$10
        tsb $8F
Confirm_Row:
        lda $7E
        beq Confirm_Row0
Confirm_Row1Test:
        cmp #$E8
        beq Confirm_Row1
Confirm_Row2Test:
        cmp #$D0
        beq Confirm_Row2
Confirm_Row3Test:
        cmp #$B8
        beq Confirm_Row3
Confirm_Row0:
        ldx #$A4CE
        bra Confirm_Column
Confirm_Row1:
        ldx #$A4E2
        bra Confirm_Column
Confirm_Row2:
        ldx #$A4F2
        bra Confirm_Column
Confirm_Row3:
        ldx #$A502              ; every second byte: 2 x column + 1
        stx $00
        rep #$20
        lda $7C
        eor #$FFFF
        inc a
        lsr a
        lsr a
        lsr a
        inc a
        bra Confirm_Read
Confirm_Column:
        stx $00
        rep #$20
        lda $7C
        eor #$FFFF
        inc a
        lsr a
        lsr a
        lsr a
        lsr a
Confirm_Read:
        tay
        sep #$20
        lda ($00),y             ; the key code
        tay
        cmp #$40
        bne Confirm_NotEnd
Confirm_End:
        jmp Finish
Confirm_NotEnd:
        cmp #$3C
        bne Type

Delete:
        lda $8D
        bne Delete_Char
Delete_Empty:
        jsr $B0EB               ; Snd_PlayError
Delete_Back:
        jmp Loop
Delete_Char:
        jsr $B100               ; Snd_PlayToggle
Delete_Mark:
        lda #$2E                ; the empty place's mark
        sta $02
        lda #$FF
        sta $03
        rep #$20
        lda $9F                 ; TextCursor back over the last character
        dec a
        sta $9F
        sep #$20
        ldx #$0002
        jsr $C3AB               ; DrawText
Delete_Drawn:
        dec $8D
        rep #$20
        lda $9F
        dec a
        sta $9F
        sep #$20
        jmp Loop

Type:
        jsr $B100               ; Snd_PlayToggle
Type_Cued:
        tya
Type_Full:
        lda $8D                 ; a full name takes nothing
        inc a
        cmp $4B
        beq Delete_Back
Type_Convert:
        rep #$20
        lda $8D
        and #$00FF
        tax
        sep #$20
        tya
        cmp #$20
        bne Type_NotSpace
Type_Space:
        lda #$60
        bra Type_Store
Type_NotSpace:
        cmp #$41
        bcc Type_NotLetter
Type_LetterHigh:
        cmp #$5B
        bcs Type_NotLetter
Type_Letter:
        ora #$20
        bra Type_Store
Type_NotLetter:
        cmp #$16
        bcc Type_Store
Type_DigitHigh:
        cmp #$20
        bcs Type_Store
Type_Digit:
        clc
        adc #$1A
Type_Store:
        txy
        sta ($87),y
        sta $02
        lda #$FF
        sta $03
        ldx #$0002
        jsr $C3AB               ; DrawText
Type_Drawn:
        inc $8D
Type_Back:
        jmp Loop

Finish:
        lda $8D
        beq Delete_Empty
Finish_Cue:
        jsr $B115               ; Snd_PlayConfirm
Finish_Close:
        rep #$20
        lda $8D
        and #$00FF
        tay
        sep #$20
        lda #$FF                ; two end bytes
        sta ($87),y
        iny
        sta ($87),y
        lda #$01
        sta $94                 ; NameEntryDone
        ldx a:$0087
        lda $8D
        jsl $8384D9             ; Name_CheckProfanityLong
Finish_Checked:
        bne Type_Back
Finish_Rejected:
        ldx $9F
        phx
        ldx #$A4BA              ; NameRejectedText
        jsr $C3AB               ; DrawText
Finish_Restore:
        plx
        stx $9F
        stz $94
        jmp Loop
