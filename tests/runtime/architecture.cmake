# The include map: every #include of the repository against the table in
# docs/ARCHITECTURE.md (which folder may include which); names each file and
# line that reaches up a layer or across to a sibling it may not use.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME architecture.include_map
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_include_map.py ${PROJECT_SOURCE_DIR})
set_tests_properties(architecture.include_map PROPERTIES LABELS runtime)
