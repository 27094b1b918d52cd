; The options menu (options_menu.h): $00:B611 Options_Main; its option list
; ($B659), item routine table ($B6AD) and item table ($B6B5) follow it.
; Bank $00 only. Entered with m = 0, x = 0 (the main loop's mode call).
; Every label starts a block of the body (options_menu.cpp).

.org $00B611
        .a16
        .i16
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
Options_Main_B627:
        jsr $B927               ; Menu_RunVerticalFromTop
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
        jmp ($005D)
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
