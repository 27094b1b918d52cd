; The league editor of the options menu: DefineLeague_Main ($9BC4), its
; member grid DefineLeague_PickTracks ($9C8E) with the grid's item position
; DefineLeague_CalcItemPos ($9E3C), and the league slot picker
; DefineLeague_SelectSlot ($9EF7), which the league mode uses as well.
;
; DefineLeague_Main (m = 0, x = 0 on entry; the options menu jumps to it
; through its item table, D = 0, DB $00 or $80): ScreenResult 1, the
; cursor on CurLeague, the slot picker. A cancel still held afterwards
; (Input_IsCancelHeld) leaves. Otherwise the confirmation screen (the
; work-RAM tilemap blanked, $9C4B and $9C77 drawn, uploaded, slid in, the
; cursor words $0100/$0580), then once a frame (WaitVBlank, Input_ReadPads,
; the raw pad words): a ConfirmCancelMask button on pad 1, then on pad 2,
; leaves; a pad word equal to ConfirmButtons on pad 1, then pad 2, goes on;
; anything else waits on. Going on: TilemapVramAddr = BgFrontVramAddr, the
; panel opens, League_Clear empties the league, the member grid stores its
; choice, League_SortStandings, the cursor hidden; then (the second stretch,
; $9E57) the name screen ($A4CC and $9EBD), Text_NameEntry on NameBuffer
; with the limit 18, and the first 19 bytes of NameBuffer (the name and its
; end marker) go to the league's SaveLeagueDefs record ($77:016E + 32 x
; league) through the work-RAM block-move stub (source bank $80,
; destination $77), DB back to $80, the sums, MenuChoice's low byte 0, the
; panel closed, the sums again. Every way out returns A's low byte 2 with
; m = 1; the two early ways out write no save RAM.
;
; The six bytes after Text_NameEntry ($9E7F-$9E84) do nothing the editor is
; known to do; they are no-ops here, and the ROM guard withdraws the routine
; where the cartridge holds other bytes there.
;
; DefineLeague_PickTracks (m = 1, x = 0; JSR): the league's member word
; into PickedMembers, the profile grid with a mark beside every member, the
; cursor on item 7, then the vehicle screen's selection loop (PickCyk_Loop,
; DP $10 = 1: confirm and cancel released first). Start or A: 2 to 8
; members are stored into the league's SaveLeagueMembers word and the
; routine returns A = 2; fewer or more play the error cue, draw their
; message and run the loop again from the cursor's row (DP $10 bit 1), so
; a held Start repeats the refusal every frame. B, Y or X toggles the item
; under the cursor (MenuChoice AND 15: bit 15 - n is profile n), draws or
; erases ($5F $5F) its mark from a fresh copy of the template (nine bytes:
; the 16-bit copy at Y = 7 takes $9E17 too) and waits for the release.
;
; DefineLeague_CalcItemPos (m = 1, x = 0; A = MenuChoice = the item):
; NameBuffer+4 = 3 x (item >> 1) + 4, NameBuffer+3 = 27 for the right
; column (bit 0 of MenuChoice), 3 for the left; DP $1E = the row.
;
; DefineLeague_SelectSlot (m = 1, x = 0; JSR): six items (MenuItemCount 5,
; MenuItemTable $9F65), the list $9F19 drawn and slid in, the list menu from
; MenuChoice; with no cancel button held the item's low byte goes to
; CurLeague and the confirm cue plays. Z says nothing: the callers ask
; Input_IsCancelHeld again.
;
; Both banks of every routine's start are generated; the return points
; after the calls that can outlast a frame are rows of bank $00 (m = 1).

.family DefineLeague "league editor, member grid and slot picker"

.org $009BC4
        .a16
        .i16
        .include "../input/confirm_buttons.inc"
.routine DefineLeague_Main m0x0 fastrom call
DefineLeague_Main:
        sep #$20
        .a8
        lda #$01                ; the slot list slides in forward
        sta $AC                 ; ScreenResult
        lda $CC                 ; CurLeague: the cursor's first item
        sta $9B                 ; MenuChoice (low byte)
Main_Slot:
        jsr $9EF7               ; DefineLeague_SelectSlot
.entry DefineLeague_Main_9BD1 m1x0
DefineLeague_Main_9BD1:
        jsr $B735               ; Input_IsCancelHeld
Main_SlotCancel:
        bne Main_Leave
Main_Confirm:
        lda #$04                ; the work-RAM tilemap blank
        jsl $838B51             ; Vram_ClearRegions
Main_Text1:
        ldx #$9C4B
        jsr $C3AB               ; DrawText
.entry DefineLeague_Main_9BE2 m1x0
DefineLeague_Main_9BE2:
        ldx #$9C77
        jsr $C3AB               ; DrawText
.entry DefineLeague_Main_9BE8 m1x0
DefineLeague_Main_9BE8:
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_Main_9BEB m1x0
DefineLeague_Main_9BEB:
        jsr $937B               ; Vram_UploadTilemapAtA8
Main_Slide:
        jsr $E21D               ; Slide_Forward
.entry DefineLeague_Main_9BF1 m1x0
DefineLeague_Main_9BF1:
        rep #$20
        .a16
        lda #$0100              ; MenuCursorTargetX and Y
        sta $0C62
        lda #$0580
        sta $0C6A
Main_Wait:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_Main_9C04 m1x0
DefineLeague_Main_9C04:
        jsr $D1DB               ; Input_ReadPads
Main_Test:
        rep #$20
        .a16
        lda $72                 ; PadState1
        bit #ConfirmCancelMask
        bne Main_Leave
Main_Test2:
        lda $74                 ; PadState2
        bit #ConfirmCancelMask
        bne Main_Leave
Main_Test3:
        lda $72
        cmp #ConfirmButtons
        beq Main_Confirmed
Main_Test4:
        lda $74
        cmp #ConfirmButtons
        bne Main_Wait
Main_Confirmed:
        sep #$20
        .a8
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_Main_9C2E m1x0
DefineLeague_Main_9C2E:
        lda #$04                ; the work-RAM tilemap blank
        jsl $838B51             ; Vram_ClearRegions
Main_PanelOpen:
        jsr $F505               ; Menu_RequestPanelOpen
Main_Clear:
        jsr $D37A               ; League_Clear
.entry DefineLeague_Main_9C3A m1x0
DefineLeague_Main_9C3A:
        jsr $9C8E               ; DefineLeague_PickTracks
.entry DefineLeague_Main_9C3D m1x0
DefineLeague_Main_9C3D:
        jsr $AD38               ; League_SortStandings
Main_HideCursor:
        jsr $98A4               ; Menu_HideCursor
Main_ToName:
        brl Main_Name
Main_Leave:
        sep #$20
        .a8
        lda #$02                ; the options list slides back in
        rts

.org $009E57
        .a8
        .i16
Main_Name:
        sep #$20
        jsr $D1E9               ; Text_ClearBuffer
Main_NameText1:
        ldx #$A4CC              ; the keyboard
        jsr $C3AB               ; DrawText
.entry DefineLeague_CalcItemPos_9E62 m1x0
DefineLeague_CalcItemPos_9E62:
        ldx #$9EBD              ; the league name's heading
        jsr $C3AB               ; DrawText
.entry DefineLeague_CalcItemPos_9E68 m1x0
DefineLeague_CalcItemPos_9E68:
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_CalcItemPos_9E6B m1x0
DefineLeague_CalcItemPos_9E6B:
        jsr $937B               ; Vram_UploadTilemapAtA8
Main_NameSlide:
        jsr $E21D               ; Slide_Forward
.entry DefineLeague_CalcItemPos_9E71 m1x0
DefineLeague_CalcItemPos_9E71:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        ldx #$00DC              ; NameBuffer
        lda #$12                ; eighteen letters at most
        sta $4B                 ; ResPointer
        jsr $A1E3               ; Text_NameEntry
.entry DefineLeague_CalcItemPos_9E7F m1x0
DefineLeague_CalcItemPos_9E7F:
        nop
        nop
        nop
        nop
        nop
        nop
        lda #$80                ; the stub's source bank: the fast mirror
        sta $019B
        lda #$77                ; its destination bank: save RAM
        sta $019A
        rep #$20
        .a16
        lda $CC                 ; CurLeague x 32 + $016E: the league's record
        asl a
        asl a
        asl a
        asl a
        asl a
        clc
        adc #$016E
        tay
        ldx #$00DC
        lda #$0012              ; nineteen bytes
        jsl $000199             ; Ram_MvnTrampoline
Main_NameStored:
        sep #$20
        .a8
        lda #$80                ; DB = $80
        pha
        plb
        jsl $8390F4             ; Sram_UpdateChecksumsLong
Main_Summed:
        stz $9B                 ; MenuChoice (low byte)
        jsr $F515               ; Menu_RequestPanelClose
Main_Closed:
        jsl $8390F4             ; Sram_UpdateChecksumsLong
.entry DefineLeague_CalcItemPos_9EBA m1x0
DefineLeague_CalcItemPos_9EBA:
        lda #$02                ; the options list slides back in
        rts
.end

.org $009C8E
        .a8
        .i16
.routine DefineLeague_PickTracks m1x0 fastrom call
DefineLeague_PickTracks:
        rep #$20
        .a16
        lda $CC                 ; CurLeague x 2
        asl a
        tax
        lda $7702B2,x           ; SaveLeagueMembers
        tax
        sep #$20
        .a8
        stx $D2                 ; PickedMembers
        stx $12                 ; the copy the marks are drawn from
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_PickTracks_9CA2 m1x0
DefineLeague_PickTracks_9CA2:
        jsr $9318               ; Oam_Upload
Pick_Grid:
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        jsr $95AB               ; Menu_DrawTrackNameGrid
.entry DefineLeague_PickTracks_9CAC m1x0
DefineLeague_PickTracks_9CAC:
        ldx #$9E29              ; MemberPickHeadingText
        jsr $C3AB               ; DrawText
.entry DefineLeague_PickTracks_9CB2 m1x0
DefineLeague_PickTracks_9CB2:
        ldy #$0007              ; the mark record: eight template bytes
Pick_Template:
        lda $9E0F,y             ; MemberMarkTemplate
        sta $00DC,y             ; NameBuffer
        dey
        bpl Pick_Template
Pick_Marks:
        rep #$20
        .a16
        lda #$0010
        sta $14                 ; items left
        ldy #$000F
Pick_MarkLoop:
        dec $14
        lsr $12                 ; bit 0 first: item 15 down to item 0
        bcc Pick_MarkNext
Pick_Mark:
        phy
        sep #$20
        .a8
        lda $14
        sta $9B                 ; MenuChoice
        jsr $9E3C               ; DefineLeague_CalcItemPos
Pick_MarkDraw:
        ldx #$00DC              ; the mark record
        jsr $C3AB               ; DrawText
Pick_MarkDrawn:
        rep #$20
        .a16
        ply
Pick_MarkNext:
        dey
        bpl Pick_MarkLoop
Pick_Show:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
.entry DefineLeague_PickTracks_9CE9 m1x0
DefineLeague_PickTracks_9CE9:
        jsr $9318               ; Oam_Upload
Pick_Upload:
        jsr $937B               ; Vram_UploadTilemapAtA8
Pick_Cursor:
        ldx #$0780              ; MenuCursorTargetX: the right column
        stx $0C62
        ldx #$0730              ; MenuCursorTargetY: row 3
        stx $0C6A
        jsr $E21D               ; Slide_Forward
.entry DefineLeague_PickTracks_9CFE m1x0
DefineLeague_PickTracks_9CFE:
        lda #$3E                ; the cursor sprite, right column, row 3
        sta $0BDF
        lda #$2A
        sta $0BFF
        jsr $9625               ; Menu_SetupTrackGridSprites
Pick_LoopState:
        lda #$07                ; item 7 under the cursor
        sta $9B                 ; MenuChoice
        stz $8F                 ; the up and down latches released
        ldx #$0001              ; confirm and cancel released first
        stx $10
        ldx #$0000
        stx $76                 ; TransitionStep
        ldx $AA                 ; TilemapVramAddr = BgFrontVramAddr
        stx $5A
        jsr $CBB2               ; PickCyk_Loop
.entry DefineLeague_PickTracks_9D22 m1x0
DefineLeague_PickTracks_9D22:
        jsr $B8AF               ; Input_IsStartOrAHeld
Pick_Finish:
        bne Pick_Count
Pick_Toggle:
        rep #$20
        .a16
        lda $9B                 ; MenuChoice AND 15: Y and X toggle as B does
        and #$000F
        sta $0C
        lda #$8000              ; $8000 >> item
        clc
Pick_MaskLoop:
        ror a
        dec $0C
        bpl Pick_MaskLoop
Pick_MaskDone:
        rol a
        pha
        ldy #$0007              ; the template afresh, a word at a time
Pick_Template2:
        lda $9E0F,y             ; MemberMarkTemplate
        sta $00DC,y             ; NameBuffer
        dey
        bpl Pick_Template2
Pick_Test:
        lda $01,s               ; a member?
        and $D2                 ; PickedMembers
        beq Pick_Add
Pick_Remove:
        pla
        eor #$FFFF
        and $D2
        sta $D2
        sep #$20
        .a8
        jsr $B100               ; Snd_PlayToggle
Pick_RemoveMark:
        lda $9B
        and #$0F
        sta $9B                 ; MenuChoice
        jsr $9E3C               ; DefineLeague_CalcItemPos
Pick_Erase:
        lda #$5F                ; two blanks over the mark
        sta $00E1
        sta $00E2
        ldx #$00DC
        jsr $C3AB               ; DrawText
Pick_Erased:
        lda $10                 ; wait for the release
        ora #$01
        sta $10
        jsr $CBB2               ; PickCyk_Loop
Pick_RemoveDone:
        jmp DefineLeague_PickTracks_9D22
Pick_Add:
        .a16
        pla
        ora $D2
        sta $D2                 ; PickedMembers
        sep #$20
        .a8
        jsr $B100               ; Snd_PlayToggle
Pick_AddMark:
        lda $9B
        and #$0F
        sta $9B                 ; MenuChoice
        jsr $9E3C               ; DefineLeague_CalcItemPos
Pick_Draw:
        ldx #$00DC
        jsr $C3AB               ; DrawText
.entry DefineLeague_PickTracks_9D96 m1x0
DefineLeague_PickTracks_9D96:
        lda $10                 ; wait for the release
        ora #$01
        sta $10
        jsr $CBB2               ; PickCyk_Loop
.entry DefineLeague_PickTracks_9D9F m1x0
DefineLeague_PickTracks_9D9F:
        jmp DefineLeague_PickTracks_9D22
Pick_Count:
        rep #$20
        .a16
        lda $D2                 ; PickedMembers: count the set bits
        sta $16
        lda #$0000
        ldy #$000F
        clc
Pick_CountLoop:
        ror $16
        adc #$0000
        dey
        bpl Pick_CountLoop
Pick_Check:
        sep #$20
        .a8
        cmp #$02
        bcc Pick_TooFew
Pick_CheckMany:
        cmp #$09
        bcs Pick_TooMany
Pick_Store:
        rep #$20
        .a16
        lda $CC                 ; CurLeague x 2
        asl a
        tax
        lda $D2
        sta $7702B2,x           ; SaveLeagueMembers
        sep #$20
        .a8
        jsr $F4D3               ; Menu_ResetScreenGfx
.entry DefineLeague_PickTracks_9DD2 m1x0
DefineLeague_PickTracks_9DD2:
        lda #$02
        rts
Pick_TooFew:
        jsr $B0EB               ; Snd_PlayError
Pick_TooFewText:
        ldx #$9E20              ; TooFewMembersText
        jsr $C3AB               ; DrawText
Pick_TooFewAgain:
        rep #$20
        .a16
        lda $0E                 ; the cursor's row, column 0
        asl a
        sta $9B                 ; MenuChoice
        lda $10
        ora #$0002
        sta $10
        jsr $CBB2               ; PickCyk_Loop
Pick_TooFewDone:
        jmp DefineLeague_PickTracks_9D22
Pick_TooMany:
        .a8
        jsr $B0EB               ; Snd_PlayError
Pick_TooManyText:
        ldx #$9E17              ; TooManyMembersText
        jsr $C3AB               ; DrawText
Pick_TooManyAgain:
        rep #$20
        .a16
        lda $0E                 ; the cursor's row, column 0
        asl a
        sta $9B                 ; MenuChoice
        lda $10
        ora #$0002
        sta $10
        jsr $CBB2               ; PickCyk_Loop
Pick_TooManyDone:
        jmp DefineLeague_PickTracks_9D22
.end

.org $009E3C
        .a8
        .i16
.routine DefineLeague_CalcItemPos m1x0 fastrom call
DefineLeague_CalcItemPos:
        lsr a                   ; the row
        sta $1E
        asl a
        asl a
        sec
        sbc $1E
        clc
        adc #$04                ; 3 x row + 4
        sta $00E0               ; NameBuffer+4
        lda $9B                 ; MenuChoice bit 0: the column
        lsr a
        lda #$03
        bcc CalcItemPos_Column
CalcItemPos_Right:
        lda #$1B
CalcItemPos_Column:
        sta $00DF               ; NameBuffer+3
        rts
.end

.org $009EF7
        .a8
        .i16
.routine DefineLeague_SelectSlot m1x0 fastrom call
DefineLeague_SelectSlot:
        sep #$20
        ldx #$0005              ; six slots
        stx $9D                 ; MenuItemCount
        ldx #$9F65              ; LeagueSlotCursorTable
        stx $AE                 ; MenuItemTable
        ldx #$9F19              ; LeagueSlotList
        jsr $EF37               ; Menu_DrawOptionList
.entry DefineLeague_SelectSlot_9F09 m1x0
DefineLeague_SelectSlot_9F09:
        jsr $B929               ; Menu_RunVertical
.entry DefineLeague_SelectSlot_9F0C m1x0
DefineLeague_SelectSlot_9F0C:
        jsr $B735               ; Input_IsCancelHeld
SelectSlot_Cancel:
        bne SelectSlot_Done
SelectSlot_Chosen:
        lda $9B                 ; MenuChoice
        sta $CC                 ; CurLeague (low byte)
        jsr $B115               ; Snd_PlayConfirm
SelectSlot_Done:
        rts
.end
