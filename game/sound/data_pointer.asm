; The sound data pointer, the byte handshake and the stream stop: the
; small routines the upload (upload.h) and the block-list streamer
; (block_list.h) share.
;
; The sound data is a chain of numbered blocks from $10:8000, each opening
; with its length word (the distance to the next block, which may lie in the
; next bank at $8000 + the overshoot). SndDataPtr (DP $63-$65) walks it.
;
; - Snd_SeekDataBlock (JSR; m = 1, x = 0; X's low byte = block n):
; SndDataPtr on block n's length word; A = its low word, X = $FFFF, Y and
; P kept. Block 0 reads nothing.
; - Snd_IncDataPtr (JSR; either A width, x = 0): SndDataPtr + 1, past $FFFF
; on to $8000 of the next bank; every register and flag kept.
; - Snd_SendByteWait (JSR; m = 1, x = 0; A = counter : byte): port 3 = byte,
; port 2 = counter, then waits (no time-out) until port 2 reads the
; counter; A = counter + 1 : byte, carry set, N and Z from the byte. It
; waits on the sound processor, so its rows poll the scheduler.
; - Snd_StopStream (JSR) and Snd_StopStreamLong (JSL; m = 0, x = 0):
; SndStreamState cleared (DP $68, $6A-$6B, $6C-$6D; DP $69 untouched).
; The bank $82 copies are what bank-$82 code calls; the bank $02 rows are
; the resume points (served for bank $82 through the FastROM mirror).
; name, address, body, m/x, copies, kind

.family SoundDataPointer "sound data pointer and byte handshake"

.org $82812A
        .a8
        .i16
.routine Snd_SeekDataBlock m1x0 fastrom call $02812A
Snd_SeekDataBlock:
        php
        sep #$20
        lda #$10                ; the chain starts at $10:8000
        sta $65
        rep #$30
        .a16
        txa
        and #$00FF              ; the block number is X's low byte
        tax
        lda #$8000
        sta $63
.entry Snd_SeekDataBlock_813D $02813D m0x0; the count
Seek_Next:
        dex
        bmi Seek_Done
.entry Snd_SeekDataBlock_8140 $028140 m0x0; a step
Seek_Step:
        clc
        adc [$63]               ; + the block's length
        bcc Seek_Store
Seek_NextBank:
        inc $65                 ; 16-bit: DP $66 takes a carry from $FF
        sec
        sbc #$8000
.entry Snd_SeekDataBlock_814B $02814B m0x0; the store
Seek_Store:
        sta $63
        bra Seek_Next
Seek_Done:
        plp
        rts

.routine Snd_IncDataPtr m0x0|m1x0 fastrom call $028151
Snd_IncDataPtr:
        php
        rep #$20
        inc $63
        bne Inc_Done
Inc_NextBank:
        sec
        ror $63                 ; $0000 with the carry: $8000
        sep #$20
        inc $65
.entry Snd_IncDataPtr_815F $02815F m0x0 ; P pulled next
Inc_Done:
        plp
.entry Snd_IncDataPtr_8160 $028160 m1x0 ; the return
Inc_Return:
        rts

.org $828294
        .a16
        .i16
.routine Snd_StopStreamLong m0x0 one call
Snd_StopStreamLong:
        jsr $8298               ; Snd_StopStream
StopStreamLong_Return:
        rtl
.routine Snd_StopStream m0x0 one call
Snd_StopStream:
        php
        sep #$20
        stz $68
        rep #$20
        stz $6C
        stz $6A
        plp
        rts

.org $828328
        .a8
        .i16
.routine Snd_SendByteWait m1x0 fastrom poll $028328
Snd_SendByteWait:
        sta $2143               ; APUIO3: the byte
        xba
        sta $2142               ; APUIO2: the counter
.entry Snd_SendByteWait_832F $02832F    ; the echo wait
ByteWait_Echo:
        cmp $2142
        bne ByteWait_Echo
ByteWait_Done:
        inc a
        xba
        rts
