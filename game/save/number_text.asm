; Race times and five-digit numbers as text in the game's encoding (digits
; $30-$39, colon $3A, full stop $2E, pad $5F, end $FF). Both run with m = 0,
; x = 0, D = 0 and a data bank that shows low work RAM and the ROM; neither
; changes DB or D.
;
; - Text_FormatRaceTime (JSR; Text_FormatRaceTimeLong its long stub, JSL
; $83:8C7B): A in hundredths of a second into NumberTextBuf as nine bytes,
; "_m:ss.hh" and $FF, counting each digit by repeated subtraction in
; counter words that lie in the buffer itself ($0109-$010C keep the
; tenths and hundredths codes afterwards; DP $00 ends at 10). 32768 and
; above start five minutes up, so every word has a digit: 60002 and above
; show ten minutes as $3A. The marks 60001 and 60000 instead copy the
; texts at DB:$FC46 and DB:$FC4F to $00FF (Str_CopyLong; Y one past their
; $FF). A, X and P come back (N and Z then follow the A pulled last).
; - Text_FormatDecimal5 (JSL $83:8BE7): A as five digits at DP $02-$06 and
; $FF at DP $07, leading zeros but the units digit turned into pads; DP
; $08-$0B keep the tens and units counters, DP $00 ends at 10. P and X
; come back; A's low byte is the first character kept.
;
; Other banks call the bank $83 copies; the bank $03 ones carry the same
; bytes for the dispatch table.
; name, address, body, m/x, copies, kind

.family SaveNumberText "race time and number text"

.org $038BE7
        .a16
        .i16
.routine Text_FormatDecimal5 m0x0 fastrom call
Text_FormatDecimal5:
          php
          rep #$20
          pha
          lda #$002F            ; every counter one below "0"
          sta $02
          sta $04
          sta $06
          sta $08
          sta $0A
          lda #$2710            ; 10000
          sta $00
          pla
Dec_TenThousands:
          inc $02
          sec
          sbc $00
          bcs Dec_TenThousands  ; unsigned: exact for every word
Dec_Thousands:
          clc
          adc $00
          pha
          lda #$03E8            ; 1000
          sta $00
          pla
Dec_ThousandsLoop:
          inc $04
          sec
          sbc $00
          bpl Dec_ThousandsLoop
Dec_Hundreds:
          clc
          adc $00
          pha
          lda #$0064            ; 100
          sta $00
          pla
Dec_HundredsLoop:
          inc $06
          sec
          sbc $00
          bpl Dec_HundredsLoop
Dec_Tens:
          clc
          adc $00
          pha
          lda #$000A            ; 10
          sta $00
          pla
Dec_TensLoop:
          inc $08
          sec
          sbc $00
          bpl Dec_TensLoop
Dec_Units:
          clc
          adc $00
Dec_UnitsLoop:
          inc $0A
          dec a
          bpl Dec_UnitsLoop
Dec_Pack:
          sep #$20
          .a8
          phx
          lda $04               ; the counters' low bytes side by side
          sta $03
          lda $06
          sta $04
          lda $08
          sta $05
          lda $0A
          sta $06
          lda #$FF
          sta $07
          ldx #$0002
Dec_Blank:
          lda $0000,x
          cmp #$30
          bne Dec_Done
Dec_NotLast:
          cpx #$0006            ; the units digit stays
          beq Dec_Done
Dec_Pad:
          lda #$5F
          sta $0000,x
          inx
          bra Dec_Blank
Dec_PadGap:
.filler 10 "the bytes up to the pull are not described"
          nop
          nop
          nop
          nop
          nop
          nop
          nop
          nop
          nop
          nop
Dec_Done:
          plx
          plp
          rtl

.org $038C7B
        .a16
        .i16
.routine Text_FormatRaceTimeLong m0x0 fastrom call
Text_FormatRaceTimeLong:
          jsr Text_FormatRaceTime
TimeLong_Return:
          rtl
.routine Text_FormatRaceTime m0x0 fastrom call
Text_FormatRaceTime:
          pha
          phx
          php
          rep #$20
          cmp #$EA61            ; 60001: abandoned
          bne Time_CheckNoTime
Time_Abandoned:
          ldx #$FC46
          ldy #$00FF
          jsl $838BC9           ; Str_CopyLong
Time_AbandonedDone:
          plp
          plx
          pla
          rts
Time_CheckNoTime:
          cmp #$EA60            ; 60000: no time
          bne Time_Digits
Time_NoTime:
          ldx #$FC4F
          ldy #$00FF
          jsl $838BC9           ; Str_CopyLong
Time_NoTimeDone:
          plp
          plx
          pla
          rts
Time_Digits:
          pha
          lda #$005F
          sta $0101             ; the pad word
          lda #$002F            ; every counter one below "0"
          sta $0103
          sta $0105
          sta $0107
          sta $0109
          sta $010B
          lda #$1770            ; 6000
          sta $00
          pla
          cmp #$8000
          bcc Time_Minutes
Time_High:
          sec
          sbc #$7530            ; 30000 now, five minutes counted
          ldx #$0034
          stx $0103
Time_Minutes:
          inc $0103
          sec
          sbc $00
          bpl Time_Minutes
Time_TenSeconds:
          clc
          adc $00
          ldx #$03E8            ; 1000
          stx $00
Time_TenSecondsLoop:
          inc $0105
          sec
          sbc $00
          bpl Time_TenSecondsLoop
Time_Seconds:
          clc
          adc $00
          ldx #$0064            ; 100
          stx $00
Time_SecondsLoop:
          inc $0107
          sec
          sbc $00
          bpl Time_SecondsLoop
Time_Tenths:
          clc
          adc $00
          ldx #$000A            ; 10
          stx $00
Time_TenthsLoop:
          inc $0109
          sec
          sbc $00
          bpl Time_TenthsLoop
Time_Hundredths:
          clc
          adc $00
Time_HundredthsLoop:
          inc $010B
          dec a
          bpl Time_HundredthsLoop
Time_Write:
          sep #$20
          .a8
          lda $0101
          sta $FF               ; the pad, through the direct page
          lda $0103
          sta $0100
          lda #$3A
          sta $0101
          lda $0105
          sta $0102
          lda $0107
          sta $0103
          lda #$2E
          sta $0104
          lda $0109
          sta $0105
          lda $010B
          sta $0106
          lda #$FF
          sta $0107
          plp
          .a16                  ; the caller's widths again (m = 0, x = 0)
          plx
          pla
          rts
