; The main menu panel (main_menu_panel.h): $00:ACC6 MainMenu_Draw; its text
; follows at $AD10. The bank $80 copy is the same bytes. Entered with m = 1,
; x = 0. Every label starts a block of the body (main_menu_panel.cpp).

.org $00ACC6
        .a8
        .i16
MainMenu_Draw:
        sep #$20
Panel_Drawn:
        lda $A6                 ; MenuDoneFlag: the text is on screen
        bne Panel_Slide
Panel_Where:
        lda $A7                 ; MenuSlidFlag: draw off screen
        beq Panel_OnScreen
Panel_OffScreen:
        ldx $A8                 ; BgBackVramAddr kept, the hidden map
        phx
        stx $A8
        jmp Panel_Text
Panel_OnScreen:
        ldx $A8                 ; BgBackVramAddr kept; the shown map
        phx
        ldx $AA
        stx $A8
Panel_Text:
        jsr $D1E9               ; Text_ClearBuffer
Panel_Draw:
        ldx #$AD10              ; the main menu text
        jsr $C3AB               ; DrawText
MainMenu_Draw_ACE8:
        jsr $FAC9               ; WaitVBlank
MainMenu_Draw_ACEB:
        jsr $937B               ; Vram_UploadTilemapAtA8
Panel_Done:
        plx
        stx $A8
        lda #$01
        sta $A6                 ; MenuDoneFlag
        stz $9B                 ; MenuChoice low byte
Panel_Slide:
        lda $A7
        beq Panel_Close
Panel_SlideBack:
        jsr $E268               ; Slide_Back
MainMenu_Draw_ACFE:
        stz $A7
Panel_Close:
        jsr $F515               ; Menu_RequestPanelClose
Panel_Palettes:
        jsr $A899               ; Pal_UploadBgPalettes
MainMenu_Draw_AD06:
        jsr $A868               ; Gfx_UploadOverlayTilesB
MainMenu_Draw_AD09:
        lda #$00
        sta $7710AD             ; SaveGameMode low byte: the menus
        rts
