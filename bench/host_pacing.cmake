# Frame pacing of the running host over 600 frames (doubles of the runtime).
cyclovane_bench(host_pacing
  SOURCES host_pacing_bench.cpp ${PROJECT_SOURCE_DIR}/tests/host/run_doubles.cpp
          ${PROJECT_SOURCE_DIR}/tests/host/report_doubles.cpp
  DEPS cyc_host_run cyc_host_features)
