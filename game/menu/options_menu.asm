; The options menu: Options_Main.
;
; A mode of the main loop (entered with m = 0, x = 0): the five texts of
; the option list ($B659) drawn and slid in (Menu_DrawOptionList,
; ScreenResult 1 forward), then the vertical list menu from item 0. Item 4,
; or cancel held on any item, leaves: TilemapVramAddr = BgBackVramAddr,
; MenuDoneFlag = 0, MenuSlidFlag = 1, so that the next MainMenu_Draw draws
; the main menu off screen and slides it back; A = 1. Items 0-3 call the
; routine of the table at $B6AD through JumpVector (m = 0, x = 0); its A
; $FF runs the list menu again as it stands, any other value becomes
; ScreenResult and the list is drawn again (forward when 1, else back).
; The records menu's leave item goes past this routine to the main loop's
; top. The return points after the list drawing, the list menu and the
; item routine are entries (m = 1, x = 0); bank $00 only.
; name, address, body, m/x, copies, kind

.family MenuOptionsMenu "options menu"

.org $00B611
        .a16
        .i16
.routine Options_Main m0x0 one call
Options_Main:
        sep #$20
        lda #$01                ; the list slides in forward
Options_Draw:
        sta $AC                 ; ScreenResult
        ldx #$0004              ; MenuItemCount: five items
        stx $9D
        ldx #$B6B5              ; MenuItemTable
        stx $AE
        ldx #$B659              ; the option list
        jsr $EF37               ; Menu_DrawOptionList
.entry Options_Main_B627 m1x0           ; after the list's drawing
Options_Main_B627:
        jsr $B927               ; Menu_RunVerticalFromTop
.entry Options_Main_B62A m1x0           ; after the list menu
Options_Main_B62A:
        cmp #$04                ; the fifth item leaves
        beq Options_Leave
Options_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Options_CancelTest:
        bne Options_Leave
Options_Item:
        rep #$20                ; JumpVector = the item's routine
        lda $9B
        asl a
        tax
        lda $B6AD,x
        sta $5D
        pea $B643
.call_pushed                            ; the item routine returns to $B644
        jmp ($005D)
.entry Options_Main_B644 m1x0           ; after the item routine
Options_Main_B644:
        sep #$20
        cmp #$FF                ; $FF: the list again as it stands
        beq Options_Main_B627
Options_Redraw:
        bra Options_Draw        ; else drawn again, sliding as A says
Options_Leave:
        sep #$20
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $A6                 ; the main menu redrawn off screen, slid back
        lda #$01
        sta $A7
        rts
