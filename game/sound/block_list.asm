; The sound block-list streamer: the 64 entries of a list in bank $03 to
; the running sound program over ports 2 and 3, each entry other than $FF
; followed by the data bytes of the block it names.
;
; Port 3 carries the byte, port 2 a counter (from $81, +1 per byte, modulo
; 256) that the sound program echoes on its port 2 before the next byte.
; Per entry with counter c: entry byte b with c; for a block of length word
; L the n = L - 2 data bytes with c + 1 ... c + n, then c + n + 2 alone
; (c + n + 1 is never sent); the next entry's counter is c + 1 after $FF and
; c + n + 3 after a block. After the 64th entry port 2 = $80 until echoed,
; the resting value the command ring (command_ring.h) goes on from. No wait
; has a time-out.
;
; - Snd_UploadBlockListLong ($82:82A5, JSL) and Snd_UploadBlockList
; ($82:82A9, JSR; m = 0, x = 0; X = the list's address in bank $03; DB
; maps the APU ports): P kept; A's low byte = $80, X = list + 64,
; SndListCount (DP $6F) = 0, DP $83-$84 = the 64th entry's address; after
; a block DP $63-$64 = 0, Y and DP $65 on the byte after the last one sent.
; Snd_UploadBlockList and every bank $02 row but $82A8 poll the scheduler at
; entry, and the routine polls again before each byte handshake; a bank $02
; row's loop that goes back before the row polls there. The bank $02 rows
; are the resume points (served for bank $82 through the FastROM mirror).
; name, address, body, m/x, copies, kind

.family SoundBlockList "sound block-list streamer"

.org $8282A5
        .a16
        .i16
.routine Snd_UploadBlockListLong m0x0 one call
Snd_UploadBlockListLong:
        jsr $82A9               ; Snd_UploadBlockList
.entry Snd_UploadBlockListLong_82A8 $0282A8; the stub's RTL
UploadBlockListLong_Return:
        rtl
.routine Snd_UploadBlockList m0x0 one poll
Snd_UploadBlockList:
        php
        sep #$20
        .a8
        rep #$10
        lda #$40
        sta $6F                 ; SndListCount
        lda #$81                ; the first counter
.entry Snd_UploadBlockList_82B4 $0282B4 m1x0; the list loop
List_Entry:
        phx
.entry Snd_UploadBlockList_82B5 $0282B5 m1x0; the entry address
List_EntryAddr:
        stx $83
        pha
.entry Snd_UploadBlockList_82B8 $0282B8 m1x0; the entry byte
List_EntryByte:
        xba
        lda $030000,x           ; the entry byte
.entry Snd_UploadBlockList_82BD $0282BD m1x0; its handshake
List_SendEntry:
        jsr $8328               ; Snd_SendByteWait
.entry Snd_UploadBlockList_82C0 $0282C0 m1x0; after it
List_EntrySent:
        cmp #$FF
        bne List_Block
List_NoBlock:
        pla
        inc a
        bra List_Next
List_Block:
        tax                     ; X's low byte: the block number
        jsr $812A               ; Snd_SeekDataBlock
.entry Snd_UploadBlockList_82CC $0282CC m1x0; after the seek
List_Seeked:
        ldy $63
        stz $63
        stz $64
.entry Snd_UploadBlockList_82D2 $0282D2 m1x0; the length
List_Length:
        rep #$20
        .a16
.entry Snd_UploadBlockList_82D4 $0282D4 ; its load
List_LengthLoad:
        lda [$63],y
        iny
        bne List_LengthStep
List_LengthBank1:
        inc $65
        ldy #$8000
.entry Snd_UploadBlockList_82DE $0282DE ; the second step
List_LengthStep:
        iny
        bne List_LengthDone
List_LengthBank2:
        inc $65
        ldy #$8000
List_LengthDone:
        sec
        sbc #$0002
.entry Snd_UploadBlockList_82EA $0282EA ; the byte count
List_Count:
        tax
        sep #$20
        .a8
        pla
        inc a
.entry Snd_UploadBlockList_82EF $0282EF m1x0; a data byte
List_Byte:
        xba
.entry Snd_UploadBlockList_82F0 $0282F0 m1x0; its load
List_ByteLoad:
        lda [$63],y
.entry Snd_UploadBlockList_82F2 $0282F2 m1x0; port 3
List_BytePort3:
        sta $2143
.entry Snd_UploadBlockList_82F5 $0282F5 m1x0; the swap
List_ByteSwap:
        xba
.entry Snd_UploadBlockList_82F6 $0282F6 m1x0; port 2
List_BytePort2:
        sta $2142
.entry Snd_UploadBlockList_82F9 $0282F9 m1x0; the step
List_ByteStep:
        iny
.entry Snd_UploadBlockList_82FA $0282FA m1x0; the roll-over test
List_ByteStepTest:
        bne List_ByteEcho
List_ByteBank:
        inc $65
        ldy #$8000
.entry Snd_UploadBlockList_8301 $028301 m1x0; the echo wait
List_ByteEcho:
        cmp $2142
.entry Snd_UploadBlockList_8304 $028304 m1x0; its branch
List_ByteEchoTest:
        bne List_ByteEcho
.entry Snd_UploadBlockList_8306 $028306 m1x0; echo seen
List_ByteAcked:
        inc a
.entry Snd_UploadBlockList_8307 $028307 m1x0; the count
List_ByteCount:
        dex
.entry Snd_UploadBlockList_8308 $028308 m1x0; the loop test
List_ByteLoopTest:
        bne List_Byte
List_BlockEnd:
        clc
        adc #$01
        sta $2142
.entry Snd_UploadBlockList_8310 $028310 m1x0; the end echo wait
List_EndEcho:
        cmp $2142
.entry Snd_UploadBlockList_8313 $028313 m1x0; its branch
List_EndEchoTest:
        bne List_EndEcho
.entry Snd_UploadBlockList_8315 $028315 m1x0; echo seen
List_EndAcked:
        inc a
.entry Snd_UploadBlockList_8316 $028316 m1x0; the next entry
List_Next:
        plx
.entry Snd_UploadBlockList_8317 $028317 m1x0; its address
List_NextAddr:
        inx
.entry Snd_UploadBlockList_8318 $028318 m1x0; the list count
List_NextCount:
        dec $6F
        bne List_Entry
List_Done:
        lda #$80
List_Done80:
        sta $2142
List_Done80Echo:
        cmp $2142
List_Done80Test:
        bne List_Done80Echo
List_Return:
        plp
        rts
