; Stunt_DequeueAndScore ($81:C0DD, JSR; m = 1, x = 1; D = 0, DB $00): takes
; at most one event off the ring of the rider Y selects (0 rider 1, any
; other Y rider 2), reading head and tail directly, and scores it.
;
; Codes $48-$C7 (the comments) are returned only. Any other code n looks up
; its tally slot s in StuntTallySlots[n - 1] ($FF: not tallied): the slot's
; count byte in the rider's StuntTally (save RAM, +2s) goes up by one; a
; nonzero value v = StuntTables[n - 1] is added to the rider's stunt score
; and to the slot's points word (+2s + 2), the value halved (never below 1),
; a negative boost word halved towards -1, and a StuntBoostTable word with
; bit 15 clear added to the boost word and to the top-speed bonus (rider 1
; half of it). StuntSoundTable[n] gives the cue: $FF none, bit 7 an effect
; (command $02), else five commands. In a stunt race (SaveRaceKind 2 and
; above) the score digits of both riders are refreshed when a score moved:
; three tile words, the leading-digit counters (StuntTotals) and a changed
; word. Returns A = the word at DP $00 (low byte: the code, 0 when nothing
; waited), m = 0, x = 0.
;
; A tally slot past the table (2s above 76) would write into the rest of the
; race record and the player's saved bests behind it: those two stores are
; dropped, natively and in the interpreter alike (the mends below; the
; predicate is in stunt_scoring_mend.cpp).

.family StuntScoring "stunt scoring"

.org $81C0DD
        .a8
        .i8
.routine Stunt_DequeueAndScore m1x1 one call
Stunt_DequeueAndScore:
        sep #$30
        stz $00
        cpy #$00
        beq Score1_Path
Score_ToRider2:
        jmp Score2_Path
        .a8
        .i8
Score1_Path:
        lda $0CE1               ; h = head + 1, mod 32
        inc a
        and #$1F
        cmp $0CE3
        bne Score1_Take
Score1_Empty:
        jmp Score1_None            ; nothing waits: DP $00 stays 0
Score1_Take:
        sta $0CE1
        tax
        lda $0CBB,x
        sta $00                 ; the code, returned
        lda $00
        cmp #$48                ; $48-$C7 (bit 7 of code - $48 clear)
        bcc Score1_Slot            ; are returned only
Score1_Low:
        cmp #$C8
        bcs Score1_Slot
Score1_Comment:
        jmp Score_Tail
Score1_Slot:
        lda $00
        dec a
        tax
        lda $81C521,x           ; StuntTallySlots[code - 1]
        cmp #$FF
        bne Score1_Count
Score1_NoSlot:
        jmp Score1_Cue
Score1_Count:
        asl a
        sta $0260               ; twice the slot
        tax
        lda $77076B,x            ; StuntTally: the slot's count, low byte
        inc a
.mend Stunt_TallySlotPastTable "a tally slot past the 80-byte tally is not written: the store would overwrite the race record and the saved bests behind it"
Score1_CountStore:
        sta $77076B,x
Score1_Value:
        lda $00
        dec a
        tax
        lda $7E20E8,x           ; StuntTables: the stunt's value
        bne Score1_Score
Score1_Zero:
        jmp Score1_Cue
Score1_Score:
        pha                     ; v, for the points
        rep #$20
        and #$00FF
        clc
        adc $7707BB              ; the rider's stunt score
        sta $7707BB
        sep #$20
        lda $7E20E8,x
        lsr a                   ; halved, never below 1
        bne Score1_Halved
Score1_One:
        inc a
Score1_Halved:
        sta $7E20E8,x
        rep #$20
        lda $11CF              ; B + 1 negative: B in $7FFF-$FFFE
        inc a
        bpl Score1_BoostTable
Score1_BoostHalve:
        sec                     ; (B >> 1) OR $8000
        ror $11CF
.filler "one byte to where the boost table's step lies"
        nop
Score1_BoostTable:
        sep #$20
        lda $00                 ; 2 x (code - 1), mod 256
        dec a
        asl a
        tax
        rep #$20
        lda $81C4AA,x           ; StuntBoostTable[2 x (code - 1)]
        bmi Score1_Points
Score1_Boost:
        pha
        clc
        adc $11CF
        sta $11CF
        pla
        lsr a
        clc
        adc $11D5              ; the top-speed bonus: half of it
        sta $11D5
Score1_Points:
        sep #$20
        pla
        rep #$20
        and #$00FF
        ldx $0260
        clc
        adc $77076D,x           ; StuntTally: the slot's points
.mend Stunt_TallySlotPastTable "a tally slot past the 80-byte tally is not written: the store would overwrite the race record and the saved bests behind it"
Score1_PointsStore:
        sta $77076D,x
Score1_PointsDone:
        sep #$20
        jmp Score1_Cue
.filler "two bytes the flow never reaches before the empty queue's end"
        .byte $00,$00
Score1_None:
        lda #$00
        jmp Score_Tail
Score1_Cue:
        ldx $00
        bne Score1_CueRead
Score1_NoCue:
        jmp Score_Tail
Score1_CueRead:
        lda $81C458,x           ; StuntSoundTable[code]
        bpl Score1_Cue5
Score1_NotFive:
        cmp #$FF
        bne Score1_Effect
Score1_Silent:
        jmp Score_Tail
Score1_Effect:
        rep #$20
        and #$007F
        clc
        adc #$0200              ; command $02: the effect
        jsl $828000             ; Snd_QueueCommand
.entry Stunt_DequeueAndScore_R1_Effect m0x1
Score1_EffectDone:
        jmp Score_Tail
        .a8
Score1_Cue5:
        sta $0200               ; the cue byte
        rep #$20
        lda #$0B1E
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue1 m0x1
Score1_Cue1Done:
        lda $0200
        and #$0001
        bne Score1_Cue2Set
Score1_Cue2Is0:
        jmp Score1_Cue2Clear
Score1_Cue2Set:
        lda #$0B24
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue2Set m0x1
Score1_Cue2SetDone:
        jmp Score1_Cue3
.filler "one byte the flow never reaches before the other second command"
        .byte $00
Score1_Cue2Clear:
        lda #$0624
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue2Clear m0x1
Score1_Cue3:
        lda $0200
        and #$0002
        bne Score1_Cue3Set
Score1_Cue3Is0:
        jmp Score1_Cue3Clear
Score1_Cue3Set:
        lda #$0B23
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue3Set m0x1
Score1_Cue3SetDone:
        jmp Score1_Cue4
.filler "one byte the flow never reaches before the other third command"
        .byte $00
Score1_Cue3Clear:
        lda #$0623
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue3Clear m0x1
Score1_Cue4:
        lda $0200               ; $0B00 + $0020 + (c >> 2)
        and #$00FF
        lsr a
        lsr a
        clc
        adc #$0020
        clc
        adc #$0B00
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue4 m0x1
Score1_Cue4Done:
        lda #$0211
        jsl $828000
.entry Stunt_DequeueAndScore_R1_Cue5 m0x1
Score1_Cue5Done:
        jmp Score_Tail
        .a8
        .i8
Score2_Path:
.filler "two bytes to where the rider-2 path's queue test lies"
        sep #$30
        lda $0D0B               ; h = head + 1, mod 32
        inc a
        and #$1F
        cmp $0D0D
        bne Score2_Take
Score2_Empty:
        jmp Score2_None            ; nothing waits: DP $00 stays 0
Score2_Take:
        sta $0D0B
        tax
        lda $0CE5,x
        sta $00                 ; the code, returned
        lda $00
        cmp #$48                ; $48-$C7 (bit 7 of code - $48 clear)
        bcc Score2_Slot            ; are returned only
Score2_Low:
        cmp #$C8
        bcs Score2_Slot
Score2_Comment:
        jmp Score_Tail
.filler "three bytes the flow never reaches before the rider-2 tally slot"
        .byte $00,$00,$00
Score2_Slot:
        lda $00
        dec a
        tax
        lda $81C521,x           ; StuntTallySlots[code - 1]
        cmp #$FF
        bne Score2_Count
Score2_NoSlot:
        jmp Score2_Cue
Score2_Count:
        asl a
        sta $0260               ; twice the slot
        tax
        lda $7707D5,x            ; StuntTally: the slot's count, low byte
        inc a
.mend Stunt_TallySlotPastTable "a tally slot past the 80-byte tally is not written: the store would overwrite the race record and the saved bests behind it"
Score2_CountStore:
        sta $7707D5,x
Score2_Value:
        lda $00
        dec a
        tax
        lda $7E2102,x           ; StuntTables: the stunt's value
        bne Score2_Score
Score2_Zero:
        jmp Score2_Cue
Score2_Score:
        pha                     ; v, for the points
        rep #$20
        and #$00FF
        clc
        adc $770825              ; the rider's stunt score
        sta $770825
        sep #$20
        lda $7E2102,x
        lsr a                   ; halved, never below 1
        bne Score2_Halved
Score2_One:
        inc a
Score2_Halved:
        sta $7E2102,x
        rep #$20
        lda $11D1              ; B + 1 negative: B in $7FFF-$FFFE
        inc a
        bpl Score2_BoostTable
Score2_BoostHalve:
        sec                     ; (B >> 1) OR $8000
        ror $11D1
.filler "one byte to where the boost table's step lies"
        nop
Score2_BoostTable:
        lda $00
        dec a
        asl a
        tax                     ; the index's low byte: mod 256
        lda $81C4AA,x           ; StuntBoostTable[2 x (code - 1)]
        bmi Score2_Points
Score2_Boost:
        clc
        adc $11D1
        sta $11D1
        lda $81C4AA,x
        clc
        adc $11D7              ; the top-speed bonus: all of it
        sta $11D7
Score2_Points:
        sep #$20
        pla
        rep #$20
        and #$00FF
        ldx $0260
        clc
        adc $7707D7,x           ; StuntTally: the slot's points
.mend Stunt_TallySlotPastTable "a tally slot past the 80-byte tally is not written: the store would overwrite the race record and the saved bests behind it"
Score2_PointsStore:
        sta $7707D7,x
Score2_PointsDone:
        sep #$20
        jmp Score2_Cue
.filler "two bytes the flow never reaches before the empty queue's end"
        .byte $00,$00
Score2_None:
        lda #$00
        jmp Score_Tail
Score2_Cue:
        ldx $00
        bne Score2_CueRead
Score2_NoCue:
        jmp Score_Tail
Score2_CueRead:
        lda $81C458,x           ; StuntSoundTable[code]
        cmp #$FF
        bne Score2_Sound
Score2_Silent:
        jmp Score_Tail
Score2_Sound:
        bit #$80
        beq Score2_Cue5
Score2_Effect:
        rep #$20
        and #$007F
        clc
        adc #$0200              ; command $02: the effect
        jsl $828000             ; Snd_QueueCommand
.entry Stunt_DequeueAndScore_R2_Effect m0x1
Score2_EffectDone:
        jmp Score_Tail
        .a8
Score2_Cue5:
        sta $0200               ; the cue byte
        rep #$20
        lda #$0B1F
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue1 m0x1
Score2_Cue1Done:
        lda $0200
        and #$0001
        bne Score2_Cue2Set
Score2_Cue2Is0:
        jmp Score2_Cue2Clear
Score2_Cue2Set:
        lda #$0B29
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue2Set m0x1
Score2_Cue2SetDone:
        jmp Score2_Cue3
.filler "one byte the flow never reaches before the other second command"
        .byte $00
Score2_Cue2Clear:
        lda #$0629
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue2Clear m0x1
Score2_Cue3:
        lda $0200
        and #$0002
        bne Score2_Cue3Set
Score2_Cue3Is0:
        jmp Score2_Cue3Clear
Score2_Cue3Set:
        lda #$0B28
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue3Set m0x1
Score2_Cue3SetDone:
        jmp Score2_Cue4
.filler "one byte the flow never reaches before the other third command"
        .byte $00
Score2_Cue3Clear:
        lda #$0628
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue3Clear m0x1
Score2_Cue4:
        lda $0200               ; $0B00 + $0025 + (c >> 2)
        and #$00FF
        lsr a
        lsr a
        clc
        adc #$0025
        clc
        adc #$0B00
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue4 m0x1
Score2_Cue4Done:
        lda #$0211
        jsl $828000
.entry Stunt_DequeueAndScore_R2_Cue5 m0x1
Score2_Cue5Done:
Score_Tail:
        rep #$30
        lda $77074B             ; SaveRaceKind: 0 or 1, no digits
        and #$00FF
        bne Score_NotTime
Score_TimeRace:
        jmp Score_Result
Score_NotTime:
        cmp #$0001
        bne Score_Digits1
Score_LapRace:
        jmp Score_Result
Score_Digits1:
        lda $7707BB             ; SaveP1StuntScore
        cmp $12AF               ; StuntScoreShown
        beq Score_Digits2
Digits1_Convert:
        sta $12AF
        ldx #$0000              ; the quotient
        ldy #$FFFF              ; the leading-digit counter
Digits1_Hundreds:
        cmp #$0064
        bmi Digits1_HundredsDone
Digits1_Hundred:
        sec
        sbc #$0064
        inx
        iny
        bra Digits1_Hundreds
Digits1_HundredsDone:
        stx $12B3
        sty $12F1
        ldx #$0000
Digits1_Tens:
        cmp #$000A
        bmi Digits1_TensDone
Digits1_Ten:
        sec
        sbc #$000A
        inx
        iny
        bra Digits1_Tens
Digits1_TensDone:
        stx $12B7
        sty $12ED
        sta $12BB
        ldx $12B3               ; the tiles from HudCharTiles
        lda $81F4,x
        and #$00FF
        sta $12B3
        ldx $12B7
        lda $81F4,x
        and #$00FF
        sta $12B7
        ldx $12BB
        lda $81F4,x
        and #$00FF
        sta $12BB
        lda #$0001
        sta $12BF               ; changed
        jmp Score_Digits2
Score_Digits2:
        lda $770825             ; SaveP2StuntScore
        cmp $12B1
        beq Score_Result
Digits2_Convert:
        sta $12B1
        ldx #$0000
        ldy #$FFFF
Digits2_Hundreds:
        cmp #$0064
        bmi Digits2_HundredsDone
Digits2_Hundred:
        sec
        sbc #$0064
        inx
        iny
        bra Digits2_Hundreds
Digits2_HundredsDone:
        stx $12B5
        sty $12F3
        ldx #$0000
Digits2_Tens:
        cmp #$000A
        bmi Digits2_TensDone
Digits2_Ten:
        sec
        sbc #$000A
        inx
        iny
        bra Digits2_Tens
Digits2_TensDone:
        stx $12B9
        sty $12EF
        sta $12BD
        ldx $12B5
        lda $81F4,x
        and #$00FF
        sta $12B5
        ldx $12B9
        lda $81F4,x
        and #$00FF
        sta $12B9
        ldx $12BD
        lda $81F4,x
        and #$00FF
        sta $12BD
        lda #$0001
        sta $12C1
        jmp Score_Result
Score_Result:
        lda $00
        rts
.end
