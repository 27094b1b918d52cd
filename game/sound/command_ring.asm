; The sound command ring: how game code hands sound commands to the
; running sound program.
;
; A command is one 16-bit word, command x 256 + parameter (command $00-$3F,
; any parameter). Snd_QueueCommand appends it to SoundQueue (16 slots in
; work RAM at $7E:2000, one always free) and returns at once; a full ring
; drops it. Snd_SendQueuedCommand sends the oldest waiting command, port 3 =
; parameter and port 2 = toggle | command with one 16-bit store, but only
; when port 2 reads the toggle the sound program last acknowledged with;
; carry clear = sent, set = nothing sent. The toggle flips between $80 and
; $40 with every command; a program start (upload.h) leaves $80.
;
; - Snd_QueueCommand ($82:8000, JSL; m = 0): X, Y and P kept; A kept when
; the command is dropped, else its low byte = the new tail.
; - Snd_SendQueuedCommand ($82:8035, JSL; DB maps the APU ports): X, Y and P
; kept but the carry; A changed.
; Neither waits, so neither polls the scheduler; the bank $02 rows are the
; sender's resume points (served for bank $82 through the FastROM mirror).
; name, address, body, m/x, copies, kind

.family SoundCommandRing "sound command ring"

.org $828000
        .a16
        .i16
.routine Snd_QueueCommand m0x0|m0x1 one call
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

.routine Snd_SendQueuedCommand m0x0|m1x0 one call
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
.entry Snd_SendQueuedCommand_8045 $028045 m1x1; acked
Send_Acked:
        xba
        lda $7E2000             ; head
        cmp $7E2002             ; tail
        beq Send_Nothing
.entry Snd_SendQueuedCommand_8050 $028050 m1x1; send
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
.entry Snd_SendQueuedCommand_8077 $028077 m1x1; nothing
Send_Nothing:
        rep #$30
        ply
        plx
        plp
        sec
        rtl
