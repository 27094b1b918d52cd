; The menu cursor hiding (cursor_hide.h): $00:98A4 Menu_HideCursor; the bank
; $80 copy is the same bytes. Entered with m = 1, x = 0. Every label starts
; a block of the body (cursor_hide.cpp).

.org $0098A4
        .a8
        .i16
Menu_HideCursor:
        phx
        ldx #$FD00              ; the cursor's targets: off the left edge
        stx $0C62
        ldx #$0700
        stx $0C6A
        plx
        rts
