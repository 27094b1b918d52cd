; The resource directory and its byte reader: the base of every resource
; load.
;
; Resources are numbered (8-bit) blocks of the ROM, each described by a
; five-byte `ResDirEntry` in the directory window that `ResDirectory` points
; at (game/rom_tables.h): bank byte (bit 7 = packed), address word, length
; word. Entry n lies at ResDirectory + 5 x n (a 24-bit sum).
;
; - Res_Lookup (m = 1, x = 0; A = resource number): A = bank (high byte of
; the accumulator 0), X = Y = address, ResPointer $4B-$4C = length,
; ResPointer $4D = packed flag ($80/$00), DpScratch $00-$01 = the number;
; N and Z from Y. No range check: any number reads whatever lies there.
; - Res_ReadByte (m = 1, x = 0): A = the byte at DB:Y, Y advanced; past
; $FFFF the reader goes on at $8000 of the next bank (DB + 1). N and Z
; from the byte, carry set; X and the accumulator's high byte kept.
; - Res_Lookup_Long: the long-call stub of Res_Lookup (JSR, RTL).
;
; The game calls the FastROM copies in bank $82; the bank $02 entries are
; the same bytes run from the slow bank, with their resume points.
; name, address, body, m/x, copies, kind

.family ResourceDirectory "resource directory"


.org $02B293
        .a8
        .i16

.routine Res_ReadByte m1x0 fastrom call
LB293:
          lda $0000,y    ; Res_ReadByte
          iny
          beq wrap
.entry Res_ReadByte_B299
LB299:
          cmp #$00
          rts
  wrap:   tay
          phb
          pla
          inc a
          pha
          plb
          tya
          ldy #$8000
          cmp #$00
          rts
.routine Res_Lookup_Long m1x0 fastrom call
LB2A9:
          jsr $B2AD      ; Res_Lookup_Long
.entry Res_Lookup_Long_B2AC
LB2AC:
          rtl
.routine Res_Lookup m1x0 fastrom call
LB2AD:
          sta $00        ; Res_Lookup
          lda #$00
          sta $01
          rep #$20
          .a16
          lda $00
          asl a
          asl a
.entry Res_Lookup_B2B9 m0x0
LB2B9:
          adc $00
          tay
          iny
          lda [$4F],y
          tax
          iny
          iny
          lda [$4F],y
          sta $4B
          lda #$0000
          sep #$20
          .a8
          dey
          dey
          dey
          lda [$4F],y
          and #$80
          sta $4D
          lda [$4F],y
          and #$7F
          txy
          rts
