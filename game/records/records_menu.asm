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
; Records_HighScores ($D7C0, m = 0, x = 0; DB $00 or $80): the eight
; all-time records over the sixteen profiles of SavePlayerStats (r races,
; w wins, s stunt points at +0, +2, +6), each pass p = 0..15 storing the
; down-counter 15 - p as holder, turned back (15 - word) after the passes:
; HighScoreCells $16 + 4k holders of most races (RecordMaxima $013F, the
; highest profile among equals), most wins ($0141, the first profile), most
; races not won (r - w = $0143, highest), best and worst win percentage
; (DP $20/$24 from 0/7000 over profiles with races, Math_Percent; highest
; and lowest), most stunt points ($0147 recomputed, highest), best and
; worst average s / r (DP $2C/$30 over profiles with points,
; Math_Div16Long; highest and lowest). No race anywhere (DP $24 still
; 7000): $24 = $30 = 0 and every holder 16. Then the page (HighScoresText,
; DrawText) with sprites 104-111 parked ($55), a frame, the sprite upload,
; the back map, the cursor hidden, Slide_Forward, a frame; the holders'
; palettes (resource holder + 6) into OBJ palettes 1, 2, 0 | 3, 4, 5 | 6, 7
; over three frames; the row shown until a button (Input_WaitAnyButton),
; hidden again (Oam_HideRowSprites, a frame, the upload); palettes 5-7
; reloaded (Pal_LoadPlayerColorLong, resources $1C and $05) and
; Slide_Back. Returns with m = 1, x = 0.
;
; Records_PlayerScores ($DAC2, m = 0, x = 0; DB $00 or $80): one profile's
; statistics at a time (CurPlayer, kept after the screen). Set-up: resource
; 5 at colour $E0, the screen's slide steps in the hooks ($DC5E, $DCA0),
; sprites 4-8 (the five markers) from PlayerScoresSprites, the page text
; into the blanked buffer and up to the back map, the cursor hidden,
; Slide_Forward; BgBackVramAddr pushed and set to the front map (both name
; the map on show); the window (WOBJSEL 3, WH0 $40, WH1 $BF, TMW $1F,
; CGADSUB 0, SlideParam $40/$BF) and $0C1A = $54. Redraw: the bars
; (Records_CalcPlayerBars, DP $0A-$0E) + $30 as the markers' targets at
; $0151-$0155, HolderArg = races, TextArgs + 6 = stunt points, the profile
; text, palette CurPlayer + 6 at $80, the page up, all buttons released.
; Each frame every marker steps a pixel towards its target and, resting or
; moving on a multiple of 8 between 56 and 168, draws its bar segment ($FE
; column row, $7B $7C) in its row; then Up (next profile, 15 wraps to 0),
; Down or Select (previous, 0 wraps to 15), any other button but Left
; leaves: BgBackVramAddr pulled, a button wait, BG palettes, the sprite row
; hidden, Slide_Back, the window off, the default slide hooks, CGADSUB $7F.
; X is pushed around the frame's Menu_AnimateSprites. Returns with m = 1.
;
; Records_GroupTables ($DDE6, m = 0, x = 0; DB $00 or $80): one league's
; standings at a time (CurLeague, kept after the screen). Set-up: resource 5
; at $E0, the screen's slide steps ($DFAC, $DFFA), MenuKeyLatch 0, sprites
; 4-11 (the eight markers) from GroupTablesSprites, CGADSUB 0, the cursor
; hidden, the page text into the blanked buffer. League draw:
; Scores_LoadPlayerSorted, the heading with HolderArg = the leading score,
; the row template copied to NumberTextBuf (DB $00 after it), the league
; text, one template row per member (HolderArg = the profile, $0103 += 2;
; empty ranks draw nothing), the page up; the first time in a visit
; Slide_Forward, SaveFlags bit 5 set, the window (WH0 $68, WH1 $E7) and
; BgBackVramAddr pushed and set to the front map; later draws skip this.
; Each frame every marker steps a pixel towards PointBarScale + rank and,
; off a multiple of 8 in columns 12-26, draws its segment in row 2 x rank +
; 9; after every marker Up (next league, 6 wraps to 0) and Down or Select
; (previous, below 0 wraps to 5) act once a press (MenuKeyLatch bits 3 and
; 2), cancel or confirm leave: bit 5 cleared, BgBackVramAddr pulled,
; Slide_Back, the default slide hooks, the window off, CGADSUB $7F.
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

.org $00D7C0
        .a16
        .i16
.routine Records_HighScores m0x0 fastrom call
Records_HighScores:
        sep #$20
        lda #$04                ; TilemapBuffer blank
        jsl $838B51             ; Vram_ClearRegions
HS_Clear:
        rep #$20
        stz $16                 ; the holders and the extremes
        stz $1A
        stz $1E
        stz $20
        stz $22
        stz $26
        stz $2A
        stz $2C
        stz $2E
        stz $32
        lda #$1B58              ; the lowest percentage and average from 7000
        sta $24
        sta $30
HS_Races:
        ldx #$0000              ; 8 x p
        ldy #$000F              ; 15 - p
HS_RacesLoop:
        lda $770230,x           ; r
        cmp $013F               ; the most races
        bne HS_NotWon
HS_RacesHolder:
        sty $16
HS_NotWon:
        lda $770230,x           ; r - w
        sec
        sbc $770232,x
        cmp $0143               ; the most races not won
        bne HS_RacesNext
HS_NotWonHolder:
        sty $1E
HS_RacesNext:
        txa
        clc
        adc #$0008
        tax
        dey
        bpl HS_RacesLoop
HS_Wins:
        ldx #$0000
        ldy #$000F
HS_WinsLoop:
        lda $770232,x           ; w
        cmp $0141               ; the most wins: the first profile
        bne HS_WinsNext
HS_WinsHolder:
        sty $1A
        bra HS_Percent
HS_WinsNext:
        txa
        clc
        adc #$0008
        tax
        dey
        bpl HS_WinsLoop
HS_Percent:
        ldx #$0000
        ldy #$000F
HS_PercentLoop:
        lda $770232,x           ; SavePercentNum = w
        sta $7710FB
        lda $770230,x           ; no races: passed over
        beq HS_PercentNext
HS_PercentOf:
        sta $7710F9             ; SavePercentDen = r
        jsl $839D80             ; Math_Percent: 100 x w / r
HS_PercentHigh:
        cmp $20
        bcc HS_PercentLow
HS_PercentHighHolder:
        sta $20
        sty $22
HS_PercentLow:
        cmp $24
        bcs HS_PercentNext
HS_PercentLowHolder:
        sta $24
        sty $26
HS_PercentNext:
        txa
        clc
        adc #$0008
        tax
        dey
        bpl HS_PercentLoop
HS_Stunts:
        stz $0147               ; the most stunt points, again
        ldx #$0000
        ldy #$000F
HS_StuntsLoop:
        lda $770236,x           ; s
        cmp $0147
        bcc HS_StuntsNext
HS_StuntsHolder:
        sta $0147
        sty $2A
HS_StuntsNext:
        txa
        clc
        adc #$0008
        tax
        dey
        bpl HS_StuntsLoop
HS_Average:
        ldx #$0000
        ldy #$000F
HS_AverageLoop:
        lda $770236,x           ; s: none, passed over
        sta $00
        beq HS_AverageNext
HS_AverageOf:
        phy
        phx
        lda $770230,x           ; s / r
        ldx $00
        jsl $809719             ; Math_Div16Long
HS_AverageBack:
        plx
        ply
        cmp $2C
        bcc HS_AverageLow
HS_AverageHighHolder:
        sta $2C
        sty $2E
HS_AverageLow:
        cmp $30
        bcs HS_AverageNext
HS_AverageLowHolder:
        sta $30
        sty $32
HS_AverageNext:
        txa
        clc
        adc #$0008
        tax
        dey
        bpl HS_AverageLoop
HS_Turn:
        ldx #$0000              ; each holder: 15 - word, the profile
HS_TurnLoop:
        lda #$000F
        sec
        sbc $16,x
        sta $16,x
        inx
        inx
        inx
        inx
        cpx #$0020
        bne HS_TurnLoop
HS_Nobody:
        lda $24                 ; still 7000: nobody has raced
        cmp #$1B58
        bne HS_Page
HS_NobodyHolders:
        stz $24
        stz $30
        lda #$0010
        ldx #$0000
HS_NobodyLoop:
        sta $16,x
        inx
        inx
        inx
        inx
        cpx #$0020
        bne HS_NobodyLoop
HS_Page:
        sep #$20
        ldx #$D9CB              ; HighScoresText
        jsr $C3AB               ; DrawText
HS_Park:
        lda #$55                ; sprites 104-111 off screen
        sta $0C1A
        sta $0C1B
        jsr $FAC9               ; WaitVBlank
HS_Upload:
        jsr $9318               ; Oam_Upload
HS_Map:
        jsr $937B               ; Vram_UploadTilemapAtA8
HS_Cursor:
        jsr $98A4               ; Menu_HideCursor
HS_SlideIn:
        jsr $E21D               ; Slide_Forward
HS_Wait1:
        jsr $FAC9               ; WaitVBlank
HS_Pal1:
        rep #$20                ; most wins: OBJ palette 0
        lda $1A
        and #$00FF
        clc
        adc #$0006
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
HS_Pal2:
        lda $1E                 ; most races not won: palette 1
        and #$00FF
        clc
        adc #$0006
        ldx #$0090
        jsl $82B180
HS_Pal3:
        lda $16                 ; most races: palette 2
        and #$00FF
        clc
        adc #$0006
        ldx #$00A0
        jsl $82B180
HS_Wait2:
        sep #$20
        jsr $FAC9               ; WaitVBlank
HS_Pal4:
        rep #$20                ; best percentage: palette 3
        lda $22
        and #$00FF
        clc
        adc #$0006
        ldx #$00B0
        jsl $82B180
HS_Pal5:
        lda $26                 ; worst percentage: palette 4
        and #$00FF
        clc
        adc #$0006
        ldx #$00C0
        jsl $82B180
HS_Pal6:
        lda $2A                 ; most stunt points: palette 5
        and #$00FF
        clc
        adc #$0006
        ldx #$00D0
        jsl $82B180
HS_Wait3:
        sep #$20
        jsr $FAC9               ; WaitVBlank
HS_Pal7:
        rep #$20                ; best average: palette 6
        lda $2E
        and #$00FF
        clc
        adc #$0006
        ldx #$00E0
        jsl $82B180
HS_Pal8:
        lda $32                 ; worst average: palette 7
        and #$00FF
        clc
        adc #$0006
        ldx #$00F0
        jsl $82B180
HS_Show:
        sep #$20
        stz $0C1A               ; sprites 104-111 on screen
        stz $0C1B
        jsr $C1F5               ; Input_WaitAnyButton
HS_Hide:
        jsr $D40F               ; Oam_HideRowSprites
HS_HideWait:
        jsr $FAC9               ; WaitVBlank
HS_HideUpload:
        jsr $9318               ; Oam_Upload
HS_Restore:
        jsl $8391F7             ; Pal_LoadPlayerColorLong: palette 7
HS_Restore5:
        ldx #$00D0              ; palettes 5 and 6
        lda #$1C
        jsl $82B180             ; Res_LoadToCgram
HS_Restore6:
        ldx #$00E0
        lda #$05
        jsl $82B180
HS_SlideOut:
        jsr $E268               ; Slide_Back
HS_Done:
        rts
.end

.org $00DAC2
        .a16
        .i16
.routine Records_PlayerScores m0x0 fastrom call
Records_PlayerScores:
        sep #$20
        jsr $FAC9               ; WaitVBlank
PS_Palette5:
        ldx #$00E0              ; resource 5 at colour $E0
        lda #$05
        jsl $82B180             ; Res_LoadToCgram
PS_Hooks:
        ldx #$DC5E              ; the screen's own slide steps
        stx $56
        ldx #$DCA0
        stx $58
        ldy #$0013              ; the five markers: sprites 4-8
PS_SpriteLoop:
        lda $DDCE,y             ; PlayerScoresSprites
        sta $0A10,y
        dey
        bpl PS_SpriteLoop
PS_Page:
        lda #$04                ; TilemapBuffer blank
        jsl $838B51             ; Vram_ClearRegions
PS_PageText:
        ldx #$DCDB              ; PlayerScoresText
        jsr $C3AB               ; DrawText
PS_PageMap:
        ldx $A8                 ; TilemapVramAddr = BgBackVramAddr
        stx $5A
        jsr $FAC9               ; WaitVBlank
PS_PageUpload:
        jsr $93A5               ; Vram_UploadTilemap
PS_Cursor:
        jsr $98A4               ; Menu_HideCursor
PS_SlideIn:
        jsr $E21D               ; Slide_Forward
PS_Front:
        ldx $A8                 ; kept for the way out
        phx
        ldx $AA                 ; both maps the one on show
        stx $A8
        stx $5A
        jsr $FAC9               ; WaitVBlank
PS_FrontUpload:
        jsr $93A5               ; Vram_UploadTilemap
PS_Window:
        stz $2131               ; CGADSUB
        lda #$03                ; WOBJSEL: sprites in window 1, inverted
        sta $2125
        lda #$40                ; WH0
        sta $2126
        sta $7A                 ; SlideParam
        lda #$BF                ; WH1
        sta $2127
        sta $7B
        ldx #$0000              ; WBGLOG, WOBJLOG
        stx $212A
        lda #$1F                ; TMW
        sta $212E
        lda #$54                ; sprite 104 on, 105-107 parked
        sta $0C1A
        jsl $839A1E             ; Menu_AnimateSprites
PS_SetupWait:
        jsr $FAC9               ; WaitVBlank
PS_SetupUpload:
        jsr $9318               ; Oam_Upload
PS_Redraw:
        jsl $838EFE             ; Records_CalcPlayerBars: DP $0A-$0E
PS_Targets:
        ldx #$0004              ; the markers' targets: bar + $30
PS_TargetLoop:
        lda $0A,x
        clc
        adc #$30
        sta $0151,x
        dex
        bpl PS_TargetLoop
PS_Args:
        rep #$20
        lda $CA                 ; CurPlayer's record
        asl a
        asl a
        asl a
        tax
        lda $770230,x           ; HolderArg: races
        sta $B2
        lda $770236,x           ; TextArgs + 6: stunt points
        sta $BA
        sep #$20
        ldx #$DDA1              ; PlayerScoresProfileText
        jsr $C3AB               ; DrawText
PS_ProfileAnim:
        jsl $839A1E             ; Menu_AnimateSprites
PS_ProfileWait:
        jsr $FAC9               ; WaitVBlank
PS_ProfilePalette:
        lda $CA                 ; the profile's colours at $80
        clc
        adc #$06
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
PS_ProfileUpload:
        jsr $937B               ; Vram_UploadTilemapAtA8
PS_Release:
        jsr $C23B               ; Input_WaitAllReleased
PS_Count:
        ldx #$0004              ; TableRowParam: five markers
        stx $78
PS_Markers:
        ldx #$0010              ; sprite 4
        ldy #$0000              ; marker 0
PS_Marker:
        lda $0A00,x             ; towards the target a pixel a frame
        cmp $0151,y
        beq PS_Segment
PS_Move:
        bcs PS_Left
PS_Right:
        inc a
        bra PS_Store
PS_Left:
        clc
        adc #$FF
PS_Store:
        sta $0A00,x
PS_Segment:
        lda $0A00,x             ; on a multiple of 8 in columns 7-21
        and #$07
        bne PS_Next
PS_Column:
        lda $0A00,x
        lsr a
        lsr a
        lsr a
        cmp #$07
        bcc PS_Next
PS_ColumnHigh:
        cmp #$16
        bcs PS_Next
PS_Draw:
        inc a                   ; $FE column row, $7B $7C, $FF
        sta $02
        lda #$FE
        sta $01
        tya
        asl a
        clc
        adc #$06
        sta $03
        lda #$7B
        sta $04
        lda #$7C
        sta $05
        lda #$FF
        sta $06
        phx
        phy
        ldx #$0001
        jsr $C3AB               ; DrawText
PS_Drawn:
        ply
        plx
PS_Next:
        inx
        inx
        inx
        inx
        iny
        dec $78
        bpl PS_Marker
PS_Frame:
        phx
        jsl $839A1E             ; Menu_AnimateSprites
PS_FrameAnimated:
        plx
        jsr $FAC9               ; WaitVBlank
PS_FrameUpload:
        jsr $937B               ; Vram_UploadTilemapAtA8
PS_FramePads:
        jsr $D1DB               ; Input_ReadPads
PS_FrameCount:
        ldx #$0004
        stx $78
        jsr $B75A               ; Input_IsUpHeld
PS_UpTest:
        beq PS_Down
PS_Up:
        jsr $B100               ; Snd_PlayToggle
PS_UpStep:
        inc $CA                 ; the next profile, 16 wraps to 0
        lda $CA
        cmp #$10
        bcc PS_UpDone
PS_UpWrap:
        stz $CA
PS_UpDone:
        jmp PS_Redraw
PS_Down:
        jsr $B77F               ; Input_IsDownOrSelectHeld
PS_DownTest:
        beq PS_Other
PS_DownSound:
        jsr $B100               ; Snd_PlayToggle
PS_DownStep:
        dec $CA                 ; the previous profile, below 0 wraps to 15
        bpl PS_DownDone
PS_DownWrap:
        lda #$0F
        sta $CA
PS_DownDone:
        jmp PS_Redraw
PS_Other:
        jsr $B6E3               ; Input_IsNonUDLButtonHeld
PS_OtherTest:
        bne PS_Leave
PS_Stay:
        jmp PS_Markers
PS_Leave:
        plx                     ; BgBackVramAddr back
        stx $A8
        jsr $C1F5               ; Input_WaitAnyButton
PS_LeaveWait:
        jsr $FAC9               ; WaitVBlank
PS_LeavePalettes:
        jsr $A899               ; Pal_UploadBgPalettes
PS_LeaveHide:
        jsr $D40F               ; Oam_HideRowSprites
PS_SlideOut:
        jsr $E268               ; Slide_Back
PS_Unwindow:
        stz $2125               ; the window off
        stz $7A
        stz $7B
        stz $2126
        stz $2127
        stz $212E
        jsr $D4F6               ; Menu_ResetSlideHooks
PS_Blend:
        lda #$7F                ; CGADSUB
        sta $2131
        rts
.end

; The screen's own slide steps, in its slide hooks while it is up: ROM code
; without a generated entry, which the interpreter runs when Slide_Forward
; and Slide_Back jump through the hooks. Of their work only the step
; protocol of the default steps is known, so they hand each pass to those
; steps (in the running bank).
.org $00DC5E
        .a8
        .i16
PlayerScores_FwdStep:
        jmp $E23B               ; Slide_DefaultFwdStep
.org $00DCA0
PlayerScores_BackStep:
        jmp $E286               ; Slide_DefaultBackStep

.org $00DDE6
        .a16
        .i16
.routine Records_GroupTables m0x0 fastrom call
Records_GroupTables:
        sep #$20
        jsr $FAC9               ; WaitVBlank
GT_Palette5:
        ldx #$00E0              ; resource 5 at colour $E0
        lda #$05
        jsl $82B180             ; Res_LoadToCgram
GT_Hooks:
        ldx #$DFAC              ; the screen's own slide steps
        stx $56
        ldx #$DFFA
        stx $58
        stz $8F                 ; MenuKeyLatch
        ldx #$0000              ; the eight markers: sprites 4-11
        ldy #$001F
GT_SpriteLoop:
        lda $E035,x             ; GroupTablesSprites
        sta $0A10,x
        inx
        dey
        bpl GT_SpriteLoop
GT_Blend:
        stz $2131               ; CGADSUB
        jsr $98A4               ; Menu_HideCursor
GT_Clear:
        lda #$04                ; TilemapBuffer blank
        jsl $838B51             ; Vram_ClearRegions
GT_PageText:
        ldx #$E055              ; GroupTablesText
        jsr $C3AB               ; DrawText
GT_League:
        sep #$20
        lda $CC                 ; CurLeague
        jsr $EF73               ; Scores_LoadPlayerSorted
GT_Heading:
        ldx $0153               ; HolderArg: the leading score
        stx $B2
        ldx #$E16E              ; GroupTablesHeading
        jsr $C3AB               ; DrawText
GT_Template:
        lda #$80                ; the row template from $80 to $00
        sta $019B
        stz $019A
        rep #$20
        lda #$0008              ; 9 bytes to NumberTextBuf
        ldx #$E19B              ; GroupTablesRowTemplate
        ldy #$00FF
        jsl $000199             ; Ram_MvnTrampoline: DB $00 after it
GT_LeagueText:
        sep #$20
        ldx #$0000              ; TransitionStep: the rank
        stx $76
        ldx #$E115              ; GroupTablesLeagueText
        jsr $C3AB               ; DrawText
GT_Rows:
        ldy #$0007              ; eight ranks
GT_Row:
        phx
        phy
        ldx $76
        inc $76
        lda $D4,x               ; LeagueRoster: 16 and up, no member
        cmp #$10
        bcs GT_RowNext
GT_RowDraw:
        sta $B2                 ; HolderArg: the member's profile
        stz $B3
        ldx #$00FF              ; the template row
        jsr $C3AB               ; DrawText
GT_RowDrawn:
        inc $0103               ; the next row two lines down
        inc $0103
GT_RowNext:
        ply
        plx
        dey
        bpl GT_Row
GT_Upload:
        sep #$20
        jsr $FAC9               ; WaitVBlank
GT_UploadMap:
        jsr $937B               ; Vram_UploadTilemapAtA8
GT_SlidTest:
        lda $770742             ; SaveFlags bit 5: slid in already
        and #$20
        bne GT_Frame
GT_SlideIn:
        jsr $E21D               ; Slide_Forward
GT_Open:
        lda $770742             ; the page is in
        ora #$20
        sta $770742
        stz $2131               ; CGADSUB
        lda #$03                ; WOBJSEL: sprites in window 1, inverted
        sta $2125
        lda #$68                ; WH0
        sta $2126
        sta $7A                 ; SlideParam
        lda #$E7                ; WH1
        sta $2127
        sta $7B
        ldx #$0000              ; WBGLOG, WOBJLOG
        stx $212A
        lda #$1F                ; TMW
        sta $212E
        ldx $A8                 ; kept for the way out
        phx
        ldx $AA                 ; later uploads to the map on show
        stx $A8
GT_Frame:
        jsr $FAC9               ; WaitVBlank
GT_FramePads:
        jsr $D1DB               ; Input_ReadPads
GT_FrameMap:
        jsr $937B               ; Vram_UploadTilemapAtA8
GT_Markers:
        ldx #$0007              ; TableRowParam: eight markers
        stx $78
        ldx #$0010              ; sprite 4
        ldy #$0000              ; rank 0
GT_Marker:
        lda $0A00,x             ; towards the target a pixel a frame
        cmp $0175,y             ; PointBarScale
        beq GT_Segment
GT_Move:
        bcs GT_Left
GT_Right:
        inc a
        bra GT_Store
GT_Left:
        clc
        adc #$FF
GT_Store:
        sta $0A00,x
GT_Segment:
        lda $0A00,x             ; off a multiple of 8 in columns 12-26
        and #$07
        beq GT_Input
GT_Column:
        lda $0A00,x
        lsr a
        lsr a
        lsr a
        cmp #$0C
        bcc GT_Input
GT_ColumnHigh:
        cmp #$1B
        bcs GT_Input
GT_Draw:
        inc a                   ; $FE column row, $7B $7C, $FF
        sta $02
        lda #$FE
        sta $01
        tya
        asl a
        clc
        adc #$09
        sta $03
        lda #$7B
        sta $04
        lda #$7C
        sta $05
        lda #$FF
        sta $06
        phx
        phy
        ldx #$0001
        jsr $C3AB               ; DrawText
GT_Drawn:
        ply
        plx
GT_Input:
        jsr $B75A               ; Input_IsUpHeld
GT_UpTest:
        bne GT_UpHeld
GT_UpClear:
        lda #$08                ; released: the latch's bit 3 off
        trb $8F
        bra GT_Down
GT_UpHeld:
        lda $8F                 ; held since it acted: nothing
        and #$08
        bne GT_Down
GT_UpAct:
        lda #$08
        tsb $8F
        jsr $B100               ; Snd_PlayToggle
GT_UpStep:
        lda $CC                 ; the next league, 6 wraps to 0
        inc a
        cmp #$06
        bcc GT_UpStore
GT_UpWrap:
        lda #$00
GT_UpStore:
        sta $CC
        jmp GT_League
GT_Down:
        jsr $B77F               ; Input_IsDownOrSelectHeld
GT_DownTest:
        bne GT_DownHeld
GT_DownClear:
        lda #$04                ; released: the latch's bit 2 off
        trb $8F
        bra GT_Cancel
GT_DownHeld:
        lda $8F                 ; held since it acted: nothing
        and #$04
        bne GT_Cancel
GT_DownAct:
        lda #$04
        tsb $8F
        jsr $B100               ; Snd_PlayToggle
GT_DownStep:
        dec $CC                 ; the previous league, below 0 wraps to 5
        bpl GT_DownDone
GT_DownWrap:
        lda #$05
        sta $CC
GT_DownDone:
        jmp GT_League
GT_Cancel:
        jsr $B735               ; Input_IsCancelHeld
GT_CancelTest:
        bne GT_Leave
GT_Confirm:
        jsr $B708               ; Input_IsConfirmHeld
GT_ConfirmTest:
        bne GT_Leave
GT_Next:
        inx
        inx
        inx
        inx
        iny
        dec $78
        bmi GT_NextFrame
GT_NextMarker:
        jmp GT_Marker
GT_NextFrame:
        jmp GT_Frame
GT_Leave:
        lda $770742             ; the page is going
        and #$DF
        sta $770742
        plx                     ; BgBackVramAddr back
        stx $A8
        jsr $E268               ; Slide_Back
GT_Reset:
        jsr $D4F6               ; Menu_ResetSlideHooks
GT_Off:
        stz $2125               ; the window off
        stz $7A
        stz $7B
        stz $2126
        stz $2127
        stz $212E
        lda #$7F                ; CGADSUB
        sta $2131
        rts
.end

; The screen's own slide steps, as the player scores screen's: the default
; steps' work.
.org $00DFAC
        .a8
        .i16
GroupTables_FwdStep:
        jmp $E23B               ; Slide_DefaultFwdStep
.org $00DFFA
GroupTables_BackStep:
        jmp $E286               ; Slide_DefaultBackStep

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
