# spc_vectors <folder>: runs SPC700 single-instruction vector files (gzip'ed
# JSON) through the SPC700 core and prints the failing cases.
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
add_executable(spc_vectors spc_vectors.cpp)
cyclovane_apply_common(spc_vectors)
target_link_libraries(spc_vectors PRIVATE cyc_snes_apu ZLIB::ZLIB nlohmann_json::nlohmann_json)
