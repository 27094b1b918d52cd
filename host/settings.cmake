# The desktop host's settings and files layer: config.ini and the key maps,
# the command line and executable paths, ROM resolution and verification,
# keybinds.ini and ROM patches (host_settings); the run report with its
# post-mortem dump and the trace and policy hooks it reads (host_report).

# The expected identity of the user's ROM. Empty means "not configured": ROM
# checks then accept any image and say so once on standard error.
set(CYCLOVANE_ROM_SHA256 "" CACHE STRING "Expected SHA-256 of the game's ROM image (64 hex digits)")
set(CYCLOVANE_ROM_CRC32 "" CACHE STRING "Expected CRC-32 of the game's ROM image (8 hex digits)")
if(CYCLOVANE_ROM_SHA256 AND NOT CYCLOVANE_ROM_SHA256 MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "CYCLOVANE_ROM_SHA256 must be 64 hexadecimal digits")
endif()
string(LENGTH "${CYCLOVANE_ROM_SHA256}" _cyc_sha_len)
if(CYCLOVANE_ROM_SHA256 AND NOT _cyc_sha_len EQUAL 64)
  message(FATAL_ERROR "CYCLOVANE_ROM_SHA256 must be 64 hexadecimal digits")
endif()
if(CYCLOVANE_ROM_CRC32 AND NOT CYCLOVANE_ROM_CRC32 MATCHES "^[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]$")
  message(FATAL_ERROR "CYCLOVANE_ROM_CRC32 must be 8 hexadecimal digits")
endif()

cyclovane_library(host_settings
  SOURCES vyx_config.cpp key_map.cpp config_writer.cpp host_args.cpp host_paths.cpp
          rom_image_verify.cpp rom_resolve.cpp keybinds.cpp rom_patch.cpp
  PUBLIC_DEPS cyc_base
  DEPS SDL3::SDL3)
target_compile_definitions(cyc_host_settings PRIVATE
  CYCLOVANE_ROM_SHA256="${CYCLOVANE_ROM_SHA256}"
  CYCLOVANE_ROM_CRC32="${CYCLOVANE_ROM_CRC32}")

cyclovane_library(host_report
  SOURCES host_report.cpp post_mortem.cpp execution_mode.cpp
  PUBLIC_DEPS cyc_base Threads::Threads
  DEPS SDL3::SDL3 ${CMAKE_DL_LIBS})
