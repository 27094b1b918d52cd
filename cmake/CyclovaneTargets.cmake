# Small helpers so that a subsystem library, its tests and its benchmarks are
# a few lines each.
#
#   cyclovane_library(<name> [OBJECTS] SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#       static library cyc_<name>; includes are rooted at the repository
#       ("base/crc32.h", "snes/ppu.h"), through the include root of the
#       library's folder, which shows only the folders the include map
#       allows (cyclovane_make_include_roots). Name component
#       libraries <subsystem>_<component> (runtime_interp, snes_apu): the
#       subsystem's interface library cyc_<subsystem> links all of them.
#       OBJECTS also makes cyc_<name>_objects, the bare objects, for tests
#       that stand in for everything the component calls.
#   cyclovane_test(<name> LABEL <label> SOURCES ... [DEPS ...] [ENV ...] [XVFB])
#       a GoogleTest executable; every test in it is registered with CTest
#       under the given label. XVFB gives the process its own virtual X
#       server (DISPLAY is set before the first test runs).
#   cyclovane_bench(<name> SOURCES ... [DEPS ...])
#       a Google Benchmark executable bench_<name>.

set(CYCLOVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Include roots follow the include map in docs/ARCHITECTURE.md: for each
# folder with a row, <build>/include_roots/<folder> holds links to exactly
# the folders that row allows, and the folder's targets get that directory
# as their public include path (so "snes/ppu.h" resolves, "runtime/..." does
# not compile in snes/). Folders whose row says "everything" (tests, bench,
# fuzz) and folders without a row get the repository root. An entry
# "not <path>" withholds one header (or sub-folder) of an allowed folder: that
# folder's link becomes a directory of links to everything else in it.
# The paths of the list (after `prefix`) that lie inside the folder `prefix`.
function(cyclovane_paths_under out prefix)
  set(found "")
  foreach(w IN LISTS ARGN)
    string(FIND "${w}" "${prefix}/" at)
    if(at EQUAL 0)
      list(APPEND found ${w})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(cyclovane_link_tree_except src dst rel held)
  file(MAKE_DIRECTORY ${dst})
  # A file added to or removed from the folder configures the tree again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
  foreach(e IN LISTS entries)
    set(path ${rel}/${e})
    cyclovane_paths_under(inside ${path} ${held})
    if(path IN_LIST held)
      continue()
    elseif(inside)
      cyclovane_link_tree_except(${src}/${e} ${dst}/${e} ${path} "${inside}")
    else()
      file(CREATE_LINK ${src}/${e} ${dst}/${e} SYMBOLIC)
    endif()
  endforeach()
endfunction()

function(cyclovane_make_include_roots)
  set(doc ${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${doc})
  file(READ ${doc} text)
  string(FIND "${text}" "<!-- include-map -->" start)
  string(FIND "${text}" "<!-- /include-map -->" end)
  if(start LESS 0 OR end LESS start)
    message(FATAL_ERROR "${doc}: no include map")
  endif()
  math(EXPR length "${end} - ${start}")
  string(SUBSTRING "${text}" ${start} ${length} map)
  string(REPLACE "\n" ";" rows "${map}")
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/include_roots)
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^\\| `([a-z_]+)` \\| ([a-z_,./ ]+) \\|")
      continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    string(REPLACE "," ";" allowed "${CMAKE_MATCH_2}")
    if("everything" IN_LIST allowed OR " everything" IN_LIST allowed)
      continue()
    endif()
    set(folders "")
    set(withheld "")
    foreach(a IN LISTS allowed)
      string(STRIP "${a}" a)
      if(a MATCHES "^not (.+)$")
        list(APPEND withheld ${CMAKE_MATCH_1})
      else()
        list(APPEND folders ${a})
      endif()
    endforeach()
    set(root ${CMAKE_BINARY_DIR}/include_roots/${folder})
    file(MAKE_DIRECTORY ${root})
    foreach(a IN LISTS folders)
      cyclovane_paths_under(held ${a} ${withheld})
      if(held)
        cyclovane_link_tree_except(${PROJECT_SOURCE_DIR}/${a} ${root}/${a} ${a} "${held}")
      else()
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${a} ${root}/${a} SYMBOLIC)
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY CYCLOVANE_INCLUDE_ROOT_${folder} ${root})
  endforeach()
endfunction()

function(cyclovane_apply_common target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${CYCLOVANE_WARNINGS}>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  get_property(root GLOBAL PROPERTY CYCLOVANE_INCLUDE_ROOT_${folder})
  if(root)
    target_include_directories(${target} PUBLIC ${root})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

function(cyclovane_library name)
  cmake_parse_arguments(A "OBJECTS" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(A_OBJECTS)
    # The component's objects on their own, for a test that stands in for
    # everything the component calls: it links cyc_<name>_objects and its
    # doubles, never the component's dependencies.
    add_library(cyc_${name}_objects OBJECT ${A_SOURCES})
    cyclovane_apply_common(cyc_${name}_objects)
    add_library(cyc_${name} STATIC $<TARGET_OBJECTS:cyc_${name}_objects>)
  else()
    add_library(cyc_${name} STATIC ${A_SOURCES})
  endif()
  cyclovane_apply_common(cyc_${name})
  set_property(GLOBAL APPEND PROPERTY CYCLOVANE_LIBS cyc_${name})
  target_link_libraries(cyc_${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
endfunction()

function(cyclovane_test name)
  cmake_parse_arguments(A "XVFB" "LABEL" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(test_${name} ${A_SOURCES} ${CYCLOVANE_SANITIZER_DEFAULTS})
  cyclovane_apply_common(test_${name})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    CYCLOVANE_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared"
    CYCLOVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(A_XVFB)
    # The test process starts its own virtual X server and skips the leak
    # check (tests/support/xvfb_env.cpp).
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/xvfb_env.cpp)
  endif()
  if(A_ENV)
    # The environment is set by the test process itself, before main: CTest
    # properties of discovered tests keep only the first list element.
    set(env_src "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_env.cpp")
    set(code "#include <cstdlib>\nnamespace {\nstruct TestEnvironment {\n  TestEnvironment() {\n")
    foreach(kv IN LISTS A_ENV)
      string(FIND "${kv}" "=" eq)
      string(SUBSTRING "${kv}" 0 ${eq} key)
      math(EXPR vstart "${eq} + 1")
      string(SUBSTRING "${kv}" ${vstart} -1 value)
      string(APPEND code "    setenv(\"${key}\", \"${value}\", 1);\n")
    endforeach()
    string(APPEND code "  }\n} g_test_environment;\n}  // namespace\n")
    file(CONFIGURE OUTPUT "${env_src}" CONTENT "${code}")
    target_sources(test_${name} PRIVATE "${env_src}")
  endif()
  gtest_discover_tests(test_${name}
    PROPERTIES LABELS "${A_LABEL}"
    TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60)
endfunction()

function(cyclovane_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  cyclovane_apply_common(bench_${name})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Every folder of the build (subsystems, tests/<subsystem>, bench, tools)
# includes the *.cmake fragments beside its CMakeLists.txt, so a component
# adds its library, tests and benchmarks in a file of its own.
macro(cyclovane_include_fragments)
  file(GLOB _fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _fragments)
  foreach(_f IN LISTS _fragments)
    include(${_f})
  endforeach()
endmacro()

# cyc_<subsystem>: an interface library over all component libraries of that
# subsystem (cyc_<subsystem>_*), for the program and for tests that want all.
function(cyclovane_subsystem_aggregates)
  get_property(libs GLOBAL PROPERTY CYCLOVANE_LIBS)
  foreach(sub runtime snes host game mods launcher)
    set(members "")
    foreach(l IN LISTS libs)
      if(l MATCHES "^cyc_${sub}_")
        list(APPEND members ${l})
      endif()
    endforeach()
    add_library(cyc_${sub} INTERFACE)
    target_link_libraries(cyc_${sub} INTERFACE ${members})
  endforeach()
endfunction()

# Features that are not built yet stand in with an off form, a file
# <feature>_off.cpp. Each feature is declared once, where its library takes
# the off form:
#
#   cyclovane_feature(<var> <feature> OFF <off file> REAL <real file>...)
#
# <var> gets the off file while none of the real files exists, and nothing
# once one does (the real form is built by its own library). Configuration
# stops when the off form and a real form both exist, so a real feature can
# never lose against its forgotten stand-in; cyclovane_check_features (at the
# end of the top-level CMakeLists.txt) stops it as well when a *_off.cpp of
# the tree belongs to no declared feature. Paths are relative to the folder
# of the declaration or to the repository root ("mods/...").
function(cyclovane_feature var feature)
  cmake_parse_arguments(A "" "OFF" "REAL" ${ARGN})
  if(NOT A_OFF OR NOT A_REAL)
    message(FATAL_ERROR "cyclovane_feature(${feature}): OFF and REAL are required")
  endif()
  get_filename_component(off "${A_OFF}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(found "")
  foreach(r IN LISTS A_REAL)
    if(r MATCHES "^(base|snes|runtime|game|host|mods|launcher|tools)/")
      set(r "${PROJECT_SOURCE_DIR}/${r}")
    endif()
    get_filename_component(r "${r}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS "${r}")
      list(APPEND found "${r}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CYCLOVANE_FEATURE_OFF_FILES "${off}")
  if(found AND EXISTS "${off}")
    message(FATAL_ERROR "feature ${feature}: both its real form (${found}) and its off form (${off}) exist; "
                        "delete the off form")
  elseif(found)
    set(${var} "" PARENT_SCOPE)
  elseif(EXISTS "${off}")
    set(${var} "${off}" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "feature ${feature}: neither its off form (${off}) nor a real form exists")
  endif()
endfunction()

function(cyclovane_check_features)
  get_property(declared GLOBAL PROPERTY CYCLOVANE_FEATURE_OFF_FILES)
  set(stray "")
  foreach(dir base snes runtime game host mods launcher tools)
    file(GLOB_RECURSE offs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*_off.cpp")
    foreach(f IN LISTS offs)
      if(NOT f IN_LIST declared)
        list(APPEND stray "${f}")
      endif()
    endforeach()
  endforeach()
  if(stray)
    message(FATAL_ERROR "off forms that no cyclovane_feature declares: ${stray}")
  endif()
endfunction()
