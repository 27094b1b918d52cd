; The menu cursor hiding: Menu_HideCursor.
;
; Sends the menu cursor away when a screen leaves its menu: MenuCursor's
; target words become $FD00 (X) and $0700 (Y), and the cursor step of the
; frame waits glides the pair there (the shown position is not touched).
; X is saved and restored (N and Z from its pull); A, Y, D, DB, the other
; flags and the widths are kept. m = 1, x = 0.
; name, address, body, m/x, copies, kind

.family MenuCursorHide "menu cursor hiding"

.org $0098A4
        .a8
        .i16
.routine Menu_HideCursor m1x0 fastrom call
Menu_HideCursor:
        phx
        ldx #$FD00              ; the cursor's targets: off the left edge
        stx $0C62
        ldx #$0700
        stx $0C6A
        plx
        rts
