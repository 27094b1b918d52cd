; The sound data pointer, the byte handshake and the stream stop
; (data_pointer.h): $82:812A Snd_SeekDataBlock, $82:8151 Snd_IncDataPtr,
; $82:8294 Snd_StopStreamLong, $82:8298 Snd_StopStream, $82:8328
; Snd_SendByteWait; the bank $02 copies are the same bytes. SndDataPtr is
; DP $63-$65. Every label starts a block of the body (data_pointer.cpp).

.org $82812A
        .a8
        .i16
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
Seek_Next:
        dex
        bmi Seek_Done
Seek_Step:
        clc
        adc [$63]               ; + the block's length
        bcc Seek_Store
Seek_NextBank:
        inc $65                 ; 16-bit: DP $66 takes a carry from $FF
        sec
        sbc #$8000
Seek_Store:
        sta $63
        bra Seek_Next
Seek_Done:
        plp
        rts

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
Inc_Done:
        plp
Inc_Return:
        rts

.org $828294
        .a16
        .i16
Snd_StopStreamLong:
        jsr $8298               ; Snd_StopStream
StopStreamLong_Return:
        rtl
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
Snd_SendByteWait:
        sta $2143               ; APUIO3: the byte
        xba
        sta $2142               ; APUIO2: the counter
ByteWait_Echo:
        cmp $2142
        bne ByteWait_Echo
ByteWait_Done:
        inc a
        xba
        rts
