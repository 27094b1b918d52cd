; The main menu panel: MainMenu_Draw.
;
; Puts the main menu on screen at the top of every main-loop pass. Two
; flags say what the screen shows: MenuDoneFlag nonzero, the text is there
; (nothing drawn, MenuChoice kept); MenuSlidFlag nonzero, the panel was
; slid away. To draw, TilemapBuffer is cleared (Text_ClearBuffer), the text
; at $AD10 drawn (DrawText) and after a frame wait uploaded
; (Vram_UploadTilemapAtA8) to BgBackVramAddr, pointed for the upload at the
; shown map (BgFrontVramAddr) when the panel was not slid and put back
; afterwards; then MenuDoneFlag = 1 and MenuChoice's low byte = 0. A slid
; panel slides back (Slide_Back, which exchanges the map words) and
; MenuSlidFlag = 0. Every course then asks the second panel closed and
; reloads the background palettes and overlay tiles (a frame each), and
; sets SaveGameMode's low byte to 0. Returns A = 0. m = 1, x = 0. The
; return points after DrawText, the wait, the slide and the two loads are
; entries.
; name, address, body, m/x, copies, kind

.family MenuMainMenuPanel "main menu panel"

.org $00ACC6
        .a8
        .i16
.routine MainMenu_Draw m1x0 fastrom call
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
.entry MainMenu_Draw_ACE8               ; after DrawText
MainMenu_Draw_ACE8:
        jsr $FAC9               ; WaitVBlank
.entry MainMenu_Draw_ACEB               ; after the wait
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
.entry MainMenu_Draw_ACFE               ; after Slide_Back
MainMenu_Draw_ACFE:
        stz $A7
Panel_Close:
        jsr $F515               ; Menu_RequestPanelClose
Panel_Palettes:
        jsr $A899               ; Pal_UploadBgPalettes
.entry MainMenu_Draw_AD06               ; after the palettes
MainMenu_Draw_AD06:
        jsr $A868               ; Gfx_UploadOverlayTilesB
.entry MainMenu_Draw_AD09               ; after the overlay tiles
MainMenu_Draw_AD09:
        lda #$00
        sta $7710AD             ; SaveGameMode low byte: the menus
        rts
