# cpu_vectors <folder>: runs 65816 single-instruction vector files (gzip'ed
# JSON) through the interpreter and prints the failing cases. The files'
# reader (cyc_vector_cases) serves recomp_vectors and the recompiler
# conformance suite too.
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
cyclovane_library(vector_cases SOURCES cpu_vector_cases.cpp PUBLIC_DEPS ZLIB::ZLIB nlohmann_json::nlohmann_json)
add_executable(cpu_vectors cpu_vectors.cpp)
cyclovane_apply_common(cpu_vectors)
target_link_libraries(cpu_vectors PRIVATE cyc_runtime_interp cyc_vector_cases)
