; The tour tables bench's text engine and badge drawer
; (bench/tour_tables_bench.cpp), left out: a bare return each.

.family BenchTourTables "the tour tables bench's text engine and badge drawer"

.org $00C3AB
.routine Stand_DrawText any fastrom call
Stand_DrawText:
        rts

.org $838D8F
.routine Stand_Menu_DrawTierBadge any one call
Stand_Menu_DrawTierBadge:
        rtl
