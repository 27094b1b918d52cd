; Forced blank before the race's work RAM is cleared.
;
; Ppu_ForceBlank (m = 1, x = 0; DB reaching the I/O registers; by JSL from
; the race's RAM clear): INIDISP := $80, forced blank at brightness 0. It
; changes nothing else but A's low byte ($80) and the N and Z flags, and
; returns by RTL.
; name, address, body, m/x, copies, kind

.family VideoForceBlank "forced blank"

.org $81B76D
        .i16
.routine Ppu_ForceBlank m1x0 one call
Ppu_ForceBlank:
        lda #$80
        sta $2100               ; INIDISP: forced blank, brightness 0
        rtl
