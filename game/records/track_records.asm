; The track records screen: Records_TrackRecords, its paging input
; TrackRecords_HandleInput and the two top-three drawers.
;
; Records_TrackRecords (entered with m = 0, x = 0 from the records menu's
; screen table; returns with m = 1, x = 0): the marker palettes (resources
; $22, $21, $20 at colours $B0, $C0, $E0), JumpVector = the heading text
; $D71C and the tour-table screen (Menu_ShowTourTables), the markers
; (sprites 112-114: X $20, Y $AE/$BE/$CE, attributes $17/$19/$1D, high byte
; $0C1C = $40), the text $D7B0, sprites 104-106 five lines up and $0C1A =
; $40, then the browsing state: scroll word DP $00 = $01E7, speed index DP
; $02 = 5, column TransitionStep = 0, direction TableRowParam = 1, and
; TilemapVramAddr = BgFrontVramAddr + $0800.
; One pass a frame: the three state words pushed (the drawers use them as
; scratch), TilemapBuffer blanked, the panel text $D76A, the band row r =
; ((((s - $01A7) >> 1) + 1) >> 3) AND $1F of the saved scroll word s and
; q = r / 3 (Math_Div16by8); q below 9 draws track t = 5q + column (DP $20
; = t, DP $22 = 2t): the scores at column 2, the times otherwise. Then the
; sprite step, the frame wait, the holders' palettes (resource holder + 6,
; 8-bit and unchecked, at colours $80, $90, $A0 from DP $BC, $BE, $C0), the
; panel upload, the pad latch, the state words pulled back; a held confirm
; or cancel leaves (panel close, row 104-111 hidden, the reveal wipe),
; otherwise the paging input and the next pass.
;
; TrackRecords_HandleInput (m = 1, x = 0; P saved and restored; A ends
; with the scroll word, X with twice the speed index): the scroll word
; nudged by its low nibble (0, 11, 13: -1; 1, 3, 5, 9, 14: +1); at nibble
; 15 with neither Up nor Down held the direction becomes 1 and a speed
; index below 5 drops to 0 (then on as at nibble 7, where nothing is held),
; one above 5 jumps to 10; at nibble 7 Down sets direction 0, then Up 2.
; Left and Right act once a press (latch bits 1 and 0 of DP $8F), each
; with the cursor sound; the column moves within 0-4 and the cursor target
; $0C62 = $0600 + $0180 x column. The speed index moves by the direction
; (0: up to 10, 1: towards 5, 2 and 3: down to 0), and the scroll word
; takes the step table's word ($E520 + 2i, through DB) and goes to DP $00,
; $0C77 and $0C7A.
;
; Records_DrawTopScores / Records_DrawTopTimes (m = 1, x = 0; DP $20 =
; track t, DP $22 = 2t): the three places of the track's record tables,
; each a line text (scores: the score stored in $B2/$B4/$B6 first; times:
; formatted to NumberTextBuf by Text_FormatRaceTimeLong and drawn from
; $00FF), the separator, the holder byte to DP $BC/$BE/$C0 and the holder's
; SaveNames slot, unchecked, copied to NameBuffer and drawn.
; name, address, body, m/x, copies, kind

.family TrackRecords "track records screen"

.org $00C258
        .a8
        .i16
.routine Records_DrawTopScores m1x0 fastrom call
Records_DrawTopScores:
        ldx $22                 ; place 1: the score
        rep #$20
        lda $770422,x           ; SaveTrackRecord1
        sta $B2                 ; HolderArg
        ldx #$C2DD
        sep #$20
        jsr $C3AB               ; DrawText: the line
Scores_Sep1:
        ldx #$C2F8
        jsr $C3AB               ; the separator
Scores_Holder1:
        ldx $20
        lda $770550,x           ; SaveRecordHolder1
        sta $BC
        ldy #$00DC
        jsr $9B2F               ; Sram_CopyPlayerName
Scores_Name1:
        ldx #$00DC
        jsr $C3AB               ; the holder's name
Scores_Place2:
        ldx $22
        rep #$20
        lda $770486,x           ; SaveTrackRecord2
        sta $B4
        ldx #$C2E6
        sep #$20
        jsr $C3AB
Scores_Sep2:
        ldx #$C2F8
        jsr $C3AB
Scores_Holder2:
        ldx $20
        lda $770582,x           ; SaveRecordHolder2
        sta $BE
        ldy #$00DC
        jsr $9B2F
Scores_Name2:
        ldx #$00DC
        jsr $C3AB
Scores_Place3:
        ldx $22
        rep #$20
        lda $7704EA,x           ; SaveTrackRecord3
        sta $B6
        ldx #$C2EF
        sep #$20
        jsr $C3AB
Scores_Sep3:
        ldx #$C2F8
        jsr $C3AB
Scores_Holder3:
        ldx $20
        lda $7705B4,x           ; SaveRecordHolder3
        sta $C0
        ldy #$00DC
        jsr $9B2F
Scores_Name3:
        ldx #$00DC
        jsr $C3AB
Scores_Done:
        rts
.end

.org $00C2FD
        .a8
        .i16
.routine Records_DrawTopTimes m1x0 fastrom call
Records_DrawTopTimes:
        ldx #$C39A              ; place 1: the lead text
        jsr $C3AB               ; DrawText
Times_Time1:
        ldx $22
        rep #$20
        lda $770422,x           ; SaveTrackRecord1
        jsl $838C7B             ; Text_FormatRaceTimeLong: to $00FF
Times_Draw1:
        sep #$20
        ldx #$00FF
        jsr $C3AB               ; the time
Times_Sep1:
        ldx #$C3A6
        jsr $C3AB               ; the separator
Times_Holder1:
        ldx $20
        lda $770550,x           ; SaveRecordHolder1
        sta $BC
        ldy #$00DC
        jsr $9B2F               ; Sram_CopyPlayerName
Times_Name1:
        ldx #$00DC
        jsr $C3AB
Times_Place2:
        ldx #$C39E
        jsr $C3AB
Times_Time2:
        ldx $22
        rep #$20
        lda $770486,x           ; SaveTrackRecord2
        jsl $838C7B
Times_Draw2:
        sep #$20
        ldx #$00FF
        jsr $C3AB
Times_Sep2:
        ldx #$C3A6
        jsr $C3AB
Times_Holder2:
        ldx $20
        lda $770582,x           ; SaveRecordHolder2
        sta $BE
        ldy #$00DC
        jsr $9B2F
Times_Name2:
        ldx #$00DC
        jsr $C3AB
Times_Place3:
        ldx #$C3A2
        jsr $C3AB
Times_Time3:
        ldx $22
        rep #$20
        lda $7704EA,x           ; SaveTrackRecord3
        jsl $838C7B
Times_Draw3:
        sep #$20
        ldx #$00FF
        jsr $C3AB
Times_Sep3:
        ldx #$C3A6
        jsr $C3AB
Times_Holder3:
        ldx $20
        lda $7705B4,x           ; SaveRecordHolder3
        sta $C0
        ldy #$00DC
        jsr $9B2F
Times_Name3:
        ldx #$00DC
        jsr $C3AB
Times_Done:
        rts
.end

.org $00D5D9
        .a16
        .i16
.routine Records_TrackRecords m0x0 fastrom call
Records_TrackRecords:
        sep #$20
        .a8
        jsr $FAC9               ; WaitVBlank
.entry Records_TrackRecords_D5DE m1x0   ; after the first wait
Records_TrackRecords_D5DE:
        lda #$22                ; the marker palettes
        ldx #$00B0
        jsl $82B180             ; Res_LoadToCgram
Records_Marker2:
        lda #$21
        ldx #$00C0
        jsl $82B180
Records_Marker3:
        lda #$20
        ldx #$00E0
        jsl $82B180
Records_Tables:
        ldx #$D71C              ; the heading text
        stx $5D                 ; JumpVector
        jsr $EB60               ; Menu_ShowTourTables
.entry Records_TrackRecords_D601 m1x0   ; after the tour tables
Records_TrackRecords_D601:
        lda #$20                ; sprites 112-114: X, Y, attributes
        sta $0BC0
        sta $0BC4
        sta $0BC8
        lda #$AE
        sta $0BC1
        lda #$BE
        sta $0BC5
        lda #$CE
        sta $0BC9
        lda #$17
        sta $0BC3
        lda #$19
        sta $0BC7
        lda #$1D
        sta $0BCB
        lda #$40                ; 112-114 small, 115 off screen
        sta $0C1C
        ldx #$D7B0
        jsr $C3AB               ; DrawText
Records_RaiseRow:
        lda $0BA1               ; sprites 104-106 five lines up
        sec
        sbc #$05
        sta $0BA1
        lda $0BA5
        sec
        sbc #$05
        sta $0BA5
        lda $0BA9
        sec
        sbc #$05
        sta $0BA9
        lda #$40                ; 104-106 small, 107 off screen
        sta $0C1A
        rep #$20
        .a16
        lda #$01E7              ; scroll word
        sta $00
        lda #$0005              ; speed index
        sta $02
        stz $76                 ; column
        lda #$0001              ; direction: settling
        sta $78
        lda $AA                 ; TilemapVramAddr = BgFrontVramAddr + $0800
        clc
        adc #$0800
        sta $5A
        sep #$20
        .a8
Records_Pass:
        rep #$20                ; the state words onto the stack
        .a16
        lda $78
        pha
        lda $02
        pha
        lda $00
        pha
        sep #$20
        .a8
        lda #$04
        jsl $838B51             ; Vram_ClearRegions: TilemapBuffer blank
Records_PanelText:
        ldx #$D76A
        jsr $C3AB               ; DrawText
Records_Row:
        rep #$20
        .a16
        lda $01,s               ; the saved scroll word
        sec
        sbc #$01A7
        lsr a
        inc a
        lsr a
        lsr a
        lsr a
        and #$001F              ; the band row 0-31
        tax
        lda #$0003
        jsr $9701               ; Math_Div16by8: A = the tour
Records_Tour:
        cmp #$0009
        bcs Records_Animate     ; tours 9 and 10: no table
Records_Track:
        sta $00
        asl a
        asl a
        clc
        adc $00
        adc $76                 ; + the column
        sta $20
        asl a
        sta $22
        sep #$20
        .a8
        ldx $76
        cpx #$0002
        beq Records_Scores
Records_Times:
        jsr $C2FD               ; Records_DrawTopTimes
Records_AfterTimes:
        bra Records_Animate
Records_Scores:
        jsr $C258               ; Records_DrawTopScores
Records_Animate:
        sep #$20
        jsl $839A1E             ; Menu_AnimateSprites
Records_Wait:
        jsr $FAC9               ; WaitVBlank
.entry Records_TrackRecords_D6CF m1x0   ; after the pass's wait
Records_TrackRecords_D6CF:
        lda $BC                 ; the holders' palettes
        clc
        adc #$06
        ldx #$0080
        jsl $82B180             ; Res_LoadToCgram
Records_Holder2:
        lda $BE
        clc
        adc #$06
        ldx #$0090
        jsl $82B180
Records_Holder3:
        lda $C0
        clc
        adc #$06
        ldx #$00A0
        jsl $82B180
Records_Upload:
        jsr $93CB               ; Vram_UploadTilemapBottom
Records_Pads:
        jsr $D1DB               ; Input_ReadPads
Records_Restore:
        plx                     ; the state words back
        stx $00
        plx
        stx $02
        plx
        stx $78
        jsr $B708               ; Input_IsConfirmHeld
Records_Confirm:
        bne Records_Leave
Records_Cancel:
        jsr $B735               ; Input_IsCancelHeld
Records_CancelTest:
        bne Records_Leave
Records_Input:
        jsr $E3D3               ; TrackRecords_HandleInput
Records_Next:
        jmp Records_Pass
Records_Leave:
        jsr $F515               ; Menu_RequestPanelClose
Records_Hide:
        jsr $D40F               ; Oam_HideRowSprites
Records_Wipe:
        jsr $9F6B               ; Fx_HdmaWipeReveal
.entry Records_TrackRecords_D71B m1x0   ; after the wipe
Records_TrackRecords_D71B:
        rts
.end

.org $00E3D3
        .a8
        .i16
.routine TrackRecords_HandleInput m1x0 fastrom call
TrackRecords_HandleInput:
        php
        rep #$20
        .a16
        lda $00                 ; the nudge by the scroll word's low nibble
        and #$000F
        beq Nudge_Down          ; 0
Nudge_Eleven:
        cmp #$000B
        beq Nudge_Down
Nudge_Thirteen:
        cmp #$000D
        beq Nudge_Down
Nudge_Fourteen:
        cmp #$000E
        beq Nudge_Up
Nudge_High:
        cmp #$000A
        bcs Nudge_Done          ; 10, 12, 15
Nudge_Nine:
        cmp #$0009
        beq Nudge_Up
Nudge_Middle:
        cmp #$0006
        bcs Nudge_Done          ; 6, 7, 8
Nudge_Odd:
        lsr a                   ; 1, 3, 5 up; 2, 4 stay
        bcc Nudge_Done
Nudge_Up:
        inc $00
        bra Nudge_Done
Nudge_Down:
        dec $00
Nudge_Done:
        sep #$20
        .a8
        lda $00
        and #$0F
        cmp #$07
        beq Dir_Seven
Dir_Fifteen:
        cmp #$0F
        bne Column_Left
Dir_Held:
        jsr $B7EE               ; Input_IsUpHeld2
Dir_UpAtFifteen:
        bne Column_Left
Dir_DownTest:
        jsr $B81B               ; Input_IsDownHeld
Dir_DownAtFifteen:
        bne Column_Left
Dir_Settle:
        lda #$01                ; settling
        sta $78
        lda $02
        cmp #$05
        beq Column_Left
Dir_Side:
        bcs Dir_Top
Dir_Bottom:
        ldx #$0000
        stx $02
        bra Dir_Seven
Dir_Top:
        ldx #$000A
        stx $02
        bra Column_Left
Dir_Seven:
        jsr $B81B               ; Input_IsDownHeld
Dir_Down:
        beq Dir_UpTest
Dir_DownSet:
        stz $78
Dir_UpTest:
        jsr $B7EE               ; Input_IsUpHeld2
Dir_Up:
        beq Column_Left
Dir_UpSet:
        lda #$02
        sta $78
Column_Left:
        jsr $B7A4               ; Input_IsLeftHeld
Left_Held:
        beq Left_Release
Left_Latch:
        lda $8F
        bit #$02
        bne Column_Right        ; this press is done
Left_New:
        ora #$02
        sta $8F
        jsr $B169               ; Snd_PlayCursor
Left_Move:
        rep #$20
        .a16
        lda $76
        dec a
        bmi Left_Done           ; column 0 stays
Left_Store:
        sta $76
        xba                     ; the cursor target: $0600 + $0180 x column
        lsr a
        sta $05
        asl a
        clc
        adc $05
        clc
        adc #$0600
        sta $0C62
        bra Left_Done
Left_Release:
        .a8
        lda $8F
        and #$FD
        sta $8F
Left_Done:
        sep #$20
        .a8
Column_Right:
        jsr $B7C9               ; Input_IsRightHeld
Right_Held:
        beq Right_Release
Right_Latch:
        lda $8F
        bit #$01
        bne Speed_Move
Right_New:
        ora #$01
        sta $8F
        jsr $B169               ; Snd_PlayCursor
Right_Move:
        rep #$20
        .a16
        lda $76
        inc a
        cmp #$0005
        bcs Speed_Move          ; column 4 stays
Right_Store:
        sta $76
        xba
        lsr a
        sta $05
        asl a
        clc
        adc $05
        clc
        adc #$0600
        sta $0C62
        bra Speed_Move
Right_Release:
        .a8
        lda $8F
        and #$FE
        sta $8F
Speed_Move:
        rep #$20
        .a16
        lda $78                 ; the speed index by the direction
        and #$0003
        beq Speed_Raise
Speed_Which:
        cmp #$0001
        beq Speed_Settle
Speed_Lower:
        lda $02
        dec a
        cmp #$FFFF
        beq Scroll_Step
Speed_LowerStore:
        sta $02
        bra Scroll_Step
Speed_Raise:
        lda $02
        inc a
        cmp #$000B
        bcs Scroll_Step
Speed_RaiseStore:
        sta $02
        bra Scroll_Step
Speed_Settle:
        lda $02
        cmp #$0005
        beq Scroll_Step
Speed_SettleSide:
        bcc Speed_SettleUp
Speed_SettleDown:
        dec $02
        bra Scroll_Step
Speed_SettleUp:
        inc $02
Scroll_Step:
        lda $02                 ; the step table's word for the index
        asl a
        tax
        lda $00
        clc
        adc $E520,x
        sta $00
        sta $0C77               ; the band's two scroll words
        sta $0C7A
        sep #$20
        .a8
        plp
        rts
.end
