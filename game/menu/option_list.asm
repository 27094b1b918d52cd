; The option list: Menu_DrawOptionList.
;
; Puts a list menu's texts on screen: X names the option list in bank DB
; (MenuItemCount + 1 words, each the address of a control-coded text).
; TilemapBuffer is blanked to $004C (Vram_ClearRegions), the texts are drawn
; into it last entry first (DrawText; the lower entry wins a shared cell),
; and after a frame wait the 2 KB go to the hidden map at BgBackVramAddr
; (Vram_UploadTilemapAtA8), which the panel slide then brings into view:
; Slide_Forward when ScreenResult is 1, else Slide_Back. EntryIndex keeps the
; list, TilemapVramAddr the back map of the moment of entry. m = 1, x = 0.
; The return points after DrawText, the wait and the two slides are entries.
; name, address, body, m/x, copies, kind

.family MenuOptionList "option list"

.org $00EF37
        .a8
        .i16
.routine Menu_DrawOptionList m1x0 fastrom call
Menu_DrawOptionList:
        sep #$20
        stx $60                 ; EntryIndex: the list
        ldy $A8                 ; TilemapVramAddr = BgBackVramAddr
        sty $5A
        lda #$04                ; the work-RAM tilemap blank
        jsl $838B51             ; Vram_ClearRegions
List_Count:
        rep #$20
        ldy $9D                 ; MenuItemCount: the last entry first
List_Item:
        tya
        asl a
        clc
        adc $60
        tax
        lda $0000,x             ; the entry's text
        tax
        sep #$20
        jsr $C3AB               ; DrawText
.entry Menu_DrawOptionList_EF58         ; after a text
Menu_DrawOptionList_EF58:
        rep #$20
        dey
        bpl List_Item
List_Wait:
        sep #$20
        jsr $FAC9               ; WaitVBlank
.entry Menu_DrawOptionList_EF62         ; after the wait
Menu_DrawOptionList_EF62:
        jsr $937B               ; Vram_UploadTilemapAtA8: to the back map
List_Direction:
        lda $AC                 ; ScreenResult: 1 forward, else back
        cmp #$01
        beq List_Forward
List_Back:
        jsr $E268               ; Slide_Back
.entry Menu_DrawOptionList_EF6E         ; after Slide_Back
Menu_DrawOptionList_EF6E:
        rts
List_Forward:
        jsr $E21D               ; Slide_Forward
.entry Menu_DrawOptionList_EF72         ; after Slide_Forward
Menu_DrawOptionList_EF72:
        rts
