; The list menus: Menu_RunVertical and the track picker's Menu_RunVerticalAlt.
;
; A one-column menu the caller has drawn: one pass a frame (sprite tile
; step, frame wait, pad latch), leaving on cancel (Y, X) or confirm (B,
; Start, A) with A = MenuChoice and MenuDoneFlag = 1; the caller tests the
; pads again to tell the two apart. Down or Select moves one item down, Up
; one item up, each wrapping at the ends with the cursor sound; a move sets
; MenuMoveLatch and a pass with no direction clears it, so a held direction
; moves once. The cursor's target X is the item's signed byte of the table
; at MenuItemTable (DB) x 128; its target Y steps one row ($0180) per move,
; and the set-up and the wraps place it outright: (24 x item + 88) x 16
; here, (24 x item + 72) x 16 in the track picker's copy, which also clears
; SavePickerFlag on every pass past the exit tests. The set-up indexes the
; table with the whole MenuChoice word, the moves step its low byte.
; m = 1, x = 0 at every entry; the return points after the frame wait are
; entries.
; name, address, body, m/x, copies, kind

.family MenuListMenus "list menus"

.org $00B927
        .a8
        .i16
.routine Menu_RunVerticalFromTop m1x0 fastrom call
Menu_RunVerticalFromTop:
        stz $9B                 ; MenuChoice low byte: the first item
.entry Menu_RunVertical fastrom
Menu_RunVertical:
        sep #$20
        lda #$00
        sta $8F                 ; MenuMoveLatch
        sta $A6                 ; MenuDoneFlag
        rep #$20
        lda $9B                 ; the whole MenuChoice word
        tay
        lda ($AE),y             ; its MenuItemTable entry: the column
        and #$00FF
        cmp #$0080
        bcc Setup_Scale
Setup_Negative:
        ora #$FF00
Setup_Scale:
        asl a                   ; column x 128: the target X
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
        lda $9B                 ; row (24 x item + 88) x 16: the target Y
        asl a
        asl a
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0058
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
        sep #$20
.entry Menu_VerticalLoop fastrom
Menu_VerticalLoop:
        jsr $EB0D               ; Menu_CycleSpriteTiles
Pass_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Menu_VerticalLoop_B96B           ; after the wait
Menu_VerticalLoop_B96B:
        jsr $D1DB               ; Input_ReadPads
Pass_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Pass_CancelTest:
        bne Exit_Cancel
Pass_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
Pass_ConfirmTest:
        beq Pass_Moves
Pass_ToExit:
        jmp Exit_Confirm
Pass_Moves:
        stz $02
        jsr $B77F               ; Input_IsDownOrSelectHeld
Pass_DownTest:
        bne Down_Latch
Pass_Up:
        jsr $B75A               ; Input_IsUpHeld
Pass_UpTest:
        bne Up_Latch
Pass_Still:
        stz $8F                 ; no direction: the latch opens
        bra Menu_VerticalLoop
Exit_Cancel:
        sep #$20
        lda #$01
        sta $A6                 ; MenuDoneFlag
        lda $9B
        rts
Up_Latch:
        lda $8F
        cmp #$01
        beq Menu_VerticalLoop
Up_Step:
        dec $9B
        jsr $B169               ; Snd_PlayCursor (keeps the flags of the DEC)
Up_WrapTest:
        bpl Up_Column
Up_Wrap:
        rep #$20                ; one row below the last item
        lda $9D
        inc a
        asl a
        asl a
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0058
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
        sep #$20
        lda $9D                 ; the last item
        sta $9B
Up_Column:
        lda #$01
        sta $8F
        rep #$20
        ldy $9B
        lda ($AE),y
        and #$00FF
        cmp #$0080
        bcc Up_Scale
Up_Negative:
        ora #$FF00
Up_Scale:
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
Up_Row:
        lda $0C6A               ; one row up: $0080, then $0100
        sec
        sbc #$0080
        sta $0C6A
        lda $0C6A
        sec
        sbc #$0100
        sta $0C6A
        sep #$20
        jmp Menu_VerticalLoop
Down_Latch:
        lda $8F
        cmp #$01
        beq Down_Next
Down_Sound:
        jsr $B169               ; Snd_PlayCursor
Down_Step:
        lda $9B
        inc a
        cmp $9D                 ; MenuItemCount
        bcc Down_Store
Down_Last:
        beq Down_Store
Down_Wrap:
        ldy #$0400              ; one row above item 0
        sty $0C6A
        lda #$00
Down_Store:
        sta $9B
        lda #$01
        sta $8F
        rep #$20
        ldy $9B
        lda ($AE),y
        and #$00FF
        cmp #$0080
        bcc Down_Scale
Down_Negative:
        ora #$FF00
Down_Scale:
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
Down_Row:
        lda $0C6A               ; one row down: $0080, then $0100
        clc
        adc #$0080
        sta $0C6A
        lda $0C6A
        clc
        adc #$0100
        sta $0C6A
Down_Next:
        sep #$20
        jmp Menu_VerticalLoop
Exit_Confirm:
        sep #$20
        lda #$01
        sta $A6
        lda $9B
        rts

; The track picker's list menu: rows from 72 pixels, SavePickerFlag cleared
; on every pass past the exit tests, and the loop entry sets m itself.
.routine Menu_RunVerticalAlt m1x0 fastrom call
Menu_RunVerticalAlt:
        sep #$20
        lda #$00
        sta $8F
        sta $A6
        rep #$20
        lda $9B
        tay
        lda ($AE),y
        and #$00FF
        cmp #$0080
        bcc AltSetup_Scale
AltSetup_Negative:
        ora #$FF00
AltSetup_Scale:
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
        lda $9B                 ; row (24 x item + 72) x 16
        asl a
        asl a
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0048
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
.entry Menu_VerticalLoopAlt fastrom
Menu_VerticalLoopAlt:
        sep #$20
        jsr $EB0D               ; Menu_CycleSpriteTiles
AltPass_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Menu_VerticalLoopAlt_BA97        ; after the wait
Menu_VerticalLoopAlt_BA97:
        jsr $D1DB               ; Input_ReadPads
AltPass_Cancel:
        jsr $B735               ; Input_IsCancelHeld
AltPass_CancelTest:
        bne AltExit_Cancel
AltPass_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
AltPass_ConfirmTest:
        beq AltPass_Moves
AltPass_ToExit:
        jmp AltExit_Confirm
AltPass_Moves:
        lda #$00
        sta $7710D2             ; SavePickerFlag
        stz $02
        jsr $B77F               ; Input_IsDownOrSelectHeld
AltPass_DownTest:
        bne AltDown_Latch
AltPass_Up:
        jsr $B75A               ; Input_IsUpHeld
AltPass_UpTest:
        bne AltUp_Latch
AltPass_Still:
        stz $8F
        bra Menu_VerticalLoopAlt
AltExit_Cancel:
        sep #$20
        lda #$01
        sta $A6
        lda $9B
        rts
AltUp_Latch:
        lda $8F
        cmp #$01
        beq Menu_VerticalLoopAlt
AltUp_Step:
        dec $9B
        jsr $B169               ; Snd_PlayCursor
AltUp_WrapTest:
        bpl AltUp_Column
AltUp_Wrap:
        rep #$20
        lda $9D
        inc a
        asl a
        asl a
        asl a
        sta $00
        asl a
        clc
        adc $00
        clc
        adc #$0048
        asl a
        asl a
        asl a
        asl a
        sta $0C6A
        sep #$20
        lda $9D
        sta $9B
AltUp_Column:
        lda #$01
        sta $8F
        rep #$20
        ldy $9B
        lda ($AE),y
        and #$00FF
        cmp #$0080
        bcc AltUp_Scale
AltUp_Negative:
        ora #$FF00
AltUp_Scale:
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
AltUp_Row:
        lda $0C6A
        sec
        sbc #$0080
        sta $0C6A
        lda $0C6A
        sec
        sbc #$0100
        sta $0C6A
        sep #$20
        jmp Menu_VerticalLoopAlt
AltDown_Latch:
        lda $8F
        cmp #$01
        beq AltDown_Next
AltDown_Sound:
        jsr $B169               ; Snd_PlayCursor
AltDown_Step:
        lda $9B
        inc a
        cmp $9D
        bcc AltDown_Store
AltDown_Last:
        beq AltDown_Store
AltDown_Wrap:
        ldy #$0300              ; one row above item 0
        sty $0C6A
        lda #$00
AltDown_Store:
        sta $9B
        lda #$01
        sta $8F
        rep #$20
        ldy $9B
        lda ($AE),y
        and #$00FF
        cmp #$0080
        bcc AltDown_Scale
AltDown_Negative:
        ora #$FF00
AltDown_Scale:
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
AltDown_Row:
        lda $0C6A
        clc
        adc #$0080
        sta $0C6A
        lda $0C6A
        clc
        adc #$0100
        sta $0C6A
AltDown_Next:
        sep #$20
        jmp Menu_VerticalLoopAlt
AltExit_Confirm:
        sep #$20
        lda #$01
        sta $A6
        lda $9B
        rts
