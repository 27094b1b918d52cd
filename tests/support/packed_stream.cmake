# Packed asset streams for tests: the format's writer with chosen features
# and a plain reference reader (the decompressors' tests and benchmarks).
add_library(test_packed_stream STATIC packed_stream.cpp)
cyclovane_apply_common(test_packed_stream)
