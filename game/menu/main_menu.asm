; The main menu loop: MainMenu_Run, $00:ABB9, with its hidden list at
; $00:A9A4 (right before the list's tables) and the second pad
; combination's route at $00:F0C0.
;
; Runs the main menu on the panel MainMenu_Draw left, one pass a frame
; (frame wait, pad latch), both pads listening (Input_EnableBothPads). The
; cursor starts at X $04FD, Y $0580 on item 0; Down or Select and Up move it
; one of five items with the cursor sound, wrapping, once per press
; (MenuMoveLatch), its X from the byte of the caller's MenuItemTable x 128.
; Ways out:
; - confirm: MenuChoice = the item, MenuDoneFlag = 1, A = 1, return;
; - 480 passes without a move (1500 after one): item 5, as confirm;
; - pad word $1C40 (Select, Start, Up, X) exactly on pad 1 or pad 2: the
;   hidden two-item list (Menu_DrawOptionList, Menu_RunVerticalFromTop); its
;   first item runs its action (the save-wipe screen) through JumpVector and
;   the list comes back, sliding as the action's A says; its second item or
;   cancel leaves for the main loop's top ($8881) with the panel to slide
;   back and this routine's return address dropped;
; - pad word $4C06 (Y, Start, Up, and bits 1-2): the panel opened, the
;   cursor hidden, 31 frames, then a long jump to $83:AB9A, which only the
;   interpreter runs.
; Each pass tests the combinations first, then the idle count, confirm,
; down, up. m = 1, x = 0. The return point after the frame wait is an
; entry; the bank $80 copy runs in the interpreter.

.family MenuMainMenu "main menu loop"

.org $00ABB9
        .a8
        .i16
.routine MainMenu_Run m1x0 one call
MainMenu_Run:
        jsl $839558             ; Input_EnableBothPads
Run_SetUp:
        stz $8F                 ; MenuMoveLatch
        stz $A6                 ; MenuDoneFlag
        stz $9B                 ; MenuChoice low byte: the first item
        ldx #$01E0              ; MenuIdleTimer: 480 frames
        stx $89
        ldx #$04FD              ; the cursor's first targets
        stx $0C62
        ldx #$0580
        stx $0C6A
Run_Wait:
        jsr $FAC9               ; WaitVBlank
.entry MainMenu_Run_ABD7                ; after the wait
MainMenu_Run_ABD7:
        jsr $D1DB               ; Input_ReadPads
Run_Hidden1:
        rep #$20
        lda $72                 ; the first combination, pad 1 then pad 2
        cmp #$1C40              ; Select, Start, Up, X
        beq Run_ToList
Run_Hidden1Pad2:
        lda $74
        cmp #$1C40
        beq Run_ToList
Run_Hidden2:
        lda $72                 ; the second combination
        cmp #$4C06              ; Y, Start, Up, and bits 1-2
        beq Run_ToRoute
Run_Hidden2Pad2:
        lda $74
        cmp #$4C06
        beq Run_ToRoute
Run_ToIdle:
        jmp Run_Idle
Run_ToRoute:
        jmp Route
Run_Idle:
        lda $89                 ; MenuIdleTimer - 1: below 0, time out
        dec a
        bmi Run_TimeOut
Run_Count:
        sta $89
        sep #$20
        jsr $B708               ; Input_IsConfirmHeld
Run_ConfirmTest:
        bne Run_Confirm
Run_Down:
        jsr $B77F               ; Input_IsDownOrSelectHeld
Run_DownTest:
        bne Down_Latch
Run_Up:
        jsr $B75A               ; Input_IsUpHeld
Run_UpTest:
        bne Up_Latch
Run_Still:
        stz $8F                 ; no direction: the latch opens
        bra Run_Wait
Run_ToList:
        jmp List_Open
Run_Confirm:
        lda #$01
        sta $A6
        rts
Run_TimeOut:
        sep #$20
        lda #$05                ; the item no cursor reaches
        sta $9B
        bra Run_Confirm
Down_Latch:
        lda $8F
        cmp #$01
        bne Down_Sound
Down_Latched:
        jmp Run_Wait
Down_Sound:
        jsr $B169               ; Snd_PlayCursor
Down_Step:
        lda $9B
        inc a
        cmp #$05
        bcc Down_Store
Down_Wrap:
        ldx #$0400              ; one row above item 0
        stx $0C6A
        lda #$00
Down_Store:
        sta $9B
        lda #$01
        sta $8F
        ldx #$05DC              ; MenuIdleTimer: 1500 frames
        stx $89
        rep #$20
        lda $9B                 ; the item's column x 128
        and #$00FF
        clc
        adc $AE
        tax
        lda $0000,x
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
        lda $0C6A               ; one row down
        clc
        adc #$0180
        sta $0C6A
        sep #$20
        jmp Run_Wait
Up_Latch:
        lda $8F                 ; MenuMoveLatch = 1?
        dec a
        bne Up_Sound
Up_Latched:
        jmp Run_Wait
Up_Sound:
        jsr $B169               ; Snd_PlayCursor
Up_Step:
        dec $9B
        bpl Up_Store
Up_Wrap:
        lda #$04                ; the last item, one row below it
        sta $9B
        ldx #$0D00
        stx $0C6A
Up_Store:
        lda #$01
        sta $8F
        ldx #$05DC
        stx $89
        rep #$20
        lda $9B
        and #$00FF
        clc
        adc $AE
        tax
        lda $0000,x
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        asl a
        sta $0C62
        lda $0C6A               ; one row up
        sec
        sbc #$0180
        sta $0C6A
        sep #$20
        jmp Run_Wait
.org $00A9A4
        .a16
        .i16
List_Open:
        sep #$20
        lda #$01                ; ScreenResult: slide forward
        sta $AC
List_Draw:
        ldx #$0001              ; MenuItemCount: two items
        stx $9D
        ldx #$AA0A              ; MenuItemTable: the hidden list's columns
        stx $AE
        ldx #$A9EB              ; the hidden list's texts
        jsr $EF37               ; Menu_DrawOptionList
List_Run:
        jsr $B927               ; Menu_RunVerticalFromTop
List_Item:
        cmp #$01                ; the second item leaves
        beq List_Leave
List_Cancel:
        jsr $B735               ; Input_IsCancelHeld
List_CancelTest:
        bne List_Leave
List_Action:
        rep #$20                ; JumpVector = the item's action
        lda $9B
        asl a
        tax
        lda $AA08,x
        sta $5D
        pea List_Back-1
.call_pushed
        jmp ($005D)             ; the save-wipe screen in the game's table
List_Back:
        sep #$20
        sta $AC                 ; ScreenResult: what the action left
        bra List_Draw
List_Leave:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $A6                 ; the main menu redrawn off screen, slid back
        lda #$01
        sta $A7
        plx                     ; this routine's return address
        jmp $8881               ; MainLoop

.org $00F0C0
        .a16
        .i16
Route:
        sep #$20
        jsr $F505               ; Menu_RequestPanelOpen
Route_Hide:
        jsr $98A4               ; Menu_HideCursor
Route_Count:
        ldy #$001E              ; 31 frames
Route_Wait:
        jsr $FAC9               ; WaitVBlank
Route_Upload:
        jsr $9318               ; Oam_Upload
Route_Next:
        dey
        bpl Route_Wait
Route_Jump:
        jml $83AB9A
