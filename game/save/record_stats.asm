; The records' statistics: what the records screens and the lap chart draw.
;
; - Records_CalcMaxima (JSL, m = 1, x = 0; returns with 8-bit A): over the
; 16 profiles of SavePlayerStats, the largest races, wins, races - wins,
; did-not-finish and stunt totals into RecordMaxima $013F-$0147; $0149
; ends 0 and the three percentage scales $014B-$014F 100 (raised to each
; profile's percentages first, then set). X = 128, Y = $FFFF.
; - Records_CalcPlayerBars (JSL $83:8EFE, bank $83 only; 8-bit A out): for
; CurPlayer, bars of 0-128 at DP $0A (races), $0B (wins), $0C (other
; races), $0D (did not finish), $0E (stunt score), and percentages at
; TextArgs $B4 (wins), $B6 (other), $B8 (did not finish). The races and
; stunt bars scale the value against RecordMaxima by shifting both up to
; bit 15 and dividing (a value above its scale is not caught); the wins
; and did-not-finish bars come from Math_CalcBarLength, the other races'
; from what those leave. DP $00-$09 are changed.
; - Records_CalcTrackTimeRange (JSL, m = 1, x = 0; P kept): the lap chart's
; bounds over the track's first record and both players' ten laps (60000
; and above are no time): SaveTimeRangeHigh the highest, SaveTimeRangeLow
; the lowest, the span (at least 200, the low bound lowered to make it)
; in DP $78 and A; X = 20, Y = $FFFF.
; - Records_PercentOfRaces (JSR, m = 0, x = 0): A as a percentage of the
; races of the profile at X = 8 x profile (Math_Percent), 0 with no races.
; name, address, body, m/x, copies, kind

.family SaveRecordStats "records' statistics"

.org $838EFE
        .a16
        .i16
.routine Records_CalcPlayerBars m1x0 one call
Records_CalcPlayerBars:
          rep #$20
          stz $B4
          stz $B6
          stz $B8
          stz $0A
          stz $0C
          stz $0D
          lda $CA               ; X = 8 x CurPlayer
          asl a
          asl a
          asl a
          tax
          lda $013F             ; the races' scale
          sta $00
          lda $770230,x
          beq RacesStore         ; 0: bar 0
RacesCompare:
          cmp $00
          beq RacesFull          ; the scale itself: 128
RacesScale:
          sta $02
          stz $04
RacesShift:
          lda $00               ; until the scale or the value reaches bit 15
          bmi RacesDivide
RacesShiftValue:
          lda $02
          bmi RacesDivide
RacesRotate:
          rol $00               ; the first takes the comparison's carry
          rol $02
          bra RacesShift
RacesDivide:
          lda $00
          xba
          and #$00FF
          sta $00
          lda $02
          and #$FF00
          sta $02
          phx
          lda $00
          ldx $02
          jsl $809719           ; Math_Div16Long
RacesQuotient:
          plx
          lsr a
          bra RacesStore
RacesFull:
          lda #$0080
RacesStore:
          sep #$20
          sta $0A
          rep #$20
          lda $770230,x
          bne Bars_Wins
Bars_NoRaces:
          jmp Bars_Stunt        ; no races: no other bar
Bars_Wins:
          rep #$20
          lda $014B
          sta $00
          lda $770232,x
          beq Bars_Dnf
Bars_WinsSome:
          cmp $770230,x
          bne Bars_WinsPart
Bars_WinsAll:
          lda #$0064
          sta $B4
          sep #$20
          .a8
          lda #$80
          sta $0B
          bra Bars_Other
          .a16
Bars_WinsPart:
          tay
          lda $770230,x
          jsr $91D0             ; Math_CalcBarLength
Bars_WinsBar:
          sep #$20
          sta $0B
          rep #$20
          lda $7710B2           ; SaveBarPercent
          sta $B4
Bars_Dnf:
          rep #$20
          lda $014F
          sta $00
          lda $770230,x
          beq Bars_Other
Bars_DnfRaces:
          lda $770234,x
          beq Bars_Other
Bars_DnfSome:
          cmp $770230,x
          bne Bars_DnfPart
Bars_DnfAll:
          lda #$0064
          sta $B8
          sep #$20
          .a8
          lda #$80
          sta $0D
          bra Bars_Other
          .a16
Bars_DnfPart:
          tay
          lda $770230,x
          jsr $91D0             ; Math_CalcBarLength
Bars_DnfBar:
          sep #$20
          sta $0D
          rep #$20
          lda $7710B2
          sta $B8
Bars_Other:
          sep #$20
          .a8
          lda #$80              ; what the other two bars leave
          sec
          sbc $0B
          sec
          sbc $0D
          sta $0C
          rep #$20
          .a16
          lda #$0064
          sec
          sbc $B4
          sec
          sbc $B8
          sta $B6
Bars_Stunt:
          rep #$20
          lda $0147             ; the stunt scores' scale
          sta $00
          lda $770236,x
          beq StuntStore         ; 0: bar 0
StuntCompare:
          cmp $00
          beq StuntFull          ; the scale itself: 128
StuntScale:
          sta $02
          stz $04
StuntShift:
          lda $00               ; until the scale or the value reaches bit 15
          bmi StuntDivide
StuntShiftValue:
          lda $02
          bmi StuntDivide
StuntRotate:
          rol $00               ; the first takes the comparison's carry
          rol $02
          bra StuntShift
StuntDivide:
          lda $00
          xba
          and #$00FF
          sta $00
          lda $02
          and #$FF00
          sta $02
          phx
          lda $00
          ldx $02
          jsl $809719           ; Math_Div16Long
StuntQuotient:
          plx
          lsr a
          bra StuntStore
StuntFull:
          lda #$0080
StuntStore:
          sep #$20
          sta $0E
          rep #$20
          sep #$20
          rtl

.org $03904A
        .a16
        .i16
.routine Records_CalcTrackTimeRange m1x0 fastrom call
Records_CalcTrackTimeRange:
          php
          rep #$20
          lda $CE               ; X = 2 x CurTrack
          asl a
          tax
          lda $770422,x         ; the track's first record
          cmp #$EA60
          bcc Range_High
Range_NoRecord:
          lda #$0000
Range_High:
          sta $78
          ldx #$0000
          ldy #$0009            ; ten laps
Range_HighLoop:
          lda $770755,x         ; player 1's lap
          cmp #$EA60
          bcs Range_HighP2
Range_HighP1:
          cmp $78
          bcc Range_HighP2
Range_RaiseP1:
          sta $78
Range_HighP2:
          lda $7707BF,x         ; player 2's lap
          cmp #$EA60
          bcs Range_HighNext
Range_HighP2Valid:
          cmp $78
          bcc Range_HighNext
Range_RaiseP2:
          sta $78
Range_HighNext:
          inx
          inx
          dey
          bpl Range_HighLoop
Range_Low:
          lda $78
          sta $771071           ; SaveTimeRangeHigh
          lda $CE
          asl a
          tax
          lda $770422,x
          cmp #$EA60
          bcc Range_LowStart
Range_LowNoRecord:
          lda #$EA60
Range_LowStart:
          sta $77106F           ; SaveTimeRangeLow
          ldx #$0000
          ldy #$0009
Range_LowLoop:
          lda $770755,x
          cmp #$EA60
          bcs Range_LowP2
Range_LowP1:
          cmp $77106F
          bcs Range_LowP2
Range_LowerP1:
          sta $77106F
Range_LowP2:
          lda $7707BF,x
          cmp #$EA60
          bcs Range_LowNext
Range_LowP2Valid:
          cmp $77106F
          bcs Range_LowNext
Range_LowerP2:
          sta $77106F
Range_LowNext:
          inx
          inx
          dey
          bpl Range_LowLoop
Range_Span:
          lda $78
          sec
          sbc $77106F
          cmp #$00C8            ; at least 200
          bcs Range_Done
Range_Widen:
          lda $78
          sec
          sbc #$00C8
          sta $77106F
          lda #$00C8
Range_Done:
          sta $78
          plp
          rtl

.org $0397BD
        .a16
        .i16
.routine Records_CalcMaxima m1x0 fastrom call
Records_CalcMaxima:
          rep #$20
          ldx #$0010            ; nine words
Max_Clear:
          stz $013F,x
          dex
          dex
          bpl Max_Clear
Max_Start:
          ldx #$0000
          ldy #$000F            ; sixteen profiles
Max_Profile:
          lda $770230,x         ; races
          cmp $013F
          bcc Max_Difference
Max_RaiseRaces:
          sta $013F
Max_Difference:
          lda $770230,x         ; races - wins
          sec
          sbc $770232,x
          cmp $0143
          bcc Max_Wins
Max_RaiseDifference:
          sta $0143
Max_Wins:
          lda $770232,x
          cmp $0141
          bcc Max_Dnf
Max_RaiseWins:
          sta $0141
Max_Dnf:
          lda $770234,x
          cmp $0145
          bcc Max_Stunt
Max_RaiseDnf:
          sta $0145
Max_Stunt:
          lda $770236,x
          cmp $0147
          bcc Max_WinPercent
Max_RaiseStunt:
          sta $0147
Max_WinPercent:
          lda $770232,x
          jsr $986A             ; Records_PercentOfRaces
Max_WinPercentBack:
          cmp $014B
          bcc Max_OtherPercent
Max_RaiseWinPercent:
          sta $014B
Max_OtherPercent:
          lda $770230,x
          sec
          sbc $770232,x
          jsr $986A
Max_OtherPercentBack:
          cmp $014D
          bcc Max_DnfPercent
Max_RaiseOtherPercent:
          sta $014D
Max_DnfPercent:
          lda $770234,x
          jsr $986A
Max_DnfPercentBack:
          cmp $014F
          bcc Max_Hundred
Max_RaiseDnfPercent:
          sta $014F
Max_Hundred:
          lda #$0064            ; the percentage scales are 100 whatever came before
          sta $014B
          sta $014D
          sta $014F
          txa
          clc
          adc #$0008
          tax
          dey
          bmi Max_Done
Max_Next:
          jmp Max_Profile
Max_Done:
          sep #$20
          rtl

.org $03986A
        .a16
        .i16
.routine Records_PercentOfRaces m0x0 fastrom call
Records_PercentOfRaces:
          sta $7710FB           ; SavePercentNum
          lda $770230,x         ; the profile's races
          sta $7710F9           ; SavePercentDen
          beq Percent_Done      ; no races: 0
Percent_Divide:
          jsl $839D80           ; Math_Percent
Percent_Done:
          rts
