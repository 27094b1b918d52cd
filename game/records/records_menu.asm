; The records menu and what its screens share.
;
; Records_Menu ($D518, m = 0, x = 0; called by the options menu through its
; screen table, DB $00 or $80): the record maxima computed once
; (Records_CalcMaxima), the five-item list (RecordsMenuList, cursor table
; RecordsMenuColumns, MenuItemCount 4) drawn and slid in forward, then the
; vertical list from item 0. Item 4, tested before cancel, leaves for the
; main menu: TilemapVramAddr = BgBackVramAddr, MenuDoneFlag 0, MenuSlidFlag
; 1, ScreenResult 2, the return address into the options menu dropped and
; the options menu's own return taken, into the main loop's head. Cancel
; (Y or X held) on items 0-3 returns A = 2 (TilemapVramAddr set the same
; way). Items 0-3 ask for the panel open, call the screen of
; RecordsScreenTable (word 2 x MenuChoice, m = 0, x = 0; PEA $D551, JMP
; ($005D)), ask for it closed and run the list again: each screen brings the
; list page back itself. The return points after the list drawing, the list
; and the screen are rows (m = 1, x = 0); the last two go on through the
; first. Bank $00 only: entered at $80:D518 the interpreter runs it.
;
; Oam_HideRowSprites ($D40F, m = 1, x = 0): sprites 104-111 of
; MenuOamBuffer to X 1, Y 1, and their high-table bytes $0C1A/$0C1B to $55
; (X bit 8 set, small): off screen at $101. Tiles, attributes and every
; other byte kept; A (its low byte), X, Y and P back.
;
; Scores_LoadPlayerSorted ($EF73, m = 1, x = 0; A's low byte = CurLeague):
; the league's member list (League_BuildMemberList), its 32-byte record
; in SaveLeagueResults copied to SortParamA by the work-RAM block move (DB
; $00 after it; TableRowParam = its save offset), the tags 0-7 written over
; the first words, Util_SortTable8Descending, LeagueRoster reordered to the
; ranking (League_CopyMenuOrder) and the bars (League_CalcPointBars). P back.
; name, address, body, m/x, copies, kind

.family RecordsMenu "records menu"

.org $00D40F
        .a8
        .i16
.routine Oam_HideRowSprites m1x0 fastrom call
Oam_HideRowSprites:
        phx
        phy
        pha
        php
        sep #$20
        lda #$01                ; X 1, Y 1 (X bit 8 below)
        ldx #$0000
        ldy #$0007              ; eight sprites from 104
Hide_Loop:
        sta $0BA0,x
        sta $0BA1,x
        inx
        inx
        inx
        inx
        dey
        bpl Hide_Loop
Hide_High:
        lda #$55                ; X bit 8 set, small: sprites 104-111
        sta $0C1A
        sta $0C1B
        plp
        pla
        ply
        plx
        rts
.end

.org $00D518
        .a16
        .i16
.routine Records_Menu m0x0 one call
Records_Menu:
        sep #$20
        jsl $8397BD             ; Records_CalcMaxima: once a visit
Menu_Draw:
        lda #$01                ; the list slides in forward
        sta $AC                 ; ScreenResult
        ldx #$0004              ; MenuItemCount: five items
        stx $9D
        ldx #$D5D4              ; MenuItemTable: RecordsMenuColumns
        stx $AE
        ldx #$D57C              ; RecordsMenuList
        jsr $EF37               ; Menu_DrawOptionList
.entry Records_Menu_D532 m1x0           ; after the list's drawing
Menu_List:
        jsr $B927               ; Menu_RunVerticalFromTop
.entry Records_Menu_D535 m1x0 via Menu_List   ; after the list
Menu_Chosen:
        cmp #$04                ; the fifth item leaves for the main menu
        beq Menu_Leave
Menu_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Menu_CancelTest:
        bne Menu_Back
Menu_Open:
        jsr $F505               ; Menu_RequestPanelOpen
Menu_Screen:
        rep #$20                ; JumpVector = the item's screen
        lda $9B
        asl a
        tax
        lda $D574,x             ; RecordsScreenTable
        sta $5D
        pea $D551
.call_pushed                            ; the screen returns to $D552
        jmp ($005D)
.entry Records_Menu_D552 m1x0 via Menu_List   ; after the screen
Menu_Closed:
        sep #$20
        jsr $F515               ; Menu_RequestPanelClose
Menu_Again:
        bra Menu_List
Menu_Leave:
        sep #$20
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        stz $A6                 ; MenuDoneFlag: the main menu redrawn
        lda #$01
        sta $A7                 ; MenuSlidFlag: and slid back in
        lda #$02
        sta $AC                 ; ScreenResult
        plx                     ; the options menu's return dropped:
        rts                     ; on in the main loop
Menu_Back:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        lda #$02                ; the options menu slides back
        rts
.end

.org $00EF73
        .a8
        .i16
.routine Scores_LoadPlayerSorted m1x0 fastrom call
Scores_LoadPlayerSorted:
        php
        jsl $83963C             ; League_BuildMemberList: LeagueRoster
Load_Copy:
        rep #$20
        lda $CC                 ; CurLeague x 32 + $02C0: the league's record
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$02C0
        sta $78                 ; TableRowParam
        tax
        ldy #$0151              ; to SortParamA
        sep #$20
        lda #$77                ; from bank $77 to bank $00
        sta $019B
        stz $019A
        rep #$20
        lda #$001F              ; 32 bytes
        jsl $000199             ; Ram_MvnTrampoline: DB $00 after it
Load_Tags:
        lda #$0000              ; the tags: each entry its roster slot
        ldx #$0000
        ldy #$0007
Load_Tag:
        sta $0151,x
        inx
        inx
        inx
        inx
        inc a
        dey
        bpl Load_Tag
Load_Sort:
        jsr $EFBE               ; Util_SortTable8Descending
Load_Order:
        jsl $8396BE             ; League_CopyMenuOrder
Load_Bars:
        jsr $9AB2               ; League_CalcPointBars
Load_Done:
        plp
        rts
.end
