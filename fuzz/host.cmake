# The host's readers of outside input: input scripts, config.ini and
# keybinds.ini (each written back and read again), IPS/BPS patches, shader
# presets, ROM images, save RAM, snapshots.
set(_fuzz_shared ${PROJECT_SOURCE_DIR}/../shared/testdata/bad-inputs)
cyclovane_fuzz(input_script LABEL host
  SOURCES input_script_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/host/run_doubles.cpp
          ${PROJECT_SOURCE_DIR}/tests/host/report_doubles.cpp
  DEPS cyc_host_run cyc_host_features
  CORPUS corpus/input_script ${_fuzz_shared}/input_script_until_wrap.txt
         ${_fuzz_shared}/input_script_until16_wrap.txt ${_fuzz_shared}/input_script_wait_overflow.txt)
cyclovane_fuzz(config_ini LABEL host
  SOURCES config_ini_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/host/settings_doubles.cpp
  DEPS cyc_host_settings SDL3::SDL3
  CORPUS corpus/config_ini ${_fuzz_shared}/config_self_include3.ini ${_fuzz_shared}/config_header_no_bracket.ini
         ${_fuzz_shared}/config_header_trailing_text.ini ${_fuzz_shared}/config_section_twice.ini
         ${_fuzz_shared}/config_emulation_alias.ini ${_fuzz_shared}/config_commented_then_live.ini)
cyclovane_fuzz(keybinds_ini LABEL host
  SOURCES keybinds_ini_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/host/settings_doubles.cpp
  DEPS cyc_host_settings SDL3::SDL3
  CORPUS corpus/keybinds_ini)
cyclovane_fuzz(rom_patch LABEL host
  SOURCES rom_patch_fuzz.cpp
  DEPS cyc_host_settings SDL3::SDL3
  CORPUS corpus/rom_patch)
cyclovane_fuzz(shader_preset LABEL host
  SOURCES shader_preset_fuzz.cpp
  DEPS cyc_host_output
  CORPUS corpus/shader_preset ${_fuzz_shared}/shader_self_include2.txt ${_fuzz_shared}/shader_scale_overflow.txt)
cyclovane_fuzz(rom_image LABEL host
  SOURCES rom_image_fuzz.cpp
  DEPS cyc_host_settings cyc_romrun_session SDL3::SDL3
  CORPUS corpus/rom_image)
cyclovane_fuzz(snapshot LABEL runtime
  SOURCES snapshot_fuzz.cpp
  DEPS cyc_romrun_session
  CORPUS corpus/snapshot)
