; The race table bench's palette load (bench/race_table_bench.cpp), left
; out: a bare return.

.family BenchRaceTable "the race table bench's palette load"

.org $82B180
.routine Stand_Res_LoadToCgram any one call
Stand_Res_LoadToCgram:
        rtl
