# The include map: every #include of the repository against the table in
# docs/ARCHITECTURE.md (which folder may include which); names each file and
# line that reaches up a layer or across to a sibling it may not use.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME architecture.include_map
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_include_map.py ${PROJECT_SOURCE_DIR})
# Rows of sub-folders (the launcher's levels) on a scratch tree: the deepest
# row holds, and a page's internals stay closed to the other pages.
add_test(NAME architecture.include_map_folders
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/include_map_folders.py ${PROJECT_SOURCE_DIR})
# A game file that includes the interpreter bridge (withheld from game/ by
# its row: the game's mend guards go through the routine kit) must fail it,
# and the game's include root in this build must lack the bridge.
add_test(NAME architecture.include_map_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/include_map_planted.py ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR})
set_tests_properties(architecture.include_map architecture.include_map_folders architecture.include_map_planted
                     PROPERTIES LABELS runtime)

# The symbol map: every symbol a library leaves undefined against the same
# table, by what the built archives need (scripts/check_symbol_map.py), and
# within a folder against the libraries' order (library_order.tsv). The
# build lists the libraries with their folders in architecture/libraries.tsv.
get_property(_arch_libs GLOBAL PROPERTY CYCLOVANE_LIBS)
set(_arch_rows "")
foreach(_lib IN LISTS _arch_libs)
  get_target_property(_dir ${_lib} SOURCE_DIR)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_dir})
  string(REGEX REPLACE "/.*" "" _folder "${_rel}")
  string(APPEND _arch_rows "${_lib}\t${_folder}\t$<TARGET_FILE:${_lib}>\n")
endforeach()
set(_arch_manifest ${CMAKE_BINARY_DIR}/architecture/libraries.tsv)
file(GENERATE OUTPUT ${_arch_manifest} CONTENT "${_arch_rows}")
add_test(NAME architecture.symbol_map
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_symbol_map.py ${_arch_manifest}
                 ${PROJECT_SOURCE_DIR} --order ${CMAKE_CURRENT_SOURCE_DIR}/library_order.tsv)
# A call from the machine into the runtime, and one from the runtime kit
# into the bridge's runs, planted in scratch copies of their archives, must
# fail the check with both libraries named; so must an order that goes back
# down or lacks a library's row.
add_test(NAME architecture.symbol_map_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/symbol_map_planted.py ${_arch_manifest}
                 ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER} ${CMAKE_AR}
                 ${CMAKE_CURRENT_SOURCE_DIR}/library_order.tsv)
set_tests_properties(architecture.symbol_map architecture.symbol_map_planted PROPERTIES LABELS runtime)

# The count of file-scope mutable variables per library
# (scripts/count_mutable_globals.py): what it counts and leaves out, on a
# scratch archive with one of each kind. `cmake --build <build> --target
# report_mutable_globals` prints the counts of the tree.
add_test(NAME architecture.mutable_globals_counted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/mutable_globals_counted.py
                 ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER} ${CMAKE_AR})
# No folder holds more of them than its ceiling (mutable_globals_ceilings.tsv).
add_test(NAME architecture.mutable_globals_ceilings
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/count_mutable_globals.py ${_arch_manifest}
                 --ceilings ${CMAKE_CURRENT_SOURCE_DIR}/mutable_globals_ceilings.tsv)
set_tests_properties(architecture.mutable_globals_counted architecture.mutable_globals_ceilings
                     PROPERTIES LABELS runtime)
add_custom_target(report_mutable_globals
                  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/count_mutable_globals.py ${_arch_manifest}
                  DEPENDS ${_arch_libs}
                  USES_TERMINAL
                  COMMENT "File-scope mutable variables per library")

# The link map: every link between two of the build's libraries against the
# same table, from `cmake --graphviz` (scripts/check_link_map.py BUILD_DIR,
# run by hand: it configures the build tree again). Here on a scratch project
# whose machine library links a runtime library.
add_test(NAME architecture.link_map_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/link_map_planted.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.link_map_planted PROPERTIES LABELS runtime)

# Test bodies and expectations that check nothing (scripts/list_unchecked_tests.py):
# none in the tree, and every planted kind named in a scratch tree.
add_test(NAME architecture.unchecked_tests
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/list_unchecked_tests.py ${PROJECT_SOURCE_DIR})
add_test(NAME architecture.unchecked_tests_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/unchecked_tests_planted.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.unchecked_tests architecture.unchecked_tests_planted PROPERTIES LABELS runtime)

# CI (.ci/run) stops when the shared test data the conformance tests read is
# missing, instead of letting them skip.
add_test(NAME architecture.ci_shared_data
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/ci_shared_data.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.ci_shared_data PROPERTIES LABELS runtime)

# The documentation pages (scripts/check_doc_links.py): every link between
# them resolves, every section a page or a source comment names beside a
# page is a heading of it, and the first page links every page of docs/;
# and every kind of fault named on a scratch tree.
add_test(NAME architecture.doc_links
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_doc_links.py ${PROJECT_SOURCE_DIR})
add_test(NAME architecture.doc_links_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/doc_links_planted.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.doc_links architecture.doc_links_planted PROPERTIES LABELS runtime)

# The code names the design documents give in backticks that the sources
# lack (scripts/list_missing_names.py): `cmake --build <build> --target
# report_missing_names` lists them for this tree (the generated game code of
# this build included; the documents are read from ../shared/spec at run
# time). The test plants each kind it takes and leaves in a scratch tree.
add_test(NAME architecture.missing_names_planted
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/missing_names_planted.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.missing_names_planted PROPERTIES LABELS runtime)
add_custom_target(report_missing_names
                  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/list_missing_names.py ${PROJECT_SOURCE_DIR}
                          --spec ${PROJECT_SOURCE_DIR}/../shared/spec --build ${CMAKE_BINARY_DIR}
                  USES_TERMINAL
                  COMMENT "Code names of the design documents not found in the sources")
