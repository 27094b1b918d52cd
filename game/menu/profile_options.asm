; The profile options of the options menu and the league's keep-or-reset
; scores prompt.
;
; Options_DefinePlayer ($C115, m = 0, x = 0 on entry; called through the
; options menu's item table): takes one of the sixteen profiles over. The
; menu panel opens (Menu_RequestPanelOpen), the vehicle-selection screen
; (PickCyk_Open, ScreenResult 2, title text $C1CD) leaves the pick in
; MenuChoice, whose low byte becomes CurPlayer's (DP $CB kept), and the
; menu sprites come back (Menu_ResetScreenGfx). A pick of 16 or more (bit 7:
; backed out) clears bit 7 and closes the panel. Otherwise the confirmation
; screen ($C19D and $9C77 into a blank buffer, uploaded, slid in), the
; cursor words at $0100/$0580 and DP $00 = A from Slide_Forward; then once a
; frame (WaitVBlank, Input_ReadPads): a ConfirmCancelMask button on pad 1,
; then on pad 2, cancels (panel closed); a pad word equal to ConfirmButtons
; on pad 1, then pad 2, erases the profile (Player_DeleteLong), blanks the
; buffer and goes on with the name entry below; anything else waits on.
;
; Options_RenamePlayer ($D437, m = 0, x = 0): the same pick with title text
; $D4B8, the same way out for a pick of 16 or more; otherwise on into its
; second half, the name entry ($D45B), which the definition screen jumps to
; as well (in the same body: no level is added, and the RTS at its end
; returns from whichever option started it): the buffer cleared
; (Text_ClearBuffer), $A4CC and $D4C5 drawn, uploaded and slid in,
; TilemapVramAddr = BgFrontVramAddr, Text_NameEntry on NameBuffer ($DC)
; with the limit 9; the first 8 bytes of NameBuffer go to the profile's
; SaveNames slot ($77:000C + 16 x CurPlayer, the whole word) through the
; work-RAM block-move stub (source bank $80, destination $77), DB = $00, the
; save checksums recomputed (Sram_UpdateChecksumsLong), the panel closed.
; Both options return with m = 1 and A = SaveFlags' low byte with bit 1
; clear (what Menu_RequestPanelClose leaves), never $FF.
;
; Menu_KeepResetScores ($FBBF, m = 1, x = 0): the prompt after the league
; podium: ScreenResult 1, MenuItemCount 2 (the list menu's last item index:
; items 0-2, each with a word of the outcome table), MenuItemTable $FC19,
; the lines $FBE9 drawn and slid in (Menu_DrawOptionList), the fade
; in, the list menu from item 0; then MenuChoice x 2 indexes the outcome
; table at $FC13 (through DB) and the routine named there takes over the
; prompt's return by a jump through JumpVector. The outcomes, entered with
; m = 0: Scores_ResetPlayer ($FC1C) zeroes the 32-byte record of league
; CurLeague AND 7 in SaveLeagueResults ($77:02C0 + 32 x league; the sums
; are left to the next save) and runs on into Menu_ReturnContinue ($FC38:
; m = 1, Z clear); Menu_ReturnExit ($FC3D: m = 1, Z set). The other flags
; and the registers stay as the outcome was entered with.
;
; Both copies of each routine are generated ($80 copies call their callees'
; $80 copies); the definition screen's return points after its calls are
; entries (m = 1, x = 0; bank $00 rows).
; name, address, body, m/x, copies, kind

.family ProfileOptions "profile options and the keep-or-reset scores prompt"

.org $00C115
        .a16
        .i16
        .include "../input/confirm_buttons.inc"
.routine Options_DefinePlayer m0x0 fastrom call
Options_DefinePlayer:
        sep #$20
        .a8
        jsr $F505               ; Menu_RequestPanelOpen
Define_Pick:
        lda #$02                ; the picker slides in forward
        sta $AC                 ; ScreenResult
        ldx #$C1CD              ; the picker's title
        jsr $CAF3               ; PickCyk_Open
.entry Options_DefinePlayer_C124 m1x0   ; after the pick
Options_DefinePlayer_C124:
        lda $9B                 ; MenuChoice: the profile, bit 7 when backed out
        sta $CA                 ; CurPlayer (low byte)
        jsr $F4D3               ; Menu_ResetScreenGfx
.entry Options_DefinePlayer_C12B m1x0   ; after the sprites' reset
Options_DefinePlayer_C12B:
        lda $CA
        cmp #$10
        bcc Define_Confirm
Define_BackedOut:
        and #$7F                ; the profile the cursor was on
        sta $CA
        jsr $F515               ; Menu_RequestPanelClose
Define_BackedOutDone:
        rts
Define_Confirm:
        lda #$04                ; the work-RAM tilemap blank
        jsl $838B51             ; Vram_ClearRegions
Define_Texts:
        ldx #$C19D
        jsr $C3AB               ; DrawText
.entry Options_DefinePlayer_C145 m1x0   ; after the first text
Options_DefinePlayer_C145:
        ldx #$9C77
        jsr $C3AB               ; DrawText
.entry Options_DefinePlayer_C14B m1x0   ; after the second text
Options_DefinePlayer_C14B:
        jsr $FAC9               ; WaitVBlank
.entry Options_DefinePlayer_C14E m1x0   ; after the frame wait
Options_DefinePlayer_C14E:
        jsr $937B               ; Vram_UploadTilemapAtA8
Define_Slide:
        jsr $E21D               ; Slide_Forward
.entry Options_DefinePlayer_C154 m1x0   ; after the slide
Options_DefinePlayer_C154:
        ldx #$0100              ; MenuCursorTargetX and Y
        stx $0C62
        ldx #$0580
        stx $0C6A
        sta $00                 ; A as the slide left it
Define_Wait:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
.entry Options_DefinePlayer_C167 m1x0   ; in the wait, after the frame wait
Options_DefinePlayer_C167:
        jsr $D1DB               ; Input_ReadPads
Define_Test:
        rep #$20
        .a16
        lda $72                 ; PadState1
        bit #ConfirmCancelMask
        bne Define_Cancel
Define_Test2:
        lda $74                 ; PadState2
        bit #ConfirmCancelMask
        bne Define_Cancel
Define_Test3:
        lda $72
        cmp #ConfirmButtons
        beq Define_Erase
Define_Test4:
        lda $74
        cmp #ConfirmButtons
        bne Define_Wait
Define_Erase:
        sep #$20
        .a8
        jsl $839B45             ; Player_DeleteLong
Define_Erased:
        lda #$04                ; the work-RAM tilemap blank
        jsl $838B51             ; Vram_ClearRegions
Define_ToName:
        jmp Options_EnterPlayerName
Define_Cancel:
        sep #$20
        .a8
        jsr $F515               ; Menu_RequestPanelClose
Define_CancelDone:
        rts

.org $00D437
        .a16
        .i16
.entry Options_RenamePlayer m0x0 fastrom
Options_RenamePlayer:
        sep #$20
        .a8
        jsr $F505               ; Menu_RequestPanelOpen
Rename_Pick:
        lda #$02                ; the picker slides in forward
        sta $AC                 ; ScreenResult
        ldx #$D4B8              ; the picker's title
        jsr $CAF3               ; PickCyk_Open
Rename_Picked:
        lda $9B                 ; MenuChoice
        sta $CA                 ; CurPlayer (low byte)
        jsr $F4D3               ; Menu_ResetScreenGfx
Rename_Test:
        lda $CA
        cmp #$10
        bcc Options_EnterPlayerName
Rename_Cancelled:
        and #$7F
        sta $CA
        jsr $F515               ; Menu_RequestPanelClose
Rename_CancelledDone:
        rts
Options_EnterPlayerName:
        jsr $D1E9               ; Text_ClearBuffer
Name_Texts:
        ldx #$A4CC
        jsr $C3AB               ; DrawText
Name_Text2:
        ldx #$D4C5
        jsr $C3AB               ; DrawText
Name_Wait:
        jsr $FAC9               ; WaitVBlank
Name_Upload:
        jsr $937B               ; Vram_UploadTilemapAtA8
Name_Slide:
        jsr $E21D               ; Slide_Forward
Name_Keyboard:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        ldx #$00DC              ; NameBuffer
        lda #$09                ; eight letters at most
        sta $4B
        jsr $A1E3               ; Text_NameEntry
Name_Store:
        lda #$80                ; the stub's source bank: the fast mirror
        sta $019B
        lda #$77                ; its destination bank: save RAM
        sta $019A
        rep #$20
        .a16
        lda $CA                 ; CurPlayer x 16 + 12: the profile's name slot
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$000C
        tay
        ldx #$00DC
        lda #$0007              ; eight bytes
        jsl $000199             ; Ram_MvnTrampoline
Name_Stored:
        sep #$20
        .a8
        lda #$00                ; DB = $00
        pha
        plb
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Name_Summed:
        sep #$20
        jsr $F515               ; Menu_RequestPanelClose
Name_Done:
        rts
.end

.org $00FBBF
        .a8
        .i16
.routine Menu_KeepResetScores m1x0 fastrom call
Menu_KeepResetScores:
        sep #$20
        lda #$01                ; the list slides in forward
        sta $AC                 ; ScreenResult
        ldx #$0002
        stx $9D                 ; MenuItemCount
        ldx #$FC19
        stx $AE                 ; MenuItemTable: the prompt's item table
        ldx #$FBE9              ; the two lines
        jsr $EF37               ; Menu_DrawOptionList
Keep_Fade:
        jsr $9869               ; Video_FadeIn
Keep_List:
        jsr $B927               ; Menu_RunVerticalFromTop
Keep_Outcome:
        rep #$20
        .a16
        lda $9B                 ; MenuChoice x 2
        asl a
        tax
        lda $FC13,x             ; the outcome table
        sta $5D                 ; JumpVector
        jmp ($005D)             ; the outcome takes over the return
.end

.org $00FC1C
        .a16
        .i16
.routine Scores_ResetPlayer m0x0 fastrom call
Scores_ResetPlayer:
        rep #$20
        lda $CC                 ; CurLeague AND 7, x 32
        and #$0007
        asl a
        asl a
        asl a
        asl a
        asl a
        tax
        lda #$0000
        ldy #$000F              ; sixteen words
Reset_Loop:
        sta $7702C0,x           ; SaveLeagueResults
        inx
        inx
        dey
        bpl Reset_Loop
.routine Menu_ReturnContinue m0x0 fastrom call
Menu_ReturnContinue:
        sep #$20
        rep #$02                ; Z clear: the league goes on
        rts
.routine Menu_ReturnExit m0x0 fastrom call
Menu_ReturnExit:
        sep #$20
        sep #$02                ; Z set: the league mode is left
        rts
