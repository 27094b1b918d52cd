; The menu frame bench's sprite upload (bench/menu_frame_bench.cpp), left
; out: a bare return.

.family BenchMenuFrame "the menu frame bench's sprite upload"

.org $009318
.routine Stand_Oam_Upload any fastrom call
Stand_Oam_Upload:
        rts
