; The string copy (string_copy.h): $03:8BC9-$8BE6; the bank $83 copy is the
; same bytes. Every label starts a block of the bodies (string_copy.cpp).

.org $038BC9
        .a8
        .i16
Str_CopyLong:
          jsr Str_Copy
StrCopyLong_Return:
          rtl
Str_Copy:
          php
          sep #$20
          pha
Copy_Loop:
          lda $0000,x
          cmp #$FF
          beq Copy_End
Copy_Store:
          sta $0000,y
          inx
          iny
          bra Copy_Loop
Copy_End:
          sta $0000,y           ; the $FF too
          inx
          iny
          pla
          plp
          rts
