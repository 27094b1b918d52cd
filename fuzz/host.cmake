# The host's readers of outside input: input scripts, config.ini and
# keybinds.ini (each written back and read again), IPS/BPS patches, shader
# presets, ROM images, save RAM, snapshots.
set(_fuzz_shared ${PROJECT_SOURCE_DIR}/../shared/testdata/bad-inputs)
cyclovane_fuzz(input_script LABEL host
  SOURCES input_script_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/host/run_doubles.cpp
          ${PROJECT_SOURCE_DIR}/tests/host/report_doubles.cpp
  DEPS cyc_host_run cyc_host_features_off
  CORPUS corpus/input_script ${_fuzz_shared}/input_script_until_wrap.txt
         ${_fuzz_shared}/input_script_until16_wrap.txt ${_fuzz_shared}/input_script_wait_overflow.txt)
