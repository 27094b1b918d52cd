; The option list (option_list.h): $00:EF37 Menu_DrawOptionList; the bank
; $80 copy is the same bytes. Entered with m = 1, x = 0. Every label starts
; a block of the body (option_list.cpp).

.org $00EF37
        .a8
        .i16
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
Menu_DrawOptionList_EF58:
        rep #$20
        dey
        bpl List_Item
List_Wait:
        sep #$20
        jsr $FAC9               ; WaitVBlank
Menu_DrawOptionList_EF62:
        jsr $937B               ; Vram_UploadTilemapAtA8: to the back map
List_Direction:
        lda $AC                 ; ScreenResult: 1 forward, else back
        cmp #$01
        beq List_Forward
List_Back:
        jsr $E268               ; Slide_Back
Menu_DrawOptionList_EF6E:
        rts
List_Forward:
        jsr $E21D               ; Slide_Forward
Menu_DrawOptionList_EF72:
        rts
