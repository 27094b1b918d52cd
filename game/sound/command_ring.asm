; The sound command ring (command_ring.h): $82:8000 Snd_QueueCommand and
; $82:8035 Snd_SendQueuedCommand; the bank $02 copies are the same bytes.
; SoundQueue at $7E:2000: head $2000, tail $2002, toggle $2004, parameters
; $2006-$2015, commands $2016-$2025. Every label starts a block of the body
; (command_ring.cpp).

.org $828000
        .a16
        .i16
Snd_QueueCommand:
        php
        rep #$30
        phx
        phy
        pha
        sep #$30
        .a8
        .i8
        lda $7E2002             ; tail
        tax
        inc a
        and #$0F
        cmp $7E2000             ; head
        beq Queue_Full
Queue_Store:
        pla                     ; the parameter (A's low byte)
        sta $7E2006,x
        pla                     ; the command (A's high byte)
        sta $7E2016,x
        inx
        txa
        and #$0F
        sta $7E2002             ; tail
        rep #$30
        .a16
        .i16
        ply
        plx
        plp
        rtl
Queue_Full:
        rep #$30
        pla
        ply
        plx
        plp
        rtl

Snd_SendQueuedCommand:
        php
        rep #$30
        phx
        phy
        sep #$30
        .a8
        .i8
        lda $2142               ; APUIO2
        cmp $7E2004             ; toggle
        bne Send_Nothing
Send_Acked:
        xba
        lda $7E2000             ; head
        cmp $7E2002             ; tail
        beq Send_Nothing
Send_Command:
        tax
        lda $7E2006,x           ; the parameter
        pha
        xba
        eor #$C0                ; the other toggle
        sta $7E2004
        ora $7E2016,x           ; with the command
        pha
        inx
        txa
        and #$0F
        sta $7E2000             ; head
        rep #$20
        .a16
        pla
        sta $2142               ; port 3 = parameter, port 2 = toggle | command
        rep #$10
        .i16
        ply
        plx
        plp
        clc
        rtl
Send_Nothing:
        rep #$30
        ply
        plx
        plp
        sec
        rtl
