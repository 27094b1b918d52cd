; The string copy: a byte string up to and with its $FF, within the data
; bank.
;
; - Str_Copy (m = 0 or 1, x = 0): copies from DB:X to DB:Y byte by byte,
; each byte read just before it is written, up to the first $FF, which is
; copied too; X and Y end one past the $FF (16-bit, wrapping from $FFFF
; to $0000 in the bank). A (all 16 bits) and P (flags and widths) come
; back as they were: the copy keeps them on the stack below its return
; address (P first, then the low byte of A). No length limit: a source
; without $FF is outside the contract, and the copy polls at every block
; like any other loop.
; - Str_CopyLong: its long stub (JSR, RTL), which every caller uses.
;
; The game calls the FastROM copies in bank $83; the bank $03 rows inside
; the loop ($8BD1, the loop head, and $8BDF, the $FF's store and the exit;
; m = 1) are resume points only.
; name, address, body, m/x, copies, kind

.family SaveStringCopy "string copy"

.org $038BC9
        .a8
        .i16
.routine Str_CopyLong m0x0|m1x0 fastrom call
Str_CopyLong:
          jsr Str_Copy
StrCopyLong_Return:
          rtl
.routine Str_Copy m0x0|m1x0 fastrom call
Str_Copy:
          php
          sep #$20
          pha
.entry Str_Copy_8BD1 m1x0
Copy_Loop:
          lda $0000,x
          cmp #$FF
          beq Copy_End
Copy_Store:
          sta $0000,y
          inx
          iny
          bra Copy_Loop
.entry Str_Copy_8BDF m1x0
Copy_End:
          sta $0000,y           ; the $FF too
          inx
          iny
          pla
          plp
          rts
