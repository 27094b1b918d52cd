# GUI tests: a GoogleTest executable whose process runs its own virtual X
# server (tests/support/xvfb_env.cpp) with a 1600x1200x24 screen, software
# OpenGL (LIBGL_ALWAYS_SOFTWARE=1) and SDL on X11 (SDL_VIDEODRIVER=x11). The
# server dies with the test process, also when CTest kills it on a time-out.
# Works unchanged in the sanitizer build (the leak check is off in processes
# with a display).
#
#   cyclovane_gui_test(<name> LABEL <label> SOURCES ... [DEPS ...] [ENV ...])
function(cyclovane_gui_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS;ENV" ${ARGN})
  cyclovane_test(${name} LABEL ${A_LABEL} XVFB SOURCES ${A_SOURCES} DEPS ${A_DEPS} ENV ${A_ENV})
  target_compile_definitions(test_${name} PRIVATE CYCLOVANE_XVFB_SCREEN="1600x1200x24")
endfunction()
