; The sound block-list streamer (block_list.h): $82:82A5
; Snd_UploadBlockListLong and $82:82A9 Snd_UploadBlockList, 64 entries of a
; list in bank $03 over ports 2 and 3 with an echoed counter; the bank $02
; copies are the same bytes. Every label starts a block of the body
; (block_list.cpp).

.org $8282A5
        .a16
        .i16
Snd_UploadBlockListLong:
        jsr $82A9               ; Snd_UploadBlockList
UploadBlockListLong_Return:
        rtl
Snd_UploadBlockList:
        php
        sep #$20
        .a8
        rep #$10
        lda #$40
        sta $6F                 ; SndListCount
        lda #$81                ; the first counter
List_Entry:
        phx
List_EntryAddr:
        stx $83
        pha
List_EntryByte:
        xba
        lda $030000,x           ; the entry byte
List_SendEntry:
        jsr $8328               ; Snd_SendByteWait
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
List_Seeked:
        ldy $63
        stz $63
        stz $64
List_Length:
        rep #$20
        .a16
List_LengthLoad:
        lda [$63],y
        iny
        bne List_LengthStep
List_LengthBank1:
        inc $65
        ldy #$8000
List_LengthStep:
        iny
        bne List_LengthDone
List_LengthBank2:
        inc $65
        ldy #$8000
List_LengthDone:
        sec
        sbc #$0002
List_Count:
        tax
        sep #$20
        .a8
        pla
        inc a
List_Byte:
        xba
List_ByteLoad:
        lda [$63],y
List_BytePort3:
        sta $2143
List_ByteSwap:
        xba
List_BytePort2:
        sta $2142
List_ByteStep:
        iny
List_ByteStepTest:
        bne List_ByteEcho
List_ByteBank:
        inc $65
        ldy #$8000
List_ByteEcho:
        cmp $2142
List_ByteEchoTest:
        bne List_ByteEcho
List_ByteAcked:
        inc a
List_ByteCount:
        dex
List_ByteLoopTest:
        bne List_Byte
List_BlockEnd:
        clc
        adc #$01
        sta $2142
List_EndEcho:
        cmp $2142
List_EndEchoTest:
        bne List_EndEcho
List_EndAcked:
        inc a
List_Next:
        plx
List_NextAddr:
        inx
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
